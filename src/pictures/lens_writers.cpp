#include "pictures/lens_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pictures/svg.h"

namespace vitraro {

namespace {

constexpr Colour kGlass{0xd4, 0xe6, 0xf1};
constexpr Colour kMedium{0x9c, 0xc3, 0xe6};
constexpr Colour kAxis{0x70, 0x70, 0x70};
constexpr Colour kClipped{0xc0, 0x30, 0x30};

std::string Length(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%g mm", mm);
  return text;
}

std::string RayText(const LensPicture& p) {
  char text[160];
  if (p.ray.angle == 0)
    std::snprintf(text, sizeof text, "ray parallel to the axis at %g mm", p.ray.height * 1000);
  else
    std::snprintf(text, sizeof text, "ray at reduced angle %g rad, height %g mm", p.ray.angle, p.ray.height * 1000);
  return text;
}

// The stop, aperture, field and object of an aperture drawing: "stop at
// surface 3, entrance pupil 12.5 mm, field 20°" (in ASCII "20 deg").
std::string ApertureText(const ApertureSummary& a, CharacterSet characters) {
  char text[200];
  const double offset = a.stop.offset * 1000;
  if (offset == 0)
    std::snprintf(text, sizeof text, "stop at surface %ld", a.stop.surface);
  else
    std::snprintf(text, sizeof text, "stop %g mm %s surface %ld", std::fabs(offset),
                  offset > 0 ? "behind" : "in front of", a.stop.surface);
  std::string out = text;
  if (a.pupilDiameter) {
    std::snprintf(text, sizeof text, ", entrance pupil %.4g mm", *a.pupilDiameter);
    out += text;
  }
  if (a.field && a.field->kind == FieldKind::Angle) {
    std::snprintf(text, sizeof text, ", field %g%s", static_cast<double>(a.field->value),
                  characters == CharacterSet::Ascii ? " deg" : "°");
    out += text;
  } else if (a.field) {
    out += ", object " + Length(a.field->value * 1000) + " high";
  }
  if (a.objectDistance) {
    std::snprintf(text, sizeof text, ", object %g mm %s", std::fabs(*a.objectDistance),
                  *a.objectDistance < 0 ? "in front" : "behind the first surface");
    out += text;
  }
  return out;
}

// What the title line says of the rays: the input ray traced, or the
// aperture drawn.
std::string RaysText(const LensPicture& p, CharacterSet characters) {
  return p.aperture ? ApertureText(*p.aperture, characters) : RayText(p);
}

// The label of the back focal point.
std::string_view FocusLabel(CharacterSet characters) { return characters == CharacterSet::Ascii ? "F'" : "F′"; }

// The wavelengths drawn, in turn.
std::vector<Double> Wavelengths(const LensPicture& p) {
  std::vector<Double> w;
  for (const TracedRay& r : p.rays) w.push_back(r.wavelengthMetres);
  for (const ApertureRays& r : p.apertureRays) w.push_back(r.wavelengthMetres);
  return w;
}

constexpr double kPageWidth = 800, kPageMargin = 30;

// The frame on the SVG page: k pixels a millimetre, scaled to the page's
// width within the drawing's greatest height, centred across the page below
// the title.
struct PageScale {
  Frame frame;
  double k = 0, x0 = 0, y0 = 0, width = 0, height = 0; // the drawing's top left and size, pixels

  double X(double z) const { return x0 + (z - frame.left) * k; }
  double Y(double y) const { return y0 + (frame.top - y) * k; }
  Polyline Map(const Polyline& line) const {
    Polyline out;
    for (Point q : line) out.push_back({X(q.x), Y(q.y)});
    return out;
  }
  double Below() const { return y0 + height; } // the lower edge of the drawing
};

PageScale PageScaleOf(const Frame& frame) {
  const double top = 34, maxDrawing = 520;
  PageScale page;
  page.frame = frame;
  page.k = (kPageWidth - 2 * kPageMargin) / frame.Width();
  if (frame.Height() * page.k > maxDrawing) page.k = maxDrawing / frame.Height();
  page.width = frame.Width() * page.k, page.height = frame.Height() * page.k;
  page.x0 = (kPageWidth - page.width) / 2, page.y0 = top;
  return page;
}

// The aperture drawing's rays, every wavelength's marginal rays solid and
// its chief ray dashed, each wavelength thinner than the one before it; the
// stop's bars, the pupils dotted across their planes and the back focal
// points.
void ApertureSvg(Svg& svg, const LensPicture& p, const PageScale& page) {
  const std::size_t n = p.apertureRays.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ApertureRays& r = p.apertureRays[i];
    const Colour colour = WavelengthColour(r.wavelengthMetres);
    const double width = 1.1 + 0.6 * (n - 1 - i);
    svg.Line(page.Map(r.upper), {colour, width, ""});
    svg.Line(page.Map(r.lower), {colour, width, ""});
    if (!r.chief.empty()) svg.Line(page.Map(r.chief), {colour, width, "7 4"});
  }
  const StopMark& stop = *p.stop;
  const Stroke bar{kInk, 3.5, ""};
  svg.Line({{page.X(stop.z), page.Y(stop.radius)}, {page.X(stop.z), page.Y(stop.outer)}}, bar);
  svg.Line({{page.X(stop.z), page.Y(-stop.radius)}, {page.X(stop.z), page.Y(-stop.outer)}}, bar);
  for (const PupilMark& m : p.pupils) {
    const double x = page.X(m.z);
    // Dotted across the pupil and on down towards its label.
    svg.Line({{x, page.Y(m.radius)}, {x, page.Y(-stop.outer)}}, {kGrey, 1, "2 3"});
    for (double y : {m.radius, -m.radius}) svg.Line({{x - 5, page.Y(y)}, {x + 5, page.Y(y)}}, {kGrey, 1.5, ""});
  }
  for (const ApertureRays& r : p.apertureRays)
    if (r.focus) {
      const Stroke mark{WavelengthColour(r.wavelengthMetres), 1.6, ""};
      svg.Line({{page.X(*r.focus), page.Y(0) - 7}, {page.X(*r.focus), page.Y(0) + 7}}, mark);
      svg.Circle({page.X(*r.focus), page.Y(0)}, 2.5, WavelengthColour(r.wavelengthMetres), nullptr);
    }
}

// The labels of the aperture drawing's marks: the pupils' below their lower
// edges, the back focal point's below the axis at the first wavelength
// that has it on the drawing.
void ApertureLabelsSvg(Svg& svg, const LensPicture& p, const PageScale& page) {
  // Below the stop's lower bar, within the drawing, the second of two close
  // labels moved right.
  const double y = std::min(page.Y(-p.stop->outer) + 14, page.Below() - 2);
  std::vector<PupilMark> pupils = p.pupils;
  std::sort(pupils.begin(), pupils.end(), [](const PupilMark& a, const PupilMark& b) { return a.z < b.z; });
  double last = -1e9;
  for (const PupilMark& m : pupils) {
    last = std::max(page.X(m.z), last + 22);
    svg.Text({last, y}, m.label, 12, Anchor::Middle, kGrey);
  }
  for (const ApertureRays& r : p.apertureRays)
    if (r.focus) {
      svg.Text({page.X(*r.focus), page.Y(0) + 22}, FocusLabel(CharacterSet::Unicode), 12, Anchor::Middle);
      break;
    }
}

// The drawing itself, clipped to its frame: shaded media, the axis, the
// glass, the surfaces (a clipped one dashed and marked) and the rays with
// their focal points.
void DrawLensSvg(Svg& svg, const LensPicture& p, const PageScale& page) {
  svg.BeginClip({page.x0, page.x0 + page.width, page.y0, page.Below()});
  for (const MediumShade& m : p.media) svg.Shape(page.Map(m.outline), kMedium, 0.45, nullptr);
  const Stroke axis{kAxis, 0.8, "8 3 2 3"};
  svg.Line({{page.X(p.frame.left), page.Y(0)}, {page.X(p.frame.right), page.Y(0)}}, axis);
  const Stroke edge{kInk, 1.2, ""};
  for (const ElementOutline& e : p.elements) svg.Shape(page.Map(e.outline), kGlass, 0.9, &edge);
  for (const SurfaceOutline& s : p.surfaces) {
    svg.Line(page.Map(s.profile), s.clipped ? Stroke{kClipped, 1.6, "4 2"} : edge);
    if (s.clipped)
      svg.Text({page.X(s.profile.back().x), page.Y(s.semiAperture) - 4}, "clipped", 10, Anchor::Middle, kClipped);
  }
  if (p.stop) ApertureSvg(svg, p, page);
  // Each ray thinner than the one drawn before it, so that rays running
  // together all stay visible.
  for (std::size_t i = 0; i < p.rays.size(); ++i)
    svg.Line(page.Map(p.rays[i].path),
             {WavelengthColour(p.rays[i].wavelengthMetres), 1.3 + 0.9 * (p.rays.size() - 1 - i), ""});
  for (const TracedRay& r : p.rays)
    if (r.focus) {
      const Stroke mark{WavelengthColour(r.wavelengthMetres), 1.6, ""};
      svg.Line({{page.X(*r.focus), page.Y(0) - 7}, {page.X(*r.focus), page.Y(0) + 7}}, mark);
      svg.Circle({page.X(*r.focus), page.Y(0)}, 2.5, WavelengthColour(r.wavelengthMetres), nullptr);
    }
  svg.EndClip();
  if (p.stop) ApertureLabelsSvg(svg, p, page);
}

// Below the drawing: the elements' numbers, a scale bar with its length, the
// wavelengths' legend and the notes.
void KeySvg(Svg& svg, const LensPicture& p, const PageScale& page) {
  const double below = page.Below();
  for (const ElementOutline& e : p.elements)
    svg.Text({page.X(e.middle), below + 14}, std::to_string(e.number), 12, Anchor::Middle);
  const double barY = below + 36, barLeft = kPageMargin, barRight = barLeft + p.scaleBar * page.k;
  const Stroke bar{kInk, 1.5, ""};
  svg.Line({{barLeft, barY}, {barRight, barY}}, bar);
  svg.Line({{barLeft, barY - 4}, {barLeft, barY + 4}}, bar);
  svg.Line({{barRight, barY - 4}, {barRight, barY + 4}}, bar);
  svg.Text({barRight + 8, barY + 4}, Length(p.scaleBar), 12);
  // The legend ends at the right margin (a label's width taken at 7.5 px a
  // character, generous for sans-serif).
  double legendWidth = 0;
  const std::vector<Double> wavelengths = Wavelengths(p);
  for (Double w : wavelengths) legendWidth += 30 + 7.5 * NanometreLabel(w).size() + 16;
  double x = kPageWidth - kPageMargin - legendWidth + 16;
  for (Double w : wavelengths) {
    svg.Line({{x, barY}, {x + 24, barY}}, {WavelengthColour(w), 2.5, ""});
    const std::string label = NanometreLabel(w);
    svg.Text({x + 30, barY + 4}, label, 12);
    x += 30 + 7.5 * label.size() + 16;
  }
  double noteY = barY + 26;
  for (const std::string& note : p.notes) {
    const bool clip = note.find("clipped") != std::string::npos;
    svg.Text({kPageMargin, noteY}, note, 12, Anchor::Start, clip ? kClipped : kInk);
    noteY += 18;
  }
}

// The frame on the terminal's braille dots (about as tall as they are wide):
// k dots a millimetre, as wide as the terminal unless the lens's height
// leaves too few rows for the text lines, and the frame centred in the rows
// the drawing takes.
struct CanvasScale {
  Frame frame;
  double k = 0, offset = 0; // offset: dots above the frame's top
  int columns = 0, rows = 0;

  double X(double z) const { return (z - frame.left) * k; }
  double Y(double y) const { return offset + (frame.top - y) * k; }
  std::vector<Point> Map(const Polyline& line) const {
    std::vector<Point> dots;
    for (Point q : line) dots.push_back({X(q.x), Y(q.y)});
    return dots;
  }
  // The point at the centre of a cell, mm.
  Point Centre(int column, int row) const {
    return {frame.left + (2 * column + 1) / k, frame.top - (4 * row + 2 - offset) / k};
  }
};

CanvasScale CanvasScaleOf(const Frame& frame, const TerminalShape& terminal, int textRows) {
  const int maxRows = std::max(4, terminal.rows - textRows - 1);
  const int columns = std::max(20, terminal.columns);
  CanvasScale scale;
  scale.frame = frame;
  scale.k = 2.0 * columns / frame.Width();
  const double tall = std::max(1.0, std::ceil(frame.Height() * scale.k / 4));
  int rows = maxRows;
  if (tall > maxRows)
    scale.k = 4.0 * rows / frame.Height();
  else
    rows = static_cast<int>(tall);
  scale.rows = std::max(rows, 3);
  scale.columns = std::min(columns, static_cast<int>(std::ceil(frame.Width() * scale.k / 2)));
  scale.offset = (4.0 * scale.rows - frame.Height() * scale.k) / 2;
  return scale;
}

// A canvas position of a scaled coordinate (a cell or a dot), truncated as
// a cell index is; a point far outside the canvas (or not a number) is held
// just outside it, so that no loop over cells runs past the canvas.
int CellOf(double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0, 1e6)) : -1; }

// Whether a point lies inside a closed outline (an odd number of its edges
// to the point's right).
bool Inside(const Polyline& poly, Point q) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
        q.x < (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// The styles that tell the wavelengths' rays apart where their colours do
// not.
std::vector<LineStyle> RayStyles(const LensPicture& p, ColourMode mode) {
  std::vector<Colour> colours;
  for (Double w : Wavelengths(p)) colours.push_back(WavelengthColour(w));
  return LineStyles(colours, mode);
}

// The aperture drawing's rays in their wavelengths' styles (the chief ray
// tells itself apart by crossing the axis at the stop), the back focal
// points as the ray drawing marks them, the stop's bars in heavy cells from
// its edges outwards and the pupils' edges.
void ApertureDrawingText(TextCanvas& canvas, const LensPicture& p, const CanvasScale& scale,
                         const std::vector<LineStyle>& styles, CharacterSet characters) {
  const bool ascii = characters == CharacterSet::Ascii;
  for (std::size_t i = 0; i < p.apertureRays.size(); ++i) {
    const ApertureRays& r = p.apertureRays[i];
    const Pen pen{WavelengthColour(r.wavelengthMetres), styles[i].dashes, styles[i].ascii};
    for (const Polyline* line : {&r.upper, &r.lower, &r.chief})
      if (!line->empty()) canvas.Path(scale.Map(*line), pen);
  }
  for (std::size_t i = 0; i < p.apertureRays.size(); ++i)
    if (p.apertureRays[i].focus)
      canvas.Put(CellOf(scale.X(*p.apertureRays[i].focus) / 2), CellOf(scale.Y(0) / 4),
                 ascii ? std::string(1, styles[i].ascii) : std::string(styles[i].mark),
                 WavelengthColour(p.apertureRays[i].wavelengthMetres));
  const StopMark& stop = *p.stop;
  const int column = CellOf(scale.X(stop.z) / 2);
  auto row = [&](double y) { return CellOf(std::floor(scale.Y(y) / 4)); };
  const std::string bar = ascii ? "H" : "┃";
  const int upperEnd = std::max(row(stop.outer), row(stop.radius) - 1);
  for (int r = row(stop.outer); r <= upperEnd; ++r) canvas.Put(column, r, bar);
  const int lowerStart = std::min(row(-stop.outer), row(-stop.radius) + 1);
  for (int r = lowerStart; r <= row(-stop.outer); ++r) canvas.Put(column, r, bar);
  for (const PupilMark& m : p.pupils)
    for (double y : {m.radius, -m.radius}) canvas.Put(CellOf(scale.X(m.z) / 2), row(y), "+", kGrey);
}

// The row under the aperture drawing: EP, XP and F' under their marks, each
// moved right where the one before it would be overwritten.
std::string MarksText(const LensPicture& p, const CanvasScale& scale, int columns, CharacterSet characters) {
  std::vector<std::pair<double, std::string>> marks;
  for (const PupilMark& m : p.pupils) marks.emplace_back(m.z, m.label);
  for (const ApertureRays& r : p.apertureRays)
    if (r.focus) {
      marks.emplace_back(*r.focus, std::string(FocusLabel(characters)));
      break;
    }
  std::sort(marks.begin(), marks.end());
  TextCanvas row(columns, 1, characters);
  int free = 0; // the first column not yet written
  for (const auto& [z, label] : marks) {
    const int width = DisplayWidth(label);
    if (free > columns - width) break;
    const int at = std::clamp(CellOf(scale.X(z) / 2) - (width - 1) / 2, free, columns - width);
    row.Write(at, 0, label);
    free = at + width + 1;
  }
  return row.Render(ColourMode::None);
}

// The drawing: the axis, the glass, the surfaces, the rays and their focal
// points; then the shaded media in the cells the shapes leave empty.
void DrawLensText(TextCanvas& canvas, const LensPicture& p, const CanvasScale& scale,
                  const std::vector<LineStyle>& styles, CharacterSet characters) {
  const bool ascii = characters == CharacterSet::Ascii;
  const int axisY = static_cast<int>(std::lround(scale.Y(0)));
  for (int c = 0; c < scale.columns; ++c) canvas.Dot(2 * c, axisY, {kAxis, "", '-'});
  for (const ElementOutline& e : p.elements) canvas.Path(scale.Map(e.outline));
  for (const SurfaceOutline& s : p.surfaces)
    canvas.Path(scale.Map(s.profile), {s.clipped ? std::optional<Colour>(kClipped) : std::nullopt, "", 0});
  if (p.stop) ApertureDrawingText(canvas, p, scale, styles, characters);
  for (std::size_t i = 0; i < p.rays.size(); ++i)
    canvas.Path(scale.Map(p.rays[i].path),
                {WavelengthColour(p.rays[i].wavelengthMetres), styles[i].dashes, styles[i].ascii});
  for (std::size_t i = 0; i < p.rays.size(); ++i)
    if (p.rays[i].focus)
      canvas.Put(CellOf(scale.X(*p.rays[i].focus) / 2), CellOf(scale.Y(0) / 4),
                 ascii ? std::string(1, styles[i].ascii) : std::string(styles[i].mark),
                 WavelengthColour(p.rays[i].wavelengthMetres));
  for (const MediumShade& m : p.media)
    for (int row = 0; row < scale.rows; ++row)
      for (int c = 0; c < scale.columns; ++c)
        if (canvas.Empty(c, row) && Inside(m.outline, scale.Centre(c, row)))
          canvas.Put(c, row, ascii ? ":" : "░", kMedium);
}

// The two lines below the drawing: the elements' numbers under their middles,
// and a scale bar with its length.
std::string LabelsText(const LensPicture& p, const CanvasScale& scale, int columns, CharacterSet characters) {
  const bool ascii = characters == CharacterSet::Ascii;
  TextCanvas labels(columns, 2, characters);
  for (const ElementOutline& e : p.elements) {
    const std::string number = std::to_string(e.number);
    labels.Write(std::max(0, CellOf(scale.X(e.middle) / 2) - static_cast<int>(number.size()) / 2), 0, number);
  }
  const int cells = std::max(2, static_cast<int>(std::lround(p.scaleBar * scale.k / 2)));
  std::string bar = ascii ? "|" : "├";
  for (int i = 0; i < cells - 2; ++i) bar += ascii ? "-" : "─";
  bar += (ascii ? "| " : "┤ ") + Length(p.scaleBar);
  labels.Write(0, 1, bar);
  return labels.Render(ColourMode::None);
}

// The wavelengths, each after a sample of its ray as the drawing shows it,
// and where colour does not tell them apart, the mark of its focal point.
std::string LegendText(const LensPicture& p, const std::vector<LineStyle>& styles, const TerminalShape& terminal,
                       int columns) {
  const bool marked = terminal.characters == CharacterSet::Unicode &&
                      (terminal.colour == ColourMode::None ||
                       std::any_of(styles.begin(), styles.end(), [](const LineStyle& s) { return !s.dashes.empty(); }));
  std::vector<std::string> entries;
  const std::vector<Double> wavelengths = Wavelengths(p);
  for (std::size_t i = 0; i < wavelengths.size(); ++i)
    entries.push_back(Swatch(styles[i], WavelengthColour(wavelengths[i]), terminal) + " " +
                      (marked ? std::string(styles[i].mark) + " " : "") + NanometreLabel(wavelengths[i]));
  return FlowItems(entries, columns, terminal.characters);
}

} // namespace

std::string LensSvg(const LensPicture& p, const std::string& title) {
  const PageScale page = PageScaleOf(p.frame);
  const double height = page.Below() + 18 + 30 + 22 + 18.0 * p.notes.size() + 12;
  Svg svg(kPageWidth, height);
  svg.Text({kPageMargin, 22}, title, 15, Anchor::Start, kInk, true);
  const std::string rays = p.aperture ? RaysText(p, CharacterSet::Unicode) + "; chief ray dashed" : RayText(p);
  svg.Text({kPageWidth - kPageMargin, 22}, rays, 12, Anchor::End, kGrey);
  DrawLensSvg(svg, p, page);
  KeySvg(svg, p, page);
  return svg.Finish();
}

std::string LensText(const LensPicture& p, const std::string& title, const TerminalShape& terminal) {
  const int columns = std::max(20, terminal.columns);
  const std::vector<LineStyle> styles = RayStyles(p, terminal.colour);
  // The name and the ray on one line where they fit, else each on its own.
  const std::string rays = RaysText(p, terminal.characters);
  std::vector<std::string> head = WrapText(title + "  (" + rays + ")", columns, terminal.characters);
  if (head.size() > 1) {
    head = WrapText(title, columns, terminal.characters);
    for (std::string& line : WrapText("(" + rays + ")", columns, terminal.characters)) head.push_back(std::move(line));
  }
  const std::string legend = LegendText(p, styles, terminal, columns);
  std::vector<std::string> notes;
  for (const std::string& note : p.notes)
    for (std::string& line : WrapText(note, columns, terminal.characters)) notes.push_back(std::move(line));
  const int legendRows = static_cast<int>(std::count(legend.begin(), legend.end(), '\n'));
  const CanvasScale scale = CanvasScaleOf(p.frame, terminal,
                                          static_cast<int>(head.size() + notes.size()) + 2 + legendRows +
                                              (p.stop ? 1 : 0));
  TextCanvas canvas(scale.columns, scale.rows, terminal.characters);
  DrawLensText(canvas, p, scale, styles, terminal.characters);
  std::string out;
  for (const std::string& line : head) out += line + "\n";
  out += canvas.Render(terminal.colour);
  if (p.stop) out += MarksText(p, scale, columns, terminal.characters);
  out += LabelsText(p, scale, columns, terminal.characters);
  out += legend;
  for (const std::string& line : notes) out += line + "\n";
  return out;
}

} // namespace vitraro
