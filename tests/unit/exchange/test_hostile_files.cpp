// Boards made to hurt the reader and the save: non-numbers, huge values, an arc
// cut short, entities, broken and wide encodings, deep nesting, megabyte values.
// Each must end in a clear message or a correct result, and the board file must
// stay as it was unless a run writes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "base/units.h"
#include "run/run_flow.h"
#include "recording_ui.h"
#include "snippets.h"
#include "temp_folder.h"
#include "choosing.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::TTempFolder;
using testing::WriteBytes;

const fs::path Fixtures = fs::path(COPPERVENT_FIXTURES) / "hostile";

const std::string Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// A board a part per line, as the messages name lines and columns, with copper
// layers 0 and 1 and an empty Shapes element.
std::string BoardByLines(const std::string& nets, const std::string& boardAttributes = "",
                         const std::string& declaration = Declaration) {
  return testing::Board(nets, {.Declaration = declaration,
                               .BoardAttributes = boardAttributes,
                               .CopperLayers = {0, 1},
                               .Shapes = "",
                               .Layout = testing::TBoardLayout::Lines});
}

// A net of one selected trace with two straight segments, a point per line.
std::string NetByLines(const std::string& name, const std::string& secondPoint = R"(X="5" Y="0" Width="0.2" Lay="0")") {
  const std::string points = "\n" + testing::TracePoint(0, 0) + "\n" + testing::PointWith(secondPoint) + "\n" +
                             testing::TracePoint(5, 5) + "\n";
  return testing::Net(name, testing::Trace(true, points)) + "\n";
}

struct TLoaded {
  TProgramState state;
  testing::TRecordingUi ui{true};
  bool ok = false;
};

// Loads the board and checks that reading left its bytes alone.
std::unique_ptr<TLoaded> Load(const fs::path& board) {
  const std::string before = ReadBytes(board);
  auto loaded = std::make_unique<TLoaded>();
  loaded->ok = LoadBoard(loaded->state, board.string(), loaded->ui);
  EXPECT_EQ(ReadBytes(board), before) << "reading changed " << board;
  return loaded;
}

// Loads, runs "OK" for every net with the given swell, and returns the saved bytes.
std::string LoadAndWrite(const fs::path& board, double swell, std::unique_ptr<TLoaded>* keep = nullptr) {
  auto loaded = Load(board);
  EXPECT_TRUE(loaded->ok) << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages.front());
  if (!loaded->ok) return {};
  loaded->state.Choices.Swell = swell;
  const TRunResult result = RunMaskJob(testing::Choosing(loaded->state, riSelectedNets), loaded->ui);
  EXPECT_EQ(result.Outcome, TRunOutcome::Done)
      << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages.back());
  if (keep) *keep = std::move(loaded);
  return ReadBytes(board);
}

// The Shape elements the run appended (the host's own carry Selected).
std::vector<pugi::xml_node> WrittenShapes(const pugi::xml_document& document) {
  std::vector<pugi::xml_node> shapes;
  for (const pugi::xml_node shape : document.child("Source").child("Board").child("Shapes").children("Shape"))
    if (!shape.attribute("Selected")) shapes.push_back(shape);
  return shapes;
}

TEST(HostileFiles, NonNumbersInPointsAreRefusedWithTheirMessage) {
  struct TCase {
    const char* point;
    const char* message;
  };
  const TCase cases[] = {
      {R"(X="NaN" Y="0" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "X" attribute value.)"},
      {R"(X="INF" Y="0" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "X" attribute value.)"},
      {R"(X="5" Y="-inf" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "Y" attribute value.)"},
      {R"(X="5" Y="1e309" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "Y" attribute value.)"},
      {R"(X="-1e309" Y="0" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "X" attribute value.)"},
      {R"(X="5" Y="0" Width="Infinity" Lay="0")", R"(Net N: point #1: incorrect "Width" attribute value.)"},
      {R"(X="5" Y="0" Width="nan" Lay="0")", R"(Net N: point #1: incorrect "Width" attribute value.)"},
      {R"(X="5" Y="0" Width="1e309" Lay="0")", R"(Net N: point #1: incorrect "Width" attribute value.)"},
      {R"(X="0x10" Y="0" Width="0.2" Lay="0")", R"(Net N: point #1: incorrect "X" attribute value.)"},
      {R"(X="5" Y="0" Width="0.2" Lay="1e9")", R"(Net N: point #1: incorrect "Lay" attribute value.)"},
      {R"(X="5" Y="0" Width="0.2" Lay="99999999999999999999")",
       R"(Net N: point #1: incorrect "Lay" attribute value.)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.point);
    TTempFolder folder;
    auto loaded = Load(folder.Write(BoardByLines(NetByLines("N", c.point))));
    EXPECT_FALSE(loaded->ok);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0], c.message);
  }
}

TEST(HostileFiles, ArcWithoutItsEndPointIsAClearMessage) {
  TTempFolder folder;
  auto loaded = Load(testing::CopyFixture(Fixtures / "arc-at-end.xml", folder.Path()));
  EXPECT_FALSE(loaded->ok);
  ASSERT_EQ(loaded->ui.Messages.size(), 1u);
  EXPECT_EQ(loaded->ui.Messages[0],
            "Net SIG: point #2 has Arc=\"Y\", which marks the middle point of an arc, but the trace has no "
            "point #3 to end the arc.");
}

TEST(HostileFiles, HugeAndNonFiniteValuesNeverReachTheSavedFile) {
  for (const double swell : {0.0, 0.05, -0.05, 1e308, -1e308}) {
    SCOPED_TRACE(swell);
    TTempFolder folder;
    const fs::path board = testing::CopyFixture(Fixtures / "non-finite-shapes.xml", folder.Path());
    const std::string saved = LoadAndWrite(board, swell);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(saved.c_str()));
    // The host's shapes are all still there, untouched.
    int hostShapes = 0;
    for (const pugi::xml_node shape : document.child("Source").child("Board").child("Shapes").children("Shape"))
      hostShapes += shape.attribute("Selected") ? 1 : 0;
    EXPECT_EQ(hostShapes, 6);
    for (const pugi::xml_node shape : WrittenShapes(document)) {
      std::vector<pugi::xml_attribute> numbers;
      if (pugi::xml_attribute width = shape.attribute("LineWidth")) numbers.push_back(width);
      for (const pugi::xml_node point : shape.child("Points").children()) {
        numbers.push_back(point.attribute("X"));
        numbers.push_back(point.attribute("Y"));
      }
      for (const pugi::xml_attribute& number : numbers) {
        EXPECT_TRUE(std::isfinite(TextToFloat(number.value())))
            << shape.attribute("Type").value() << " " << number.name() << "=\"" << number.value() << "\"";
      }
    }
    if (swell == 0) {
      // Only the small rectangle can be opened with a finite outline.
      EXPECT_FALSE(WrittenShapes(document).empty());
    }
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"non-finite-shapes.xml"});
  }
}

// " A0=\"\" A1=\"\" ..." with count attributes.
std::string ManyAttributes(int count) {
  std::string attributes;
  for (int i = 0; i < count; ++i) attributes += " A" + std::to_string(i) + "=\"\"";
  return attributes;
}

struct TMalformed {
  const char* what;
  std::string xml;
  const char* where;  // the end of the message
};

// Faults of the markup around and in the root: roots, text, attributes,
// references and comments. board has 15 lines.
std::vector<TMalformed> MalformedMarkup(const std::string& board) {
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = board;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  return {
      {"two root elements", board + "<Source Units=\"mm\"/>\n", "line 16, column 1: a second root element \"Source\"."},
      {"text after the root", board + "  junk\n", "line 16, column 3: text outside the root element."},
      {"text before the root", replaced("<Source", "junk\n<Source"),
       "line 2, column 1: text outside the root element."},
      {"duplicate attribute", BoardByLines(NetByLines("N", R"(X="5" Y="0" Width="0.2" Lay="0" X="6")")),
       "line 9, column 40: the attribute \"X\" is given twice."},
      // The fault wins over what the reading makes of the same point.
      {"duplicate attribute on a point that does not read",
       BoardByLines(NetByLines("N", R"(X="five" Y="0" Width="0.2" Lay="0" X="6")")),
       "line 9, column 43: the attribute \"X\" is given twice."},
      {"duplicate among many attributes", BoardByLines(NetByLines("N"), ManyAttributes(20) + " A3=\"x\""),
       "line 3, column 138: the attribute \"A3\" is given twice."},
      {"undefined entity", BoardByLines(NetByLines("A&gnd;B")),
       "line 7, column 20: a reference to the undefined entity \"&gnd;\"."},
      {"undefined entity in a value", BoardByLines(NetByLines("N"), " Note=\"&gnd;\""),
       "line 3, column 14: a reference to the undefined entity \"&gnd;\"."},
      {"bare ampersand", BoardByLines(NetByLines("A & B")),
       "line 7, column 21: a '&' that starts no reference (write \"&amp;\")."},
      {"bad character reference", BoardByLines(NetByLines("A&#xZZ;")),
       "line 7, column 20: a malformed character reference \"&#xZZ;\"."},
      {"'<' in a value", BoardByLines(NetByLines("N"), " Note=\"a<b\""),
       "line 3, column 15: a '<' in the value of the attribute \"Note\"."},
      {"']]>' in text", BoardByLines(NetByLines("A]]>B")), "line 7, column 20: \"]]>\" in text."},
      {"'--' in a comment", BoardByLines(NetByLines("N") + "<!-- a -- b -->\n"),
       "line 12, column 8: \"--\" inside a comment."},
      {"comment ending in '-'", BoardByLines(NetByLines("N") + "<!-- a --->\n"),
       "line 12, column 8: \"--\" inside a comment."},
      {"'--' in a comment after the root", board + "<!-- a -- b -->\n", "line 16, column 8: \"--\" inside a comment."},
  };
}

// Faults of the declarations, of character references to what XML does not
// allow, and of names. board has 15 lines.
std::vector<TMalformed> MalformedDeclarationsAndCharacters(const std::string& board) {
  return {
      {"declaration after the start", board + "<?xml version=\"1.0\"?>\n",
       "line 16, column 1: an XML declaration after the start of the file."},
      {"blank line before the declaration", "\n" + board,
       "line 2, column 1: an XML declaration after the start of the file."},
      {"document type after the root", board + "<!DOCTYPE Source>\n",
       "line 16, column 11: a document type declaration after the root element or a second one."},
      {"reference to a control character", BoardByLines(NetByLines("A&#1;B")),
       "line 7, column 20: a reference \"&#1;\" to a character that XML does not allow."},
      {"reference to U+FFFE", BoardByLines(NetByLines("A&#xFFFE;")),
       "line 7, column 20: a reference \"&#xFFFE;\" to a character that XML does not allow."},
      {"reference beyond Unicode", BoardByLines(NetByLines("A&#x110000;")),
       "line 7, column 20: a reference \"&#x110000;\" to a character that XML does not allow."},
      {"declaration without a version", BoardByLines(NetByLines("N"), "", R"(<?xml encoding="UTF-8"?>)"),
       "line 1, column 7: an XML declaration that does not start with \"version\"."},
      {"declaration of another version", BoardByLines(NetByLines("N"), "", R"(<?xml version="2.0"?>)"),
       "line 1, column 7: an XML declaration whose version is \"2.0\"."},
      {"declaration out of order",
       BoardByLines(NetByLines("N"), "", R"(<?xml version="1.0" standalone="yes" encoding="UTF-8"?>)"),
       "line 1, column 38: \"encoding\" in the XML declaration (only version, encoding and standalone, in that "
       "order, once each)."},
      {"declaration with a bad standalone", BoardByLines(NetByLines("N"), "", R"(<?xml version="1.0" standalone="maybe"?>)"),
       "line 1, column 21: an XML declaration whose standalone is \"maybe\"."},
      {"element name starting with a combining mark", BoardByLines(NetByLines("N") + "<\xCC\x80/>\n"),
       "line 12, column 2: the name \"\xCC\x80\" holds a character that XML does not allow in names."},
      {"multiplication sign inside an element name", BoardByLines(NetByLines("N") + "<a\xC3\x97" "b/>\n"),
       "line 12, column 3: the name \"a\xC3\x97" "b\" holds a character that XML does not allow in names."},
  };
}

// pugixml lets these pass; kept, the save would write them back as they are.
TEST(HostileFiles, MalformedXmlIsRefusedWithWhatAndWhere) {
  const std::string board = BoardByLines(NetByLines("N"));  // 15 lines
  std::vector<TMalformed> cases = MalformedMarkup(board);
  for (TMalformed& c : MalformedDeclarationsAndCharacters(board)) cases.push_back(std::move(c));
  for (const TMalformed& c : cases) {
    SCOPED_TRACE(c.what);
    TTempFolder folder;
    const fs::path path = folder.Write(c.xml);
    auto loaded = Load(path);
    EXPECT_FALSE(loaded->ok);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0],
              "The file \"" + path.string() + "\" is not well-formed XML: " + std::string(c.where));
  }
}

// What looks close to the faults above but is well-formed reads as before.
TEST(HostileFiles, WellFormedLookalikesLoad) {
  const std::string doctype = R"(<!DOCTYPE Source [<!-- no <!ENTITY here --> <!ATTLIST Net Id CDATA "">]>)";
  struct TCase {
    const char* what;
    std::string xml;
    std::string name;
  };
  const TCase cases[] = {
      {"references", BoardByLines(NetByLines("&lt;A&amp;B&gt; &#67;&#x44; &quot;&apos;")), "<A&B> CD \"'"},
      {"']]>' written as ']]&gt;', and in CDATA", BoardByLines(NetByLines("A]]&gt;<![CDATA[<&]]>")), "A]]><&"},
      {"'>' and ']]>' in a value, '-' in comments",
       BoardByLines(NetByLines("N") + "<!-- a - b -->\n", " Note=\"a]]>b\" Other='x\"y'"), "N"},
      {"a document type without entities", BoardByLines(NetByLines("N"), "", Declaration + "\n" + doctype), "N"},
      {"many attributes", BoardByLines(NetByLines("N"), ManyAttributes(40)), "N"},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + BoardByLines(NetByLines("N")), "N"},
      {"references to the first and last characters allowed", BoardByLines(NetByLines("N"), " Note=\"&#9;&#x10FFFF;\""),
       "N"},
      {"'&#0;' where it is no reference",
       BoardByLines(NetByLines("N<![CDATA[&#0;]]>") + "<!-- &#0; --><?pi &#0;?>\n", "", Declaration + "<!-- &#0; -->"),
       "N&#0;"},
      {"names with letters beyond ASCII", BoardByLines(NetByLines("N"), " B\xC3\xA9\xC2\xB7" "x=\"1\" \xE6\x97\xA5=\"2\""), "N"},
      {"comments and instructions around the root",
       BoardByLines(NetByLines("N"), "", Declaration + "<!-- c --><?pi x?>") + "<!-- c --><?pi x?>\n", "N"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTempFolder folder;
    auto loaded = Load(folder.Write(c.xml));
    EXPECT_TRUE(loaded->ok) << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages[0]);
    ASSERT_EQ(loaded->state.Board.NetList.Count(), 1);
    EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), c.name);
  }
}

// An entity would show as "&gnd;" where the host shows "GND": such files are
// refused whole, and external entities are never fetched.
TEST(HostileFiles, EntityDeclarationsAreRefusedAndNeverFetched) {
  for (const char* fixture : {"billion-laughs.xml", "external-entity.xml"}) {
    SCOPED_TRACE(fixture);
    TTempFolder folder;
    const fs::path board = testing::CopyFixture(Fixtures / fixture, folder.Path());
    auto loaded = Load(board);
    EXPECT_FALSE(loaded->ok);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0], "The file \"" + board.string() +
                                          "\" cannot be read: line 3, column 3: entity declarations are not supported.");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{fixture});
  }
}

// References that pugixml would decode into what XML forbids ("&#0;" even cuts
// the value short), a declaration with a part of its own, a name with a
// character names may not hold: refused where they stand.
TEST(HostileFiles, WhatXmlForbidsInReferencesNamesAndTheDeclarationIsRefused) {
  struct TCase {
    const char* fixture;
    const char* where;
  };
  const TCase cases[] = {
      {"nul-reference.xml", "line 9, column 18: a reference \"&#0;\" to a character that XML does not allow."},
      {"surrogate-reference.xml", "line 8, column 25: a reference \"&#xD800;\" to a character that XML does not allow."},
      {"beyond-unicode-reference.xml",
       "line 9, column 18: a reference \"&#4294967361;\" to a character that XML does not allow."},
      {"declaration-junk.xml",
       "line 1, column 38: \"junk\" in the XML declaration (only version, encoding and standalone, in that order, "
       "once each)."},
      {"bad-name-character.xml",
       "line 8, column 23: the name \"Note\xC2\xA0Text\" holds a character that XML does not allow in names."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    TTempFolder folder;
    const fs::path board = testing::CopyFixture(Fixtures / c.fixture, folder.Path());
    auto loaded = Load(board);
    EXPECT_FALSE(loaded->ok);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0], "The file \"" + board.string() + "\" is not well-formed XML: " + c.where);
  }
}

TEST(HostileFiles, InvalidUtf8InANetNameIsKeptByteForByte) {
  TTempFolder folder;
  std::unique_ptr<TLoaded> loaded;
  const std::string saved =
      LoadAndWrite(testing::CopyFixture(Fixtures / "invalid-utf8-name.xml", folder.Path()), 0.1, &loaded);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->state.Board.NetList.Count(), 1);
  EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), "A\x80" "B\xc3(C\xff");
  EXPECT_NE(saved.find("<Name>A\x80" "B\xc3(C\xff</Name>"), std::string::npos);
}

// UTF-8 text with characters of the Basic Multilingual Plane only, as UTF-16 with a BOM.
std::string ToUtf16(const std::string& utf8, bool littleEndian) {
  std::u16string units;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char16_t cp = c;
    int extra = 0;
    if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    for (int k = 1; k <= extra; ++k) cp = static_cast<char16_t>(cp << 6 | (utf8[i + k] & 0x3F));
    units.push_back(cp);
    i += 1 + extra;
  }
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : units) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    bytes += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
  }
  return bytes;
}

std::string FromUtf16(const std::string& bytes, bool littleEndian) {
  std::string utf8;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned char a = static_cast<unsigned char>(bytes[i]);
    const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
    const unsigned u = littleEndian ? (b << 8 | a) : (a << 8 | b);
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | u >> 6);
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | u >> 12);
      utf8 += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}

TEST(HostileFiles, Utf16BoardsAreReadAndSavedAsUtf16) {
  const std::string name = "\xCE\xA9-\xE2\x82\xAC";  // "Ω-€"
  const std::string text = BoardByLines(NetByLines(name), "", R"(<?xml version="1.0" encoding="UTF-16"?>)");
  for (const bool littleEndian : {true, false}) {
    SCOPED_TRACE(littleEndian ? "little endian" : "big endian");
    TTempFolder folder;
    const fs::path board = folder.Write(ToUtf16(text, littleEndian));
    std::unique_ptr<TLoaded> loaded;
    const std::string saved = LoadAndWrite(board, 0.1, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->state.Board.NetList.Count(), 1);
    EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), name);

    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved.substr(0, 2), littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    EXPECT_EQ(saved.size() % 2, 0u);
    EXPECT_EQ(saved.find("<Source"), std::string::npos) << "saved as UTF-8 under a UTF-16 declaration";
    const std::string decoded = FromUtf16(saved, littleEndian);
    EXPECT_NE(decoded.find(R"(encoding="UTF-16")"), std::string::npos);
    EXPECT_NE(decoded.find("<Name>" + name + "</Name>"), std::string::npos);
    EXPECT_NE(decoded.find(R"(Layer="Top Mask")"), std::string::npos);

    // And the host can read it again: the saved file loads like the original.
    auto reloaded = Load(board);
    EXPECT_TRUE(reloaded->ok);
  }
}

// In UTF-16 the bytes of '&', '<' and ']' turn up inside other characters: the
// checks read characters, not bytes, and count columns in characters (as in
// Latin-1, which pugixml turns into UTF-8 before parsing).
TEST(HostileFiles, Utf16AndLatin1FilesAreCheckedByCharacter) {
  {
    TTempFolder folder;
    const fs::path path = folder.Write(
        BoardByLines(NetByLines("Caf\xE9\xE9&gnd;"), "", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"));
    auto loaded = Load(path);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0], "The file \"" + path.string() +
                                          "\" is not well-formed XML: line 7, column 24: a reference to the "
                                          "undefined entity \"&gnd;\".");
  }
  // U+2600, U+3C26 (bytes 26 3C in little endian), U+5D5D; "&amp;" makes the checks look at the text.
  const std::string lookalikes = "\xE2\x98\x80\xE3\xB0\xA6&amp;\xE5\xB5\x9D";
  const std::string declaration = R"(<?xml version="1.0" encoding="UTF-16"?>)";
  for (const bool littleEndian : {true, false}) {
    SCOPED_TRACE(littleEndian ? "little endian" : "big endian");
    {
      TTempFolder folder;
      auto loaded = Load(folder.Write(
          ToUtf16(BoardByLines(NetByLines(lookalikes), " Note=\"&lt;\xE2\x98\x80\"", declaration), littleEndian)));
      ASSERT_TRUE(loaded->ok) << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages[0]);
      EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), "\xE2\x98\x80\xE3\xB0\xA6&\xE5\xB5\x9D");
    }
    const std::pair<const char*, const char*> faults[] = {
        {"&gnd;", "a reference to the undefined entity \"&gnd;\"."},
        {"&#0;", "a reference \"&#0;\" to a character that XML does not allow."}};
    for (const auto& [reference, what] : faults) {
      TTempFolder folder;
      const fs::path path = folder.Write(
          ToUtf16(BoardByLines(NetByLines("\xE2\x98\x80" + std::string(reference)), "", declaration), littleEndian));
      auto loaded = Load(path);
      EXPECT_FALSE(loaded->ok);
      ASSERT_EQ(loaded->ui.Messages.size(), 1u);
      EXPECT_EQ(loaded->ui.Messages[0],
                "The file \"" + path.string() + "\" is not well-formed XML: line 7, column 20: " + what);
    }
  }
}

// A surrogate pair is one character, and so is a lone surrogate, which pugixml
// drops but an editor shows as one mark; the byte order mark is none. Where a
// fault lies after them on its line, pugixml's errors and the faults the reader
// finds itself name the column a user counts to.
TEST(HostileFiles, ColumnsInUtf16CountWhatAUserSees) {
  // Surrogates written as three bytes each, which ToUtf16 turns into one unit each.
  const std::string loneHigh = "\xED\xA0\x80";          // U+D800 alone
  const std::string loneLow = "\xED\xB0\x80";           // U+DC00 alone
  const std::string pair = "\xED\xA0\xBD\xED\xB8\x80";  // U+1F600
  const std::string badValue = " Bad=1";                // pugixml stops at the '1'
  const std::string twice = " Note=\"x\"";
  // <Board Note="?" Bad=1> and <Board Note="?" Note="x"> on line 3
  const std::string parseError = "line 3, column 21: Error parsing element attribute.";
  const std::string duplicate = "line 3, column 17: the attribute \"Note\" is given twice.";
  struct TCase {
    const char* what;
    std::string xml;
    std::string where;
  };
  const auto note = [](const std::string& value, const std::string& after) {
    return BoardByLines(NetByLines("N"), " Note=\"" + value + "\"" + after,
                        R"(<?xml version="1.0" encoding="UTF-16"?>)");
  };
  const TCase cases[] = {
      {"a lone high surrogate before a parse error", note(loneHigh, badValue), parseError},
      {"a lone low surrogate before a parse error", note(loneLow, badValue), parseError},
      {"a pair before a parse error", note(pair, badValue), parseError},
      {"a lone high surrogate before a fault", note(loneHigh, twice), duplicate},
      {"a lone low surrogate before a fault", note(loneLow, twice), duplicate},
      {"a pair before a fault", note(pair, twice), duplicate},
      {"a parse error on the line of the byte order mark", "<Source Units=mm/>",
       "line 1, column 15: Error parsing element attribute."},
  };
  for (const bool littleEndian : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (littleEndian ? ", little endian" : ", big endian"));
      TTempFolder folder;
      const fs::path path = folder.Write(ToUtf16(c.xml, littleEndian));
      auto loaded = Load(path);
      EXPECT_FALSE(loaded->ok);
      ASSERT_EQ(loaded->ui.Messages.size(), 1u);
      EXPECT_EQ(loaded->ui.Messages[0], "The file \"" + path.string() + "\" is not well-formed XML: " + c.where);
    }
  }
}

// A file in another 8-bit encoding is parsed byte for byte; the names the window
// shows are decoded from that encoding, or the file is refused, never shown wrong.
TEST(HostileFiles, NamesAreDecodedFromTheDeclaredEncoding) {
  const auto declaration = [](const std::string& encoding) {
    return R"(<?xml version="1.0" encoding=")" + encoding + R"("?>)";
  };
  struct TCase {
    const char* encoding;
    std::string name;     // as written in the file
    std::string message;  // empty: loads with the name below
    std::string shown;
  };
  const TCase cases[] = {
      {"windows-1252", "Caf\xE9 \x80&amp;&#8364;", "", "Caf\xC3\xA9 \xE2\x82\xAC&\xE2\x82\xAC"},
      {"ISO-8859-15", "\xA4<![CDATA[\xE9]]>", "", "\xE2\x82\xAC\xC3\xA9"},
      {"ISO-8859-1", "Caf\xE9", "", "Caf\xC3\xA9"},
      {"utf-8", "Caf\xC3\xA9", "", "Caf\xC3\xA9"},
      {"windows-1252", "A\x81", "Net #1: the name is not \"windows-1252\" text.", ""},
      {"x-no-such-encoding", "N", "declares the encoding \"x-no-such-encoding\", which cannot be read.", ""},
      {"UTF-16", "N", "declares the encoding \"UTF-16\", which cannot be read.", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    TTempFolder folder;
    const fs::path path = folder.Write(BoardByLines(NetByLines(c.name), "", declaration(c.encoding)));
    auto loaded = Load(path);
    if (!c.message.empty()) {
      EXPECT_FALSE(loaded->ok);
      ASSERT_EQ(loaded->ui.Messages.size(), 1u);
      EXPECT_NE(loaded->ui.Messages[0].find(c.message), std::string::npos) << loaded->ui.Messages[0];
      continue;
    }
    ASSERT_TRUE(loaded->ok) << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages[0]);
    EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), c.shown);
  }
}

TEST(HostileFiles, DeepNestingLoadsAndSavesWithoutBlowingUp) {
  constexpr int Depth = 100000;
  std::string deep;
  deep.reserve(Depth * 15);
  for (int i = 0; i < Depth; ++i) deep += "<Deep>";
  for (int i = 0; i < Depth; ++i) deep += "</Deep>";

  // Deep inside an element the reader does not know: read, written, saved whole.
  TTempFolder folder;
  const std::string text = BoardByLines(NetByLines("N") + "<Net Id=\"2\"><Name>X</Name>" + deep + "</Net>\n");
  const fs::path board = folder.Write(text);
  const std::string saved = LoadAndWrite(board, 0.1);
  // Indentation grows with depth; the save must not grow with its square.
  EXPECT_LT(saved.size(), text.size() * 4);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(saved.c_str()));
  int depth = 0;
  pugi::xml_node net = document.child("Source").child("Board").child("Nets").find_child_by_attribute("Id", "2");
  for (pugi::xml_node n = net.child("Deep"); n; n = n.child("Deep")) ++depth;
  EXPECT_EQ(depth, Depth);
  EXPECT_FALSE(WrittenShapes(document).empty());

  // Deep inside a value the reader needs as text: a clear message.
  TTempFolder other;
  auto loaded = Load(other.Write(BoardByLines(NetByLines("<B>" + deep + "</B>"))));
  EXPECT_FALSE(loaded->ok);
  ASSERT_EQ(loaded->ui.Messages.size(), 1u);
  EXPECT_NE(loaded->ui.Messages[0].find("Name"), std::string::npos) << loaded->ui.Messages[0].substr(0, 200);
}

TEST(HostileFiles, MegabyteValues) {
  const std::string megabyte(1 << 20, 'n');
  {
    // A megabyte net name and a megabyte attribute of the host: kept whole.
    TTempFolder folder;
    std::unique_ptr<TLoaded> loaded;
    const std::string saved =
        LoadAndWrite(folder.Write(BoardByLines(NetByLines(megabyte), " Note=\"" + megabyte + "\"")), 0.1, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->state.Board.NetList.GetNet(0)->Name(), megabyte);
    EXPECT_NE(saved.find("<Name>" + megabyte + "</Name>"), std::string::npos);
    EXPECT_NE(saved.find("Note=\"" + megabyte + "\""), std::string::npos);
  }
  {
    // A coordinate of a million digits is too large to be a number.
    TTempFolder folder;
    const std::string digits(1 << 20, '7');
    auto loaded = Load(folder.Write(BoardByLines(NetByLines("N", "X=\"" + digits + R"(" Y="0" Width="0.2" Lay="0")"))));
    EXPECT_FALSE(loaded->ok);
    ASSERT_EQ(loaded->ui.Messages.size(), 1u);
    EXPECT_EQ(loaded->ui.Messages[0], R"(Net N: point #1: incorrect "X" attribute value.)");
  }
  {
    // A million zeros before the digit: a tiny, valid number; the segment is read.
    TTempFolder folder;
    const std::string tiny = "0." + std::string(1 << 20, '0') + "5";
    auto loaded = Load(folder.Write(BoardByLines(NetByLines("N", "X=\"" + tiny + R"(" Y="0" Width="0.2" Lay="0")"))));
    EXPECT_TRUE(loaded->ok) << (loaded->ui.Messages.empty() ? "" : loaded->ui.Messages[0]);
  }
}

}  // namespace
}  // namespace coppervent
