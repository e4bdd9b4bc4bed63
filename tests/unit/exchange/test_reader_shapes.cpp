// Reading shapes: which ones are taken and what they carry. Skipped shapes
// leave no trace and no message.
#include <gtest/gtest.h>

#include <cmath>

#include "board_builder.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::CopperShape;
using testing::LoadText;
using testing::Net;
using testing::Point;
using testing::PointWith;
using testing::Shape;
using testing::StraightTrace;

// (0, 0), (1, 1), (2, 4), ...: count points that tell each other apart.
std::string FirstPoints(int count) {
  std::string points;
  // With y as the square of x, no three of the points lie on one line. A count of 4 ends in (3,
  // 9).
  for (int i = 0; i < count; ++i) points += Point(i, i * i);
  return points;
}

// Attributes that let a shape pass the checks on selection and layer. The trailing blank lets a
// caller append LayId and Type directly.
const std::string Selected = "Selected=\"Y\" AllLayers=\"N\" Layer=\"Signal/Plane\" ";

// Reads one shape element into a state with copper layers 0, 1, 2, 3 and the
// "Default" width, as a loaded header leaves them.
struct TShapeRead {
  TProgramState State;
  TShapeRead() {
    State.Board.CopperLayerIds = {0, 1, 2, 3};
    State.Board.Settings.DefaultLineWidth().Add("Default", 0.12);
  }
  // Returns the shape just added, or null if it was skipped, told by whether the list has grown.
  // The list keeps the shape, so the pointer must not outlive this reader. Repeated calls add to
  // the same state.
  const TShapeBase* Read(const std::string& xml) {
    const TXmlFragment doc(xml);
    // Tells a typing error in a test's XML from a shape that was skipped on purpose. ASSERT_TRUE
    // would not compile here, as it needs a function returning void.
    EXPECT_TRUE(doc.Parsed()) << xml;
    const int before = State.Board.ShapeList.Count();
    ReadShape(State.Board, doc.Top().FirstChild());
    return State.Board.ShapeList.Count() > before ? State.Board.ShapeList[State.Board.ShapeList.Count() - 1] : nullptr;
  }
};

TEST(ReaderShapes, WhichShapesAreTaken) {
  struct Case {
    const char* what;
    std::string xml;
    TShapeType type;  // stNone: skipped
  };
  // Most skipped cases differ from the accepted "Line" in one attribute or in the number of
  // points. The outer layers 0 and 3 are accepted, the inner 1 is not. Points are counted after
  // filtering: one without Y or a foreign element is not counted, so "Line of 3, one without Y"
  // still has its two. A Polyline with two points becomes a line, whereas a Polygon with two stays
  // a polygon.
  const Case cases[] = {
      {"Line", Shape(Selected + "LayId=\"0\" Type=\"Line\"", FirstPoints(2)), stLine},
      {"Selected y",
       Shape("Selected=\"y\" AllLayers=\"N\" Layer=\"Signal/Plane\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)),
       stNone},
      {"Selected N",
       Shape("Selected=\"N\" AllLayers=\"N\" Layer=\"Signal/Plane\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)),
       stNone},
      {"no Selected", Shape("AllLayers=\"N\" Layer=\"Signal/Plane\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)),
       stNone},
      {"AllLayers Y",
       Shape("Selected=\"Y\" AllLayers=\"Y\" Layer=\"Signal/Plane\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)),
       stNone},
      {"no AllLayers", Shape("Selected=\"Y\" Layer=\"Signal/Plane\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)),
       stNone},
      {"silk layer",
       Shape("Selected=\"Y\" AllLayers=\"N\" Layer=\"Top Silk\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)), stNone},
      {"no Layer", Shape("Selected=\"Y\" AllLayers=\"N\" LayId=\"0\" Type=\"Line\"", FirstPoints(2)), stNone},
      {"inner LayId", Shape(Selected + "LayId=\"1\" Type=\"Line\"", FirstPoints(2)), stNone},
      {"bottom LayId", Shape(Selected + "LayId=\"3\" Type=\"Line\"", FirstPoints(2)), stLine},
      {"negative LayId", Shape(Selected + "LayId=\"-1\" Type=\"Line\"", FirstPoints(2)), stNone},
      {"no LayId", Shape(Selected + "Type=\"Line\"", FirstPoints(2)), stNone},
      {"LayId not an integer", Shape(Selected + "LayId=\"0.0\" Type=\"Line\"", FirstPoints(2)), stNone},
      {"no Type", Shape(Selected + "LayId=\"0\"", FirstPoints(2)), stNone},
      {"unknown Type", Shape(Selected + "LayId=\"0\" Type=\"Circle\"", FirstPoints(2)), stNone},
      {"no Points", "<Shape " + Selected + "LayId=\"0\" Type=\"Line\"></Shape>", stNone},
      {"empty Points", "<Shape " + Selected + "LayId=\"0\" Type=\"Line\"><Points/></Shape>", stNone},
      {"Line of 3", Shape(Selected + "LayId=\"0\" Type=\"Line\"", FirstPoints(3)), stNone},
      {"Line of 3, one without Y", Shape(Selected + "LayId=\"0\" Type=\"Line\"", FirstPoints(2) + PointWith("X=\"9\"")),
       stLine},
      {"Line with a foreign child",
       Shape(Selected + "LayId=\"0\" Type=\"Line\"", FirstPoints(2) + "<Pt X=\"9\" Y=\"9\"/>"), stLine},
      {"Arc", Shape(Selected + "LayId=\"0\" Type=\"Arc\"", FirstPoints(3)), stArc},
      {"Arc of 2", Shape(Selected + "LayId=\"0\" Type=\"Arc\"", FirstPoints(2)), stNone},
      {"Rectangle", Shape(Selected + "LayId=\"0\" Type=\"Rectangle\"", FirstPoints(2)), stRectangle},
      {"FillRect", Shape(Selected + "LayId=\"0\" Type=\"FillRect\"", FirstPoints(2)), stFillRect},
      {"Obround", Shape(Selected + "LayId=\"0\" Type=\"Obround\"", FirstPoints(2)), stObround},
      {"FillObround", Shape(Selected + "LayId=\"0\" Type=\"FillObround\"", FirstPoints(2)), stFillObround},
      {"FillObround of 3", Shape(Selected + "LayId=\"0\" Type=\"FillObround\"", FirstPoints(3)), stNone},
      {"Polyline of 3", Shape(Selected + "LayId=\"0\" Type=\"Polyline\"", FirstPoints(3)), stPolyline},
      {"Polyline of 2 is a line", Shape(Selected + "LayId=\"0\" Type=\"Polyline\"", FirstPoints(2)), stLine},
      {"Polyline of 1", Shape(Selected + "LayId=\"0\" Type=\"Polyline\"", FirstPoints(1)), stNone},
      {"PolyLine", Shape(Selected + "LayId=\"0\" Type=\"PolyLine\"", FirstPoints(3)), stNone},
      {"Polygon of 2", Shape(Selected + "LayId=\"0\" Type=\"Polygon\"", FirstPoints(2)), stPolygon},
      {"Polygon of 1", Shape(Selected + "LayId=\"0\" Type=\"Polygon\"", FirstPoints(1)), stNone},
  };
  for (const Case& c : cases) {
    // HasSelection stays set once a shape is taken, so a reader shared between cases would spoil
    // the check for the skipped ones.
    TShapeRead read;
    const TShapeBase* shape = read.Read(c.xml);
    // A null shape is mapped to stNone, so one comparison covers both the skipping and the
    // resulting type.
    EXPECT_EQ(shape ? shape->ShapeType() : stNone, c.type) << c.what;
    // The board counts as having a selection exactly when the shape was taken.
    EXPECT_EQ(read.State.Board.HasSelection, shape != nullptr) << c.what;
  }
}

TEST(ReaderShapes, LayerTextAndDefaultWidths) {
  // All shapes go into one list, and the earlier pointers are used after later reads. They must
  // therefore stay valid while the list grows.
  TShapeRead read;
  read.State.Board.Settings.DefaultLineWidth().Add("Top Silk", 0.5);  // never consulted for copper
  const TShapeBase* top = read.Read(Shape(Selected + "LayId=\"0\" Type=\"Rectangle\"", FirstPoints(2)));
  const TShapeBase* bottom = read.Read(Shape(Selected + "LayId=\"3\" Type=\"Polyline\"", FirstPoints(4)));
  const TShapeBase* fill = read.Read(Shape(Selected + "LayId=\"0\" Type=\"FillRect\"", FirstPoints(2)));
  const TShapeBase* polygon = read.Read(Shape(Selected + "LayId=\"3\" Type=\"Polygon\"", FirstPoints(3)));
  ASSERT_TRUE(top && bottom && fill && polygon);
  EXPECT_EQ(top->CopperLayer(), "Top");
  EXPECT_EQ(top->Side(), smlTop);
  // No mask width has been added yet, so this is the "Default" width from the reader's
  // constructor.
  EXPECT_EQ(top->DefaultLineWidth(), 0.12);
  EXPECT_EQ(bottom->CopperLayer(), "Bottom");
  EXPECT_EQ(bottom->Side(), smlBottom);
  EXPECT_EQ(bottom->DefaultLineWidth(), 0.12);
  EXPECT_EQ(bottom->Points().Count(), 4);
  EXPECT_EQ(bottom->Points()[3].y, 9);
  // Filled shapes and polygons carry no default line width, which is shown as -1 even though
  // "Default" is set.
  EXPECT_EQ(fill->DefaultLineWidth(), -1);
  EXPECT_EQ(polygon->DefaultLineWidth(), -1);

  // A mask width, were there one, comes first.
  read.State.Board.Settings.DefaultLineWidth().Add("Bottom Mask", 0.07);
  // Only a shape read after the width was added is checked. It lies on the bottom layer, so
  // "Bottom Mask" gives 0.07 in place of the 0.12 still stored under "Default".
  EXPECT_EQ(read.Read(Shape(Selected + "LayId=\"3\" Type=\"Line\"", FirstPoints(2)))->DefaultLineWidth(), 0.07);
}

TEST(ReaderShapes, SingleCopperLayerIsTheTop) {
  TShapeRead read;
  // LayId is matched against the listed ids, so 5 is accepted here although no layer 0 exists. As
  // first and last layer at once, it counts as the top.
  read.State.Board.CopperLayerIds = {5};
  const TShapeBase* shape = read.Read(Shape(Selected + "LayId=\"5\" Type=\"Line\"", FirstPoints(2)));
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->CopperLayer(), "Top");
}

TEST(ReaderShapes, LineWidthNetAndCoordinates) {
  // Read from a file so that the nets are real: net 9 has no traces and is left out.
  const std::string nets = Net("SDA", StraightTrace(false, 0, 0, 1, 0), 4) + "<Net Id=\"9\"><Name>Empty</Name></Net>";
  // The four shapes vary the line width and the net: net 4 exists, net 9 is left out of the list,
  // and the other two refer to no net. The last one also has coordinates that are not numbers.
  const std::string shapes =
      CopperShape("Line", true, 0, 4, FirstPoints(2), "LineWidth=\"0,25\"") +
      CopperShape("Line", true, 0, -1, FirstPoints(2)) +
      CopperShape("Line", true, 0, 9, FirstPoints(2), "LineWidth=\"abc\"") +
      CopperShape("Line", true, 0, -1, PointWith("X=\"1.5\" Y=\"x\"") + PointWith("X=\"\" Y=\"2\""),
                  "LineWidth=\"\" NetId=\"-4\"");
  const auto load = LoadText(Board(nets, {.Shapes = shapes}));
  ASSERT_TRUE(load->Ok);
  EXPECT_TRUE(load->State->Board.HasSelection);  // from the shapes alone
  const TShapeList& list = load->State->Board.ShapeList;
  ASSERT_EQ(list.Count(), 4);
  // A decimal comma is read like a point: "0,25" gives 0.25.
  EXPECT_EQ(list[0]->LineWidth(), 0.25);
  EXPECT_EQ(list[0]->NetName(), "SDA");
  // An absent LineWidth gives -1, while one that is present but unreadable, the empty text
  // included, gives NaN.
  EXPECT_EQ(list[1]->LineWidth(), -1);
  EXPECT_EQ(list[1]->Net(), nullptr);
  // NaN is unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(list[2]->LineWidth()));
  // An id without a net in the list leaves the shape in place, just without a net.
  EXPECT_EQ(list[2]->Net(), nullptr);
  EXPECT_TRUE(std::isnan(list[3]->LineWidth()));
  EXPECT_EQ(list[3]->Net(), nullptr);
  EXPECT_EQ(list[3]->Points()[0].x, 1.5);
  // A coordinate that is present but unreadable becomes NaN and its point still counts, so this
  // line keeps its two points. A missing attribute drops the point instead, as in "Line of 3, one
  // without Y" above.
  EXPECT_TRUE(std::isnan(list[3]->Points()[0].y));
  EXPECT_TRUE(std::isnan(list[3]->Points()[1].x));
}

}  // namespace
}  // namespace coppervent
