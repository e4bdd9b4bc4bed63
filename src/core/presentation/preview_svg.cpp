// The preview as an SVG picture: a canvas that writes SVG elements in board
// units under one flipping transform (y up, stroke widths true to scale), and
// the frame around the board: title, legend and scale bar.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"
#include "base/texts.h"
#include "presentation/preview.h"

namespace coppervent {

namespace {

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
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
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
    const bool allowed = length > 0 && (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                                        (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000);
    if (!allowed) {
      out += Replacement;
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

std::string PointsText(std::span<const TDPoint> points) {
  std::string text;
  for (const TDPoint& p : points) text += Number(p.x) + "," + Number(p.y) + " ";
  return text;
}

// Elements of a layer are kept until its end: a layer with a cut becomes a
// mask over the layer's group.
class TSvgCanvas final : public IPreviewCanvas {
public:
  explicit TSvgCanvas(const TPreviewExtent& extent) : FExtent(extent) {}

  void BeginLayer(std::string_view colour, double opacity) override {
    FColour = colour, FOpacity = opacity, FAdded.clear(), FCut.clear(), FCutting = false;
  }
  void Stroke(std::span<const TDPoint> points, double width, bool closed) override {
    // Without a width of its own a line is drawn as a hairline, but still to scale.
    const double drawn = width > 0 ? width : FHairline;
    Out() += std::string(closed ? "<polygon" : "<polyline") + " fill=\"none\" stroke-width=\"" + Number(drawn) +
             "\" points=\"" + PointsText(points) + "\"/>\n";
  }
  void Fill(std::span<const TDPoint> points) override {
    Out() += "<polygon stroke=\"none\" points=\"" + PointsText(points) + "\"/>\n";
  }
  void BeginCut() override { FCutting = true; }
  void EndLayer() override;
  void Ring(const TDPoint& centre, double radius, double width, std::string_view colour,
            const std::string& title) override {
    FSvg += "<circle cx=\"" + Number(centre.x) + "\" cy=\"" + Number(centre.y) + "\" r=\"" + Number(radius) +
            "\" fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + Number(width) + "\"><title>" +
            Escaped(title) + "</title></circle>\n";
  }

  void SetHairline(double width) { FHairline = width; }
  const std::string& Svg() const { return FSvg; }

private:
  std::string& Out() { return FCutting ? FCut : FAdded; }

  const TPreviewExtent& FExtent;  // borrowed from the scene
  std::string FSvg;
  std::string FColour;
  double FOpacity = 1;
  std::string FAdded, FCut;
  bool FCutting = false;
  double FHairline = 1;
  int FMasks = 0;
};

void TSvgCanvas::EndLayer() {
  // Opacity on the group, so that overlapping pieces of one layer do not darken each other.
  std::string group = "<g fill=\"" + FColour + "\" stroke=\"" + FColour + "\" opacity=\"" + Number(FOpacity) + "\"";
  if (!FCut.empty()) {
    const std::string id = "cut" + std::to_string(++FMasks);
    // The mask covers the board with room for the widest outline around it.
    const double room = std::max(FExtent.Right - FExtent.Left, FExtent.Top - FExtent.Bottom) + 1;
    const std::string box = "x=\"" + Number(FExtent.Left - room) + "\" y=\"" + Number(FExtent.Bottom - room) +
                            "\" width=\"" + Number(FExtent.Right - FExtent.Left + 2 * room) + "\" height=\"" +
                            Number(FExtent.Top - FExtent.Bottom + 2 * room) + "\"";
    FSvg += "<mask id=\"" + id + "\" maskUnits=\"userSpaceOnUse\" " + box + "><rect " + box +
            " fill=\"white\"/>\n<g fill=\"black\" stroke=\"black\">\n" + FCut + "</g></mask>\n";
    group += " mask=\"url(#" + id + ")\"";
  }
  FSvg += group + ">\n" + FAdded + "</g>\n";
  FAdded.clear(), FCut.clear();
}

// The board's extent in board units, and where it lands in the picture.
struct TFrame {
  double Left = 0, Bottom = 0;
  double Scale = 1;
  double Width = 0, Height = 0;
  double PlotWidth = 0, PlotHeight = 0;
  int Columns = 1, Rows = 0;
  static constexpr double Margin = 24, Header = 30, LegendRow = 26, LegendColumn = 200, ScaleBar = 130;
};

TFrame Frame(const TPreviewScene& scene, int sizePixels, int legendItems) {
  TFrame frame;
  const TPreviewExtent& e = scene.Extent;
  frame.Left = e.Empty ? 0 : e.Left, frame.Bottom = e.Empty ? 0 : e.Bottom;
  const double spanX = e.Empty ? 1 : std::max(e.Right - e.Left, 1e-9);
  const double spanY = e.Empty ? 1 : std::max(e.Top - e.Bottom, 1e-9);
  const double size = std::clamp(sizePixels, MinPreviewPixels, MaxPreviewPixels);
  frame.Scale = size / std::max(spanX, spanY);
  frame.PlotWidth = spanX * frame.Scale, frame.PlotHeight = spanY * frame.Scale;
  frame.Width = std::max(frame.PlotWidth + 2 * TFrame::Margin, 420.0);
  // The legend's first row leaves room for the scale bar at its right.
  frame.Columns =
      std::max(1, static_cast<int>((frame.Width - 2 * TFrame::Margin - TFrame::ScaleBar) / TFrame::LegendColumn));
  frame.Rows = (legendItems + frame.Columns - 1) / frame.Columns;
  frame.Height = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + TFrame::LegendRow * frame.Rows + 8;
  return frame;
}

std::string LegendSvg(const TFrame& frame, const TPreviewScene& scene) {
  std::string svg;
  int item = 0;
  auto place = [&](double& x, double& y) {
    x = TFrame::Margin + (item % frame.Columns) * TFrame::LegendColumn;
    y = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + 12 + TFrame::LegendRow * (item / frame.Columns);
    ++item;
  };
  const auto label = [&](double x, double y, const std::string& text) {
    svg += "<text x=\"" + Number(x + 30) + "\" y=\"" + Number(y) + "\" fill=\"" + std::string(PreviewTextColour) +
           "\">" + text + "</text>\n";
  };
  for (const TPreviewLegendEntry& entry : PreviewLegend(scene)) {
    double x, y;
    place(x, y);
    const std::string colour(entry.Colour);
    // An opening's swatch: its outline around a strip of its side's copper, as on the board.
    if (entry.Opening) {
      if (!entry.Under.empty())
        svg += "<rect x=\"" + Number(x + 3) + "\" y=\"" + Number(y - 7) + "\" width=\"16\" height=\"4\" fill=\"" +
               std::string(entry.Under) + "\"/>\n";
      svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y - 11) + "\" width=\"22\" height=\"12\" fill=\"" + colour +
             "\" fill-opacity=\"0.3\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
    } else {
      svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y - 11) + "\" width=\"22\" height=\"12\" fill=\"" + colour +
             "\"/>\n";
    }
    label(x, y, std::string(entry.Label));
  }
  if (!scene.Markers.empty()) {
    double x, y;
    place(x, y);
    svg += "<circle cx=\"" + Number(x + 11) + "\" cy=\"" + Number(y - 5) + "\" r=\"6\" fill=\"none\" stroke=\"" +
           std::string(PreviewConflictColour) + "\" stroke-width=\"2\"/>\n";
    label(x, y, texts::Format(texts::PreviewConflicts, {std::to_string(scene.Markers.size())}));
  }
  return svg;
}

// A scale bar of a round length, about a fifth of the picture.
std::string ScaleBarSvg(const TFrame& frame, const std::string& unit) {
  const double rough = (frame.PlotWidth / frame.Scale) / 5;
  const double decade = std::pow(10, std::floor(std::log10(rough)));
  const double length = rough >= 5 * decade ? 5 * decade : rough >= 2 * decade ? 2 * decade : decade;
  const double barRight = frame.Width - TFrame::Margin, barY = TFrame::Header + frame.PlotHeight + 2 * TFrame::Margin + 6;
  std::string svg = "<path d=\"M" + Number(barRight - length * frame.Scale) + " " + Number(barY - 5) + "v5h" +
                    Number(length * frame.Scale) + "v-5\" fill=\"none\" stroke=\"" + std::string(PreviewTextColour) +
                    "\"/>\n";
  svg += "<text x=\"" + Number(barRight) + "\" y=\"" + Number(barY + 16) + "\" fill=\"" +
         std::string(PreviewTextColour) + "\" text-anchor=\"end\">" + FloatToFileText(length) + " " + unit +
         "</text>\n";
  return svg;
}

}  // namespace

std::string PreviewSvg(const TPreviewScene& scene, int sizePixels) {
  const int legendItems = static_cast<int>(PreviewLegend(scene).size()) + (scene.Markers.empty() ? 0 : 1);
  const TFrame frame = Frame(scene, sizePixels, legendItems);
  const std::string unit(UnitName(scene.UnitsIndex));
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(frame.Width) + "\" height=\"" +
                    Number(frame.Height) + "\" viewBox=\"0 0 " + Number(frame.Width) + " " + Number(frame.Height) +
                    "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(PreviewBackground) + "\"/>\n";
  svg += "<text x=\"" + Number(TFrame::Margin) + "\" y=\"21\" fill=\"" + std::string(PreviewTextColour) + "\">" +
         texts::Format(texts::PreviewTitle, {Escaped(scene.FileName), Escaped(FloatToFileText(scene.Swell)), unit}) +
         "</text>\n";
  // Board x to the right, board y up, both at one scale.
  const double ox = (frame.Width - frame.PlotWidth) / 2 - frame.Left * frame.Scale;
  const double oy = TFrame::Header + TFrame::Margin + frame.PlotHeight + frame.Bottom * frame.Scale;
  svg += "<g transform=\"translate(" + Number(ox) + " " + Number(oy) + ") scale(" + Number(frame.Scale) + " " +
         Number(-frame.Scale) + ")\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  TSvgCanvas canvas(scene.Extent);
  canvas.SetHairline(1 / frame.Scale);
  DrawPreview(scene, canvas, frame.Scale);
  svg += canvas.Svg();
  svg += "</g>\n";
  svg += LegendSvg(frame, scene);
  svg += ScaleBarSvg(frame, unit);
  svg += "</svg>\n";
  return svg;
}


}  // namespace coppervent
