// Saving over the user's file: the new content arrives whole or not at all,
// the original keeps its mode and its symlink, and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "safe_save.h"
#include "temp_folder.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture for each test, so every test starts with a folder holding just
// board.xml, and the entry counts can be exact.
class SafeSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    Board = Dir / "board.xml";
    Put(Board, "original");
  }

  static void Put(const fs::path& path, const std::string& text) { testing::WriteBytes(path, text); }
  static std::string Get(const fs::path& path) { return testing::ReadBytes(path); }
  // The text is captured by value because the returned function outlives the argument. It passes
  // on the result of Put, so a failed write reaches the saver as false.
  static std::function<bool(TSaveStream&)> Writing(const std::string& text) {
    return [text](TSaveStream& out) { return out.Put(text.data(), text.size()); };
  }
  // Counts direct children only; a subfolder is one entry, whatever it holds.
  static size_t Entries(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  // Must be declared before Dir, which refers to its path: members are built in the order of
  // declaration.
  testing::TTempFolder Folder{"coppervent-save"};
  const fs::path& Dir = Folder.Path();
  fs::path Board;
};

TEST_F(SafeSaveTest, ReplacesTheContentAndKeepsTheMode) {
  // 0640 is neither 0600 nor the 0644 that a umask of 022 gives, so the mode can match only if it
  // was carried over.
  fs::permissions(Board, fs::perms(0640));
  SaveAtomically(Board.string(), Writing("new board"));
  EXPECT_EQ(Get(Board), "new board");
  EXPECT_EQ(fs::status(Board).permissions() & fs::perms::mask, fs::perms(0640));
  EXPECT_EQ(Entries(Dir), 1u) << "no temporary file left";

  const fs::path fresh = Dir / "fresh.xml";
  SaveAtomically(fresh.string(), Writing("x"));
  // umask can be read only by setting it, so it is set to 0 and put back at once. With 022, the
  // expected mode is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions() & fs::perms::mask), 0666 & ~mask)
      << "a new file gets the usual mode, not the temporary file's 0600";
}

TEST_F(SafeSaveTest, EveryFailureLeavesTheOriginalAndNoTemporaryFile) {
  // Starts from the real operations and replaces just one, so the steps before the failing one run
  // for real.
  const auto failing = [](auto change) {
    TFileSystemOps ops = TFileSystemOps::Default();
    change(ops);
    return ops;
  };
  struct Case {
    const char* name;
    TFileSystemOps ops;
    std::function<bool(TSaveStream&)> write;
  } const cases[] = {
      {"the document cannot be written", TFileSystemOps::Default(), [](TSaveStream&) { return false; }},
      {"a short write",
       failing([](TFileSystemOps& o) {
         // For the 9 bytes of "new board" this reports 4. errno is set as well, since a short
         // count alone carries no reason.
         o.Write = [](const void*, size_t size, std::FILE*) {
           errno = ENOSPC;
           return size / 2;
         };
       }),
       Writing("new board")},
      {"the flush to disk fails",
       failing([](TFileSystemOps& o) {
         o.Flush = [](std::FILE*) {
           errno = EIO;
           return -1;
         };
       }),
       Writing("new board")},
      {"the rename fails",
       failing([](TFileSystemOps& o) {
         // The latest of the failures: the new content is complete by now, so the temporary file
         // must still be removed and the original left as it was.
         o.Rename = [](const char*, const char*) {
           errno = EACCES;
           return -1;
         };
       }),
       Writing("new board")},
  };
  // The cases share one board that is not reset between them, so each relies on the one before
  // having left it intact.
  for (const Case& c : cases) {
    EXPECT_THROW(SaveAtomically(Board.string(), c.write, c.ops), ESaveError) << c.name;
    EXPECT_EQ(Get(Board), "original") << c.name;
    EXPECT_EQ(Entries(Dir), 1u) << c.name;
  }
}

// Root ignores permission bits, so an unwritable folder is made by putting a
// file where the folder should be.
TEST_F(SafeSaveTest, AFolderThatCannotBeWrittenGivesAClearError) {
  Put(Dir / "folder", "a file, not a folder");
  // Caught by hand rather than with EXPECT_THROW, because the text of the error is checked too.
  // FAIL is reached only if the save returns normally.
  try {
    SaveAtomically((Dir / "folder" / "board.xml").string(), Writing("new board"));
    FAIL() << "no error";
  } catch (const ESaveError& error) {
    EXPECT_NE(std::string(error.what()).find("folder"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Get(Dir / "folder"), "a file, not a folder");
}

TEST_F(SafeSaveTest, ASymlinkedBoardKeepsItsLink) {
  fs::create_directories(Dir / "real");
  const fs::path target = Dir / "real" / "board.xml";
  Put(target, "original");
  fs::permissions(target, fs::perms(0604));
  const fs::path link = Dir / "link.xml";
  const fs::path chained = Dir / "chained.xml";
  // Such a target must be resolved against the folder of the link, not the working directory of
  // the process.
  fs::create_symlink("real/board.xml", link);  // relative to the link's folder
  fs::create_symlink(link, chained);

  // The save has to follow two links, chained.xml to link.xml to real/board.xml. Renaming onto the
  // path as given would replace the first link with a plain file.
  SaveAtomically(chained.string(), Writing("new board"));
  EXPECT_TRUE(fs::is_symlink(chained));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(target), "new board");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms(0604));
  // Both folders are counted, so a temporary file left beside the target or beside the links would
  // show.
  EXPECT_EQ(Entries(Dir / "real"), 1u);
  EXPECT_EQ(Entries(Dir), 4u) << "board.xml, real, link.xml, chained.xml";
}

}  // namespace
}  // namespace coppervent
