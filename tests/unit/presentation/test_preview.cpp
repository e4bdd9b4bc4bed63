// The preview on a real board: every kind of copper and opening drawn, the
// openings as a line outside their edge, markers and lines sized in pixels at
// any picture size, the openings of an earlier run drawn as open already; and
// the preview of the current choices writes nothing and leaves "OK" as it was.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "presentation/preview.h"
#include "run/run_preview.h"
#include "run/run_flow.h"
#include "recording_ui.h"
#include "temp_folder.h"
#include "choosing.h"

namespace coppervent {
namespace {

using testing::CopyFixture;
using testing::ReadBytes;
using testing::TTempFolder;

const std::string RealBoard = COPPERVENT_BOARDS "/buspirate6-rev2b.xml";

struct TLoaded {
  TTempFolder Folder;
  std::string Path;
  TProgramState State;
  testing::TRecordingUi Ui{true, true};
};

void Load(TLoaded& board, double swell) {
  board.Path = CopyFixture(RealBoard, board.Folder.Path()).string();
  ASSERT_TRUE(LoadBoard(board.State, board.Path, board.Ui));
  board.State.Choices.Swell = swell;
}

double Attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_double(NAN); }

// The pixels per board unit of the board's group: "translate(x y) scale(s -s)".
double PictureScale(const pugi::xml_document& svg) {
  const std::string transform = svg.select_node("/svg/g[@transform]").node().attribute("transform").value();
  std::smatch match;
  EXPECT_TRUE(std::regex_search(transform, match, std::regex(R"(scale\(([-0-9.e]+) )"))) << transform;
  return match.empty() ? NAN : std::stod(match[1]);
}

TEST(PreviewTest, ARealBoardShowsItsCopperOpeningsAndConflictsAtAnySize) {
  TLoaded board;
  Load(board, 0.05);
  std::string fault;
  const TPreviewScene scene = PreviewChoices(testing::Choosing(board.State, riSelectedNets), fault);
  ASSERT_EQ(fault, "");
  for (TPreviewLayer layer : {plBottomCopper, plInnerCopper, plTopCopper, plBottomOpening, plTopOpening})
    EXPECT_TRUE(scene.Present[layer]) << layer;
  EXPECT_FALSE(scene.Present[plTopOpen]) << "the board holds no mask shape yet";
  ASSERT_FALSE(scene.Markers.empty());

  for (int size : {300, DefaultPreviewPixels, 2500}) {
    const std::string text = PreviewSvg(scene, size);
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_string(text.c_str())) << size;
    const double scale = PictureScale(svg);
    const double longer = std::max(scene.Extent.Right - scene.Extent.Left, scene.Extent.Top - scene.Extent.Bottom);
    EXPECT_NEAR(longer * scale, size, 1e-6 * size);
    // Sizes in pixels are set in board units from the scale, never left to a
    // renderer's support of non-scaling strokes.
    EXPECT_EQ(text.find("vector-effect"), std::string::npos);
    for (const pugi::xpath_node ring : svg.select_nodes("//circle[title]"))
      ASSERT_NEAR(Attribute(ring.node(), "stroke-width") * scale, 2, 1e-6) << size;
    EXPECT_EQ(svg.select_nodes("//circle[title]").size(), scene.Markers.size());

    // Each kind of opening: a line just outside the opening, the opening itself cut away.
    const pugi::xpath_node_set outlined = svg.select_nodes("//g[@mask]");
    ASSERT_GE(outlined.size(), 2u) << size;  // top, bottom (and, until inner layers get none, no side)
    for (const pugi::xpath_node group : outlined) {
      const std::string id = std::string(group.node().attribute("mask").value()).substr(5);  // url(#...)
      const pugi::xml_node cut = svg.select_node(("//mask[@id='" + id.substr(0, id.size() - 1) + "']/g").c_str()).node();
      const pugi::xml_node grown = group.node().select_node("*[@stroke-width and not(@stroke)]").node();
      const pugi::xml_node exact = cut.find_child_by_attribute("points", grown.attribute("points").value());
      ASSERT_TRUE(exact) << "every grown figure is cut by the same figure";
      EXPECT_NEAR((Attribute(grown, "stroke-width") - Attribute(exact, "stroke-width")) * scale, 3, 1e-6);
    }
  }
}

TEST(PreviewTest, ASecondRunShowsTheOpeningsAlreadyThere) {
  TLoaded first;
  Load(first, 0.05);
  TRunOptions options;
  const TRunResult written = RunMaskJob(testing::Choosing(first.State, riSelectedNets), first.Ui, options);
  ASSERT_TRUE(written.Saved);

  TProgramState again;
  testing::TRecordingUi ui(true, true);
  ASSERT_TRUE(LoadBoard(again, first.Path, ui));
  again.Choices.Swell = 0.05;
  std::string fault;
  const TPreviewScene scene = PreviewChoices(testing::Choosing(again, riSelectedNets), fault);
  EXPECT_FALSE(scene.Present[plTopOpening]) << "nothing new to open";
  EXPECT_FALSE(scene.Present[plBottomOpening]);
  ASSERT_TRUE(scene.Present[plTopOpen]);
  ASSERT_TRUE(scene.Present[plBottomOpen]);
  size_t open = 0;
  for (const TPreviewFigure& figure : scene.Figures)
    open += figure.Layer == plTopOpen || figure.Layer == plBottomOpen || figure.Layer == plOtherOpening;
  EXPECT_EQ(open, static_cast<size_t>(written.Elements()));
  const std::string svg = PreviewSvg(scene);
  EXPECT_NE(svg.find("Top mask, open already"), std::string::npos);
  EXPECT_EQ(svg.find("Top mask opening"), std::string::npos);
}

// At another swell, with the earlier run to be replaced: its openings are
// drawn struck through, none of them as open already, and the new ones as new.
TEST(PreviewTest, TheOpeningsOfAnEarlierRunToBeReplacedAreStruckThrough) {
  TLoaded first;
  Load(first, 0.05);
  const TRunResult written = RunMaskJob(testing::Choosing(first.State, riSelectedNets), first.Ui);
  ASSERT_TRUE(written.Saved);

  TProgramState again;
  testing::TRecordingUi ui(true, true);
  ASSERT_TRUE(LoadBoard(again, first.Path, ui));
  again.Choices.Swell = 0.1;
  std::string fault;
  for (const bool replace : {false, true}) {
    again.Choices.ReplaceEarlier = replace;
    const TPreviewScene scene = PreviewChoices(testing::Choosing(again, riSelectedNets), fault);
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(scene.Present[plTopOpening]);
    EXPECT_EQ(scene.Present[plTopOpen], !replace);
    size_t struck = 0;
    for (const TPreviewFigure& figure : scene.Figures) struck += figure.Layer == plBottomReplaced || figure.Layer == plTopReplaced;
    EXPECT_EQ(struck, replace ? static_cast<size_t>(written.Elements()) : 0u);
    EXPECT_EQ(PreviewSvg(scene).find("Earlier run, removed") != std::string::npos, replace);
  }
}

// The preview runs the run's own steps as a dry run: the file stays as it was,
// and "OK" afterwards writes what it writes without a preview.
TEST(PreviewTest, PreviewingTheChoicesWritesNothingAndChangesNoLaterRun) {
  TLoaded previewed, plain;
  Load(previewed, -0.1);  // narrows some segments to nothing: they are left out unasked
  Load(plain, -0.1);
  const std::string before = ReadBytes(previewed.Path);
  std::string fault;
  for (TRegion region : {riSelectedSegments, riSelectedNets}) {
    const TPreviewScene scene = PreviewChoices(testing::Choosing(previewed.State, region), fault);
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(scene.Present[plTopOpening]);
  }
  EXPECT_TRUE(previewed.Ui.Events.empty()) << "nobody is asked";
  EXPECT_EQ(ReadBytes(previewed.Path), before);

  const TRunResult afterPreview = RunMaskJob(testing::Choosing(previewed.State, riSelectedNets), previewed.Ui);
  const TRunResult alone = RunMaskJob(testing::Choosing(plain.State, riSelectedNets), plain.Ui);
  ASSERT_TRUE(afterPreview.Saved && alone.Saved);
  EXPECT_EQ(afterPreview.ExcludedSegments, alone.ExcludedSegments);
  EXPECT_GT(alone.ExcludedSegments, 0);
  EXPECT_EQ(ReadBytes(previewed.Path), ReadBytes(plain.Path));
}

// What the renderer hands a canvas: the colour of each layer, and the rings.
class TRecordingCanvas final : public IPreviewCanvas {
public:
  void BeginLayer(std::string_view colour, double) override { Layers.emplace_back(colour); }
  void Stroke(std::span<const TDPoint>, double, bool) override {}
  void Fill(std::span<const TDPoint>) override {}
  void BeginCut() override {}
  void EndLayer() override {}
  void Ring(const TDPoint&, double, double, std::string_view, const std::string&) override { ++Rings; }
  std::vector<std::string> Layers;
  size_t Rings = 0;
};

// One side shows its own copper, openings and conflicts alone; both show all.
TEST(PreviewTest, OneSideShowsItsOwnLayersAndConflictsAlone) {
  TLoaded board;
  Load(board, 0.05);
  std::string fault;
  const TPreviewScene scene = PreviewChoices(testing::Choosing(board.State, riSelectedNets), fault);
  const std::vector<std::string> top = {"#e0662b", "#fff27a"}, bottom = {"#3f7fd6", "#a6f4ff"};
  std::map<TPreviewSides, TRecordingCanvas> drawn;
  for (const TPreviewSides sides : {TPreviewSides::Both, TPreviewSides::Top, TPreviewSides::Bottom}) {
    DrawPreview(scene, drawn[sides], 10, sides);
    EXPECT_EQ(drawn[sides].Rings, ShownMarkers(scene, sides));
    // A legend entry for each layer drawn (an opening is drawn as two layers of its colour).
    EXPECT_EQ(PreviewLegend(scene, sides).size(),
              std::set<std::string>(drawn[sides].Layers.begin(), drawn[sides].Layers.end()).size());
  }
  auto holds = [](const TRecordingCanvas& canvas, const std::string& colour) {
    return std::find(canvas.Layers.begin(), canvas.Layers.end(), colour) != canvas.Layers.end();
  };
  for (const std::string& colour : top) {
    EXPECT_TRUE(holds(drawn[TPreviewSides::Top], colour) && holds(drawn[TPreviewSides::Both], colour)) << colour;
    EXPECT_FALSE(holds(drawn[TPreviewSides::Bottom], colour)) << colour;
  }
  for (const std::string& colour : bottom) {
    EXPECT_TRUE(holds(drawn[TPreviewSides::Bottom], colour) && holds(drawn[TPreviewSides::Both], colour)) << colour;
    EXPECT_FALSE(holds(drawn[TPreviewSides::Top], colour)) << colour;
  }
  EXPECT_FALSE(holds(drawn[TPreviewSides::Top], "#8a8a8a")) << "inner copper belongs to neither side";
  // The board has conflicts on both sides.
  EXPECT_GT(drawn[TPreviewSides::Top].Rings, 0u);
  EXPECT_GT(drawn[TPreviewSides::Bottom].Rings, 0u);
  EXPECT_EQ(drawn[TPreviewSides::Top].Rings + drawn[TPreviewSides::Bottom].Rings, scene.Markers.size());
}

}  // namespace
}  // namespace coppervent
