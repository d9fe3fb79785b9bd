// The prescription table as CSV with a header row (prescription/table.h).
#include <algorithm>
#include <map>

#include "model/flat.h"
#include "prescription/table.h"
#include "prescription/table_parts.h"
#include "text/letter_case.h"
#include "text/lines.h"
#include "text/number_shape.h"

namespace vitraro {

namespace {

// ---- Writing ----

// A cell as RFC 4180 has it: quoted when it holds a comma, a quote or a
// line end.
std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string SamplesCell(const Samples& s, int shift) {
  auto one = [shift](Double x) { return IsFlat(x) ? std::string("flat") : NumberText(x, shift); };
  if (!s.Varied()) return one(s.values.front());
  if (ShownAsRange(s)) return one(s.values.front()) + ".." + one(s.values.back());
  std::string text;
  for (std::size_t k = 0; k < s.values.size(); ++k) text += (k ? ";" : "") + one(s.values[k]);
  return text;
}

// The rows that set the aperture: their word, what they set and whether
// their value is a length.
struct ApertureRow {
  const char* word;
  ApertureSettingKind kind;
  bool length;
};
constexpr ApertureRow kApertureRows[] = {
    {"epd", ApertureSettingKind::EntrancePupilDiameter, true},
    {"fno", ApertureSettingKind::FNumber, false},
    {"na", ApertureSettingKind::NumericalAperture, false},
    {"stop diameter", ApertureSettingKind::StopDiameter, true},
};

// ---- Reading ----

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct Line {
  int number = 0;
  std::vector<std::string> cells;
};

// The cells of one line; a quote opened and not closed is refused.
std::vector<std::string> CellsOf(std::string_view line, int number) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
        cells.back() += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  if (quoted) RefuseTable("line " + std::to_string(number), "a quoted cell is not closed on its line");
  for (std::string& cell : cells) cell = std::string(Trimmed(cell));
  return cells;
}

// The lines that hold anything, each with its number; a line end is LF or
// CR LF.
std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  ForEachLine(text, [&](int number, std::string_view line) {
    if (!Trimmed(line).empty()) lines.push_back({number, CellsOf(line, number)});
  });
  return lines;
}

// The columns the header row names.
struct Columns {
  int surface = -1, radius = -1, distance = -1, medium = -1, conic = -1, semiDiameter = -1;
  std::vector<int> index; // one per wavelength
  std::vector<Double> wavelengths;
  int power = 0;
  std::optional<LengthUnit> unit;   // as the headers state it
  const char* unitFrom = nullptr;   // the column that stated it first
  std::size_t count = 0;            // of the header's cells
};

// "radius", "radius (mm)": the name, and the unit in it, which every length
// column states alike.
bool Named(const std::string& header, const char* name, Columns& c, const std::string& where) {
  const std::string lower = Lower(header);
  const std::string n = name;
  if (lower == n) return true;
  if (!lower.starts_with(n + " (") || lower.back() != ')') return false;
  const std::string word = lower.substr(n.size() + 2, lower.size() - n.size() - 3);
  const std::optional<LengthUnit> unit = TableUnit(word);
  if (!unit) RefuseTable(where, "\"" + word + "\" is not a unit of length (m, cm, mm or um)");
  if (c.unit && unit->power != c.power)
    RefuseTable(where, "the " + std::string(c.unitFrom) + " and the " + n + " are in two different units");
  if (!c.unit) c.unitFrom = name;
  c.power = unit->power;
  c.unit = unit;
  return true;
}

// A wavelength as an index column's header or the wavelengths row names it:
// a colour preset, or nanometres with their unit ("587.6 nm").
std::optional<Double> WavelengthNamed(std::string_view what) {
  std::optional<Double> w = PresetNamed(what);
  std::string why;
  if (!w && Lower(what).ends_with("nm")) w = ReadNumber(Trimmed(what.substr(0, what.size() - 2)), -9, why);
  if (w && !(*w > 0)) return std::nullopt;
  return w;
}

Columns HeaderOf(const Line& header) {
  Columns c;
  c.count = header.cells.size();
  for (std::size_t k = 0; k < header.cells.size(); ++k) {
    const std::string& h = header.cells[k];
    const std::string where = "line " + std::to_string(header.number) + ", column " + std::to_string(k + 1);
    const std::string lower = Lower(h);
    const int column = static_cast<int>(k);
    // A column named twice would leave one of the two unread.
    const auto once = [&](int& at, const char* name) {
      if (at >= 0)
        RefuseTable(where, "a second column \"" + std::string(name) + "\": it is column " + std::to_string(at + 1));
      at = column;
    };
    if (lower == "surface") {
      once(c.surface, "surface");
    } else if (Named(h, "radius", c, where)) {
      once(c.radius, "radius");
    } else if (Named(h, "distance", c, where)) {
      once(c.distance, "distance");
    } else if (lower == "medium") {
      once(c.medium, "medium");
    } else if (lower == "conic") {
      once(c.conic, "conic");
    } else if (Named(h, "semi-diameter", c, where)) {
      once(c.semiDiameter, "semi-diameter");
    } else if (lower.starts_with("index at ")) {
      const std::optional<Double> w = WavelengthNamed(Trimmed(h.substr(9)));
      if (!w)
        RefuseTable(where, "\"" + h + "\" names no wavelength: \"index at 587.6 nm\" or \"index at YELLOW\"");
      for (std::size_t i = 0; i < c.wavelengths.size(); ++i)
        if (c.wavelengths[i] == *w)
          RefuseTable(where, "a second column of the index at this wavelength: it is column " +
                                 std::to_string(c.index[i] + 1));
      c.index.push_back(column);
      c.wavelengths.push_back(*w);
    } else if (!h.empty()) {
      RefuseTable(where, "\"" + h +
                             "\" is not a column of the table (surface, radius, distance, medium, conic, "
                             "semi-diameter, index at ...)");
    }
  }
  const std::string where = "line " + std::to_string(header.number) + " (the header)";
  if (c.surface < 0 || c.radius < 0 || c.distance < 0 || c.medium < 0)
    RefuseTable(where, "the header names the columns surface, radius, distance and medium");
  if (c.index.size() > 3) RefuseTable(where, "give 1 to 3 columns \"index at ...\", one per wavelength");
  return c;
}

// The cell of the column, empty where the row stops short or the header
// names no such column (-1).
std::string CellAt(const Line& line, int column) {
  return column >= 0 && column < static_cast<int>(line.cells.size()) ? line.cells[static_cast<std::size_t>(column)] : std::string();
}

std::string Where(const Line& line, const char* column) {
  return "line " + std::to_string(line.number) + ", " + column;
}

GivenSamples SamplesOf(const std::string& cell, int power, bool radius, const std::string& where) {
  GivenSamples s;
  s.where = where;
  auto one = [&](std::string_view text) {
    text = Trimmed(text);
    if (radius && IsFlatWord(text)) return kFlatRadius;
    std::string why;
    const std::optional<Double> x = ReadNumber(text, power, why);
    if (!x) RefuseTable(where, why + (radius ? " (a radius is a number or flat)" : ""));
    if (radius && *x == 0) RefuseTable(where, "a radius of 0 is no surface; a plane is flat");
    return IsFlat(*x) ? kFlatRadius : *x;
  };
  const std::size_t dots = cell.find("..");
  if (dots != std::string::npos) {
    s.values = {one(std::string_view(cell).substr(0, dots)), one(std::string_view(cell).substr(dots + 2))};
    if (IsFlat(s.values[0]) || IsFlat(s.values[1])) RefuseTable(where, "a range runs between two numbers");
    s.range = true;
    return s;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t semicolon = cell.find(';', at);
    s.values.push_back(
        one(std::string_view(cell).substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at)));
    if (semicolon == std::string::npos) break;
    at = semicolon + 1;
  }
  if (s.values.size() > 1 && s.values.size() != 11 && s.values.size() != 101)
    RefuseTable(where, std::to_string(s.values.size()) + " samples: a varied value has 11 or 101");
  return s;
}

Medium MediumOf(const Line& line, const Columns& c, std::span<const Glass> user) {
  const std::string name = CellAt(line, c.medium);
  bool anyIndex = false;
  for (int column : c.index) anyIndex = anyIndex || !CellAt(line, column).empty();
  if (!name.empty() && anyIndex) RefuseTable(Where(line, "medium"), "give the medium's name or its indices, not both");
  // A number in the medium column is the index at every wavelength, as a
  // JSON table's number is; no glass is named by a number.
  if (!name.empty() && ShapeOf(name) == NumberShape::Complete) {
    std::string why;
    const std::optional<Double> n = ReadNumber(name, 0, why);
    if (!n) RefuseTable(Where(line, "medium"), why);
    if (*n == 0) RefuseTable(Where(line, "medium"), "an index of 0 is no medium");
    return Medium{"", std::vector<Double>(c.wavelengths.size(), *n)};
  }
  if (!name.empty()) return MediumNamed(name, c.wavelengths, user, Where(line, "medium"));
  if (c.index.empty())
    RefuseTable(Where(line, "medium"), "missing: give the medium's name or its index (the table has no index columns)");
  Medium m;
  for (std::size_t w = 0; w < c.index.size(); ++w) {
    const std::string cell = CellAt(line, c.index[w]);
    const std::string where = "line " + std::to_string(line.number) + ", index " + std::to_string(w + 1);
    if (cell.empty()) RefuseTable(where, "missing: give the medium's name or its index at every wavelength");
    std::string why;
    const std::optional<Double> n = ReadNumber(cell, 0, why);
    if (!n) RefuseTable(where, why);
    if (*n == 0) RefuseTable(where, "an index of 0 is no medium");
    m.index.push_back(*n);
  }
  return m;
}

} // namespace

std::string WriteCsvTable(const Prescription& p, const LengthUnit& unit) {
  const int shift = -unit.power;
  const std::string u = unit.power == 0 ? "m" : unit.word;
  const bool conic = std::any_of(p.surfaces.begin(), p.surfaces.end(), [](auto& s) { return s.conic != 0; });
  const bool semiDiameter =
      std::any_of(p.surfaces.begin(), p.surfaces.end(), [](auto& s) { return s.semiDiameter.has_value(); });
  std::vector<std::string> header = {"surface", "radius (" + u + ")", "distance (" + u + ")", "medium"};
  if (conic) header.push_back("conic");
  if (semiDiameter) header.push_back("semi-diameter (" + u + ")");
  const std::size_t firstIndex = header.size();
  for (Double w : p.wavelengths) {
    const std::optional<std::string> preset = PresetName(w);
    header.push_back("index at " + (preset ? *preset : NumberText(w, 9) + " nm"));
  }
  std::string text;
  const auto row = [&](const std::vector<std::string>& cells) {
    for (std::size_t k = 0; k < header.size(); ++k) text += (k ? "," : "") + (k < cells.size() ? Cell(cells[k]) : "");
    text += "\r\n";
  };
  const auto medium = [&](std::vector<std::string>& cells, const Medium& m) {
    cells.resize(firstIndex);
    cells[3] = m.name;
    for (Double n : m.index) cells.push_back(m.name.empty() ? NumberText(n) : std::string());
  };
  row(header);
  std::vector<std::string> input = {"input"};
  medium(input, p.input);
  row(input);
  for (std::size_t s = 0; s < p.surfaces.size(); ++s) {
    const PrescriptionSurface& surface = p.surfaces[s];
    std::vector<std::string> cells = {std::to_string(s + 1), SamplesCell(surface.radius, shift),
                                      surface.distance ? SamplesCell(*surface.distance, shift) : std::string()};
    medium(cells, surface.after);
    if (conic && surface.conic != 0) cells[4] = NumberText(surface.conic);
    if (surface.semiDiameter) cells[conic ? 5 : 4] = NumberText(*surface.semiDiameter, shift);
    row(cells);
  }
  if (const std::optional<int> option = OptionToWrite(p)) row({"option", std::to_string(*option)});
  const LensSettings& settings = p.settings;
  if (settings.primary) row({"primary", std::to_string(*settings.primary)});
  if (settings.stop)
    row({"stop", std::to_string(settings.stop->surface),
         settings.stop->offset != 0 ? NumberText(settings.stop->offset, shift) : std::string()});
  if (settings.aperture)
    for (const ApertureRow& a : kApertureRows)
      if (a.kind == settings.aperture->kind) row({a.word, NumberText(settings.aperture->value, a.length ? shift : 0)});
  if (settings.fields) {
    const bool angles = settings.fields->kind == FieldSettingKind::Angle;
    std::string list;
    for (std::size_t k = 0; k < settings.fields->values.size(); ++k)
      list += (k ? ";" : "") + NumberText(settings.fields->values[k], angles ? 0 : shift);
    row({angles ? "field angles" : "field heights", list});
  }
  if (settings.objectDistance) row({"object distance", NumberText(*settings.objectDistance, shift)});
  return text;
}

namespace {

// A cell of a row other than a surface's, in a column that row gives no
// value in: it would be dropped without a word.
void CheckUnread(const Line& line, const Columns& c, const std::vector<int>& read, const std::string& row) {
  for (std::size_t k = 0; k < line.cells.size(); ++k) {
    const int column = static_cast<int>(k);
    if (column == c.surface || std::find(read.begin(), read.end(), column) != read.end()) continue;
    if (!line.cells[k].empty())
      RefuseTable("line " + std::to_string(line.number) + ", column " + std::to_string(k + 1),
                  "\"" + line.cells[k] + "\" stands where the " + row + " row holds no value");
  }
}

// A whole number from 1 that a row names a wavelength or a surface by.
long WholeOf(const std::string& cell, const std::string& where, const char* what) {
  if (cell.empty() || cell.size() > 6 || cell.find_first_not_of("0123456789") != std::string::npos)
    RefuseTable(where, "\"" + cell + "\" is not " + what);
  return std::stol(cell);
}

Double ValueOf(std::string_view cell, int power, const std::string& where) {
  std::string why;
  const std::optional<Double> x = ReadNumber(Trimmed(cell), power, why);
  if (!x) RefuseTable(where, why);
  return *x;
}

// The values of a list cell, "a;b;c".
std::vector<std::string_view> ListOf(std::string_view cell) {
  std::vector<std::string_view> items;
  for (std::size_t at = 0;;) {
    const std::size_t semicolon = cell.find(';', at);
    items.push_back(Trimmed(cell.substr(at, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - at)));
    if (semicolon == std::string_view::npos) return items;
    at = semicolon + 1;
  }
}

std::vector<Double> WavelengthsOf(const Line& line, const Columns& c) {
  const std::string where = Where(line, "radius");
  std::vector<Double> wavelengths;
  const std::string cell = CellAt(line, c.radius);
  for (std::string_view item : ListOf(cell)) {
    const std::optional<Double> w = WavelengthNamed(item);
    if (!w)
      RefuseTable(where, "\"" + std::string(item) + "\" names no wavelength: \"587.6 nm\" or YELLOW, the wavelengths "
                                                    "separated by \";\"");
    wavelengths.push_back(*w);
  }
  if (wavelengths.size() > 3) RefuseTable(where, "give 1 to 3 wavelengths");
  if (!c.index.empty() && wavelengths != c.wavelengths)
    RefuseTable(where, "the wavelengths are not those of the index columns, in their order");
  return wavelengths;
}

// A row "stop": the surface the stop stands at, and its offset.
void ReadStopRow(const Line& line, const Columns& c, GivenTable& t, const std::string& value, const std::string& where) {
  CheckUnread(line, c, {c.radius, c.distance}, "stop");
  StopSetting stop;
  t.stopWhere = where;
  stop.surface = WholeOf(value, where, "a surface's number (the stop stands at it)");
  const std::string offset = CellAt(line, c.distance);
  if (!offset.empty()) stop.offset = ValueOf(offset, c.power, Where(line, "distance"));
  t.settings.stop = stop;
}

// A row "field angles" or "field heights": the fields, in order.
void ReadFieldRow(const Line& line, const Columns& c, GivenTable& t, const std::string& first, const std::string& value,
                  const std::string& where) {
  CheckUnread(line, c, {c.radius}, first);
  const bool angles = first == "field angles";
  FieldSetting fields;
  fields.kind = angles ? FieldSettingKind::Angle : FieldSettingKind::Height;
  const std::vector<std::string_view> items = ListOf(value);
  for (std::size_t f = 0; f < items.size(); ++f) {
    const std::string at = where + ", field " + std::to_string(f + 1);
    fields.values.push_back(ValueOf(items[f], angles ? 0 : c.power, at));
    if (angles) CheckFieldAngle(fields.values.back(), items[f], at);
  }
  CheckFields(fields, where);
  t.settings.fields = std::move(fields);
}

// The row of the next surface: its radius, distance, medium, conic and
// semi-diameter.
void ReadSurfaceRow(const Line& line, const Columns& c, GivenTable& t, std::span<const Glass> user) {
  GivenSurface s;
  s.radius = SamplesOf(CellAt(line, c.radius), c.power, true, Where(line, "radius"));
  const std::string distance = CellAt(line, c.distance);
  if (!distance.empty()) s.distance = SamplesOf(distance, c.power, false, Where(line, "distance"));
  s.after = MediumOf(line, c, user);
  if (const std::string conic = CellAt(line, c.conic); c.conic >= 0 && !conic.empty())
    s.conic = ValueOf(conic, 0, Where(line, "conic"));
  if (const std::string sd = CellAt(line, c.semiDiameter); c.semiDiameter >= 0 && !sd.empty()) {
    s.semiDiameter = ValueOf(sd, c.power, Where(line, "semi-diameter"));
    CheckAbove0(*s.semiDiameter, sd, "the semi-diameter", Where(line, "semi-diameter"));
  }
  t.surfaces.push_back(std::move(s));
}

// A row of a kind the table holds once: a second one is refused, with the
// line of the first.
void Once(std::map<std::string, int>& seen, const Line& line, const std::string& kind) {
  const auto [at, first] = seen.emplace(kind, line.number);
  if (!first)
    RefuseTable(Where(line, "surface"), "a second " + kind + " row: line " + std::to_string(at->second) + " is one");
}

// A cell past the header's columns belongs to no column: it would be
// dropped without a word.
void CheckPastHeader(const Line& line, const Columns& c) {
  for (std::size_t cell = c.count; cell < line.cells.size(); ++cell)
    if (!Trimmed(line.cells[cell]).empty())
      RefuseTable("line " + std::to_string(line.number) + ", column " + std::to_string(cell + 1),
                  "\"" + line.cells[cell] + "\" lies past the header's " + std::to_string(c.count) + " columns");
}

// One row after the header: a setting of the lens or its next surface.
void ReadRow(const Line& line, const Columns& c, GivenTable& t, std::span<const Glass> user,
             std::map<std::string, int>& seen) {
  const std::string first = Lower(CellAt(line, c.surface));
  const std::string value = CellAt(line, c.radius);
  const std::string where = Where(line, "radius");
  const auto aperture = std::find_if(std::begin(kApertureRows), std::end(kApertureRows),
                                     [&](const ApertureRow& a) { return first == a.word; });
  if (first == "input") {
    Once(seen, line, "input");
    std::vector<int> read(c.index.begin(), c.index.end());
    read.push_back(c.medium);
    CheckUnread(line, c, read, "input");
    t.input = MediumOf(line, c, user);
  } else if (first == "option") {
    Once(seen, line, "option");
    CheckUnread(line, c, {c.radius}, "option");
    t.optionWhere = where;
    if (value.size() != 1 || value[0] < '0' || value[0] > '3')
      RefuseTable(t.optionWhere, "the option \"" + value + "\" is not 0, 1, 2 or 3");
    t.option = value[0] - '0';
  } else if (first == "wavelengths") {
    // Read before the rest.
  } else if (first == "primary") {
    Once(seen, line, "primary");
    CheckUnread(line, c, {c.radius}, "primary");
    t.primaryWhere = where;
    t.settings.primary = WholeOf(value, where, "a wavelength's number (1, 2 or 3)");
  } else if (first == "stop") {
    Once(seen, line, "stop");
    ReadStopRow(line, c, t, value, where);
  } else if (aperture != std::end(kApertureRows)) {
    Once(seen, line, "aperture (epd, fno, na or stop diameter)");
    CheckUnread(line, c, {c.radius}, aperture->word);
    const Double x = ValueOf(value, aperture->length ? c.power : 0, where);
    CheckAbove0(x, value, ApertureWords(aperture->kind), where);
    t.settings.aperture = ApertureSetting{aperture->kind, x};
  } else if (first == "field angles" || first == "field heights") {
    Once(seen, line, "field (field angles or field heights)");
    ReadFieldRow(line, c, t, first, value, where);
  } else if (first == "object distance") {
    Once(seen, line, "object distance");
    CheckUnread(line, c, {c.radius}, "object distance");
    if (!IsFlatWord(value)) t.settings.objectDistance = ValueOf(value, c.power, where);
  } else if (first == std::to_string(t.surfaces.size() + 1)) {
    ReadSurfaceRow(line, c, t, user);
  } else {
    RefuseTable(Where(line, "surface"), "\"" + CellAt(line, c.surface) + "\" is neither surface " +
                                            std::to_string(t.surfaces.size() + 1) +
                                            ", the next in order, nor a row of the table (input, option, "
                                            "wavelengths, primary, stop, epd, fno, na, stop diameter, field angles, "
                                            "field heights, object distance)");
  }
}

} // namespace

Prescription ReadCsvTable(std::string_view text, std::span<const Glass> user) {
  const std::vector<Line> lines = LinesOf(text);
  if (lines.empty()) RefuseTable("", "the table is empty");
  Columns c = HeaderOf(lines.front());
  GivenTable t;
  t.unit = c.unit;
  // The rows seen by their kind, each kind once: its line.
  std::map<std::string, int> seen;
  // The wavelengths before the rest: every medium is given at them.
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (Lower(CellAt(lines[k], c.surface)) == "wavelengths") {
      Once(seen, lines[k], "wavelengths");
      c.wavelengths = WavelengthsOf(lines[k], c);
      CheckUnread(lines[k], c, {c.radius}, "wavelengths");
    }
  if (c.wavelengths.empty())
    RefuseTable("line " + std::to_string(lines.front().number) + " (the header)",
                "give 1 to 3 columns \"index at ...\", one per wavelength, or a row \"wavelengths\"");
  t.wavelengths = c.wavelengths;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const Line& line = lines[k];
    CheckPastHeader(line, c);
    ReadRow(line, c, t, user, seen);
  }
  if (!seen.contains("input")) t.input = MediumNamed("air", t.wavelengths, user, "");
  return Gathered(std::move(t));
}

} // namespace vitraro
