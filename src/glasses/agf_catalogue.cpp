#include "glasses/agf_catalogue.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "text/lines.h"
#include "text/unicode.h"

namespace vitraro {

namespace {

// UTF-16 after its byte-order mark, as UTF-8; a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::string_view bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) throw UserError(UserErrorKind::Catalogue, "UTF-16 text of an odd number of bytes");
  std::string out;
  ForEachUtf16Character(bytes.substr(2), order,
                        [&](const Utf16Character& c) { AppendUtf8(out, c.lone ? U'\uFFFD' : c.code); });
  return out;
}

std::string Text(std::string_view bytes) {
  if (const auto order = Utf16Mark(bytes)) return FromUtf16(bytes, *order);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> Number(std::string_view word) {
  double value = 0;
  if (word.starts_with('+')) word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct FormulaOfNumber {
  DispersionFormula formula;
  std::size_t coefficients;
  const char* name;
  bool read;
};

// The formulas by their numbers 1..13.
constexpr FormulaOfNumber kFormulas[] = {
    {DispersionFormula::Schott, 6, "Schott", true},
    {DispersionFormula::Sellmeier, 6, "Sellmeier 1", true},
    {DispersionFormula::Herzberger, 6, "Herzberger", true},
    {DispersionFormula::Sellmeier, 0, "Sellmeier 2", false},
    {DispersionFormula::Conrady, 3, "Conrady", true},
    {DispersionFormula::Sellmeier, 8, "Sellmeier 3", true},
    {DispersionFormula::Handbook1, 4, "Handbook of Optics 1", true},
    {DispersionFormula::Handbook2, 4, "Handbook of Optics 2", true},
    {DispersionFormula::Sellmeier4, 5, "Sellmeier 4", true},
    {DispersionFormula::ExtendedSchott, 8, "Extended", true},
    {DispersionFormula::Sellmeier, 10, "Sellmeier 5", true},
    {DispersionFormula::ExtendedSchott2, 8, "Extended 2", true},
    {DispersionFormula::Sellmeier, 0, "Extended 3", false},
};

class Reader {
public:
  explicit Reader(std::string_view maker) : maker_(maker) {}
  void Line(std::size_t number, std::string_view line);
  AgfCatalogue Finish();

private:
  [[noreturn]] void Refuse(const std::string& what) const {
    throw UserError(UserErrorKind::Catalogue, "line " + std::to_string(line_) + ": " + what);
  }
  double NumberOf(std::string_view word, const char* what) const {
    if (const std::optional<double> v = Number(word)) return *v;
    Refuse(std::string(what) + " \"" + std::string(word) + "\" is not a number");
  }
  void Name(const std::vector<std::string_view>& w);
  void Coefficients(const std::vector<std::string_view>& w);
  void Range(const std::vector<std::string_view>& w);
  void CloseGlass();

  std::string maker_;
  std::size_t line_ = 0;
  AgfCatalogue catalogue_;
  std::optional<Glass> glass_; // the glass of the last NM, while it is read
  std::size_t glassLine_ = 0;
  std::size_t wanted_ = 0;
  bool skipping_ = false; // the last NM's glass is left out
  bool hasCoefficients_ = false;
};

void Reader::CloseGlass() {
  if (glass_) {
    if (!hasCoefficients_) {
      line_ = glassLine_;
      Refuse("glass " + glass_->name + " has no CD line");
    }
    catalogue_.glasses.push_back(std::move(*glass_));
  }
  glass_.reset();
  skipping_ = false;
  hasCoefficients_ = false;
}

void Reader::Name(const std::vector<std::string_view>& w) {
  CloseGlass();
  if (w.size() < 6) Refuse("NM needs a name, a formula number, a glass code, nd and vd");
  const double number = NumberOf(w[2], "the formula number");
  if (number != std::floor(number) || number < 1 || number > 13)
    Refuse("glass " + std::string(w[1]) + ": formula " + std::string(w[2]) + " is none of the formulas 1 to 13");
  const FormulaOfNumber& f = kFormulas[static_cast<std::size_t>(number) - 1];
  if (!f.read) {
    catalogue_.notes.push_back("line " + std::to_string(line_) + ": glass " + std::string(w[1]) + ": the " + f.name +
                               " formula (" + std::string(w[2]) + ") is not read; the glass is left out");
    skipping_ = true;
    return;
  }
  Glass g;
  g.name = w[1];
  g.maker = maker_;
  g.formula = f.formula;
  g.nd = NumberOf(w[4], "nd");
  g.vd = NumberOf(w[5], "vd");
  glass_ = std::move(g);
  glassLine_ = line_;
  wanted_ = f.coefficients;
}

void Reader::Coefficients(const std::vector<std::string_view>& w) {
  if (skipping_) return;
  if (!glass_) Refuse("CD before any NM");
  if (w.size() - 1 < wanted_)
    Refuse("glass " + glass_->name + ": its formula needs " + std::to_string(wanted_) + " coefficients, CD has " +
           std::to_string(w.size() - 1));
  glass_->coefficients.clear();
  for (std::size_t i = 1; i <= wanted_; ++i) glass_->coefficients.push_back(NumberOf(w[i], "a coefficient"));
  hasCoefficients_ = true;
}

void Reader::Range(const std::vector<std::string_view>& w) {
  if (skipping_) return;
  if (!glass_) Refuse("LD before any NM");
  if (w.size() < 3) Refuse("LD needs the shortest and the longest wavelength");
  const double shortest = NumberOf(w[1], "the shortest wavelength"), longest = NumberOf(w[2], "the longest wavelength");
  if (!(shortest > 0 && longest >= shortest)) Refuse("LD's wavelengths are not a range");
  glass_->shortest = shortest * 1e-6;
  glass_->longest = longest * 1e-6;
}

void Reader::Line(std::size_t number, std::string_view line) {
  line_ = number;
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return;
  if (w[0] == "NM") Name(w);
  if (w[0] == "CD") Coefficients(w);
  if (w[0] == "LD") Range(w);
}

AgfCatalogue Reader::Finish() {
  CloseGlass();
  if (catalogue_.glasses.empty() && catalogue_.notes.empty())
    throw UserError(UserErrorKind::Catalogue, "no glass (no NM line)");
  return std::move(catalogue_);
}

} // namespace

AgfCatalogue ReadAgfCatalogue(std::string_view bytes, std::string_view maker) {
  const std::string text = Text(bytes);
  Reader reader(maker);
  ForEachLine(text, [&](int number, std::string_view line) { reader.Line(number, line); });
  return reader.Finish();
}

} // namespace vitraro
