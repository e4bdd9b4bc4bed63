// Writes a large, valid exchange file for timing the reader and the writer:
//
//   generate_board [--nets N] [--traces T] [--points P] [--shapes S]
//                  [--polygon-vertices V] [--big-polygons B] [--big-vertices W]
//                  [--seed K] [--overlapping] [--spread S] [--comb V] --output PATH
//
// N nets of T traces of P points each (every fifth point an arc middle, some
// traces and points selected), S selected shapes cycling through every kind
// (polygons with V vertices), and B selected polygons of W vertices with fine,
// arc-like edges (a wavy ring of radius 40 mm), on three copper layers in mm.
// The same arguments always give the same file.
//
// The copper is laid out as on a routed board: every trace, shape and big
// polygon has a box of its own, 0.25 mm clear of every other box, so copper of
// different nets never touches and openings swollen by 0.05 mm leave webs of
// 0.15 mm. The boxes fill rows of a square-ish board that grows with the counts.
// --overlapping places everything at random over 500 x 500 mm instead, as
// earlier versions did: most openings then cross another net's copper.
// --spread S places them over S x S mm instead, for a denser board.
// --comb V adds one selected polygon of V points on the top, of net 1: a comb
// of upright teeth 0.5 wide and 10 high, 0.5 apart, as a finely cut pour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct TOptions {
  long Nets = 1000;
  long Traces = 2;
  long Points = 20;
  long Shapes = 1000;
  long PolygonVertices = 16;
  long BigPolygons = 0;
  long BigVertices = 200000;
  unsigned long Seed = 1;
  bool Overlapping = false;
  long Comb = 0;
  long Spread = 500;
  std::string Output;
};

[[noreturn]] void Usage(const char* message) {
  std::fprintf(stderr,
               "%s\nusage: generate_board [--nets N] [--traces T] [--points P] [--shapes S]\n"
               "                      [--polygon-vertices V] [--big-polygons B] [--big-vertices W]\n"
               "                      [--seed K] [--overlapping] [--spread S] [--comb V]\n"
               "                      --output PATH\n",
               message);
  std::exit(1);
}

long Count(const char* text, long minimum) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end || value < minimum) Usage("bad number");
  return value;
}

TOptions Parse(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--overlapping") {
      o.Overlapping = true;
      continue;
    }
    if (i + 1 >= argc) Usage("missing value");
    const char* value = argv[++i];
    if (arg == "--nets") o.Nets = Count(value, 0);
    else if (arg == "--traces") o.Traces = Count(value, 1);
    else if (arg == "--points") o.Points = Count(value, 2);
    else if (arg == "--shapes") o.Shapes = Count(value, 0);
    else if (arg == "--polygon-vertices") o.PolygonVertices = Count(value, 3);
    else if (arg == "--big-polygons") o.BigPolygons = Count(value, 0);
    else if (arg == "--big-vertices") o.BigVertices = Count(value, 3);
    else if (arg == "--comb") o.Comb = Count(value, 8);
    else if (arg == "--spread") o.Spread = Count(value, 10);
    else if (arg == "--seed") o.Seed = static_cast<unsigned long>(Count(value, 0));
    else if (arg == "--output" || arg == "-o") o.Output = value;
    else Usage(("unknown option " + arg).c_str());
  }
  if (o.Output.empty()) Usage("no --output");
  return o;
}

// Hands out boxes in rows of a fixed width, each box Gap clear of the others.
class TRows {
public:
  static constexpr double Gap = 0.25;
  static constexpr double Margin = 1;  // from the board's origin to the first box

  explicit TRows(double width) : FWidth(width) {}

  // The lower left corner of a new box of w by h.
  std::pair<double, double> Place(double w, double h) {
    if (FX > 0 && FX + w > FWidth) {
      FY += FRowHeight + Gap;
      FX = 0;
      FRowHeight = 0;
    }
    const std::pair<double, double> corner{Margin + FX, Margin + FY};
    FX += w + Gap;
    FRowHeight = std::max(FRowHeight, h);
    return corner;
  }

private:
  double FWidth;
  double FX = 0;
  double FY = 0;
  double FRowHeight = 0;
};

// The extent of an item's centre lines around its anchor, and how far its
// copper reaches beyond them.
struct TExtent {
  double MinX, MinY, MaxX, MaxY, Reach;
  double Width() const { return MaxX - MinX + 2 * Reach; }
  double Height() const { return MaxY - MinY + 2 * Reach; }
  double Area() const { return (Width() + TRows::Gap) * (Height() + TRows::Gap); }
};

constexpr double TraceStep = 1.25;
constexpr double TraceRise = 0.75;
constexpr double BigRadius = 40.8;

TExtent TraceExtent(long points) { return {0, 0, TraceStep * static_cast<double>(points - 1), TraceRise, 0.1}; }

TExtent ShapeExtent(int kind) {
  switch (kind) {
    case 1: return {0, 0, 1, 1, 0.125};
    case 6: return {0, 0, 3, 1, 0.125};
    case 7: return {-2, -2, 2, 2, 0.125};
    default: return {0, 0, 1.5, 0.8, 0.125};
  }
}

// The big polygons carry no line width: leave room for a generous default.
TExtent BigExtent() { return {-BigRadius, -BigRadius, BigRadius, BigRadius, 0.5}; }

// Rows about as wide as the board is tall, and never narrower than the widest box.
double RowWidth(const TOptions& o) {
  const TExtent trace = TraceExtent(o.Points);
  double area = static_cast<double>(o.Nets * o.Traces) * trace.Area();
  double widest = o.Nets * o.Traces > 0 ? trace.Width() : 0;
  for (int kind = 0; kind < 8; ++kind) {
    const long count = o.Shapes / 8 + (kind < o.Shapes % 8 ? 1 : 0);
    area += static_cast<double>(count) * ShapeExtent(kind).Area();
    if (count > 0) widest = std::max(widest, ShapeExtent(kind).Width());
  }
  area += static_cast<double>(o.BigPolygons) * BigExtent().Area();
  if (o.BigPolygons > 0) widest = std::max(widest, BigExtent().Width());
  return std::max(std::sqrt(area), widest);
}

class TBoardWriter {
public:
  TBoardWriter(std::FILE* file, const TOptions& o)
      : F(file), FRandom(o.Seed), FRows(RowWidth(o)), FSpread(static_cast<double>(o.Spread)) {}

  void Write(const TOptions& o) {
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Source Units=\"mm\">\n  <Board Name=\"generated\">\n", F);
    std::fputs("    <Settings>\n      <LineWidth>\n        <Silk>0.15</Silk>\n        <Assembly>0.1</Assembly>\n"
               "        <BoardOutline>0.2</BoardOutline>\n      </LineWidth>\n    </Settings>\n", F);
    std::fputs("    <CopperLayers>\n      <Layer Id=\"0\" Name=\"Top\"/>\n      <Layer Id=\"1\" Name=\"Inner1\"/>\n"
               "      <Layer Id=\"2\" Name=\"Bottom\"/>\n    </CopperLayers>\n    <Nets>\n", F);
    // The big polygons take the first row: written last, placed first.
    std::vector<std::pair<double, double>> bigCentres;
    for (long b = 0; b < o.BigPolygons; ++b) {
      if (o.Overlapping) {
        bigCentres.emplace_back(250 + 90 * static_cast<double>(b % 3), 250 + 90 * static_cast<double>(b / 3 % 3));
      } else {
        bigCentres.push_back(Anchor(BigExtent()));
      }
    }
    for (long n = 1; n <= o.Nets; ++n) WriteNet(o, n);
    std::fputs("    </Nets>\n    <Shapes>\n", F);
    for (long s = 0; s < o.Shapes; ++s) WriteShape(o, s);
    for (long b = 0; b < o.BigPolygons; ++b) WriteBigPolygon(o, b, bigCentres[static_cast<size_t>(b)]);
    if (o.Comb > 0) WriteComb(o);
    std::fputs("    </Shapes>\n  </Board>\n</Source>\n", F);
  }

private:
  double Coordinate() {
    return std::round(std::uniform_real_distribution<double>(1, FSpread - 1)(FRandom) * 1000) / 1000;
  }
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom) == 0; }

  // Where an item of the given extent goes: its anchor on the micrometre grid,
  // so that the numbers written are the numbers placed.
  std::pair<double, double> Anchor(const TExtent& e) {
    const auto [x, y] = FRows.Place(e.Width(), e.Height());
    return {std::ceil((x + e.Reach - e.MinX) * 1000) / 1000, std::ceil((y + e.Reach - e.MinY) * 1000) / 1000};
  }

  void WriteNet(const TOptions& o, long n) {
    std::fprintf(F, "      <Net Id=\"%ld\">\n        <Name>N%06ld</Name>\n        <Traces>\n", n, n);
    for (long t = 0; t < o.Traces; ++t) {
      std::fprintf(F, "          <Trace%s>\n            <Points>\n", OneIn(10) ? " Selected=\"Y\"" : "");
      const int lay = OneIn(3) ? 2 : OneIn(5) ? 1 : 0;
      if (o.Overlapping) {
        WriteRandomWalk(o, lay);
      } else {
        WriteZigzag(o, lay);
      }
      std::fputs("            </Points>\n          </Trace>\n", F);
    }
    std::fputs("        </Traces>\n      </Net>\n", F);
  }

  void WritePoint(long p, const TOptions& o, double x, double y, int lay) {
    // Every fifth point bends an arc, but never the last one: it would have no end.
    const bool arc = p % 5 == 3 && p + 1 < o.Points;
    std::fprintf(F, "              <Point X=\"%.3f\" Y=\"%.3f\" Width=\"0.2\" Lay=\"%d\"%s%s/>\n", x, y, lay,
                 arc ? " Arc=\"Y\"" : "", OneIn(8) ? " Selected=\"Y\"" : "");
  }

  void WriteRandomWalk(const TOptions& o, int lay) {
    double x = Coordinate();
    double y = Coordinate();
    for (long p = 0; p < o.Points; ++p) {
      WritePoint(p, o, x, y, lay);
      x += OneIn(2) ? 1.25 : 0;
      y += OneIn(2) ? 0.75 : -0.5;
    }
  }

  // Up and down along the trace's own box: the points at 1 and 3 of every five
  // rise by 0.5 or 0.75, so an arc's middle (at 3) sits halfway between its
  // ends at the same height and the arc stays inside the box.
  void WriteZigzag(const TOptions& o, int lay) {
    const auto [x0, y0] = Anchor(TraceExtent(o.Points));
    for (long p = 0; p < o.Points; ++p) {
      const bool high = p % 5 == 1 || p % 5 == 3;
      const double rise = high ? (OneIn(2) ? TraceRise : 0.5) : 0;
      WritePoint(p, o, x0 + TraceStep * static_cast<double>(p), y0 + rise, lay);
    }
  }

  void WriteShape(const TOptions& o, long s) {
    static const char* const Types[] = {"Line", "Arc", "Rectangle", "FillRect", "Obround", "FillObround", "Polyline",
                                        "Polygon"};
    const int kind = static_cast<int>(s % 8);
    const int layId = OneIn(2) ? 0 : 2;
    const long netId = o.Nets > 0 ? 1 + static_cast<long>(s % o.Nets) : 0;
    std::fprintf(F,
                 "      <Shape Type=\"%s\" Layer=\"Signal/Plane\" LayId=\"%d\" AllLayers=\"N\" Selected=\"Y\" "
                 "LineWidth=\"0.25\" NetId=\"%ld\">\n        <Points>\n",
                 Types[kind], layId, netId);
    double cx = 0;
    double cy = 0;
    if (o.Overlapping) {
      cx = Coordinate();
      cy = Coordinate();
    } else {
      std::tie(cx, cy) = Anchor(ShapeExtent(kind));
    }
    switch (kind) {
      case 1:  // arc: a quarter circle
        Point(cx + 1, cy);
        Point(cx + std::sqrt(0.5), cy + std::sqrt(0.5));
        Point(cx, cy + 1);
        break;
      case 6:  // polyline
        Point(cx, cy);
        Point(cx + 1, cy);
        Point(cx + 1.5, cy + 1);
        Point(cx + 3, cy + 1);
        break;
      case 7:  // polygon: a convex ring
        for (long v = 0; v < o.PolygonVertices; ++v) {
          const double a = 2 * M_PI * static_cast<double>(v) / static_cast<double>(o.PolygonVertices);
          Point(cx + 2 * std::cos(a), cy + 2 * std::sin(a));
        }
        break;
      default:  // two points: the ends of a line, the corners of a box
        Point(cx, cy);
        Point(cx + 1.5, cy + 0.8);
    }
    std::fputs("        </Points>\n      </Shape>\n", F);
  }

  // A ring of radius 40 with 60 waves of 0.8: its edges are short and bend a
  // little at every vertex, as a finely tessellated copper pour does.
  void WriteBigPolygon(const TOptions& o, long b, std::pair<double, double> centre) {
    std::fprintf(F,
                 "      <Shape Type=\"Polygon\" Layer=\"Signal/Plane\" LayId=\"%d\" AllLayers=\"N\" Selected=\"Y\" "
                 "NetId=\"%ld\">\n        <Points>\n",
                 b % 2 ? 2 : 0, o.Nets > 0 ? 1 + b % o.Nets : 0);
    const auto [cx, cy] = centre;
    for (long v = 0; v < o.BigVertices; ++v) {
      const double a = 2 * M_PI * static_cast<double>(v) / static_cast<double>(o.BigVertices);
      const double r = 40 + 0.8 * std::sin(60 * a);
      // A micrometre grid would bend the short edges by several degrees.
      std::fprintf(F, "          <Point X=\"%.6f\" Y=\"%.6f\"/>\n", cx + r * std::cos(a), cy + r * std::sin(a));
    }
    std::fputs("        </Points>\n      </Shape>\n", F);
  }

  // Along the base from left to right, then the teeth from right to left,
  // four points each.
  void WriteComb(const TOptions& o) {
    std::fprintf(F,
                 "      <Shape Type=\"Polygon\" Layer=\"Signal/Plane\" LayId=\"0\" AllLayers=\"N\" Selected=\"Y\" "
                 "NetId=\"%d\">\n        <Points>\n",
                 o.Nets > 0 ? 1 : 0);
    const long teeth = (o.Comb - 2) / 4;
    const double x0 = 1, y0 = 1;
    Point(x0, y0);
    Point(x0 + static_cast<double>(teeth), y0);
    for (long t = teeth - 1; t >= 0; --t) {
      const double x = x0 + static_cast<double>(t);
      Point(x + 1, y0 + 10);
      Point(x + 0.5, y0 + 10);
      Point(x + 0.5, y0 + 1);
      Point(x, y0 + 1);
    }
    std::fputs("        </Points>\n      </Shape>\n", F);
  }

  void Point(double x, double y) { std::fprintf(F, "          <Point X=\"%.4f\" Y=\"%.4f\"/>\n", x, y); }

  std::FILE* F;
  std::mt19937_64 FRandom;
  TRows FRows;
  double FSpread;
};

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = Parse(argc, argv);
  std::FILE* file = std::fopen(options.Output.c_str(), "wb");
  if (!file) {
    std::perror(options.Output.c_str());
    return 1;
  }
  TBoardWriter(file, options).Write(options);
  if (std::fclose(file) != 0) {
    std::perror(options.Output.c_str());
    return 1;
  }
  return 0;
}
