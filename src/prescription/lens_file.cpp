/*
 * Turns the bytes of a lens file, one keyword to a line, into a LensFile, or throws a UserError
 * that says what is wrong. The text is decoded, split into lines and words, and each line goes by
 * its first word either to the surface opened last or down a chain from Header through Wavelengths
 * to Fields, which drops a keyword it does not know. Wavelengths, fields and their counts may come
 * in any order, so they wait in the reader's members until the last line has been read. Only then
 * are they checked against each other and stored. The reader gathers state as it goes and so
 * serves one file.
 */
#include "prescription/lens_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "text/decoded_text.h"
#include "text/lines.h"

namespace vitraro {

namespace {

// Callers count on the two Refuse functions not returning: Value, for one, indexes the words
// straight after its check.
[[noreturn]] void Refuse(const std::string& message) { throw UserError(UserErrorKind::LensFile, message); }
[[noreturn]] void RefuseLine(int line, const std::string& message) {
  Refuse("line " + std::to_string(line) + ": " + message);
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Upper(std::string_view text) {
  std::string u(text);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The blank-separated words of a line.
std::vector<std::string_view> WordsOf(std::string_view line) {
  // The words are views into the line and last only as long as its text.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i equal to start, which would otherwise add an empty
    // word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The line after its keyword, without the blanks around it.
std::string RestOf(std::string_view line, std::string_view keyword) {
  // The keyword must occur in the line. Callers pass the line's first word, so the first match is
  // the keyword itself. Blanks inside the rest are kept: "NAME  Double  Gauss " gives "Double
  // Gauss".
  std::size_t i = line.find(keyword) + keyword.size();
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t end = line.size();
  while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return std::string(line.substr(i, end - i));
}

// Makes a word fit for a message: at most 40 bytes of it, with control characters spelt out, the
// byte 0x1B as \x1B.
std::string Quote(std::string_view word) {
  std::string q = "'";
  for (const char c : word.substr(0, 40)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      static const char* hex = "0123456789ABCDEF";
      q += "\\x";
      q += hex[u >> 4];
      q += hex[u & 15];
    } else {
      q += c;
    }
  }
  return q + (word.size() > 40 ? "...'" : "'");
}

// A finite number in the file's syntax (a decimal with an optional E or D
// exponent), read in extended precision.
long double NumberOf(std::string_view word, int line) {
  // The copy gives strtold the terminating zero a view lacks, and lets the D of an exponent be
  // changed: "1.5D-3" is read as "1.5E-3".
  std::string text(word);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  // strtold would also take "inf", "nan", hexadecimal and leading blanks; limiting the characters
  // keeps these out.
  const bool plain = !text.empty() && text.find_first_not_of("0123456789+-.Ee") == std::string::npos;
  char* end = nullptr;
  const long double value = plain ? std::strtold(text.c_str(), &end) : 0;
  // The end must be reached, so "1.2.3", of which only "1.2" is read, is refused. So is "1E9999",
  // which overflows to infinity.
  if (!plain || end != text.c_str() + text.size() || !std::isfinite(value))
    RefuseLine(line, Quote(word) + " is not a number");
  return value;
}

// Expects the key in capitals. The list goes with the branches of Surface: a keyword missing here
// is sent to Header instead and never reaches its branch there.
bool IsSurfaceKeyword(const std::string& key) {
  static const char* const keys[] = {"TYPE", "CURV", "DISZ", "GLAS", "STOP", "CONI", "PARM", "DIAM", "COMM"};
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// One line with its words, the keyword being words[0]. Both hold views into the text given to
// Read.
struct Line {
  int number;
  std::string_view text;
  std::vector<std::string_view> words;
};

// The value of the keyword's word `index` (1 the first after it).
long double Value(const Line& l, std::size_t index) {
  if (index >= l.words.size())
    RefuseLine(l.number, std::string(l.words[0]) + " lacks its value " + std::to_string(index));
  return NumberOf(l.words[index], l.number);
}

long WholeValue(const Line& l, std::size_t index) {
  const long double v = Value(l, index);
  // "3.0" passes and "2.5" does not. The limit of a million also keeps the cast to long within
  // range.
  if (v != std::floor(v) || std::fabs(v) > 1e6) RefuseLine(l.number, Quote(l.words[index]) + " is not a whole number");
  return static_cast<long>(v);
}

// Collects one file line by line and settles it in Finish. Surfaces are filled in as their lines
// come, while header values that depend on each other are held back.
class Reader {
public:
  LensFile Read(std::string_view text);

private:
  // A line of words by its first: a surface opened, a keyword of the
  // surface, or one of the header.
  void Keyword(const Line& l);
  void Header(const Line& l, const std::string& key);
  void Wavelengths(const Line& l, const std::string& key);
  void Fields(const Line& l, const std::string& key);
  void Surface(const Line& l, const std::string& key);
  void Glass(const Line& l);
  void Type(const Line& l);
  void Finish();
  void FinishWavelengths();
  void FinishFields();
  std::string SurfaceName() const { return "surface " + std::to_string(file_.surfaces.back().number); }

  LensFile file_;
  // Set by the first SURF and never cleared, so header keywords are still taken between or after
  // surfaces.
  bool inSurface_ = false;
  // Wavelengths by the number the file gives them; a repeated number replaces the earlier value,
  // and the map hands them out in rising order.
  std::map<long, long double> wavm_;
  std::vector<long double> wavl_;
  // Counted from 1 as in the file, until FinishWavelengths stores it counted from 0.
  long primary_ = 1;
  // -1 means the file gave no count, which differs from a field count of 0.
  long fieldCount_ = -1, waveCount_ = -1;
  std::vector<double> xfln_, yfln_;
};

void Reader::Header(const Line& l, const std::string& key) {
  if (key == "MODE") {
    // A MODE without a word becomes "" and is refused like any mode other than SEQ.
    const std::string mode = l.words.size() > 1 ? Upper(l.words[1]) : "";
    if (mode != "SEQ")
      RefuseLine(l.number, "the system is non-sequential (MODE " + mode + "): only sequential systems are read");
  } else if (key == "NAME") {
    file_.name = RestOf(l.text, l.words[0]);
  } else if (key == "UNIT") {
    const std::string unit = l.words.size() > 1 ? Upper(l.words[1]) : "";
    // Maps each accepted spelling to the name kept and its length in metres, so METER and METERS
    // both end as "M".
    static const std::map<std::string, std::pair<const char*, long double>> units = {
        {"MM", {"MM", 1e-3L}}, {"CM", {"CM", 1e-2L}},  {"IN", {"IN", 0.0254L}},
        {"M", {"M", 1.0L}},    {"METER", {"M", 1.0L}}, {"METERS", {"M", 1.0L}}};
    const auto u = units.find(unit);
    if (u == units.end()) RefuseLine(l.number, "the lens unit " + Quote(unit) + " is none of MM, CM, IN, M");
    file_.unit = u->second.first;
    file_.unitMetres = u->second.second;
  } else if (key == "ENPD" || key == "FNUM" || key == "OBNA") {
    // A later aperture keyword replaces the kind set by an earlier one.
    file_.aperture = key == "ENPD"   ? LensFileAperture::EntrancePupilDiameter
                     : key == "FNUM" ? LensFileAperture::FNumber
                                     : LensFileAperture::ObjectNA;
    file_.apertureValue = static_cast<double>(Value(l, 1));
  } else if (key == "FLOA") {
    file_.aperture = LensFileAperture::StopDiameter;
  } else {
    Wavelengths(l, key);
  }
}

void Reader::Wavelengths(const Line& l, const std::string& key) {
  if (key == "WAVM") {
    // "WAVM 2 0.5876 1" stores 0.5876 under 2; words after the value are not read.
    const long i = WholeValue(l, 1);
    wavm_[i] = Value(l, 2);
  } else if (key == "WAVL") {
    // Values add up over several WAVL lines, and FinishWavelengths prefers them to those of WAVM.
    for (std::size_t i = 1; i < l.words.size(); ++i) wavl_.push_back(Value(l, i));
  } else if (key == "PWAV") {
    primary_ = WholeValue(l, 1);
  } else {
    Fields(l, key);
  }
}

// The end of the header chain: a keyword that matches nothing here is passed over without an
// error.
void Reader::Fields(const Line& l, const std::string& key) {
  if (key == "FTYP") {
    const long kind = WholeValue(l, 1);
    // The number is cast straight to LensFileField below, so it has to be one of the four kinds
    // first.
    if (kind < 0 || kind > 3)
      RefuseLine(l.number, "field type " + std::to_string(kind) +
                               " is none of an angle, an object height, a paraxial or a real image height");
    file_.fieldKind = static_cast<LensFileField>(kind);
    // The counts are the third and fourth values: "FTYP 0 0 3 2" gives three fields and two
    // wavelengths. A shorter line leaves them as they were.
    if (l.words.size() > 3) fieldCount_ = WholeValue(l, 3);
    if (l.words.size() > 4) waveCount_ = WholeValue(l, 4);
  } else if (key == "XFLN" || key == "YFLN") {
    auto& values = key == "XFLN" ? xfln_ : yfln_;
    // A repeated line replaces the list, where WAVL would add to it.
    values.clear();
    for (std::size_t i = 1; i < l.words.size(); ++i) values.push_back(static_cast<double>(Value(l, i)));
  }
}

void Reader::Type(const Line& l) {
  const std::string type = l.words.size() > 1 ? Upper(l.words[1]) : "";
  const std::string surface = SurfaceName();
  // The types with a message of their own come before the general refusal, which also catches a
  // missing type.
  if (type == "COORDBRK") Refuse(surface + " is a coordinate break (TYPE COORDBRK): the system must be centred");
  if (type == "NONSEQCO") Refuse(surface + " is a non-sequential component (TYPE NONSEQCO)");
  if (type.find("GRAD") != std::string::npos || type.rfind("GRIN", 0) == 0)
    Refuse(surface + " is a gradient-index surface (TYPE " + type + ")");
  if (type != "STANDARD" && type != "EVENASPH" && type != "ODDASPH" && type != "ODDASPHE")
    Refuse(surface + " is of TYPE " + Quote(type) + ": only standard and aspheric surfaces are read");
  // Stored in capitals, which the comparison with "STANDARD" in Finish relies on.
  file_.surfaces.back().type = type;
}

void Reader::Glass(const Line& l) {
  LensFileSurface& s = file_.surfaces.back();
  const std::string name = l.words.size() > 1 ? std::string(l.words[1]) : "";
  if (Upper(name) == "MIRROR") Refuse(SurfaceName() + " is a mirror (GLAS MIRROR): only refracting systems are read");
  if (name.empty()) RefuseLine(l.number, "GLAS names no glass");
  LensFileGlass g{name};
  // GLAS NAME CODE ... ND VD: code 1 is a model glass of that nd and vd;
  // code 0 a catalogue glass (its nd and vd may be placeholders); code 2 a
  // glass taken from another surface.
  const long code = l.words.size() > 2 ? WholeValue(l, 2) : 0;
  // Surface numbers equal their places in the list (see Keyword), so a number below this one's
  // names a surface already there. Its glass is copied as it stands now: "GLAS X 2 1" on surface 3
  // takes what surface 1 holds.
  if (code == 2) {
    const long from = WholeValue(l, 3);
    if (from < 0 || from >= s.number)
      Refuse(SurfaceName() + " takes its glass from surface " + std::to_string(from) +
             ", which does not come before it");
    s.glass = file_.surfaces[static_cast<std::size_t>(from)].glass;
    return;
  }
  // The name ___BLANK makes a model glass even under code 0, so nd and vd must then be given as
  // the fourth and fifth values.
  if (code == 1 || Upper(name) == "___BLANK") {
    g.model = true;
    g.nd = static_cast<double>(Value(l, 4));
    g.vd = static_cast<double>(Value(l, 5));
    // Asked first with an Abbe number of 1, so that a refusal here is laid to nd and one at the
    // next check to the Abbe number.
    if (!ModelGlassHeld(g.nd, 1))
      RefuseLine(l.number, "the model glass of " + SurfaceName() + " has nd " + Quote(l.words[4]));
    if (!ModelGlassHeld(g.nd, g.vd))
      RefuseLine(l.number, "the model glass of " + SurfaceName() + " has Abbe number " + Quote(l.words[5]));
  }
  s.glass = g;
}

// Works on the surface opened last, so at least one must exist; Keyword sees to that.
void Reader::Surface(const Line& l, const std::string& key) {
  LensFileSurface& s = file_.surfaces.back();
  if (key == "TYPE") {
    Type(l);
  } else if (key == "CURV") {
    s.curvature = Value(l, 1);
  } else if (key == "DISZ") {
    const std::string word = l.words.size() > 1 ? Upper(l.words[1]) : "";
    // An infinite distance is kept as a flag with thickness 0. Whether this surface may have one
    // is decided in Finish.
    s.infinite = word == "INFINITY" || word == "INF";
    s.thickness = s.infinite ? 0 : Value(l, 1);
  } else if (key == "GLAS") {
    Glass(l);
  } else if (key == "STOP") {
    // A lens has one aperture stop: a second is a file at fault, not a
    // choice between two.
    for (const LensFileSurface& other : file_.surfaces)
      if (&other != &s && other.stop) {
        std::string second = SurfaceName();
        second += " is a second stop: surface ";
        second += std::to_string(other.number);
        second += " is the stop already";
        RefuseLine(l.number, second);
      }
    // The loop skips this surface itself, so STOP given twice within one surface is accepted.
    s.stop = true;
  } else if (key == "CONI") {
    s.conic = static_cast<double>(Value(l, 1));
  } else if (key == "PARM") {
    // One coefficient other than zero is enough; a later zero does not take the mark back.
    if (Value(l, 2) != 0) s.aspheric = true; // kept only for an asphere type, at the end
  } else if (key == "DIAM") {
    s.semiDiameter = static_cast<double>(Value(l, 1));
  } else if (key == "COMM") {
    s.comment = RestOf(l.text, l.words[0]);
  }
}

void Reader::FinishWavelengths() {
  // WAVL values, where there are any, stand in place of all WAVM ones.
  std::vector<long double> all = wavl_;
  if (all.empty())
    for (const auto& [i, w] : wavm_) all.push_back(w);
  // With a count, WAVM entries 1 to that count must all be present, and those beyond it are
  // dropped: a count of 3 keeps the first three of 24 entries.
  if (waveCount_ > 0 && wavl_.empty()) {
    all.clear();
    for (long i = 1; i <= waveCount_; ++i) {
      const auto w = wavm_.find(i);
      if (w == wavm_.end())
        Refuse("wavelength " + std::to_string(i) + " of " + std::to_string(waveCount_) + " is not given (WAVM)");
      all.push_back(w->second);
    }
  } else if (waveCount_ > 0 && static_cast<long>(all.size()) > waveCount_) {
    // A WAVL list longer than the count is cut to it; a shorter one is kept as it is.
    all.resize(static_cast<std::size_t>(waveCount_));
  }
  if (all.empty()) all.push_back(0.55); // a file that names none: the programs' default
  for (const long double w : all)
    if (!(w > 0.01L && w < 100))
      Refuse("the wavelength " + std::to_string(static_cast<double>(w)) + " um is not one of light");
  // Checked after the cut, so the primary must be among the wavelengths kept.
  if (primary_ < 1 || primary_ > static_cast<long>(all.size()))
    Refuse("the primary wavelength (PWAV " + std::to_string(primary_) + ") is not one of the " +
           std::to_string(all.size()) + " wavelengths");
  file_.wavelengths = all;
  file_.primary = static_cast<int>(primary_ - 1);
}

void Reader::FinishFields() {
  // The count given wins over the lists' lengths: values beyond it are ignored, and a coordinate
  // missing from a list is taken as 0.
  const std::size_t count = fieldCount_ >= 0 ? static_cast<std::size_t>(fieldCount_)
                                             : std::max(xfln_.size(), yfln_.size());
  double largest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = i < xfln_.size() ? xfln_[i] : 0, y = i < yfln_.size() ? yfln_[i] : 0;
    // Only the distance from the axis is kept: x 3 and y 4 make a field of 5, and y -14 makes 14.
    file_.fields.push_back(std::hypot(x, y));
    largest = std::max(largest, file_.fields.back());
  }
  // Stays 0 when there are no fields.
  file_.field = largest;
}

void Reader::Finish() {
  if (file_.surfaces.size() < 3)
    Refuse("holds " + std::to_string(file_.surfaces.size()) +
           " surfaces (SURF): a lens needs an object, a surface and an image at least");
  // Done at the end because PARM may come before or after TYPE within a surface.
  for (LensFileSurface& s : file_.surfaces)
    if (s.type == "STANDARD") s.aspheric = false;
  // Only surface 0, the object, may be infinitely far from the next. The last surface is left out,
  // as nothing follows it.
  for (std::size_t i = 0; i + 1 < file_.surfaces.size(); ++i)
    if (file_.surfaces[i].infinite && i != 0)
      Refuse("surface " + std::to_string(file_.surfaces[i].number) + " is followed by an infinite distance");
  FinishWavelengths();
  FinishFields();
}

void Reader::Keyword(const Line& l) {
  const std::string key = Upper(l.words[0]);
  if (key == "SURF") {
    LensFileSurface surface;
    surface.number = WholeValue(l, 1);
    surface.line = l.number;
    file_.surfaces.push_back(surface);
    // The new surface is already in the list, so its number must be the size less one. This keeps
    // number and index equal, which Glass needs to find an earlier surface.
    if (file_.surfaces.back().number != static_cast<long>(file_.surfaces.size()) - 1)
      RefuseLine(l.number, "SURF " + std::to_string(file_.surfaces.back().number) + " is not surface " +
                               std::to_string(file_.surfaces.size() - 1) + ": the surfaces must come in order from 0");
    inSurface_ = true;
  } else if (IsSurfaceKeyword(key)) {
    // Surface keywords before the first SURF are skipped, since there is no surface to take them.
    if (inSurface_) Surface(l, key);
  } else {
    Header(l, key);
  }
}

// Finish runs only once every line is in, as its checks need the complete lists and counts. Lines
// without words are passed over.
LensFile Reader::Read(std::string_view text) {
  ForEachLine(text, [&](int number, std::string_view line) {
    const Line l{number, line, WordsOf(line)};
    if (!l.words.empty()) Keyword(l);
  });
  Finish();
  return file_;
}

} // namespace

std::string LensFileText(std::string_view bytes) {
  return DecodedText(bytes, {UserErrorKind::LensFile, "a lens file"});
}

LensFile ReadLensFile(std::string_view bytes) {
  // Held in a variable because the reader works on views into it. The Reader is new for each call,
  // so nothing carries over from another file.
  const std::string text = LensFileText(bytes);
  return Reader().Read(text);
}

} // namespace vitraro
