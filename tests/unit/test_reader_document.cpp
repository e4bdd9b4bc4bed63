// The exchange document: dropping and re-parsing the tree, saving everything
// the host wrote back unchanged, in the encoding it was read in.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "errors.h"
#include "board_builder.h"
#include "xml_document.h"

namespace coppervent {
namespace {

using testing::ReadBytes;
using testing::TTempFile;

TEST(XmlDocument, DropAndParseAgainKeepsTheFileName) {
  TTempFile file("<Source Units=\"mm\"><Board/></Source>");
  TXmlDocument doc;
  EXPECT_FALSE(doc.Active());
  doc.LoadFromFile(file.Path());
  EXPECT_TRUE(doc.Active());
  // The added node exists only in memory, so it tells a tree parsed again from the file apart from
  // one that was merely hidden and shown again.
  doc.Document().child("Source").append_child("Added");  // gone after a fresh parse
  doc.SetActive(false);
  EXPECT_FALSE(doc.Active());
  EXPECT_EQ(doc.FileName(), file.Path());
  EXPECT_FALSE(doc.Document().child("Source"));
  // Only the file name outlives the drop, so turning the document active again reads the disk; the
  // temporary file must still exist here.
  doc.SetActive(true);
  EXPECT_TRUE(doc.Document().child("Source").child("Board"));
  EXPECT_FALSE(doc.Document().child("Source").child("Added"));
}

TEST(XmlDocument, UnreadableAndMalformedFilesRaise) {
  // One document takes all the failing loads in turn, so a failed load must leave it fit for
  // another try and still inactive.
  TXmlDocument doc;
  EXPECT_THROW(doc.LoadFromFile("/nonexistent-coppervent/board.xml"), EXmlError);
  TTempFile empty("");
  EXPECT_THROW(doc.LoadFromFile(empty.Path()), EXmlError);
  // The unquoted attribute value is the fault, and it stands on the second line.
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
  // Each Latin-1 byte equals its code point, so adding a zero high byte makes it one UTF-16LE
  // unit.
  for (const char c : text) utf16 += std::string{c, '\0'};
  TTempFile wide(utf16);
  try {
    doc.LoadFromFile(wide.Path());
    FAIL();
  } catch (const EXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3, column 9"), std::string::npos) << e.what();
  }
}

TEST(XmlDocument, SaveCarriesEverythingThroughAndIsStable) {
  TXmlDocument doc;
  doc.LoadFromFile(COPPERVENT_EXAMPLES "/demo-board.xml");
  TTempFile out("");
  doc.SaveToFile(out.Path());
  const std::string first = ReadBytes(out.Path());
  EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << first.substr(0, 60);
  EXPECT_NE(first.find("<!-- A small sensor board"), std::string::npos);
  EXPECT_NE(first.find("<Component RefDes=\"J1\" Pattern=\"HDR-1x4-2.54\" X=\"4\" Y=\"20\""), std::string::npos);
  EXPECT_NE(first.find("<Grid Step=\"0.5\" Visible=\"Y\" />"), std::string::npos);

  // Read back and saved again: byte for byte the same.
  TXmlDocument again;
  again.LoadFromFile(out.Path());
  again.SaveToFile(out.Path());
  EXPECT_EQ(ReadBytes(out.Path()), first);
}

TEST(XmlDocument, NoDeclarationIsAdded) {
  // By default pugixml drops the doctype and processing instructions when parsing and adds a
  // declaration when saving, so both sides need options other than the defaults.
  TTempFile file("<!DOCTYPE Source><Source Units=\"mm\"><?host x?><Board/></Source>");
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  doc.SaveToFile(file.Path());
  const std::string saved = ReadBytes(file.Path());
  EXPECT_EQ(saved.rfind("<!DOCTYPE Source>", 0), 0u) << saved;
  EXPECT_NE(saved.find("<?host x?>"), std::string::npos) << saved;
}

TEST(XmlDocument, Utf16FileIsSavedAsUtf16) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Source Units=\"mm\"><N>\xC3\xA9</N></Source>\n";
  // UTF-16LE with a byte order mark; the text has no characters beyond U+00FF.
  std::string utf16 = "\xFF\xFE";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned c = static_cast<unsigned char>(text[i]);
    // Joins a two-byte UTF-8 sequence and steps over its second byte: 0xA9 & 0x3F is 0x29, and
    // 0xC0 | 0x29 is 0xE9. This holds only for the lead byte 0xC3, that is U+00C0 to U+00FF.
    if (c == 0xC3) c = 0xC0 | (static_cast<unsigned char>(text[++i]) & 0x3F);
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  TTempFile file(utf16);
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  // In memory the text is UTF-8, whatever the encoding of the file.
  EXPECT_STREQ(doc.Document().child("Source").child_value("N"), "\xC3\xA9");
  doc.SaveToFile(file.Path());
  const std::string saved = ReadBytes(file.Path());
  ASSERT_GE(saved.size(), 4u);
  // The explicit length keeps the zero byte, at which a plain C string would end.
  EXPECT_EQ(saved.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  EXPECT_NE(saved.find(std::string("\xE9\0", 2)), std::string::npos);  // é as one UTF-16 unit

  TXmlDocument back;
  back.LoadFromFile(file.Path());
  EXPECT_STREQ(back.Document().child("Source").child_value("N"), "\xC3\xA9");
}

TEST(XmlDocument, DroppedTreeIsNeverSaved) {
  TTempFile file("<Source Units=\"mm\"><Board/></Source>");
  TXmlDocument doc;
  doc.LoadFromFile(file.Path());
  doc.SetActive(false);
  // The file name is still known while the tree is empty, so a save let through here would replace
  // the board with an empty document.
  EXPECT_THROW(doc.SaveToFile(file.Path()), ESaveError);
  EXPECT_EQ(ReadBytes(file.Path()), "<Source Units=\"mm\"><Board/></Source>");
}

}  // namespace
}  // namespace coppervent
