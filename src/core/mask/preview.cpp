// Turns every figure (segment, shape, written opening) into a stroked chain or a
// filled outline in board units, then draws them under one flipping transform so
// that y points up and the stroke widths stay true to scale.
#include "mask/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "base/number_text.h"
#include "base/texts.h"
#include "file/xml_nodes.h"
#include "geometry/circle.h"
#include "mask/rows.h"

namespace coppervent {

namespace {

// The value is at once the drawing order, the index into Styles and the index into the present
// flags, so a new kind needs its row in Styles at the same place, and lkCount stays last.
enum TLayerKind { lkBottomCopper, lkInnerCopper, lkTopCopper, lkBottomOpening, lkTopOpening, lkOtherOpening, lkCount };

struct TLayerStyle {
  const char* Colour;
  std::string_view Label;
  double Opacity;
};

// Drawn in this order: copper from the bottom up, the openings over it.
constexpr TLayerStyle Styles[lkCount] = {
    {"#3f7fd6", texts::PreviewBottomCopper, 1.0},  {"#8a8a8a", texts::PreviewInnerCopper, 1.0},
    {"#e0662b", texts::PreviewTopCopper, 1.0},     {"#a6f4ff", texts::PreviewBottomOpening, 0.5},
    {"#fff27a", texts::PreviewTopOpening, 0.5},    {"#ff8af0", texts::PreviewOtherOpening, 0.5},
};

// By the time a figure is stored, its arcs and round ends are already flattened into Points.
// Closed counts only for a stroked figure, because FigureElement tests Filled first.
struct TFigure {
  TLayerKind Layer;
  std::vector<TDPoint> Points;
  double Width = 0;  // stroke width; ignored when filled
  bool Filled = false;
  bool Closed = false;
};

constexpr double Pi = std::numbers::pi;

// Flattens the arc that starts at p0, passes through p1 and ends at p2 into a chain of points on
// its circle.
std::vector<TDPoint> ArcPoints(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  const double chord = std::hypot(p2.x - p0.x, p2.y - p0.y);
  const double span = std::hypot(p1.x - p0.x, p1.y - p0.y);
  TDPoint centre;
  double start = 0;
  double sweep = 0;
  // Measured against the distance to p1, so the test works in any unit. When all three points
  // coincide, 0 <= 0 still leads here and gives radius 0 instead of a search for a centre.
  if (chord <= span * 1e-9) {
    // Start and end coincide: a full circle through the opposite point.
    centre = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    sweep = 2 * Pi;
  } else {
    const std::optional<TDPoint> found = CircleCentre(p0, p1, p2);
    if (!found) return {p0, p1, p2};  // on one line
    centre = *found;
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    // The difference of two atan2 angles may have the wrong sign for the direction of travel, so
    // whole turns are added or taken off. From 170 to -170 degrees counterclockwise, -340 becomes
    // 20.
    sweep = std::atan2(p2.y - centre.y, p2.x - centre.x) - start;
    const bool counterClockwise = (p1 - p0).Cross(p2 - p0) > 0;
    if (counterClockwise)
      while (sweep <= 0) sweep += 2 * Pi;
    else
      while (sweep >= 0) sweep -= 2 * Pi;
  }
  const double radius = std::hypot(p0.x - centre.x, p0.y - centre.y);
  // One step covers at most 3.75 degrees, so a quarter circle takes about 24; short arcs still get
  // 8.
  const int steps = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (Pi / 48))));
  std::vector<TDPoint> points;
  for (int i = 0; i <= steps; ++i) {
    const double a = start + sweep * i / steps;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return points;
}

// The outline of the box of a and b; an obround's short sides are half circles.
std::vector<TDPoint> RoundedBox(const TDPoint& a, const TDPoint& b, bool obround) {
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  // Half the shorter side. A 10 by 4 obround at the origin gets r = 2, and its four corner centres
  // fall in pairs on (8, 2) and (2, 2), which makes each short side one half circle.
  const double r = obround ? std::min(right - left, top - bottom) / 2 : 0;
  const TDPoint corners[4] = {{right - r, top - r}, {left + r, top - r}, {left + r, bottom + r}, {right - r, bottom + r}};
  std::vector<TDPoint> points;
  for (int c = 0; c < 4; ++c) {
    const int steps = r > 0 ? 12 : 0;
    for (int i = 0; i <= steps; ++i) {
      // Corners run counterclockwise from the top right, and corner c turns from c to c + 1
      // quarter turns. With r = 0 each corner gives a single point, and the max keeps 0 / 0 out of
      // the angle.
      const double angle = Pi / 2 * (c + static_cast<double>(i) / std::max(steps, 1));
      points.push_back({corners[c].x + r * std::cos(angle), corners[c].y + r * std::sin(angle)});
    }
  }
  return points;
}

// Types without a branch here, and known types with too few points, keep their points as an open
// stroked chain.
void AddFigure(std::vector<TFigure>& figures, TLayerKind layer, const std::string& type,
               std::span<const TDPoint> points, double width) {
  if (points.empty()) return;
  // Shape coordinates are not tested for NaN when the file is read. One bad value drops the whole
  // figure here, before it can reach the bounds or a written point list.
  for (const TDPoint& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  TFigure figure{layer, {points.begin(), points.end()}, width};
  if (type == "Arc" && points.size() >= 3) {
    figure.Points = ArcPoints(points[0], points[1], points[2]);
  } else if ((type == "Rectangle" || type == "Obround" || type == "FillRect" || type == "FillObround") &&
             points.size() >= 2) {
    figure.Points = RoundedBox(points[0], points[1], type.find("Obround") != std::string::npos);
    figure.Closed = true;
    figure.Filled = type.starts_with("Fill");
  } else if (type == "Polygon") {
    figure.Filled = true;
    figure.Closed = true;
  }
  figures.push_back(std::move(figure));
}

// Anything but top or bottom counts as inner copper, including the smlNone that the reader gives
// to segments on the layers between.
TLayerKind CopperKind(TSolderMaskLayer layer) {
  return layer == smlTop ? lkTopCopper : layer == smlBottom ? lkBottomCopper : lkInnerCopper;
}

TLayerKind OpeningKind(const std::string& layer) {
  return layer == MaskLayerName(smlTop) ? lkTopOpening : layer == MaskLayerName(smlBottom) ? lkBottomOpening : lkOtherOpening;
}

// Gathers net segments, then the listed shapes, then the openings. This order matters only within
// a layer, since LayersSvg draws layer by layer.
std::vector<TFigure> CollectFigures(const TProgramState& state, int openings) {
  std::vector<TFigure> figures;
  for (const auto& net : state.NetList.Items())
    for (const auto& trace : net->Traces())
      for (const auto& segment : trace->Segments())
        AddFigure(figures, CopperKind(segment->Layer()), segment->Arc() ? "Arc" : "Line", segment->Points(),
                  segment->Width());
  for (const auto& shape : state.ShapeList)
    AddFigure(figures, CopperKind(shape->Layer()), ShapeTypeName(shape->ShapeType()), shape->Points(),
              shape->LineWidth());

  // The last openings new elements, read back from their text.
  const TNewShapes& added = state.XmlDocument.NewShapes();
  // Clamped at both ends, so the start index below cannot wrap around: a negative number draws no
  // openings, and one too large draws them all. With 10 elements and 3 openings the loop runs from
  // 7 to 9.
  const size_t count = std::min(added.Count(), static_cast<size_t>(std::max(openings, 0)));
  // The elements are siblings, so they need one root around them to parse as a fragment. The loop
  // below steps through that root to reach the first shape.
  std::string text = "<Shapes>";
  for (size_t i = added.Count() - count; i < added.Count(); ++i) text += added[i];
  text += "</Shapes>";
  const TXmlFragment written(text);
  for (TXmlElement shape = written.Top().FirstChild().FirstChild(); shape; shape = shape.Next()) {
    std::vector<TDPoint> points;
    for (TXmlElement point = shape.FirstChild("Points").FirstChild(); point; point = point.Next())
      points.push_back({TextToFloat(point.AttributeText("X")), TextToFloat(point.AttributeText("Y"))});
    // A missing width becomes 0, which FigureElement draws as a one pixel line unless the figure
    // is filled.
    const TXmlAttribute width = shape.Attribute("LineWidth");
    AddFigure(figures, OpeningKind(shape.AttributeText("Layer")), shape.AttributeText("Type"), points,
              width ? TextToFloat(width.Value()) : 0);
  }
  return figures;
}

// Nine significant digits. The longest finite result, such as -1.23456789e-308, has 16 characters
// and fits the buffer.
std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the bytes
// there are no well-formed sequence.
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length;
  char32_t least;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes without a check of its own.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // Refuses code points written in more bytes than they need, as well as surrogates and values
  // past the Unicode range. The bytes C0 AF decode to 0x2F, which is below the 0x80 a two-byte
  // form must reach.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Text as XML 1.0 can hold it: markup characters escaped, and whatever XML
// cannot hold at all (control characters, bytes that are not UTF-8) shown as
// U+FFFD, so the picture stays well-formed for any file or net name.
std::string Escaped(const std::string& text) {
  static constexpr char Replacement[] = "\xEF\xBF\xBD";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(text, i, code);
    // The length is tested first, because code may hold a partial value when decoding failed.
    // U+FFFE and U+FFFF decode well but are left out, as XML does not allow them.
    const bool allowed = length > 0 && (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                                        (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000);
    if (!allowed) {
      out += Replacement;
      // A well-formed but forbidden character is skipped whole and leaves one replacement. A
      // malformed byte is skipped alone, so decoding starts afresh at the next byte and the loop
      // still moves on.
      i += length > 0 ? length : 1;
      continue;
    }
    switch (code) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

// Colours are not written here: they come from the layer's group, which sets both fill and stroke,
// so each element has to switch off the one it does not use. Coordinates and widths stay in board
// units for the outer transform to scale.
std::string FigureElement(const TFigure& figure) {
  std::string points;
  for (const TDPoint& p : figure.Points) points += Number(p.x) + "," + Number(p.y) + " ";
  if (figure.Filled) return "<polygon stroke=\"none\" points=\"" + points + "\"/>\n";
  // A stroke without a usable width is still shown, one pixel wide.
  const std::string width = std::isfinite(figure.Width) && figure.Width > 0
                                ? "stroke-width=\"" + Number(figure.Width) + "\""
                                : "stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"";
  return std::string(figure.Closed ? "<polygon" : "<polyline") + " fill=\"none\" " + width + " points=\"" +
         points + "\"/>\n";
}

constexpr const char* ConflictColour = "#ff3030";
constexpr double ConflictRingPixels = 7;

// The board's extent in board units, and where it lands in the picture.
struct TFrame {
  // The unit box stands when there is nothing to measure, so an empty board still gets a finite
  // scale.
  double Left = 0, Right = 1, Bottom = 0, Top = 1;
  double Scale = 1;
  double Width = 0, Height = 0;
  double PlotWidth = 0, PlotHeight = 0;
  // Pixels of the picture, unlike the board units of the extent.
  static constexpr double Margin = 24, Header = 30, LegendRow = 26;
};

bool Finite(const TDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

TFrame Bounds(const std::vector<TFigure>& figures, const std::vector<TConflict>& conflicts, int legendItems) {
  TFrame frame;
  bool first = true;
  auto take = [&](const TDPoint& p, double half) {
    // The first point replaces the default box instead of widening it; otherwise a board far from
    // the origin would be drawn with the empty space between.
    if (first) frame.Left = frame.Right = p.x, frame.Bottom = frame.Top = p.y;
    first = false;
    frame.Left = std::min(frame.Left, p.x - half), frame.Right = std::max(frame.Right, p.x + half);
    frame.Bottom = std::min(frame.Bottom, p.y - half), frame.Top = std::max(frame.Top, p.y + half);
  };
  for (const TFigure& figure : figures) {
    // Half the stroke lies outside the chain, so the extent grows by it on each side; without this
    // a trace along the board's edge would run into the margin.
    const double half = !figure.Filled && std::isfinite(figure.Width) && figure.Width > 0 ? figure.Width / 2 : 0;
    for (const TDPoint& p : figure.Points) take(p, half);
  }
  // Conflict points widen the extent too, so the centres of the rings stay inside the plot.
  for (const TConflict& conflict : conflicts)
    for (const TDPoint& p : {conflict.At, conflict.OtherAt})
      if (Finite(p)) take(p, 0);
  // The floor keeps the divisions below from meeting zero when the extent is a single point or a
  // level or upright line without width.
  const double spanX = std::max(frame.Right - frame.Left, 1e-9), spanY = std::max(frame.Top - frame.Bottom, 1e-9);
  const double maxWidth = 900, maxHeight = 640;
  // The tighter direction decides. A board of 100 by 50 gets min(9, 12.8) = 9 pixels per unit and
  // a plot of 900 by 450.
  frame.Scale = std::min(maxWidth / spanX, maxHeight / spanY);
  frame.PlotWidth = spanX * frame.Scale, frame.PlotHeight = spanY * frame.Scale;
  frame.Width = std::max(frame.PlotWidth + 2 * TFrame::Margin, 420.0);
  // Legend rows hold three entries, rounded up, so 4 entries need 2 rows. The 3 must agree with
  // the columns in LegendSvg.
  frame.Height = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + TFrame::LegendRow * ((legendItems + 2) / 3) + 8;
  return frame;
}

// Goes through all figures once per layer, so the order of the enum, not the order of collecting,
// decides what covers what.
std::string LayersSvg(const std::vector<TFigure>& figures, const bool (&present)[lkCount]) {
  std::string svg;
  for (int layer = 0; layer < lkCount; ++layer) {
    if (!present[layer]) continue;
    const TLayerStyle& style = Styles[layer];
    // Opacity on the group, so overlapping pieces of one layer do not darken each other.
    svg += "<g fill=\"" + std::string(style.Colour) + "\" stroke=\"" + style.Colour + "\" opacity=\"" +
           Number(style.Opacity) + "\">\n";
    for (const TFigure& figure : figures)
      if (figure.Layer == layer) svg += FigureElement(figure);
    svg += "</g>\n";
  }
  return svg;
}

// A ring around the nearest points of each conflict, a few pixels wider than
// the gap, so that even a conflict on a huge board shows.
std::string ConflictsSvg(const std::vector<TConflict>& conflicts, double scale) {
  if (conflicts.empty()) return {};
  std::string svg = "<g fill=\"none\" stroke=\"" + std::string(ConflictColour) +
                    "\" stroke-width=\"2\" vector-effect=\"non-scaling-stroke\">\n";
  for (const TConflict& c : conflicts) {
    if (!Finite(c.At) || !Finite(c.OtherAt)) continue;
    const TDPoint centre((c.At.x + c.OtherAt.x) / 2, (c.At.y + c.OtherAt.y) / 2);
    // The pixel allowance is divided by the scale because the circle is drawn in board units. At
    // scale 9 a gap of 0.2 gives 0.1 + 7 / 9, about 0.88 units or 7.9 pixels.
    const double radius = std::hypot(c.At.x - c.OtherAt.x, c.At.y - c.OtherAt.y) / 2 + ConflictRingPixels / scale;
    const std::string_view kind = c.Kind == TConflictKind::Exposes ? texts::ConflictExposes : texts::ConflictWeb;
    const std::string title =
        texts::Format(texts::PreviewConflictTitle, {ConflictItemText(c.Item), kind, ConflictItemText(c.Other)});
    // SVG does not inherit vector-effect from the group, so each circle carries it; otherwise the
    // stroke width of 2 would be taken in board units.
    svg += "<circle cx=\"" + Number(centre.x) + "\" cy=\"" + Number(centre.y) + "\" r=\"" + Number(radius) +
           "\" vector-effect=\"non-scaling-stroke\"><title>" + Escaped(title) + "</title></circle>\n";
  }
  return svg + "</g>\n";
}

// Works in picture pixels with y pointing down, so it has to be placed outside the flipped board
// group.
std::string LegendSvg(const TFrame& frame, const bool (&present)[lkCount], size_t conflicts) {
  std::string svg;
  int item = 0;
  // Hands out the next cell and moves on, so it is called exactly once per entry. Item 4 lands in
  // the second column of the second row, at x = 24 + 200.
  auto position = [&](double& x, double& y) {
    x = TFrame::Margin + (item % 3) * 200.0;
    y = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + 12 + TFrame::LegendRow * (item / 3);
    ++item;
  };
  for (int layer = 0; layer < lkCount; ++layer) {
    if (!present[layer]) continue;
    double x, y;
    position(x, y);
    // An opening's swatch lies over a strip of its side's copper, as it does on the board.
    const int copper = layer == lkTopOpening ? lkTopCopper : layer == lkBottomOpening ? lkBottomCopper : -1;
    if (copper >= 0) {
      svg += "<rect x=\"" + Number(x + 3) + "\" y=\"" + Number(y - 7) + "\" width=\"16\" height=\"4\" fill=\"" +
             Styles[copper].Colour + "\"/>\n";
    }
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y - 11) + "\" width=\"22\" height=\"12\" fill=\"" +
           Styles[layer].Colour + "\" opacity=\"" + Number(Styles[layer].Opacity) + "\"/>\n";
    svg += "<text x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\" fill=\"#e8e8e8\">" +
           std::string(Styles[layer].Label) + "</text>\n";
  }
  if (conflicts > 0) {
    double x, y;
    position(x, y);
    svg += "<circle cx=\"" + Number(x + 11) + "\" cy=\"" + Number(y - 5) + "\" r=\"6\" fill=\"none\" stroke=\"" +
           ConflictColour + "\" stroke-width=\"2\"/>\n";
    svg += "<text x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\" fill=\"#e8e8e8\">" +
           texts::Format(texts::PreviewConflicts, {std::to_string(conflicts)}) + "</text>\n";
  }
  return svg;
}

// A scale bar of a round length, about a fifth of the picture.
std::string ScaleBarSvg(const TFrame& frame, const std::string& unit) {
  // Dividing by the scale turns the plot width back into board units. Bounds keeps that above
  // zero, which the logarithm needs.
  const double rough = (frame.PlotWidth / frame.Scale) / 5;
  const double decade = std::pow(10, std::floor(std::log10(rough)));
  // The largest of 1, 2 or 5 times a power of ten that does not exceed the rough length: a board
  // 180 wide gives 36, decade 10 and a bar of 20.
  const double length = rough >= 5 * decade ? 5 * decade : rough >= 2 * decade ? 2 * decade : decade;
  const double barRight = frame.Width - TFrame::Margin, barY = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + 6;
  std::string svg = "<path d=\"M" + Number(barRight - length * frame.Scale) + " " + Number(barY - 5) + "v5h" +
                    Number(length * frame.Scale) + "v-5\" fill=\"none\" stroke=\"#e8e8e8\"/>\n";
  svg += "<text x=\"" + Number(barRight) + "\" y=\"" + Number(barY + 16) +
         "\" fill=\"#e8e8e8\" text-anchor=\"end\">" + FloatToFileText(length) + " " + unit + "</text>\n";
  return svg;
}

}  // namespace

// The figures come first, because the frame depends on their extent and on how many legend entries
// they need. SVG paints in document order, so the background goes in before the board.
std::string PreviewSvg(const TProgramState& state, int openings, const std::vector<TConflict>& conflicts) {
  const std::vector<TFigure> figures = CollectFigures(state, openings);
  bool present[lkCount] = {};
  // Layers without a figure get neither a group nor a legend entry.
  for (const TFigure& figure : figures) present[figure.Layer] = true;
  // All conflicts share one legend entry, which shows their number.
  int legendItems = conflicts.empty() ? 0 : 1;
  for (bool p : present) legendItems += p;
  const TFrame frame = Bounds(figures, conflicts, legendItems);

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(frame.Width) + "\" height=\"" +
                    Number(frame.Height) + "\" viewBox=\"0 0 " + Number(frame.Width) + " " + Number(frame.Height) +
                    "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#10281b\"/>\n";
  const std::string unit(UnitName(state.FileUnitsIndex));
  svg += "<text x=\"" + Number(TFrame::Margin) + "\" y=\"21\" fill=\"#e8e8e8\">" +
         texts::Format(texts::PreviewTitle,
                       {Escaped(state.SourceFileName), Escaped(FloatToFileText(state.MaskSwell)), unit}) +
         "</text>\n";
  // Board x to the right, board y up, both at one scale.
  const double ox = (frame.Width - frame.PlotWidth) / 2 - frame.Left * frame.Scale;
  // A board y lands at oy - Scale * y, which puts Bottom on the lower edge of the plot. With
  // Bottom 10, scale 9 and a plot 450 high, oy is 594, and y = 10 falls at 504 and y = 60 at 54.
  const double oy = TFrame::Header + TFrame::Margin + frame.PlotHeight + frame.Bottom * frame.Scale;
  svg += "<g transform=\"translate(" + Number(ox) + " " + Number(oy) + ") scale(" + Number(frame.Scale) + " " +
         Number(-frame.Scale) + ")\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  svg += LayersSvg(figures, present);
  svg += ConflictsSvg(conflicts, frame.Scale);
  svg += "</g>\n";
  // Written after the group is closed, since inside it the text would come out upside down and
  // scaled like the board.
  svg += LegendSvg(frame, present, conflicts.size());
  svg += ScaleBarSvg(frame, unit);
  svg += "</svg>\n";
  return svg;
}

}  // namespace coppervent
