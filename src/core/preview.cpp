// Turns every figure (segment, shape, written opening) into a stroked chain or a
// filled outline in board units, then draws them under one flipping transform so
// that y points up and the stroke widths stay true to scale.
#include "preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <pugixml.hpp>
#include <span>
#include <vector>

namespace coppervent {

namespace {

// The values index both Styles and the present flags, and the drawing and legend loops walk them
// upward from 0. A new kind needs a row at the same position in Styles, and lkCount must stay
// last.
enum TLayerKind { lkBottomCopper, lkInnerCopper, lkTopCopper, lkBottomOpening, lkTopOpening, lkOtherOpening, lkCount };

struct TLayerStyle {
  const char* Colour;
  const char* Label;
  double Opacity;
};

// Drawn in this order: copper from the bottom up, the openings over it.
constexpr TLayerStyle Styles[lkCount] = {
    {"#3f7fd6", "Bottom copper", 1.0},           {"#8a8a8a", "Inner copper", 1.0},
    {"#e0662b", "Top copper", 1.0},              {"#a6f4ff", "Bottom mask opening", 0.5},
    {"#fff27a", "Top mask opening", 0.5},        {"#ff8af0", "Mask opening (no side)", 0.5},
};

// One drawable piece, its points in board units. Filled takes precedence when it is written out;
// Closed then only decides whether a stroked outline joins its last point to its first.
struct TFigure {
  TLayerKind Layer;
  std::vector<TDPoint> Points;
  double Width = 0;  // stroke width; ignored when filled
  bool Filled = false;
  bool Closed = false;
};

constexpr double Pi = std::numbers::pi;

// Chain of points along the circular arc from p0 through p1 to p2. The points (1,0), (0,1), (-1,0)
// give d = 4, centre (0,0), start 0 and a sweep of +Pi, the upper half circle run
// counter-clockwise.
std::vector<TDPoint> ArcPoints(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  const double chord = std::hypot(p2.x - p0.x, p2.y - p0.y);
  const double span = std::hypot(p1.x - p0.x, p1.y - p0.y);
  TDPoint centre;
  double start = 0;
  double sweep = 0;
  // The tolerance is relative to the distance from p0 to p1, so it works alike in every unit. This
  // case has to come first: with p0 and p2 equal, d below would be 0 and the circle would be taken
  // for a line.
  if (chord <= span * 1e-9) {
    // Start and end coincide: a full circle through the opposite point.
    centre = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    sweep = 2 * Pi;
  } else {
    const double bx = p1.x - p0.x, by = p1.y - p0.y, cx = p2.x - p0.x, cy = p2.y - p0.y;
    const double d = 2 * (bx * cy - by * cx);
    // d is twice the cross product of the two vectors from p0, so it is compared with the product
    // of their lengths. The test also catches p1 equal to p0, where both sides are 0, before d is
    // used as a divisor.
    if (std::abs(d) <= 1e-12 * span * chord) return {p0, p1, p2};  // on one line
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    centre = {p0.x + (cy * b2 - by * c2) / d, p0.y + (bx * c2 - cx * b2) / d};
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    sweep = std::atan2(p2.y - centre.y, p2.x - centre.x) - start;
    // The difference of two atan2 results may have the wrong sign for the turn, so whole turns are
    // added or taken off. From 170 to -170 degrees the raw sweep is -340; counter-clockwise it
    // becomes +20.
    const bool counterClockwise = d > 0;
    if (counterClockwise)
      while (sweep <= 0) sweep += 2 * Pi;
    else
      while (sweep >= 0) sweep -= 2 * Pi;
  }
  const double radius = std::hypot(p0.x - centre.x, p0.y - centre.y);
  // A step spans at most 3.75 degrees, which makes about 96 for a full circle; short arcs still
  // get 8.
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
  // Half the shorter side, so the two quarter circles at each short end meet in a half circle. A
  // box of 4 by 2 gets r = 1. With r = 0 the corner centres are the corners themselves.
  const double r = obround ? std::min(right - left, top - bottom) / 2 : 0;
  // Counter-clockwise from the top right, because corner c is given the quarter turn that starts
  // at c times 90 degrees. Another order would make the outline cross itself.
  const TDPoint corners[4] = {{right - r, top - r}, {left + r, top - r}, {left + r, bottom + r}, {right - r, bottom + r}};
  std::vector<TDPoint> points;
  for (int c = 0; c < 4; ++c) {
    // A plain rectangle takes one point per corner, an obround 13. The max(steps, 1) below keeps
    // the rectangle's angle from becoming 0/0.
    const int steps = r > 0 ? 12 : 0;
    for (int i = 0; i <= steps; ++i) {
      const double angle = Pi / 2 * (c + static_cast<double>(i) / std::max(steps, 1));
      points.push_back({corners[c].x + r * std::cos(angle), corners[c].y + r * std::sin(angle)});
    }
  }
  return points;
}

// Adds one figure, choosing its form by the type name. A type not named here, or an arc or box
// with too few points, stays an open stroked chain of the points as given; a polygon keeps its
// points and is filled.
void AddFigure(std::vector<TFigure>& figures, TLayerKind layer, const std::string& type,
               std::span<const TDPoint> points, double width) {
  if (points.empty()) return;
  // One non-finite coordinate could reach the bounds in PreviewSvg and, through the scale, spoil
  // the whole picture, so the entire figure is dropped.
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

// Any layer other than top and bottom counts as inner copper.
TLayerKind CopperKind(TSolderMaskLayer layer) {
  return layer == smlTop ? lkTopCopper : layer == smlBottom ? lkBottomCopper : lkInnerCopper;
}

TLayerKind OpeningKind(const std::string& layer) {
  return layer == "Top Mask" ? lkTopOpening : layer == "Bottom Mask" ? lkBottomOpening : lkOtherOpening;
}

// Gathers the copper from the lists in the state and the openings from the last `openings` Shape
// elements of the document's new shapes. Both pass through AddFigure, so they are shaped by the
// same rules.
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

  const pugi::xml_node shapes = state.XmlDocument.NewShapes();
  std::vector<pugi::xml_node> written;
  // Walks back from the end, since the wanted openings are the last ones. Nodes with other names
  // are passed over without being counted, and inserting at the front restores document order. A
  // count of 0 takes none; a count above what is there takes them all.
  for (pugi::xml_node shape = shapes.last_child(); shape && static_cast<int>(written.size()) < openings;
       shape = shape.previous_sibling())
    if (std::string(shape.name()) == "Shape") written.insert(written.begin(), shape);
  for (const pugi::xml_node& shape : written) {
    std::vector<TDPoint> points;
    for (const pugi::xml_node& point : shape.child("Points").children())
      points.push_back({TextToFloat(point.attribute("X").value()), TextToFloat(point.attribute("Y").value())});
    const pugi::xml_attribute width = shape.attribute("LineWidth");
    // Without a LineWidth the width is 0, which FigureElement draws as a one-pixel line if the
    // figure is not filled.
    AddFigure(figures, OpeningKind(shape.attribute("Layer").value()), shape.attribute("Type").value(), points,
              width ? TextToFloat(width.value()) : 0);
  }
  return figures;
}

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

// Makes text fit for XML. Each input character is looked at once, so the ampersand of an entity
// just written is not escaped again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Points and widths are written in board units and scaled by the enclosing group's transform.
// Colours come from the layer's group, so the unused one of fill and stroke must be switched off
// here.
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

}  // namespace

std::string PreviewSvg(const TProgramState& state, int openings) {
  const std::vector<TFigure> figures = CollectFigures(state, openings);

  // These bounds stand only when there are no points to draw, giving an empty picture of 1 by 1
  // unit; otherwise the first point replaces them.
  double left = 0, right = 1, bottom = 0, top = 1;
  bool first = true;
  bool present[lkCount] = {};
  for (const TFigure& figure : figures) {
    present[figure.Layer] = true;
    // A stroke reaches half its width beyond its points, so the bounds grow by that much to keep
    // it from being cut off. Fills and one-pixel lines add nothing.
    const double half = !figure.Filled && std::isfinite(figure.Width) && figure.Width > 0 ? figure.Width / 2 : 0;
    for (const TDPoint& p : figure.Points) {
      if (first) left = right = p.x, bottom = top = p.y;
      first = false;
      left = std::min(left, p.x - half), right = std::max(right, p.x + half);
      bottom = std::min(bottom, p.y - half), top = std::max(top, p.y + half);
    }
  }
  // The lower limit keeps the divisions for the scale finite when all points share an x or a y.
  const double spanX = std::max(right - left, 1e-9), spanY = std::max(top - bottom, 1e-9);
  const double maxWidth = 900, maxHeight = 640, margin = 24, header = 30, legendRow = 26;
  // The tighter direction decides. A board of 100 by 80 allows 9 across and 8 up, so the scale is
  // 8 and the plot 800 by 640.
  const double scale = std::min(maxWidth / spanX, maxHeight / spanY);
  const double plotWidth = spanX * scale, plotHeight = spanY * scale;
  int legendItems = 0;
  for (bool p : present) legendItems += p;
  const double width = std::max(plotWidth + 2 * margin, 420.0);
  // The legend has three items to a row, rounded up: 4 items make (4 + 2) / 3 = 2 rows.
  const double height = header + plotHeight + 2 * margin + legendRow * ((legendItems + 2) / 3) + 8;

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" +
                    Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                    "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#10281b\"/>\n";
  // The swell and the scale bar are both labelled with the file's unit, because both numbers are
  // in file units.
  const std::string unit(UnitName(state.FileUnitsIndex));
  svg += "<text x=\"" + Number(margin) + "\" y=\"21\" fill=\"#e8e8e8\">" + Escaped(state.SourceFileName) +
         " \xE2\x80\x94 mask swell " + Escaped(FloatToFileText(state.MaskSwell)) + " " + unit + "</text>\n";
  // Board x to the right, board y up, both at one scale.
  const double ox = (width - plotWidth) / 2 - left * scale;
  // The group's negative y scale maps y to oy - y * scale. With bottom 10, top 90 and scale 8, oy
  // is 774, so the bottom lands at 694 and the top at 54, just under header and margin.
  const double oy = header + margin + plotHeight + bottom * scale;
  svg += "<g transform=\"translate(" + Number(ox) + " " + Number(oy) + ") scale(" + Number(scale) + " " +
         Number(-scale) + ")\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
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
  svg += "</g>\n";

  // Counts only the layers present, so the legend has no gaps and fills exactly the rows reserved
  // in the height.
  int item = 0;
  for (int layer = 0; layer < lkCount; ++layer) {
    if (!present[layer]) continue;
    const double x = margin + (item % 3) * 200.0;
    const double y = header + plotHeight + 2 * margin + 12 + legendRow * (item / 3);
    // An opening's swatch lies over a strip of its side's copper, as it does on the board.
    const int copper = layer == lkTopOpening ? lkTopCopper : layer == lkBottomOpening ? lkBottomCopper : -1;
    if (copper >= 0) {
      svg += "<rect x=\"" + Number(x + 3) + "\" y=\"" + Number(y - 7) + "\" width=\"16\" height=\"4\" fill=\"" +
             Styles[copper].Colour + "\"/>\n";
    }
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y - 11) + "\" width=\"22\" height=\"12\" fill=\"" +
           Styles[layer].Colour + "\" opacity=\"" + Number(Styles[layer].Opacity) + "\"/>\n";
    svg += "<text x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\" fill=\"#e8e8e8\">" + Styles[layer].Label +
           "</text>\n";
    ++item;
  }
  // A scale bar of a round length, about a fifth of the picture.
  const double rough = spanX / 5;
  // The largest of 1, 2 or 5 times a power of ten that does not exceed rough. A span of 130 gives
  // rough 26 and decade 10, hence a bar of 20.
  const double decade = std::pow(10, std::floor(std::log10(rough)));
  const double length = rough >= 5 * decade ? 5 * decade : rough >= 2 * decade ? 2 * decade : decade;
  const double barRight = width - margin, barY = header + plotHeight + 2 * margin + 6;
  // The bar lies outside the flipped group, so its length is multiplied by the scale here; it runs
  // leftward from the right margin.
  svg += "<path d=\"M" + Number(barRight - length * scale) + " " + Number(barY - 5) + "v5h" + Number(length * scale) +
         "v-5\" fill=\"none\" stroke=\"#e8e8e8\"/>\n";
  svg += "<text x=\"" + Number(barRight) + "\" y=\"" + Number(barY + 16) + "\" fill=\"#e8e8e8\" text-anchor=\"end\">" +
         FloatToFileText(length) + " " + unit + "</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace coppervent
