// Reading the exchange file: header faults, units and tolerances, default line
// widths, copper layers, the errors that are thrown, and the demo board.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "base/errors.h"
#include "base/texts.h"
#include "board_builder.h"
#include "exchange/reader.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::Net;
using testing::PointWith;
using testing::ReadBytes;
using testing::Trace;
using testing::TracePoint;
using testing::TRecordingUi;
using testing::TTempFile;

using testing::LoadText;

// The tolerances go back to millimetres after each test (tests/support).
using Reader = ::testing::Test;

TEST_F(Reader, NoPathAndMissingFile) {
  TProgramState state;
  TRecordingUi ui;
  EXPECT_FALSE(LoadExchangeFile(state.Board, state.Document, state.Progress, "", ui));
  // The percent sign and the "s" have to come back unchanged in the message, which would fail if
  // the path were used as a format string.
  const std::string missing = "/nonexistent-coppervent/100%s board.xml";
  EXPECT_FALSE(LoadExchangeFile(state.Board, state.Document, state.Progress, missing, ui));
  // Both loads share one recorder, so this also fixes the order and shows that each failure gives
  // a single message.
  EXPECT_EQ(ui.Messages, (std::vector<std::string>{"No XML or VelmoraXML file fullpath.",
                                                   "File \"" + missing + "\" not exists."}));
  // The path is kept in the document even though the load failed.
  EXPECT_EQ(state.Document.SourceFileName, missing);
}

TEST_F(Reader, HeaderFaultsStopWithTheirMessage) {
  const std::string layers = "<CopperLayers><L Id=\"0\"/></CopperLayers>";
  const std::string settings = "<Settings><LineWidth/></Settings>";
  struct Case {
    const char* what;
    std::string xml;
    std::string message;
  };
  // Each case is right up to the fault it names, so the message shows which check stopped the
  // read. Node names are case sensitive ("board" is not "Board"), a comment does not count as a
  // child, and an empty CopperLayers is reported like an absent one. Layer numbers in messages
  // count from zero: the second layer is #1. The last case has a good header and fails only
  // because there is nothing to select.
  const Case cases[] = {
      {"no Source", "<Board/>", "No root element of document."},
      {"no Units", "<Source><Board/></Source>", "No \"Units\" attribute in node \"Source\"."},
      {"empty Units", "<Source Units=\"\"><Board/></Source>",
       "Incorrect \"Units\" attribute value in \"Source\" node."},
      {"blank before mm", "<Source Units=\" mm\"><Board/></Source>",
       "Incorrect \"Units\" attribute value in \"Source\" node."},
      {"cm", "<Source Units=\"cm\"><Board/></Source>", "Incorrect \"Units\" attribute value in \"Source\" node."},
      {"Source empty", "<Source Units=\"mm\"/>", "No children of \"Source\" node."},
      {"Source with a comment only", "<Source Units=\"mm\"><!-- x --></Source>", "No children of \"Source\" node."},
      {"no Board", "<Source Units=\"mm\"><board/></Source>", "No \"Board\" node in \"Source\" node."},
      {"Board empty", "<Source Units=\"mm\"><Board></Board></Source>", "No children of \"Board\" node."},
      {"no Settings", "<Source Units=\"mm\"><Board>" + layers + "</Board></Source>",
       "No \"Settings\" node in \"Board\" node."},
      {"no LineWidth", "<Source Units=\"mm\"><Board><Settings><Grid/></Settings>" + layers + "</Board></Source>",
       "No \"LineWidth\" node in \"Settings\" node."},
      {"no CopperLayers", "<Source Units=\"mm\"><Board>" + settings + "<Nets/></Board></Source>",
       "No \"CopperLayers\" node in \"Board\" node."},
      {"empty CopperLayers", "<Source Units=\"mm\"><Board>" + settings + "<CopperLayers/></Board></Source>",
       "No \"CopperLayers\" node in \"Board\" node."},
      {"second layer without Id",
       "<Source Units=\"mm\"><Board>" + settings +
           "<CopperLayers><L Id=\"0\"/><L/></CopperLayers></Board></Source>",
       "Copper layer #1: no \"Id\" attribute."},
      {"empty Id", "<Source Units=\"mm\"><Board>" + settings + "<CopperLayers><L Id=\"\"/></CopperLayers></Board></Source>",
       "Copper layer #0: incorrect \"Id\" attribute value."},
      {"negative Id",
       "<Source Units=\"mm\"><Board>" + settings + "<CopperLayers><L Id=\"0\"/><L Id=\"-3\"/></CopperLayers></Board></Source>",
       "Copper layer #1: incorrect \"Id\" attribute value."},
      {"Id not an integer",
       "<Source Units=\"mm\"><Board>" + settings + "<CopperLayers><L Id=\"1.5\"/></CopperLayers></Board></Source>",
       "Copper layer #0: incorrect \"Id\" attribute value."},
      {"no Nets", "<Source Units=\"mm\"><Board>" + settings + layers + "<Shapes/></Board></Source>",
       "No selected nets traces and/or segments or shapes."},
  };
  for (const Case& c : cases) {
    const auto load = LoadText(c.xml);
    EXPECT_FALSE(load->Ok) << c.what;
    // The whole list is compared, so a second message after the first fault would fail the case.
    EXPECT_EQ(load->Ui.Messages, std::vector<std::string>{c.message}) << c.what;
  }
}

// A plain function rather than a test, so that the same checks can run under two locales. A failed
// ASSERT returns from here only, and the caller still gets to restore its locale.
void ExpectUnitsInAnyLetterCase() {
  const std::pair<const char*, int> cases[] = {
      {"MM", luMm}, {"Mil", luMil}, {"MIL", luMil}, {"INCH", luInch}, {"Inch", luInch}, {"mm", luMm}};
  for (const auto& [units, index] : cases) {
    const auto load = LoadText(Board("", {.Units = units}));
    // The reader accepts a board with nothing selected; turning it down is left to LoadBoard,
    // which is called below.
    ASSERT_TRUE(load->Ok) << units << ": " << (load->Ui.Messages.empty() ? "" : load->Ui.Messages[0]);
    EXPECT_EQ(load->State->Board.FileUnits, index) << units;
    // Until the user picks another, lengths are shown in the file's unit.
    TTempFile file(Board("", {.Units = units}));
    TProgramState loaded;
    LoadBoard(loaded, file.Path(), load->Ui);  // nothing is selected: refused, its unit known all the same
    EXPECT_EQ(loaded.Choices.SwellUnits, index) << units;
    // The stored name is the program's own for the unit, not the file's spelling: "MM" and "mm"
    // both end up as the same text.
    EXPECT_EQ(load->State->Board.SourceUnits, UnitName(index)) << units;
  }
  // Only ASCII letters fold: a dotted capital I is no 'i'.
  const auto load = LoadText(Board("", {.Units = "M\xC4\xB0L"}));
  EXPECT_FALSE(load->Ok);
}

TEST_F(Reader, UnitsInAnyLetterCase) { ExpectUnitsInAnyLetterCase(); }

// The window runs under the user's locale; in Turkish, tolower('I') is not 'i'.
TEST_F(Reader, UnitsInAnyLetterCaseUnderATurkishLocale) {
  // A null locale only asks for the current one. The answer is copied because a later setlocale
  // call may overwrite the buffer it points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A setlocale call that fails changes nothing, so the skip has no locale to restore.
  if (!std::setlocale(LC_ALL, "tr_TR.UTF-8"))
    GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed (scripts/install-deps builds it)";
  ExpectUnitsInAnyLetterCase();
  // The locale belongs to the whole process, so leaving it Turkish would reach the tests that run
  // after this one.
  std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(Reader, ToleranceAndDefaultWidthInFileUnits) {
  for (const int units : {luMil, luInch}) {
    // A second load must not convert the tolerances again.
    for (int round = 0; round < 2; ++round) {
      const auto load = LoadText(Board("", {.Units = std::string(UnitName(units))}));
      ASSERT_TRUE(load->Ok);
      const TTolerances& tol = load->State->Board.Tolerances;
      // Exact equality works because both sides come from the same conversion of the same
      // constant. It shows that the conversion is done once, not that its factor is right; the
      // last check of this test does that.
      EXPECT_EQ(tol.Epsilon, ConvertUnits(luMm, units, EpsilonMm));
      EXPECT_EQ(tol.Coarse, ConvertUnits(luMm, units, CoarseToleranceMm));
      EXPECT_EQ(tol.Medium, ConvertUnits(luMm, units, MediumToleranceMm));
      EXPECT_EQ(load->State->Board.Settings.DefaultLineWidth().Item("Default"), ConvertUnits(luMm, units, 0.12));
    }
  }
  // A fixed number worked out apart from the code: 0.12 mm divided by 0.0254 mm per mil is about
  // 4.724 mil.
  EXPECT_NEAR(ConvertUnits(luMm, luMil, 0.12), 4.724, 0.001);
}

TEST_F(Reader, DefaultLineWidthKeys) {
  // The values mix a decimal comma, a decimal point, text that is no number and an empty element,
  // and none of them may stop the load. The layer ids leave a gap on purpose, since they are kept
  // as given and not renumbered.
  const auto load = LoadText(Board("", {.LineWidths = "<Silk>0,15</Silk><Assembly>0.1</Assembly>"
                                                      "<CompOutline>abc</CompOutline><Courtyard/>"
                                                      "<BoardOutline>0.2</BoardOutline><Dimension>0.3</Dimension>",
                                        .CopperLayers = {0, 3}}));
  ASSERT_TRUE(load->Ok);
  const TLineWidthDictionary& widths = load->State->Board.Settings.DefaultLineWidth();
  // Silk, Assembly, CompOutline and Courtyard give a top and a bottom entry each, which makes
  // eight. Board Outline and Default bring it to ten, leaving no entry for Dimension.
  EXPECT_EQ(widths.Count(), 10);
  EXPECT_EQ(widths.Item("Top Silk"), 0.15);
  EXPECT_EQ(widths.Item("Bottom Silk"), 0.15);
  EXPECT_EQ(widths.Item("Bottom Assy"), 0.1);
  // A width that can't be read is stored as NaN under its key instead of being dropped. NaN is not
  // equal to itself, so an equality check could not be used here.
  EXPECT_TRUE(std::isnan(widths.Item("Top Outline")));
  EXPECT_TRUE(std::isnan(widths.Item("Bottom Courtyard")));  // an empty element is no number
  EXPECT_EQ(widths.Item("Board Outline"), 0.2);
  // This entry has no element in the file: the reader adds it itself, as 0.12 mm in the file's
  // unit.
  EXPECT_EQ(widths.Item("Default"), 0.12);
  EXPECT_FALSE(widths.ContainsKey("Top Mask"));
  EXPECT_EQ(load->State->Board.CopperLayerIds, (std::vector<int32_t>{0, 3}));
  EXPECT_FALSE(load->State->Board.HasSelection);

  const auto empty = LoadText(Board(""));
  ASSERT_TRUE(empty->Ok);
  // With no width elements, only the Default entry is left.
  EXPECT_EQ(empty->State->Board.Settings.DefaultLineWidth().Count(), 1);
}

TEST_F(Reader, PlatformErrorsAreThrownWithClearMessages) {
  {
    TTempFile file("<?xml version=\"1.0\"?>\n<Source Units=\"mm\">\n  <Board>\n    <Nets></Board>\n</Source>\n");
    TProgramState state;
    TRecordingUi ui;
    try {
      LoadExchangeFile(state.Board, state.Document, state.Progress, file.Path(), ui);
      // FAIL returns from the test instead of throwing, so the handler below can't mistake it for
      // the expected error.
      FAIL() << "no error for malformed XML";
    } catch (const EXmlError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(file.Path()), std::string::npos) << what;
      EXPECT_NE(what.find("line 4, column 13"), std::string::npos) << what;
    }
    // A thrown error is not shown to the user as well; telling them is up to whoever catches it.
    EXPECT_TRUE(ui.Messages.empty());
  }
  const auto widths = [](const std::string& elements) {
    return Board("", {.LineWidths = elements, .CopperLayers = {0}});
  };
  {
    // Kept as a callable because it runs twice: EXPECT_THROW checks the type but swallows the
    // exception, so a second call is needed to read its text.
    const auto text = [&] { LoadText(widths("<Other><Silk>1</Silk></Other>")); };
    EXPECT_THROW(text(), EXmlError);
    try {
      text();
    } catch (const EXmlError& e) {
      EXPECT_NE(std::string(e.what()).find("Element \"Other\""), std::string::npos) << e.what();
    }
  }
  try {
    // Another element stands between the two Silk entries, so the repeat has to be found by its
    // key and not by comparing neighbours.
    LoadText(widths("<Silk>0.1</Silk><Dimension/><Silk>0.2</Silk>"));
    FAIL() << "no error for a duplicate default width";
  } catch (const EDuplicateKey& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  try {
    // The first net is sound, so the error has to point at the second. The path in the message
    // counts from one, hence Net[2], unlike the copper layer messages, which count from zero.
    LoadText(Board("<Net><Name>A</Name></Net><Net><Name>B<b/></Name></Net>"));
    FAIL() << "no error for a Name holding an element";
  } catch (const EXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("Source/Board/Nets/Net[2]/Name"), std::string::npos) << e.what();
  }
  try {
    // The second point, number 1 counting from zero, starts an arc but is the last of the trace.
    // An arc segment takes three points, as the demo board shows, so the points it needs run out.
    // The message has to lead to the place by net name and number.
    LoadText(Board(Net("CLK", Trace(false, TracePoint(0, 0, 1) + TracePoint(1, 1, 1, 0, "Arc=\"Y\"")))));
    FAIL() << "no error for an arc without its end";
  } catch (const EListIndexError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Net CLK"), std::string::npos) << what;
    EXPECT_NE(what.find("#1"), std::string::npos) << what;
  }
}

// pugixml finds processing instructions by name too ("<?Shapes note?>" is named
// "Shapes"): only elements are the board's nodes.
TEST_F(Reader, OnlyElementsAreTakenForTheBoardsNodes) {
  // Each instruction bears the name of the element it stands beside. The one between the two P
  // elements matters most: a search by name alone would take it for a point in the middle of the
  // trace.
  const std::string net =
      "<Net Id=\"1\"><?Name pi?><Name>N</Name><?Traces pi?><Traces><T Selected=\"Y\"><?Points pi?><Points>"
      "<P X=\"0\" Y=\"0\" Width=\"1\" Lay=\"0\"/><?P pi?><P X=\"1\" Y=\"0\" Width=\"1\" Lay=\"0\"/>"
      "</Points></T></Traces></Net>";
  // The same trap for shapes, with an instruction before Points and another between the two
  // points.
  const std::string shape =
      "<Shape Type=\"Line\" Selected=\"Y\" AllLayers=\"N\" Layer=\"Signal/Plane\" LayId=\"0\"><?Points pi?>"
      "<Points><Point X=\"0\" Y=\"0\"/><?Point pi?><Point X=\"1\" Y=\"0\"/></Points></Shape>";
  const std::string header = "<?Settings pi?><Settings><?LineWidth pi?><LineWidth/></Settings>"
                             "<?CopperLayers pi?><CopperLayers><L Id=\"0\"/><L Id=\"1\"/></CopperLayers>";
  struct Case {
    const char* what;
    std::string xml;
    std::string message;  // empty: the board loads
  };
  // In all but the last case the wanted element is missing and only something of the same name
  // stands in its place, so the message must be the one for a missing node. The last case puts
  // such instructions in front of the real elements and has to load as if they were not there.
  const Case cases[] = {
      {"an instruction named Source before another root", "<?Source note?><Other Units=\"mm\"><Board/></Other>",
       "No root element of document."},
      {"a document type named Source", "<!DOCTYPE Source><Other Units=\"mm\"><Board/></Other>",
       "No root element of document."},
      {"an instruction named Board", "<Source Units=\"mm\"><?Board note?><Other/></Source>",
       "No \"Board\" node in \"Source\" node."},
      {"instructions only in Source", "<Source Units=\"mm\"><?Board note?><!-- Board --></Source>",
       "No children of \"Source\" node."},
      {"an instruction named Settings", "<Source Units=\"mm\"><Board><?Settings pi?><Nets/></Board></Source>",
       "No \"Settings\" node in \"Board\" node."},
      {"an instruction named Nets", "<Source Units=\"mm\"><Board>" + header + "<?Nets pi?></Board></Source>",
       "No selected nets traces and/or segments or shapes."},
      {"instructions named like every node before it",
       "<?Source note?><Source Units=\"mm\"><?Board note?><Board>" + header + "<?Nets pi?><Nets>" + net +
           "</Nets><?Shapes note?><Shapes>" + shape + "</Shapes></Board></Source>",
       ""},
  };
  for (const Case& c : cases) {
    const auto load = LoadText(c.xml);
    if (!c.message.empty()) {
      EXPECT_FALSE(load->Ok) << c.what;
      EXPECT_EQ(load->Ui.Messages, std::vector<std::string>{c.message}) << c.what;
      continue;
    }
    ASSERT_TRUE(load->Ok) << c.what << ": " << (load->Ui.Messages.empty() ? "" : load->Ui.Messages[0]);
    EXPECT_EQ(load->State->Board.CopperLayerIds, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(load->State->Board.NetList.Count(), 1);
    EXPECT_EQ(load->State->Board.NetList.GetNet(0)->SegmentsCount(), 1);
    ASSERT_EQ(load->State->Board.ShapeList.Count(), 1);
    // Two points, not three: the instruction between them was passed over.
    EXPECT_EQ(load->State->Board.ShapeList[0]->Points().Count(), 2);
  }
}

TEST_F(Reader, DemoBoardReadsCleanly) {
  TProgramState state;
  TRecordingUi ui;
  // COPPERVENT_EXAMPLES has to be a macro that expands to a string literal, since it is joined to
  // the file name at compile time.
  ASSERT_TRUE(LoadExchangeFile(state.Board, state.Document, state.Progress, COPPERVENT_EXAMPLES "/demo-board.xml", ui));
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_TRUE(state.Board.HasSelection);
  EXPECT_EQ(state.Board.FileUnits, luMm);
  EXPECT_EQ(state.Board.CopperLayerIds, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(state.Board.Settings.DefaultLineWidth().Count(), 10);

  // GND, VCC, SDA, SCL; TEST_PT has no traces and is left out.
  const TNetList& nets = state.Board.NetList;
  // An ASSERT, because the loop below fetches four nets by index and must not run past a shorter
  // list.
  ASSERT_EQ(nets.Count(), 4);
  struct Counts {
    const char* name;
    int traces, selectedTraces, segments, selectedSegments;
  };
  // Selected traces and selected segments are counted apart. GND has a selected trace and still no
  // selected segments, while SCL has three selected segments in a trace that is not selected
  // itself. The columns add up to the totals checked after the loop: 1 trace and 0 + 1 + 0 + 3 = 4
  // segments.
  const Counts expected[] = {{"GND", 2, 1, 7, 0}, {"VCC", 2, 0, 6, 1}, {"SDA", 1, 0, 2, 0}, {"SCL", 1, 0, 4, 3}};
  for (int i = 0; i < 4; ++i) {
    const TNet& net = *nets.GetNet(i);
    EXPECT_EQ(net.Name(), expected[i].name);
    EXPECT_EQ(static_cast<int>(net.Traces().size()), expected[i].traces) << net.Name();
    EXPECT_EQ(net.SelectedTracesCount(), expected[i].selectedTraces) << net.Name();
    EXPECT_EQ(net.SegmentsCount(), expected[i].segments) << net.Name();
    EXPECT_EQ(net.SelectedSegmentsCount(), expected[i].selectedSegments) << net.Name();
  }
  EXPECT_EQ(nets.TotalSelectedTraces(), 1);
  EXPECT_EQ(nets.TotalSelectedSegments(), 4);

  // SCL: an arc on the bottom, then a segment on the inner layer, then one on the bottom.
  const auto& scl = nets.GetNamedNet("SCL")->Traces()[0]->Segments();
  EXPECT_TRUE(scl[1]->Arc());
  EXPECT_EQ(scl[1]->Points().Count(), 3);
  EXPECT_EQ(scl[1]->Side(), smlBottom);
  // A segment on an inner layer has no side, which is a value of its own and not a fallback to top
  // or bottom.
  EXPECT_EQ(scl[2]->Side(), smlNone);
  EXPECT_EQ(scl[3]->Side(), smlBottom);

  // Types are compared by name, so that a mismatch prints readable words. The order counts too:
  // shapes stay as they come in the file, and the indexes used below rely on it.
  std::vector<std::string> kinds;
  for (const auto& shape : state.Board.ShapeList) kinds.push_back(ShapeTypeName(shape->ShapeType()));
  EXPECT_EQ(kinds, (std::vector<std::string>{"FillRect", "Obround", "FillObround", "Line", "Arc", "Rectangle",
                                             "Polyline", "Polygon"}));
  EXPECT_EQ(state.Board.ShapeList[0]->NetName(), "VCC");
  EXPECT_EQ(state.Board.ShapeList[7]->NetName(), "GND");
  EXPECT_EQ(state.Board.ShapeList[7]->CopperLayer(), "Bottom");
}

TEST_F(Reader, ReadingNeverWritesTheFile) {
  const std::string good = ReadBytes(COPPERVENT_EXAMPLES "/demo-board.xml");
  const std::string bad = Board(Net("X", Trace(false, PointWith("") + PointWith(""))));
  // One content loads and the other is refused, so both ways out of the reader are held to the
  // same rule.
  for (const auto& [content, readable] : {std::pair{good, true}, std::pair{bad, false}}) {
    TTempFile file(content);
    // The time is checked as well as the bytes, because writing the same content back would leave
    // the bytes equal.
    const auto before = std::filesystem::last_write_time(file.Path());
    TProgramState state;
    TRecordingUi ui;
    const bool ok = LoadExchangeFile(state.Board, state.Document, state.Progress, file.Path(), ui);
    EXPECT_EQ(ok, readable);
    // The document is closed before the file is looked at, so that a write made on closing would
    // be caught too.
    state.Document.XmlDocument.SetActive(false);
    EXPECT_EQ(ReadBytes(file.Path()), content);
    EXPECT_EQ(std::filesystem::last_write_time(file.Path()), before);
    // Counts the entries in the file's directory. Expecting exactly one relies on TTempFile giving
    // each file a directory of its own.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file.Path()).parent_path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left beside it either
  }
}

}  // namespace
}  // namespace coppervent
