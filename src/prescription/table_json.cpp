// The prescription table as JSON (prescription/table.h).
#include <nlohmann/json.hpp>

#include <algorithm>

#include "model/flat.h"
#include "prescription/table.h"
#include "prescription/table_parts.h"

namespace vitraro {

namespace {

using nlohmann::json;

// ---- Writing ----

std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

std::string SamplesJson(const Samples& s, int shift) {
  auto one = [shift](Double x) { return IsFlat(x) ? std::string("\"flat\"") : NumberText(x, shift); };
  if (!s.Varied()) return one(s.values.front());
  if (ShownAsRange(s)) return "{\"range\": [" + one(s.values.front()) + ", " + one(s.values.back()) + "]}";
  std::string text = "{\"samples\": [";
  for (std::size_t k = 0; k < s.values.size(); ++k) text += (k ? ", " : "") + one(s.values[k]);
  return text + "]}";
}

std::string MediumJson(const Medium& m) {
  if (!m.name.empty()) return Quoted(m.name);
  if (std::all_of(m.index.begin(), m.index.end(), [&](Double n) { return n == m.index.front(); }))
    return NumberText(m.index.front());
  std::string text = "[";
  for (std::size_t w = 0; w < m.index.size(); ++w) text += (w ? ", " : "") + NumberText(m.index[w]);
  return text + "]";
}

// ---- Reading ----

// The JSON of the text with every number kept as the text it was written
// with (a binary value of its characters), so that the unit can move its
// decimal point before it is rounded; a key given twice is refused. (Its
// implicit destructor and moves only destroy and move JSON values and
// strings, which throw nothing; the check cannot see into them.)
// NOLINTNEXTLINE(bugprone-exception-escape)
class NumbersAsText : public nlohmann::json_sax<json> {
public:
  json root;
  std::string twice;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Number(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return Number(s); }
  bool string(string_t& v) override { return Put(v); }
  bool binary(binary_t& v) override { return Put(json::binary(v)); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    if (open_.back()->contains(k)) {
      twice = k;
      return false;
    }
    key_ = k;
    keys_.back() = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
    std::string message = e.what();
    const std::size_t close = message.find("] ");
    error = close == std::string::npos ? message : message.substr(close + 2);
    // A number beyond the largest DOUBLE is refused where it stands, as the
    // table's own reading of a number refuses it.
    if (dynamic_cast<const nlohmann::detail::out_of_range*>(&e)) {
      const std::string where = Path();
      error = (where.empty() ? "" : where + ": ") + "\"" + token + "\" is too large for a DOUBLE";
    }
    return false;
  }
  std::string error;

private:
  bool Number(const std::string& text) {
    return Put(json::binary(std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  json* Place(json&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    top[key_] = std::move(v);
    return &top[key_];
  }
  bool Put(json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(json&& v) {
    open_.push_back(Place(std::move(v)));
    keys_.emplace_back();
    return true;
  }
  bool Close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }
  // Where the value being read stands: key "surfaces"[1], "radius".
  std::string Path() const {
    std::string path;
    for (std::size_t level = 0; level < open_.size(); ++level) {
      const json& at = *open_[level];
      if (at.is_array()) {
        // The value read at the innermost level is not placed yet.
        const std::size_t index = level + 1 == open_.size() ? at.size() : at.size() - 1;
        path += "[" + std::to_string(index) + "]";
      } else {
        path += (path.empty() ? "key \"" : ", \"") + keys_[level] + "\"";
      }
    }
    return path;
  }
  std::vector<json*> open_;
  std::vector<std::string> keys_; // the last key of each object open
  std::string key_;
};

json Parse(std::string_view text) {
  NumbersAsText sax;
  const bool ok = json::sax_parse(text.begin(), text.end(), &sax);
  if (!sax.twice.empty()) RefuseTable("key \"" + sax.twice + "\"", "given twice");
  if (!ok) RefuseTable("", sax.error.empty() ? "not JSON" : sax.error);
  return std::move(sax.root);
}

bool IsNumber(const json& v) { return v.is_binary(); }
std::string TextOf(const json& v) { return std::string(v.get_binary().begin(), v.get_binary().end()); }

std::string Kind(const json& v) {
  if (v.is_binary()) return "the number " + TextOf(v);
  if (v.is_string()) return "the text " + Quoted(v.get<std::string>());
  if (v.is_object()) return "an object";
  if (v.is_array()) return "a list";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return "null";
}

Double Number(const json& v, int power, const std::string& where) {
  if (!IsNumber(v)) RefuseTable(where, Kind(v) + " is not a number");
  std::string why;
  const std::optional<Double> x = ReadNumber(TextOf(v), power, why);
  if (!x) RefuseTable(where, why);
  return *x;
}

// The keys of an object, each one of those allowed ("comment" and "$schema"
// always are).
void CheckKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& where) {
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (key == "comment" || key == "$schema") continue;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
      // "comment" is allowed everywhere and named among them.
      std::string names;
      for (const char* a : allowed) names += std::string(names.empty() ? "" : ", ") + "\"" + a + "\"";
      names += ", \"comment\"";
      std::string at = where;
      at += where.empty() ? "key \"" : ", key \"";
      at += key;
      at += "\"";
      RefuseTable(at, "is not one of " + names);
    }
  }
}

struct Reading {
  int power = 0; // of the units
  std::vector<Double> wavelengths;
  std::span<const Glass> user;
};

Double Length(const json& v, const Reading& r, bool radius, const std::string& where) {
  if (v.is_string() && radius && IsFlatWord(v.get<std::string>())) return kFlatRadius;
  if (v.is_string() && radius) RefuseTable(where, Kind(v) + " is neither a number nor \"flat\"");
  const Double x = Number(v, r.power, where);
  if (radius && x == 0) RefuseTable(where, "a radius of 0 is no surface; a plane is \"flat\"");
  if (radius && IsFlat(x)) return kFlatRadius;
  return x;
}

GivenSamples SamplesOf(const json& v, const Reading& r, bool radius, const std::string& where) {
  GivenSamples s;
  s.where = where;
  if (!v.is_object()) {
    s.values = {Length(v, r, radius, where)};
    return s;
  }
  CheckKeys(v, {"range", "samples"}, where);
  const bool range = v.contains("range");
  if (range == v.contains("samples")) RefuseTable(where, "give either \"range\": [low, high] or \"samples\": [...]");
  const json& list = range ? v.at("range") : v.at("samples");
  const std::string at = where + (range ? ", \"range\"" : ", \"samples\"");
  if (!list.is_array()) RefuseTable(at, Kind(list) + " is not a list");
  if (range && list.size() != 2) RefuseTable(at, "a range is [low, high], two numbers");
  for (std::size_t k = 0; k < list.size(); ++k) {
    s.values.push_back(Length(list[k], r, radius, at + "[" + std::to_string(k) + "]"));
    if (range && IsFlat(s.values.back())) RefuseTable(at, "a range runs between two numbers, not to a flat surface");
  }
  s.range = range;
  if (!range && s.values.size() != 11 && s.values.size() != 101)
    RefuseTable(at, std::to_string(s.values.size()) + " samples: a varied value has 11 or 101");
  return s;
}

Medium MediumOf(const json& v, const Reading& r, const std::string& where) {
  if (v.is_string()) return MediumNamed(v.get<std::string>(), r.wavelengths, r.user, where);
  Medium m;
  if (IsNumber(v)) {
    m.index.assign(r.wavelengths.size(), Number(v, 0, where));
  } else if (v.is_array()) {
    if (v.size() != r.wavelengths.size())
      RefuseTable(where, std::to_string(v.size()) + " indices for " + std::to_string(r.wavelengths.size()) +
                             " wavelengths (one index alone holds at every wavelength)");
    for (std::size_t w = 0; w < v.size(); ++w)
      m.index.push_back(Number(v[w], 0, where + "[" + std::to_string(w) + "]"));
  } else {
    RefuseTable(where, Kind(v) + " is no medium: give a glass name, \"air\", an index or one per wavelength");
  }
  for (Double n : m.index)
    if (n == 0) RefuseTable(where, "an index of 0 is no medium");
  return m;
}

std::vector<Double> WavelengthsOf(const json& top) {
  const std::string where = "key \"wavelengths_nm\"";
  if (!top.contains("wavelengths_nm")) RefuseTable(where, "missing: give 1 to 3 wavelengths in nm");
  const json& list = top.at("wavelengths_nm");
  if (!list.is_array() || list.empty() || list.size() > 3) RefuseTable(where, "give a list of 1 to 3 wavelengths");
  std::vector<Double> wavelengths;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const std::string at = where + "[" + std::to_string(k) + "]";
    const json& v = list[k];
    if (v.is_string()) {
      const std::optional<Double> preset = PresetNamed(v.get<std::string>());
      if (!preset) RefuseTable(at, Kind(v) + " is neither a number of nm nor RED, YELLOW or BLUE");
      wavelengths.push_back(*preset);
    } else {
      wavelengths.push_back(Number(v, -9, at));
      if (!(wavelengths.back() > 0)) RefuseTable(at, "a wavelength is above 0 nm");
    }
  }
  return wavelengths;
}

// A whole number from 1 that a setting names a wavelength or a surface by.
long WholeOf(const json& v, const std::string& where, const char* what) {
  const std::string digits = IsNumber(v) ? TextOf(v) : "";
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
    RefuseTable(where, Kind(v) + " is not " + what);
  return std::stol(digits);
}

Double PositiveOf(const json& v, int power, const char* what, const std::string& where) {
  const Double x = Number(v, power, where);
  CheckAbove0(x, TextOf(v), what, where);
  return x;
}

// The one key of an object that holds exactly one of those allowed.
std::string OneKeyOf(const json& v, std::initializer_list<const char*> allowed, const std::string& where) {
  std::string names;
  for (const char* a : allowed) names += std::string(names.empty() ? "" : ", ") + "\"" + a + "\"";
  if (!v.is_object()) RefuseTable(where, Kind(v) + " is not an object of one of " + names);
  CheckKeys(v, allowed, where);
  std::string found;
  for (const char* a : allowed) {
    if (!v.contains(a)) continue;
    if (!found.empty()) {
      std::string both = "\"" + found;
      both += "\" and \"";
      both += a;
      both += "\" both: give one of ";
      both += names;
      RefuseTable(where, both);
    }
    found = a;
  }
  if (found.empty()) RefuseTable(where, "give one of " + names);
  return found;
}

// The place of a key within the place of its object: `where, "key"`.
std::string KeyPlace(const std::string& where, const std::string& key) {
  std::string place = where;
  place += ", \"";
  place += key;
  place += '"';
  return place;
}

const struct {
  const char* key;
  ApertureSettingKind kind;
  bool length;
} kApertureKeys[] = {
    {"epd", ApertureSettingKind::EntrancePupilDiameter, true},
    {"fno", ApertureSettingKind::FNumber, false},
    {"na", ApertureSettingKind::NumericalAperture, false},
    {"stop_diameter", ApertureSettingKind::StopDiameter, true},
};

void SettingsOf(const json& top, const Reading& r, GivenTable& t) {
  LensSettings& s = t.settings;
  if (top.contains("primary")) {
    t.primaryWhere = "key \"primary\"";
    s.primary = WholeOf(top.at("primary"), t.primaryWhere, "a wavelength's number (1, 2 or 3)");
  }
  if (top.contains("stop")) {
    const json& v = top.at("stop");
    const std::string where = "key \"stop\"";
    if (!v.is_object()) RefuseTable(where, Kind(v) + " is not an object {\"surface\": S, \"offset\": D}");
    CheckKeys(v, {"surface", "offset"}, where);
    if (!v.contains("surface")) RefuseTable(where, "key \"surface\" is missing: the surface the stop stands at");
    StopSetting stop;
    t.stopWhere = where + ", \"surface\"";
    stop.surface = WholeOf(v.at("surface"), t.stopWhere, "a surface's number");
    if (v.contains("offset")) stop.offset = Number(v.at("offset"), r.power, where + ", \"offset\"");
    s.stop = stop;
  }
  if (top.contains("aperture")) {
    const json& v = top.at("aperture");
    const std::string where = "key \"aperture\"";
    const std::string key = OneKeyOf(v, {"epd", "fno", "na", "stop_diameter"}, where);
    for (const auto& a : kApertureKeys)
      if (key == a.key)
        s.aperture = ApertureSetting{
            a.kind, PositiveOf(v.at(key), a.length ? r.power : 0, ApertureWords(a.kind), KeyPlace(where, key))};
  }
  if (top.contains("fields")) {
    const json& v = top.at("fields");
    const std::string where = "key \"fields\"";
    const std::string key = OneKeyOf(v, {"angles_deg", "heights"}, where);
    const bool angles = key == "angles_deg";
    const std::string at = where + ", \"" + key + "\"";
    const json& list = v.at(key);
    if (!list.is_array()) RefuseTable(at, Kind(list) + " is not a list");
    FieldSetting fields;
    fields.kind = angles ? FieldSettingKind::Angle : FieldSettingKind::Height;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const std::string one = at + "[" + std::to_string(k) + "]";
      fields.values.push_back(Number(list[k], angles ? 0 : r.power, one));
      if (angles) CheckFieldAngle(fields.values.back(), TextOf(list[k]), one);
    }
    CheckFields(fields, at);
    s.fields = std::move(fields);
  }
  if (top.contains("object_distance") && !top.at("object_distance").is_null())
    s.objectDistance = Number(top.at("object_distance"), r.power, "key \"object_distance\" (null: at infinity)");
}

GivenSurface SurfaceOf(const json& v, std::size_t index, std::size_t count, const Reading& r) {
  const std::string where = "surface " + std::to_string(index + 1);
  if (!v.is_object())
    RefuseTable(where, Kind(v) + " is not an object of \"radius\", \"thickness\" or \"spacing\", \"medium\"");
  const bool front = index % 2 == 0, last = index + 1 == count;
  const char* distanceKey = front ? "thickness" : "spacing";
  if (last)
    CheckKeys(v, {"radius", "medium", "conic", "semi_diameter"}, where + " (the last)");
  else
    CheckKeys(v, {"radius", distanceKey, "medium", "conic", "semi_diameter"},
              where + (front ? " (the front of element " : " (the back of element ") + std::to_string(index / 2 + 1) +
                  ")");
  GivenSurface s;
  if (!v.contains("radius")) RefuseTable(where, "key \"radius\" is missing");
  s.radius = SamplesOf(v.at("radius"), r, true, where + ", key \"radius\"");
  if (!last) {
    if (!v.contains(distanceKey)) RefuseTable(where, std::string("key \"") + distanceKey + "\" is missing");
    s.distance = SamplesOf(v.at(distanceKey), r, false, where + ", key \"" + distanceKey + "\"");
  }
  if (!v.contains("medium")) RefuseTable(where, "key \"medium\" is missing");
  s.after = MediumOf(v.at("medium"), r, where + ", key \"medium\"");
  if (v.contains("conic")) s.conic = Number(v.at("conic"), 0, where + ", key \"conic\"");
  if (v.contains("semi_diameter"))
    s.semiDiameter = PositiveOf(v.at("semi_diameter"), r.power, "the semi-diameter", where + ", key \"semi_diameter\"");
  return s;
}

// The settings' keys, each on its line after the option.
std::string SettingsJson(const LensSettings& s, int shift) {
  std::string text;
  if (s.primary) text += "  \"primary\": " + std::to_string(*s.primary) + ",\n";
  if (s.stop) {
    text += "  \"stop\": {\"surface\": " + std::to_string(s.stop->surface);
    if (s.stop->offset != 0) text += ", \"offset\": " + NumberText(s.stop->offset, shift);
    text += "},\n";
  }
  if (s.aperture)
    for (const auto& a : kApertureKeys)
      if (a.kind == s.aperture->kind)
        text += "  \"aperture\": {\"" + std::string(a.key) + "\": " + NumberText(s.aperture->value, a.length ? shift : 0) +
                "},\n";
  if (s.fields) {
    const bool angles = s.fields->kind == FieldSettingKind::Angle;
    text += std::string("  \"fields\": {\"") + (angles ? "angles_deg" : "heights") + "\": [";
    for (std::size_t k = 0; k < s.fields->values.size(); ++k)
      text += (k ? ", " : "") + NumberText(s.fields->values[k], angles ? 0 : shift);
    text += "]},\n";
  }
  if (s.objectDistance) text += "  \"object_distance\": " + NumberText(*s.objectDistance, shift) + ",\n";
  return text;
}

} // namespace

std::string WriteJsonTable(const Prescription& p, const LengthUnit& unit) {
  const int shift = -unit.power;
  std::string text = "{\n";
  if (p.comment)
    text += "  \"comment\": " + json(*p.comment).dump(-1, ' ', false, json::error_handler_t::replace) + ",\n";
  text += "  \"units\": " + Quoted(unit.word) + ",\n  \"wavelengths_nm\": [";
  for (std::size_t w = 0; w < p.wavelengths.size(); ++w) {
    const std::optional<std::string> preset = PresetName(p.wavelengths[w]);
    text += (w ? ", " : "") + (preset ? Quoted(*preset) : NumberText(p.wavelengths[w], 9));
  }
  text += "],\n  \"input\": " + MediumJson(p.input) + ",\n";
  if (const std::optional<int> option = OptionToWrite(p)) text += "  \"option\": " + std::to_string(*option) + ",\n";
  text += SettingsJson(p.settings, shift);
  text += "  \"surfaces\": [\n";
  for (std::size_t s = 0; s < p.surfaces.size(); ++s) {
    const PrescriptionSurface& surface = p.surfaces[s];
    text += "    {\"radius\": " + SamplesJson(surface.radius, shift);
    if (surface.distance)
      text += std::string(s % 2 == 0 ? ", \"thickness\": " : ", \"spacing\": ") + SamplesJson(*surface.distance, shift);
    text += ", \"medium\": " + MediumJson(surface.after);
    if (surface.conic != 0) text += ", \"conic\": " + NumberText(surface.conic);
    if (surface.semiDiameter) text += ", \"semi_diameter\": " + NumberText(*surface.semiDiameter, shift);
    text += std::string("}") + (s + 1 < p.surfaces.size() ? ",\n" : "\n");
  }
  return text + "  ]\n}\n";
}

Prescription ReadJsonTable(std::string_view text, std::span<const Glass> user) {
  const json top = Parse(text);
  if (!top.is_object())
    RefuseTable("", "the table is " + Kind(top) + ", not an object of \"wavelengths_nm\" and \"surfaces\"");
  CheckKeys(top,
            {"units", "wavelengths_nm", "input", "option", "primary", "stop", "aperture", "fields", "object_distance",
             "surfaces"},
            "");
  Reading r;
  r.user = user;
  GivenTable t;
  if (top.contains("units")) {
    const json& u = top.at("units");
    const std::optional<LengthUnit> unit = u.is_string() ? TableUnit(u.get<std::string>()) : std::nullopt;
    if (!unit) RefuseTable("key \"units\"", Kind(u) + " is not m, cm, mm or um");
    r.power = unit->power;
    t.unit = unit;
  }
  r.wavelengths = WavelengthsOf(top);
  t.wavelengths = r.wavelengths;
  t.input = top.contains("input") ? MediumOf(top.at("input"), r, "key \"input\"")
                                  : MediumNamed("air", r.wavelengths, user, "");
  if (top.contains("option")) {
    const json& o = top.at("option");
    t.optionWhere = "key \"option\"";
    const std::string digits = IsNumber(o) ? TextOf(o) : "";
    if (digits.size() != 1 || digits[0] < '0' || digits[0] > '3')
      RefuseTable(t.optionWhere, Kind(o) + " is not 0, 1, 2 or 3");
    t.option = digits[0] - '0';
  }
  if (!top.contains("surfaces")) RefuseTable("key \"surfaces\"", "missing: give the surfaces in order");
  const json& surfaces = top.at("surfaces");
  if (!surfaces.is_array()) RefuseTable("key \"surfaces\"", Kind(surfaces) + " is not a list");
  for (std::size_t s = 0; s < surfaces.size(); ++s) t.surfaces.push_back(SurfaceOf(surfaces[s], s, surfaces.size(), r));
  SettingsOf(top, r, t);
  Prescription p = Gathered(std::move(t));
  if (top.contains("comment") && top.at("comment").is_string()) p.comment = top.at("comment").get<std::string>();
  return p;
}

} // namespace vitraro
