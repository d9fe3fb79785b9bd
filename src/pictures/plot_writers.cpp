#include "pictures/plot_writers.h"

#include <algorithm>
#include <cmath>

#include "pictures/svg.h"

namespace vitraro {

namespace {

constexpr Colour kGrid{0xe2, 0xe2, 0xe2};

// The wavelengths' curves drawn one over the other, each thinner than the
// one before, so that curves of the same course all stay visible.
double StrokeWidth(const Plot& plot, Double wavelengthMetres) {
  const auto at = std::find(plot.wavelengths.begin(), plot.wavelengths.end(), wavelengthMetres) -
                  plot.wavelengths.begin();
  return 1.2 + 0.8 * (static_cast<double>(plot.wavelengths.size()) - 1 - static_cast<double>(at));
}

struct Mapping {
  Frame data, pixels; // pixels: left/right, bottom is the upper edge (y grows downwards)
  double X(double x) const { return pixels.left + (x - data.left) / data.Width() * pixels.Width(); }
  double Y(double y) const { return pixels.top - (y - data.bottom) / data.Height() * pixels.Height(); }
};

void SvgPanel(Svg& svg, const Plot& plot, const Panel& panel, const Frame& px, bool xLabels, bool yLabels,
              double font) {
  const Mapping m{plot.frame, px};
  const Stroke grid{kGrid, 1, ""};
  for (std::size_t i = 0; i < plot.x.values.size(); ++i) {
    const double x = m.X(plot.x.values[i]);
    svg.Line({{x, px.bottom}, {x, px.top}}, grid);
    if (xLabels) svg.Text({x, px.top + font + 4}, plot.x.labels[i], font, Anchor::Middle);
  }
  for (std::size_t i = 0; i < plot.y.values.size(); ++i) {
    const double y = m.Y(plot.y.values[i]);
    svg.Line({{px.left, y}, {px.right, y}}, grid);
    if (yLabels) svg.Text({px.left - 5, y + font / 3}, plot.y.labels[i], font, Anchor::End);
  }
  svg.Line({{px.left, px.bottom}, {px.left, px.top}, {px.right, px.top}}, {kInk, 1, ""});
  if (!panel.title.empty()) svg.Text({px.left + px.Width() / 2, px.bottom - 5}, panel.title, font, Anchor::Middle);
  svg.BeginClip({px.left - 2, px.right + 2, px.bottom - 2, px.top + 2});
  for (const Curve& c : panel.curves)
    for (const Polyline& b : c.branches) {
      Polyline line;
      for (Point p : b) line.push_back({m.X(p.x), m.Y(p.y)});
      if (line.size() == 1)
        svg.Circle(line[0], 2, c.colour, nullptr);
      else
        svg.Line(line, {c.colour, StrokeWidth(plot, c.wavelengthMetres), ""});
    }
  svg.EndClip();
}

} // namespace

std::string PlotSvg(const Plot& plot, const std::string& title) {
  const std::size_t n = plot.panels.size();
  const bool multiples = n > 1;
  const std::size_t across = multiples ? std::min<std::size_t>(4, n) : 1;
  const std::size_t down = (n + across - 1) / across;
  const double panelWidth = multiples ? 180 : 560, panelHeight = multiples ? 130 : 360;
  const double gapX = multiples ? 24 : 0, gapY = multiples ? 46 : 0;
  const double left = 90, top = multiples ? 64 : 48, legendWidth = 140;
  const double width = left + across * panelWidth + (across - 1) * gapX + 30 + legendWidth;
  const double plotsBottom = top + down * panelHeight + (down - 1) * gapY;
  const double height = plotsBottom + 62 + 18.0 * (plot.notes.size() + (plot.curvesNote.empty() ? 0 : 1)) + 10;
  const double font = multiples ? 10 : 12;

  Svg svg(width, height);
  svg.Text({20, 24}, title, 15, Anchor::Start, kInk, true);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t col = i % across, row = i / across;
    const double x0 = left + col * (panelWidth + gapX), y0 = top + row * (panelHeight + gapY);
    const bool bottomRow = row == down - 1 || i + across >= n;
    SvgPanel(svg, plot, plot.panels[i], {x0, x0 + panelWidth, y0, y0 + panelHeight}, bottomRow, col == 0, font);
  }
  const double plotsRight = left + across * panelWidth + (across - 1) * gapX;
  svg.Text({left + (plotsRight - left) / 2, plotsBottom + 40}, plot.xLabel, 13, Anchor::Middle);
  svg.UpwardText({22, top + (plotsBottom - top) / 2}, plot.yLabel, 13);
  // Legend: the wavelengths in their colours.
  double y = top + 8;
  for (Double w : plot.wavelengths) {
    const double x = plotsRight + 30;
    svg.Line({{x, y}, {x + 24, y}}, {WavelengthColour(w), 2.5, ""});
    svg.Text({x + 30, y + 4}, NanometreLabel(w), 12);
    y += 20;
  }
  double noteY = plotsBottom + 62;
  if (!plot.curvesNote.empty()) svg.Text({20, noteY}, plot.curvesNote, 12), noteY += 18;
  for (const std::string& note : plot.notes) svg.Text({20, noteY}, note, 12), noteY += 18;
  return svg.Finish();
}

namespace {

// The characters of the axes: box drawing, or ASCII.
struct AxisCharacters {
  const char *vertical, *corner, *horizontal, *yTick, *xTick;
};
constexpr AxisCharacters kBoxAxes{"│", "└", "─", "┤", "┬"};
constexpr AxisCharacters kAsciiAxes{"|", "+", "-", "+", "+"};

// One panel into a region of the canvas: the curves inside the axes, the y
// tick labels left of them and the x tick labels below.
void TextPanel(TextCanvas& canvas, const Plot& plot, const Panel& panel, int col0, int row0, int cols, int rows,
               int labelWidth, const std::vector<LineStyle>& styles, CharacterSet characters) {
  const AxisCharacters& axes = characters == CharacterSet::Ascii ? kAsciiAxes : kBoxAxes;
  const int plotCol = col0 + labelWidth + 2, plotCols = std::max(4, cols - labelWidth - 3);
  const int plotRows = std::max(3, rows - 2 - (panel.title.empty() ? 0 : 1));
  const int plotRow = row0 + (panel.title.empty() ? 0 : 1);
  if (!panel.title.empty()) canvas.Write(plotCol, row0, FitText(panel.title, col0 + cols - 1 - plotCol, characters));
  const double dotsWide = 2.0 * plotCols - 1, dotsHigh = 4.0 * plotRows - 1;
  auto X = [&](double x) { return 2 * plotCol + (x - plot.frame.left) / plot.frame.Width() * dotsWide; };
  auto Y = [&](double y) { return 4 * plotRow + (plot.frame.top - y) / plot.frame.Height() * dotsHigh; };
  for (const Curve& c : panel.curves) {
    const auto at = std::find(plot.wavelengths.begin(), plot.wavelengths.end(), c.wavelengthMetres) -
                    plot.wavelengths.begin();
    const LineStyle style = at < static_cast<std::ptrdiff_t>(styles.size()) ? styles[at] : LineStyle{};
    const Pen pen{WavelengthColour(c.wavelengthMetres), style.dashes, style.ascii};
    for (const Polyline& b : c.branches) {
      std::vector<Point> dots;
      for (Point q : b) dots.push_back({X(q.x), Y(q.y)});
      if (dots.size() == 1)
        canvas.Dot(static_cast<int>(std::lround(dots[0].x)), static_cast<int>(std::lround(dots[0].y)), pen);
      canvas.Path(dots, pen);
    }
  }
  // Axes: left and bottom, ticks where the round values fall.
  const int axisRow = plotRow + plotRows;
  for (int r = plotRow; r < axisRow; ++r) canvas.Put(plotCol - 1, r, axes.vertical);
  canvas.Put(plotCol - 1, axisRow, axes.corner);
  for (int c = plotCol; c < plotCol + plotCols; ++c) canvas.Put(c, axisRow, axes.horizontal);
  // Every tick labelled when they are two rows apart or more, else every
  // second or third.
  const std::size_t stride = 1 + plot.y.values.size() / static_cast<std::size_t>(plotRows / 2 + 1);
  for (std::size_t i = 0; i < plot.y.values.size(); ++i) {
    const int r = static_cast<int>(Y(plot.y.values[i]) / 4);
    if (r < plotRow || r >= axisRow || i % stride != 0) continue;
    canvas.Put(plotCol - 1, r, axes.yTick);
    const std::string& label = plot.y.labels[i];
    canvas.Write(std::max(col0, plotCol - 2 - static_cast<int>(label.size())), r, label);
  }
  int free = 0; // the first column a new x label may take
  for (std::size_t i = 0; i < plot.x.values.size(); ++i) {
    const int c = static_cast<int>(X(plot.x.values[i]) / 2);
    canvas.Put(std::min(c, plotCol + plotCols - 1), axisRow, axes.xTick);
    const std::string& label = plot.x.labels[i];
    const int start = std::max(col0, c - static_cast<int>(label.size()) / 2);
    if (start < free || start + static_cast<int>(label.size()) > col0 + cols) continue;
    canvas.Write(start, axisRow + 1, label);
    free = start + static_cast<int>(label.size()) + 1;
  }
}

} // namespace

std::string PlotText(const Plot& plot, const std::string& title, const TerminalShape& terminal) {
  std::size_t labelWidth = 1;
  for (const std::string& label : plot.y.labels) labelWidth = std::max(labelWidth, label.size());
  const int columns = std::max(30, terminal.columns);
  std::vector<Colour> colours;
  for (Double w : plot.wavelengths) colours.push_back(WavelengthColour(w));
  const std::vector<LineStyle> styles = LineStyles(colours, terminal.colour);

  // The axes' names without their units, which they share.
  auto name = [](std::string label) {
    const std::string unit = ", mm";
    if (label.size() > unit.size() && label.compare(label.size() - unit.size(), unit.size(), unit) == 0)
      label.resize(label.size() - unit.size());
    return label;
  };
  std::vector<std::string> text = WrapText(title + ": " + name(plot.yLabel) + " against " + name(plot.xLabel) +
                                               ", in mm",
                                           columns, terminal.characters);
  std::vector<std::string> legend;
  for (std::size_t i = 0; i < plot.wavelengths.size(); ++i)
    legend.push_back(Swatch(styles[i], colours[i], terminal) + " " + NanometreLabel(plot.wavelengths[i]));
  std::vector<std::string> notes;
  if (!plot.curvesNote.empty()) notes = WrapText(plot.curvesNote, columns, terminal.characters);
  for (const std::string& note : plot.notes)
    for (std::string& line : WrapText(note, columns, terminal.characters)) notes.push_back(std::move(line));
  const std::string legendLines = FlowItems(legend, columns, terminal.characters);
  const int legendRows = static_cast<int>(std::count(legendLines.begin(), legendLines.end(), '\n'));

  const std::size_t n = plot.panels.size();
  const int across = n > 1 ? std::max(1, std::min<int>(static_cast<int>(n), columns / 36)) : 1;
  const int down = static_cast<int>((n + across - 1) / across);
  const int panelCols = columns / across;
  const int textRows = static_cast<int>(text.size() + notes.size()) + legendRows + 2;
  const int panelRows = n > 1 ? 11 : std::max(8, terminal.rows - textRows - 1);

  TextCanvas canvas(columns, down * panelRows, terminal.characters);
  for (std::size_t i = 0; i < n; ++i)
    TextPanel(canvas, plot, plot.panels[i], static_cast<int>(i % across) * panelCols,
              static_cast<int>(i / across) * panelRows, panelCols, panelRows, static_cast<int>(labelWidth), styles,
              terminal.characters);

  std::string out;
  for (const std::string& line : text) out += line + "\n";
  out += canvas.Render(terminal.colour);
  out += legendLines;
  for (const std::string& line : notes) out += line + "\n";
  return out;
}

} // namespace vitraro
