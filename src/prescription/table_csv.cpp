// The prescription table as CSV with a header row (prescription/table.h).
#include <algorithm>

#include "model/flat.h"
#include "prescription/table.h"
#include "prescription/table_parts.h"
#include "text/letter_case.h"
#include "text/lines.h"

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

std::string MediumCells(const Medium& m) {
  std::string text = "," + Cell(m.name);
  for (Double n : m.index) text += "," + (m.name.empty() ? NumberText(n) : std::string());
  return text;
}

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
  int surface = -1, radius = -1, distance = -1, medium = -1;
  std::vector<int> index; // one per wavelength
  std::vector<Double> wavelengths;
  int power = 0;
};

// "radius", "radius (mm)": the name, and the unit's power in it.
bool Named(const std::string& header, const char* name, int& power, bool& unitGiven, const std::string& where) {
  const std::string lower = Lower(header);
  const std::string n = name;
  if (lower == n) return true;
  if (!lower.starts_with(n + " (") || lower.back() != ')') return false;
  const std::string word = lower.substr(n.size() + 2, lower.size() - n.size() - 3);
  const std::optional<LengthUnit> unit = TableUnit(word);
  if (!unit) RefuseTable(where, "\"" + word + "\" is not a unit of length (m, cm, mm or um)");
  if (unitGiven && unit->power != power) RefuseTable(where, "the radius and the distance are in two different units");
  power = unit->power;
  unitGiven = true;
  return true;
}

Columns HeaderOf(const Line& header) {
  Columns c;
  bool unitGiven = false;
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
    } else if (Named(h, "radius", c.power, unitGiven, where)) {
      once(c.radius, "radius");
    } else if (Named(h, "distance", c.power, unitGiven, where)) {
      once(c.distance, "distance");
    } else if (lower == "medium") {
      once(c.medium, "medium");
    } else if (lower.starts_with("index at ")) {
      const std::string what(Trimmed(h.substr(9)));
      std::optional<Double> w = PresetNamed(what);
      std::string why;
      if (!w && Lower(what).ends_with("nm")) w = ReadNumber(Trimmed(what.substr(0, what.size() - 2)), -9, why);
      if (!w || !(*w > 0))
        RefuseTable(where, "\"" + h + "\" names no wavelength: \"index at 587.6 nm\" or \"index at YELLOW\"");
      for (std::size_t i = 0; i < c.wavelengths.size(); ++i)
        if (c.wavelengths[i] == *w)
          RefuseTable(where, "a second column of the index at this wavelength: it is column " +
                                 std::to_string(c.index[i] + 1));
      c.index.push_back(column);
      c.wavelengths.push_back(*w);
    } else if (!h.empty()) {
      RefuseTable(where,
                  "\"" + h + "\" is not a column of the table (surface, radius, distance, medium, index at ...)");
    }
  }
  const std::string where = "line " + std::to_string(header.number) + " (the header)";
  if (c.surface < 0 || c.radius < 0 || c.distance < 0 || c.medium < 0)
    RefuseTable(where, "the header names the columns surface, radius, distance and medium");
  if (c.index.empty() || c.index.size() > 3)
    RefuseTable(where, "give 1 to 3 columns \"index at ...\", one per wavelength");
  return c;
}

std::string CellAt(const Line& line, int column) {
  return column < static_cast<int>(line.cells.size()) ? line.cells[static_cast<std::size_t>(column)] : std::string();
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
  if (!name.empty()) return MediumNamed(name, c.wavelengths, user, Where(line, "medium"));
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
  std::string text = "surface,radius (" + u + "),distance (" + u + "),medium";
  for (Double w : p.wavelengths) {
    const std::optional<std::string> preset = PresetName(w);
    text += ",index at " + (preset ? *preset : NumberText(w, 9) + " nm");
  }
  text += "\r\ninput,," + MediumCells(p.input) + "\r\n";
  for (std::size_t s = 0; s < p.surfaces.size(); ++s) {
    const PrescriptionSurface& surface = p.surfaces[s];
    text += std::to_string(s + 1) + "," + SamplesCell(surface.radius, shift) + "," +
            (surface.distance ? SamplesCell(*surface.distance, shift) : std::string()) + MediumCells(surface.after) +
            "\r\n";
  }
  if (const std::optional<int> option = OptionToWrite(p))
    text += "option," + std::to_string(*option) + std::string(3 + p.wavelengths.size(), ',') + "\r\n";
  return text;
}

Prescription ReadCsvTable(std::string_view text, std::span<const Glass> user) {
  const std::vector<Line> lines = LinesOf(text);
  if (lines.empty()) RefuseTable("", "the table is empty");
  const Columns c = HeaderOf(lines.front());
  GivenTable t;
  t.wavelengths = c.wavelengths;
  bool input = false;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const Line& line = lines[k];
    // A cell past the header's columns belongs to no column: it would be
    // dropped without a word.
    for (std::size_t cell = lines.front().cells.size(); cell < line.cells.size(); ++cell)
      if (!Trimmed(line.cells[cell]).empty())
        RefuseTable("line " + std::to_string(line.number) + ", column " + std::to_string(cell + 1),
                    "\"" + line.cells[cell] + "\" lies past the header's " +
                        std::to_string(lines.front().cells.size()) + " columns");
    const std::string first = Lower(CellAt(line, c.surface));
    if (first == "input") {
      if (input) RefuseTable(Where(line, "surface"), "a second input row");
      t.input = MediumOf(line, c, user);
      input = true;
    } else if (first == "option") {
      const std::string o = CellAt(line, c.radius);
      t.optionWhere = Where(line, "radius");
      if (o.size() != 1 || o[0] < '0' || o[0] > '3')
        RefuseTable(t.optionWhere, "the option \"" + o + "\" is not 0, 1, 2 or 3");
      t.option = o[0] - '0';
    } else if (first == std::to_string(t.surfaces.size() + 1)) {
      GivenSurface s;
      s.radius = SamplesOf(CellAt(line, c.radius), c.power, true, Where(line, "radius"));
      const std::string distance = CellAt(line, c.distance);
      if (!distance.empty()) s.distance = SamplesOf(distance, c.power, false, Where(line, "distance"));
      s.after = MediumOf(line, c, user);
      t.surfaces.push_back(std::move(s));
    } else {
      RefuseTable(Where(line, "surface"), "\"" + CellAt(line, c.surface) + "\" is neither input, option nor surface " +
                                              std::to_string(t.surfaces.size() + 1) + ", the next in order");
    }
  }
  if (!input) t.input = MediumNamed("air", t.wavelengths, user, "");
  return Gathered(std::move(t));
}

} // namespace vitraro
