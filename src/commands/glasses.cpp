// vitraro glasses [NAME...] [--design DESIGN] [--catalog FILE.agf] [--json]
//
// The glasses a design may name: the dialogue's three with the coefficients
// it computes them from, the user's catalogues and the shipped one, each with
// nd, vd and its indices at the dialogue's colour presets (and at the
// design's wavelengths).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/glass_catalogues.h"
#include "commands/listing.h"
#include "glasses/dialogue_glasses.h"
#include "glasses/preset_wavelengths.h"

namespace vitraro {

namespace {

struct GlassesOptions {
  std::vector<std::string> names, catalogues;
  std::string design;
  bool json = false;
};

struct Wavelength {
  Double metres;
  std::string nanometres; // as the heading shows it
};

// The presets, then each of the design's wavelengths that is none of them.
std::vector<Wavelength> WavelengthsOf(const GlassesOptions& o, std::istream& in) {
  std::vector<Wavelength> list;
  for (int colour = 1; colour <= 3; ++colour)
    list.push_back({PresetWavelength(colour), Exact(kPresetNanometres[colour - 1])});
  if (o.design.empty()) return list;
  const Design d = LoadLensForCommand(o.design, in).design;
  for (int w = 1; w <= static_cast<int>(d.WavelengthCount); ++w) {
    const Double metres = d.Wavelength(static_cast<Single>(w));
    if (std::none_of(list.begin(), list.end(), [&](const Wavelength& x) { return x.metres == metres; }))
      list.push_back({metres, ReadableNanometres(metres, 7)});
  }
  return list;
}

// The index, or nothing where the glass's formula does not hold or gives none.
std::optional<Double> IndexOrNone(const Glass& g, Double wavelengthMetres) {
  if (!Covers(g, wavelengthMetres)) return std::nullopt;
  try {
    const Double n = IndexAt(g, wavelengthMetres);
    if (std::isfinite(n)) return n;
  } catch (const RunTimeError&) {
  }
  return std::nullopt;
}

std::string Fixed(double x, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

// A SINGLE in the fewest digits that read back to it, with an E exponent.
std::string SingleText(float x) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  std::string s(text, end);
  for (char& ch : s)
    if (ch == 'e') ch = 'E';
  return s;
}

// The dialogue's glasses with the coefficients it computes their indices from.
std::string DialogueCoefficients(const std::vector<Glass>& shown) {
  std::string text;
  for (const Glass& g : shown) {
    if (g.dialogueChoice == 0) continue;
    if (text.empty())
      text = "The dialogue's glasses: the Schott formula in single precision, L in um,\n"
             "  n^2 = A0 + A1 L^2 + A2 L^-2 + A3 L^-4 + A4 L^-6 + A5 L^-8\n";
    std::string line = "  " + LeftAligned(g.name, 8);
    for (std::size_t i = 0; i < 6; ++i) {
      const std::string term = "A" + std::to_string(i) + " " + SingleText(static_cast<float>(g.coefficients[i]));
      if (i == 3) {
        text += line + "\n";
        line = std::string(10, ' ');
      }
      line += (i % 3 == 0 ? "" : "  ") + term;
    }
    text += line + "\n";
  }
  return text.empty() ? text : text + "\n";
}

// A section's heading: the maker and where its glasses come from.
std::string MakerHeading(const Glass& g) {
  if (g.maker == "dialogue") return "the dialogue's glasses";
  if (g.maker == "model") return "model glasses from nd and vd (approximate: Cauchy formula, see the manual)";
  for (const char* shipped : {"SCHOTT", "OHARA", "HOYA", "CDGM"})
    if (g.maker == shipped && !g.approximate) return g.maker + " (shipped, from the refractiveindex.info database)";
  return g.maker + " (catalogue file)";
}

std::string GlassTable(const std::vector<Glass>& shown, const std::vector<Wavelength>& waves) {
  const std::size_t rest = 9 + 7 + 9 * waves.size();
  std::size_t width = 8;
  for (const Glass& g : shown) width = std::max(width, g.name.size());
  width = std::min(width, 80 - rest);
  std::string heading = std::string(width, ' ') + RightAligned("nd", 9) + RightAligned("vd", 7);
  for (const Wavelength& w : waves) heading += RightAligned(w.nanometres, 9);
  std::string text = std::string(width + 16, ' ') + "index at the wavelength (nm)\n" + heading + "\n";
  bool outside = false;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const Glass& g = shown[k];
    if (k == 0 || g.maker != shown[k - 1].maker) text += MakerHeading(g) + "\n";
    std::string line = g.name.size() > width ? g.name + "\n" + std::string(width, ' ') : LeftAligned(g.name, width);
    line += RightAligned(Fixed(g.nd, 6), 9) + RightAligned(Fixed(g.vd, 2), 7);
    for (const Wavelength& w : waves) {
      const std::optional<Double> n = IndexOrNone(g, w.metres);
      outside = outside || !n;
      line += RightAligned(n ? Fixed(*n, 6) : "-", 9);
    }
    text += line + "\n";
  }
  if (outside) text += "-: the wavelength lies outside the range the glass's formula holds for\n";
  return text;
}

nlohmann::json GlassJson(const Glass& g, const std::vector<Wavelength>& waves) {
  using nlohmann::json;
  json indices = json::array();
  for (const Wavelength& w : waves) {
    indices.push_back(JsonOrNull(IndexOrNone(g, w.metres)));
  }
  json range = std::isfinite(g.longest) ? json::array({g.shortest * 1e6, g.longest * 1e6}) : json(nullptr);
  return {{"name", g.name},
          {"maker", g.maker},
          {"formula", std::string(FormulaName(g.formula))},
          {"coefficients", g.coefficients},
          {"range_um", range},
          {"nd", g.nd},
          {"vd", g.vd},
          {"approximate", g.approximate},
          {"indices", indices}};
}

std::string GlassesJson(const std::vector<Glass>& shown, const std::vector<Wavelength>& waves) {
  nlohmann::json list = nlohmann::json::array(), nm = nlohmann::json::array();
  for (const Wavelength& w : waves) nm.push_back(Nanometres(w.metres));
  for (const Glass& g : shown) list.push_back(GlassJson(g, waves));
  return JsonText({{"wavelengths_nm", nm}, {"glasses", list}});
}

int RunGlassesCommand(const GlassesOptions& o, CommandStreams streams) {
  if (!o.design.empty()) CheckCommandFiles({{"--design", "design file", o.design}}, {});
  const std::vector<Glass> user = ReadUserCatalogues(o.catalogues, streams.err);
  std::vector<Glass> shown;
  for (const std::string& name : o.names) shown.push_back(GlassOfArgument(name, user));
  if (o.names.empty()) {
    for (const auto* list : {&DialogueGlasses(), &user, &ShippedGlasses()})
      shown.insert(shown.end(), list->begin(), list->end());
  }
  const std::vector<Wavelength> waves = WavelengthsOf(o, *streams.in);
  streams.out << (o.json ? GlassesJson(shown, waves) : DialogueCoefficients(shown) + GlassTable(shown, waves));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

void AddGlassesCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("glasses", "The glasses by name: nd, vd and the indices at the colour presets "
                                                "(and at a design's wavelengths)");
  auto o = std::make_shared<GlassesOptions>();
  sub->add_option("NAME", o->names,
                  "the glasses to show (all when none): a name as its maker spells it (case, blanks and the "
                  "maker's prefix aside), or ND/VD for a model glass");
  sub->add_option("--design", o->design, "also the indices at this design's wavelengths ('-': standard input)")
      ->type_name("DESIGN");
  AddCatalogOption(*sub, o->catalogues);
  sub->add_flag("--json", o->json, "write JSON instead of the table");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunGlassesCommand(*o, streams); }; });
}

} // namespace vitraro
