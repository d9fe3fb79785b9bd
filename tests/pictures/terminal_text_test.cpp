// The lens drawing and the plot in the terminal, in every way a terminal can
// show them: each line within the width, no braille or escape where the
// terminal shows none, and the wavelengths told apart without colour.
#include <gtest/gtest.h>

#include <regex>

#include "optics/optics_support.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"
#include "pictures/plot_writers.h"
#include "pictures/render_support.h"

namespace vitraro {
namespace {

using testing::Lines;
using testing::Plain;

const std::vector<Double> kWavelengths = {6.562999878e-07, 5.892999878e-07, 4.861000061e-07};

// A lens of strongly dispersive glass, so that the wavelengths' focal points
// fall apart.
LensPicture Lens(int wavelengths) {
  Design d;
  testing::FillLens(d, 1, static_cast<Single>(wavelengths));
  for (int w = 1; w <= wavelengths; ++w)
    d.Wavelength(w) = kWavelengths[w - 1], d.RefractiveIndex(1, w) = 1.5 + 0.05 * (w - 1);
  return LayOutLens(d);
}

// The focal distance against one surface value, each wavelength's curve well
// apart from the others.
Plot Curves(int wavelengths) {
  Sweep s;
  s.option = 1;
  s.parameters.push_back({"surface 2 (element 1)", true});
  for (int w = 0; w < wavelengths; ++w)
    for (int k = 0; k <= 40; ++k) {
      const Double v = -0.2 + 0.15 * k / 40;
      s.rows.push_back({kWavelengths[w], {v}, static_cast<Single>(0.15 + 0.4 * v + 0.012 * w)});
    }
  return LayOutPlot(s);
}

TEST(TerminalTextTest, EveryModeFitsTheWidthAndTellsTheWavelengthsApart) {
  struct Mode {
    const char* name;
    ColourMode colour;
    CharacterSet characters;
  } modes[] = {
      {"no colour", ColourMode::None, CharacterSet::Unicode},
      {"ASCII", ColourMode::None, CharacterSet::Ascii},
      {"8 colours", ColourMode::Basic, CharacterSet::Unicode},
      {"256 colours", ColourMode::Palette, CharacterSet::Unicode},
      {"24-bit", ColourMode::TrueColour, CharacterSet::Unicode},
  };
  const std::string note = "at 700 nm the back focal point lies 1234.5 mm from the last surface, off the drawing";
  for (int wavelengths : {1, 3}) {
    LensPicture lens = Lens(wavelengths);
    lens.notes.push_back(note);
    const Plot plot = Curves(wavelengths);
    std::vector<Colour> colours;
    for (int w = 0; w < wavelengths; ++w) colours.push_back(WavelengthColour(kWavelengths[w]));
    for (const Mode& mode : modes)
      for (int columns : {40, 80})
        for (const bool isLens : {true, false}) {
          SCOPED_TRACE(std::string(isLens ? "lens, " : "plot, ") + mode.name + ", " + std::to_string(wavelengths) +
                       " wavelengths, " + std::to_string(columns) + " columns");
          const TerminalShape terminal{columns, 40, mode.colour, mode.characters};
          const std::string title = "a_design_file_whose_name_is_too_long_for_forty_columns";
          const std::string text = isLens ? LensText(lens, title, terminal) : PlotText(plot, title, terminal);
          const std::vector<std::string> lines = Lines(text);
          EXPECT_LE(static_cast<int>(lines.size()), terminal.rows);
          for (const std::string& line : lines) EXPECT_LE(DisplayWidth(line), columns) << line;
          // The name whole where it fits, else cut short; the note and the
          // caption wrapped between words.
          const std::string ellipsis = mode.characters == CharacterSet::Ascii ? "..." : "…";
          EXPECT_EQ(lines[0].find(ellipsis) != std::string::npos, columns == 40) << lines[0];
          std::string joined = Plain(text);
          std::replace(joined.begin(), joined.end(), '\n', ' ');
          EXPECT_NE(joined.find(isLens ? note : "focal distance against surface 2 (element 1), in mm"),
                    std::string::npos);

          const bool coloured = mode.colour != ColourMode::None;
          EXPECT_EQ(text.find('\x1b') != std::string::npos, coloured);
          const bool braille = std::regex_search(text, std::regex("\xe2[\xa0-\xa3]"));
          EXPECT_EQ(braille, mode.characters == CharacterSet::Unicode);
          if (mode.characters == CharacterSet::Ascii) {
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7f; }));
          }
          for (const Colour c : colours)
            EXPECT_EQ(text.find(ColourEscape(c, mode.colour)) != std::string::npos, true) << Hex(c);
          EXPECT_EQ(text.find("\x1b[37m"), std::string::npos); // no white axes in eight colours

          // The legend's samples all differ where colour does not tell the
          // lines apart, and each style shows in the drawing (the lines that
          // hold no words).
          const std::vector<LineStyle> styles = LineStyles(colours, mode.colour);
          std::vector<std::string> samples;
          std::string drawing; // between the title and the legend
          bool below = false, legend = false;
          for (const std::string& line : Lines(Plain(text))) {
            for (std::size_t i = 0; static_cast<int>(i) < wavelengths; ++i) {
              const std::size_t at = line.find(" " + NanometreLabel(kWavelengths[i]));
              if (at == std::string::npos) continue;
              legend = true;
              const std::size_t start = line.rfind("   ", at) == std::string::npos ? 0 : line.rfind("   ", at) + 3;
              samples.push_back(line.substr(start, at - start));
            }
            if (below && !legend) drawing += line + "\n";
            below = below || line.ends_with("mm)") || line.ends_with("in mm");
          }
          ASSERT_EQ(static_cast<int>(samples.size()), wavelengths);
          for (std::size_t i = 0; i < samples.size(); ++i)
            for (std::size_t j = 0; j < i && !coloured; ++j) EXPECT_NE(samples[i], samples[j]);
          for (const LineStyle& s : styles) {
            if (mode.characters == CharacterSet::Ascii) {
              EXPECT_NE(drawing.find(s.ascii), std::string::npos) << s.ascii << " in\n" << drawing;
            } else if (isLens) {
              EXPECT_NE(drawing.find(s.mark), std::string::npos) << s.mark << " in\n" << drawing;
            }
          }
        }
  }
}

} // namespace
} // namespace vitraro
