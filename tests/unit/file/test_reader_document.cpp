// The exchange document: reading only regular files, keeping the bytes read,
// and the spliced save: the file as it was, byte for byte, with the new
// elements in one place, laid out and encoded as the file is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <span>
#include <sstream>
#include <vector>

#include "base/errors.h"
#include "base/texts.h"
#include "board_builder.h"
#include "file/board_file.h"
#include "file/save/splice.h"
#include "file/xml_document.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TTempFile;

TEST(XmlDocument, DropAndParseAgainKeepsTheFileName) {
  TTempFile file("<Source Units=\"mm\"><Board/></Source>");
  TXmlDocument doc;
  EXPECT_FALSE(doc.Active());
  doc.LoadFromFile(file.Path());
  EXPECT_TRUE(doc.Active());
  EXPECT_EQ(doc.Bytes(), "<Source Units=\"mm\"><Board/></Source>");
  doc.Document().child("Source").append_child("Added");  // gone after a fresh parse
  doc.SetActive(false);
  EXPECT_FALSE(doc.Active());
  EXPECT_TRUE(doc.Bytes().empty());
  EXPECT_EQ(doc.FileName(), file.Path());
  EXPECT_FALSE(doc.Document().child("Source"));
  doc.SetActive(true);
  EXPECT_TRUE(doc.Document().child("Source").child("Board"));
  EXPECT_FALSE(doc.Document().child("Source").child("Added"));
}

TEST(XmlDocument, UnreadableAndMalformedFilesRaise) {
  TXmlDocument doc;
  EXPECT_THROW(doc.LoadFromFile("/nonexistent-coppervent/board.xml"), EXmlError);
  TTempFile empty("");
  EXPECT_THROW(doc.LoadFromFile(empty.Path()), EXmlError);
  TTempFile file("<Source>\n<Board a=1/>\n</Source>");
  try {
    doc.LoadFromFile(file.Path());
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(doc.Active());

  // Positions count characters of the file's own encoding, here UTF-16 with a non-ASCII name.
  const std::string text = "\n<Source>\n  <B\xE9 a=1/>\n</Source>";
  std::string utf16 = "\xFF\xFE";
  for (const char c : text) utf16 += std::string{c, '\0'};
  TTempFile wide(utf16);
  try {
    doc.LoadFromFile(wide.Path());
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3, column 9"), std::string::npos) << e.what();
  }
}

// A FIFO would block the open for ever and /dev/zero would never end: what is
// not a regular file is refused before it is read, saying what it is.
TEST(XmlDocument, RefusesWhatIsNotARegularFileSayingWhatItIs) {
  TTempFile folder("");
  const fs::path dir = fs::path(folder.Path()).parent_path();
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  const fs::path socketPath = dir / "socket";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    fs::path path;
    std::string said;
  } const cases[] = {
      {dir, "is a directory, not a regular file."},
      {fifo, "is a named pipe (FIFO), not a regular file."},
      {"/dev/zero", "is a character device, not a regular file."},
      {socketPath, "cannot be opened"},  // a socket cannot even be opened
      {dir / "loop-a", "cannot be opened: Too many levels of symbolic links."},
  };
  for (const Case& c : cases) {
    TProgramState state;
    testing::TRecordingUi ui;
    EXPECT_FALSE(LoadBoard(state, c.path.string(), ui)) << c.path;
    ASSERT_EQ(ui.Messages.size(), 1u) << c.path;
    EXPECT_EQ(ui.Messages[0].rfind("File \"" + c.path.string() + "\"", 0), 0u) << ui.Messages[0];
    EXPECT_NE(ui.Messages[0].find(c.said), std::string::npos) << ui.Messages[0];
  }
  ::close(sock);
}

// A board of a few pages, so that a truncation takes whole pages from under the mapping.
std::string PagesOfBoard() {
  std::string nets;
  for (int i = 0; i < 1000; ++i) nets += "<Net><Name>N" + std::to_string(i) + "</Name></Net>\n";
  return "<Source Units=\"mm\"><Board><Nets>\n" + nets + "</Nets></Board></Source>\n";
}

// Another program cutting the file short while it is read takes the pages of
// the read-only mapping away: reading them is a clear message, never SIGBUS.
// Cut inside the last page, the mapping reads as zeros past the new end without
// a fault, and that is refused the same.
TEST(XmlDocument, AFileCutShortWhileItIsReadIsAMessageNotACrash) {
  const std::string board = PagesOfBoard();
  ASSERT_GT(board.size(), 3 * size_t(::sysconf(_SC_PAGESIZE)));
  for (const size_t cut : {size_t{10}, board.size() - 30}) {
    SCOPED_TRACE(cut);
    TTempFile file(board);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    ASSERT_EQ(::truncate(file.Path().c_str(), static_cast<off_t>(cut)), 0);

    const std::string_view bytes = doc.Bytes();
    EXPECT_EQ(bytes.substr(0, 7), "<Source");
    EXPECT_EQ(bytes.back(), '\0');  // zeros where the file was cut
    doc.FindFault();                // the whole walk over what is left
    try {
      doc.RefuseIfChangedWhileRead();
      FAIL();
    } catch (const EXmlError& e) {
      EXPECT_EQ(std::string(e.what()), texts::Format(texts::FileChangedWhileRead, {file.Path()}));
    }
  }
}

// Only our own mappings are guarded: a fault in any other is what it always was.
TEST(XmlDocumentDeathTest, OtherBusErrorsStillEndTheProcess) {
  TTempFile guarded(PagesOfBoard());
  TXmlDocument doc;
  doc.LoadFromFile(guarded.Path());  // the handler is in place
  TTempFile other(PagesOfBoard());
  EXPECT_DEATH(
      {
        const int fd = ::open(other.Path().c_str(), O_RDONLY);
        const auto* data = static_cast<const volatile char*>(::mmap(nullptr, 16384, PROT_READ, MAP_SHARED, fd, 0));
        if (::truncate(other.Path().c_str(), 0) == 0) std::printf("%c", data[8192]);
      },
      "");
}

// That element as the save lays it out, one level (unit) per nesting.
std::string ShapeLines(const std::string& indent, const std::string& unit, const std::string& eol) {
  const std::string inner = indent + unit;
  return indent + "<Shape Type=\"Line\" LineWidth=\"0.3\" Layer=\"Top Mask\">" + eol + inner + "<Points>" + eol +
         inner + unit + "<Point X=\"0\" Y=\"0\" />" + eol + inner + unit + "<Point X=\"1\" Y=\"0\" />" + eol + inner +
         "</Points>" + eol + indent + "</Shape>" + eol;
}

// The element the writers make for one straight segment, 0.2 wide, with a swell of 0.05.
const std::string RawShape = testing::MaskShape("Line", "0.3", testing::Point(0, 0) + testing::Point(1, 0));

const TNewShapes& OneShape() {
  static const TNewShapes shapes = [] {
    TNewShapes added;
    added.Append(RawShape);
    return added;
  }();
  return shapes;
}

enum TEncoding { eUtf8, eLatin1, eUtf16Le, eUtf16Be, eUtf32Le };

// Each byte of text as one character (text is ASCII or Latin-1); '\x01' stands
// for a lone UTF-16 surrogate.
std::string Encoded(const std::string& text, TEncoding encoding) {
  if (encoding == eUtf8 || encoding == eLatin1) return text;
  const size_t width = encoding == eUtf32Le ? 4 : 2;
  std::string out;
  const auto put = [&](unsigned c) {
    for (size_t i = 0; i < width; ++i) {
      const size_t shift = encoding == eUtf16Be ? 8 * (width - 1 - i) : 8 * i;
      out += static_cast<char>((c >> shift) & 0xFF);
    }
  };
  put(0xFEFF);
  for (const char c : text) put(c == '\x01' ? 0xD800 : static_cast<unsigned char>(c));
  return out;
}

struct TSpliceCase {
  const char* name;
  std::string input;
  std::string expected;  // input with the new element
  TEncoding encoding = eUtf8;
};

const TSpliceCase SpliceCases[] = {
    {"references, comments, PIs and a DOCTYPE stay as they are",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE Source>\n<!-- before -->\n<Source Units=\"mm\">\n  <Board>\n"
     "    <Name>&co; &amp; &#x41; &#65;</Name><X/><Y a='1'  b=\"2\" />\n    <?host note?>\n    <Shapes>\n"
     "      <Shape Type=\"Host\"/>\n    </Shapes>\n  </Board>\n</Source>\n<!-- after -->\n",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE Source>\n<!-- before -->\n<Source Units=\"mm\">\n  <Board>\n"
     "    <Name>&co; &amp; &#x41; &#65;</Name><X/><Y a='1'  b=\"2\" />\n    <?host note?>\n    <Shapes>\n"
     "      <Shape Type=\"Host\"/>\n" + ShapeLines("      ", "  ", "\n") + "    </Shapes>\n  </Board>\n</Source>\n"
     "<!-- after -->\n"},
    {"an indented <Shapes/> is opened in place",
     "<Source>\n  <Board>\n    <Nets/>\n    <Shapes/>\n  </Board>\n</Source>",
     "<Source>\n  <Board>\n    <Nets/>\n    <Shapes>\n" + ShapeLines("      ", "  ", "\n") +
         "    </Shapes>\n  </Board>\n</Source>"},
    {"a <Shapes /> on one line is opened in place", "<Source><Board><Nets/><Shapes a=\"/>\" /></Board></Source>",
     "<Source><Board><Nets/><Shapes a=\"/>\" >" + RawShape + "</Shapes></Board></Source>"},
    {"no Shapes: one of their own at the end of Board",
     "<Source>\n  <Board>\n    <Nets/>\n  </Board>\n</Source>\n",
     "<Source>\n  <Board>\n    <Nets/>\n    <Shapes>\n" + ShapeLines("      ", "  ", "\n") +
         "    </Shapes>\n  </Board>\n</Source>\n"},
    {"CRLF and tabs", "<Source>\r\n\t<Board>\r\n\t\t<Shapes>\r\n\t\t\t<Shape/>\r\n\t\t</Shapes>\r\n\t</Board>\r\n</Source>",
     "<Source>\r\n\t<Board>\r\n\t\t<Shapes>\r\n\t\t\t<Shape/>\r\n" + ShapeLines("\t\t\t", "\t", "\r\n") +
         "\t\t</Shapes>\r\n\t</Board>\r\n</Source>"},
    {"whitespace-only text under xml:space",
     "<Source><Board xml:space=\"preserve\"><Silk> </Silk><Shapes> </Shapes></Board></Source>",
     "<Source><Board xml:space=\"preserve\"><Silk> </Silk><Shapes> " + RawShape + "</Shapes></Board></Source>"},
    {"the closing tag right after the last shape",
     "<Source>\n <Board>\n  <Shapes>\n   <Shape/></Shapes   >\n </Board>\n</Source>",
     "<Source>\n <Board>\n  <Shapes>\n   <Shape/>\n" + ShapeLines("   ", " ", "\n").substr(0, ShapeLines("   ", " ", "\n").size() - 1) +
         "</Shapes   >\n </Board>\n</Source>"},
    {"processing instructions named like the elements are not them",
     "<?Source note?>\n<Source>\n<Board>\n<?Shapes note?>\n<Nets/>\n</Board>\n</Source>\n",
     "<?Source note?>\n<Source>\n<Board>\n<?Shapes note?>\n<Nets/>\n<Shapes>\n" + ShapeLines("  ", "  ", "\n") +
         "</Shapes>\n</Board>\n</Source>\n"},
    {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Source>\n  <Board N=\"\xE9\">\n    <Shapes>\n    </Shapes>\n  </Board>\n</Source>\n",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Source>\n  <Board N=\"\xE9\">\n    <Shapes>\n" +
         ShapeLines("      ", "  ", "\n") + "    </Shapes>\n  </Board>\n</Source>\n",
     eLatin1},
    {"UTF-16 LE, with a lone surrogate in a name",
     "<Source>\n  <Board>\n    <Net N=\"\xE9\x01\"/>\n    <Shapes>\n    </Shapes>\n  </Board>\n</Source>\n",
     "<Source>\n  <Board>\n    <Net N=\"\xE9\x01\"/>\n    <Shapes>\n" + ShapeLines("      ", "  ", "\n") +
         "    </Shapes>\n  </Board>\n</Source>\n",
     eUtf16Le},
    {"UTF-16 BE", "<Source>\n  <Board>\n    <Shapes/>\n  </Board>\n</Source>",
     "<Source>\n  <Board>\n    <Shapes>\n" + ShapeLines("      ", "  ", "\n") + "    </Shapes>\n  </Board>\n</Source>",
     eUtf16Be},
    {"UTF-32 LE", "<Source><Board><Nets/></Board></Source>",
     "<Source><Board><Nets/><Shapes>" + RawShape + "</Shapes></Board></Source>", eUtf32Le},
};

TEST(SplicedSave, KeepsEveryByteAndAddsTheWritersElementsInOnePlace) {
  for (const TSpliceCase& c : SpliceCases) {
    SCOPED_TRACE(c.name);
    const std::string input = Encoded(c.input, c.encoding);
    TTempFile file(input);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    EXPECT_EQ(doc.Bytes(), input);
    doc.SetActive(false);  // as the window does: the save needs no tree
    ASSERT_TRUE(doc.SaveToFile(file.Path(), OneShape()));
    const std::string saved = ReadBytes(file.Path());
    EXPECT_EQ(saved, Encoded(c.expected, c.encoding));

    // The host reads the new element as the writers made it.
    pugi::xml_document back;
    ASSERT_TRUE(back.load_buffer(saved.data(), saved.size(), pugi::parse_default | pugi::parse_pi));
    std::ostringstream last;
    back.select_node("/Source/Board/Shapes/Shape[last()]").node().print(last, "", pugi::format_raw);
    EXPECT_EQ(last.str(), RawShape);
  }
}

// The last Shape element of the loaded document, and what removing it leaves out.
std::vector<TByteSpan> LastShapeSpan(const TXmlDocument& doc) {
  const pugi::xml_node shape = doc.Document().select_node("/Source/Board/Shapes/Shape[last()]").node();
  const TXmlElement element(shape.internal_object());
  return doc.RemovalSpans(std::span<const TXmlElement>(&element, 1));
}

// An element spliced in and removed again leaves the file as it was, the
// lines around it too; removed and added again in one save, as it was with it.
TEST(SplicedSave, RemovingASplicedElementGivesTheFileBefore) {
  for (const TSpliceCase& c : SpliceCases) {
    if (c.input.find("</Shapes") == std::string::npos) continue;  // Shapes opened or made by the splice
    SCOPED_TRACE(c.name);
    const std::string expected = Encoded(c.expected, c.encoding);
    TTempFile file(expected);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    const std::vector<TByteSpan> spans = LastShapeSpan(doc);
    ASSERT_FALSE(spans[0].Empty());
    doc.SetActive(false);
    const std::string copy = file.Path() + ".copy";
    ASSERT_TRUE(doc.SaveToFile(copy, TNewShapes(), spans));
    EXPECT_EQ(ReadBytes(copy), Encoded(c.input, c.encoding));
    ASSERT_TRUE(doc.SaveToFile(copy, OneShape(), spans));
    EXPECT_EQ(ReadBytes(copy), expected);
    fs::remove(copy);
  }
}

// Elements the splice did not lay out: their end is found past comments and
// CDATA, and what follows on their line keeps its place.
TEST(SplicedSave, RemovingAnyElementKeepsTheLinesAroundIt) {
  struct Case {
    const char* name;
    std::string input;
    int shape;  // which child of Shapes goes
    std::string expected;
  } const cases[] = {
      {"markup inside", "<Source><Board>\n<Shapes>\n  <Shape a=\"/>\"><!-- </Shape> --><![CDATA[</Shape>]]><P/></Shape>\n"
       "  <Shape/>\n</Shapes>\n</Board></Source>", 0, "<Source><Board>\n<Shapes>\n  <Shape/>\n</Shapes>\n</Board></Source>"},
      {"a sibling after it on its line", "<Source><Board><Shapes>\n  <Shape a=\"1\"/>  <Shape b=\"2\"/>\n</Shapes></Board></Source>", 0,
       "<Source><Board><Shapes>\n  <Shape b=\"2\"/>\n</Shapes></Board></Source>"},
      {"a sibling before it on its line", "<Source><Board><Shapes>\n  <Shape a=\"1\"/> <Shape b=\"2\"/>\n</Shapes></Board></Source>", 1,
       "<Source><Board><Shapes>\n  <Shape a=\"1\"/> \n</Shapes></Board></Source>"},
      {"CRLF", "<Source><Board><Shapes>\r\n\t<Shape/>\r\n\t<Shape><P/></Shape>\r\n</Shapes></Board></Source>", 1,
       "<Source><Board><Shapes>\r\n\t<Shape/>\r\n</Shapes></Board></Source>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFile file(c.input);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    pugi::xml_node shape = doc.Document().child("Source").child("Board").child("Shapes").first_child();
    for (int i = 0; i < c.shape; ++i) shape = shape.next_sibling();
    const TXmlElement element(shape.internal_object());
    const std::vector<TByteSpan> spans = doc.RemovalSpans(std::span<const TXmlElement>(&element, 1));
    ASSERT_TRUE(doc.SaveToFile(file.Path(), TNewShapes(), spans));
    EXPECT_EQ(ReadBytes(file.Path()), c.expected);
  }
}

// A run with nothing new that was told to write elsewhere leaves the file as
// read there: every byte, whatever the encoding or the form of Shapes.
TEST(SplicedSave, ACopyToAnotherFileKeepsEveryByte) {
  for (const TSpliceCase& c : SpliceCases) {
    SCOPED_TRACE(c.name);
    const std::string input = Encoded(c.input, c.encoding);
    TTempFile file(input);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    doc.SetActive(false);
    const std::string copy = file.Path() + ".copy";
    doc.SaveCopyToFile(copy);
    EXPECT_EQ(ReadBytes(copy), input);
    EXPECT_EQ(ReadBytes(file.Path()), input);
    fs::remove(copy);
  }
}

// The new elements are held as text and laid out by hand: as pugixml indents
// the same elements when it prints a tree, with Items, no LineWidth, no points.
TEST(SplicedSave, LaysOutTheElementsAsPugixmlIndentsThem) {
  const std::string elements =
      RawShape +
      testing::MaskShape("PolyLine", "0.2", testing::Item(1, 1) + testing::Point(0, 0) + testing::Point(1, 0),
                         "Bottom Mask") +
      testing::MaskShape("FillRect", "", testing::PointWith("X=\"-0.5\" Y=\"1.5E-8\""), "-1") +
      "<Shape Type=\"Line\" Layer=\"Top Mask\"><Points/></Shape>";
  pugi::xml_document tree;
  ASSERT_TRUE(tree.load_string(("<Shapes>" + elements + "</Shapes>").c_str()));
  TNewShapes shapes;
  std::ostringstream expected;
  for (const pugi::xml_node shape : tree.first_child().children()) {
    std::ostringstream raw;
    shape.print(raw, "", pugi::format_raw);
    shapes.Append(raw.str());
    shape.print(expected, "\t", pugi::format_indent, pugi::encoding_utf8, 2);
  }
  TSplicePlace place;
  place.Found = true;
  place.Layout = TElementLayout::Lines;
  place.Indent = "\t\t";
  place.Unit = "\t";
  place.Eol = "\n";
  std::ostringstream out;
  pugi::xml_writer_stream writer(out);
  WriteSplicedElements(place, shapes, writer);
  EXPECT_EQ(out.str(), expected.str());
}

// Names of 248 to 255 bytes are valid, and so must be the temporary file next to them.
TEST(SplicedSave, SavesAFileWhoseNameIsAsLongAsAllowed) {
  const std::string name = std::string(251, 'b') + ".xml";
  TTempFile file("<Source><Board><Shapes/></Board></Source>", name);
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  ASSERT_TRUE(doc.SaveToFile(file.Path(), OneShape()));
  EXPECT_EQ(ReadBytes(file.Path()), "<Source><Board><Shapes>" + RawShape + "</Shapes></Board></Source>");
}

void SetOldTime(const std::string& path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec ModifiedTime(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mtim;
}

TEST(SplicedSave, NothingToWriteTouchesNothing) {
  const std::string text = "<Source><Board/></Source>";
  TTempFile file(text);
  SetOldTime(file.Path());
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  EXPECT_FALSE(doc.SaveToFile(file.Path(), TNewShapes()));
  EXPECT_EQ(ReadBytes(file.Path()), text);
  EXPECT_EQ(ModifiedTime(file.Path()).tv_sec, 1000000000);
  EXPECT_EQ(fs::directory_iterator(fs::path(file.Path()).parent_path())->path(), file.Path()) << "no temporary file";
}

std::vector<std::string> FolderOf(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) names.push_back(entry.path().filename());
  return names;
}

TEST(SplicedSave, AFileChangedSinceItWasReadIsLeftAsTheOtherWriterLeftIt) {
  const std::string text = "<Source><Board><Shapes/></Board></Source>";
  struct Case {
    const char* name;
    std::string other;  // what another writer leaves
  } const cases[] = {
      {"longer", text + "\n"},
      {"same size", "<Source><Board><Shapes/></Board></Sourcf>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFile file(text);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    doc.SetActive(false);
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << c.other;
    try {
      doc.SaveToFile(file.Path(), OneShape());
      ADD_FAILURE();
    } catch (const ESaveError& error) {
      EXPECT_EQ(error.what(), texts::BoardChangedOnDisk);
    }
    EXPECT_EQ(ReadBytes(file.Path()), c.other);
    EXPECT_EQ(FolderOf(file.Path()).size(), 1u);
  }
}

// Another writer renames its result over the board after this save has read
// the board and written its temporary file, just before the rename.
TEST(SplicedSave, AFileReplacedBeforeTheRenameIsLeftAsTheOtherWriterLeftIt) {
  const std::string text = "<Source><Board><Shapes/></Board></Source>";
  for (const bool sameContent : {false, true}) {
    SCOPED_TRACE(sameContent);
    TTempFile file(text);
    TXmlDocument doc;
    doc.LoadFromFile(file.Path());
    const std::string other = sameContent ? text : "<Source><Board><Shapes>other</Shapes></Board></Source>";
    TFileSystemOps ops = TFileSystemOps::Default();
    const auto flush = ops.Flush;
    ops.Flush = [&](std::FILE* temporary) {
      const std::string theirs = file.Path() + ".theirs";
      std::ofstream(theirs, std::ios::binary) << other;
      fs::rename(theirs, file.Path());
      return flush(temporary);
    };
    if (sameContent) {
      // The same bytes under a new inode: still the board that was read.
      EXPECT_TRUE(doc.SaveToFile(file.Path(), OneShape(), {}, ops));
      EXPECT_EQ(ReadBytes(file.Path()), "<Source><Board><Shapes>" + RawShape + "</Shapes></Board></Source>");
    } else {
      try {
        doc.SaveToFile(file.Path(), OneShape(), {}, ops);
        ADD_FAILURE();
      } catch (const ESaveError& error) {
        EXPECT_EQ(error.what(), texts::Format(texts::BoardReplacedWhileSaving, {file.Path()}));
      }
      EXPECT_EQ(ReadBytes(file.Path()), other);
    }
    EXPECT_EQ(FolderOf(file.Path()).size(), 1u);
  }
}

TEST(SplicedSave, WritesToAnotherPathWithoutTouchingTheBoard) {
  const std::string text = "<Source><Board><Shapes/></Board></Source>";
  TTempFile file(text);
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  const std::string other = file.Path() + ".out";
  ASSERT_TRUE(doc.SaveToFile(other, OneShape()));
  EXPECT_EQ(ReadBytes(file.Path()), text);
  EXPECT_EQ(ReadBytes(other), "<Source><Board><Shapes>" + RawShape + "</Shapes></Board></Source>");
}

}  // namespace
}  // namespace coppervent
