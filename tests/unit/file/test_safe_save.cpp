// Saving over the user's file: the new content arrives whole or not at all,
// the original keeps its mode, owner, extended attributes and symlink, what the
// user may not or should not replace is refused, and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/errors.h"
#include "file/save/safe_save.h"
#include "temp_folder.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;

// Runs SaveAtomically on a small board in a temporary folder of its own, then looks at the
// content, the metadata and the number of folder entries, where one entry too many betrays a
// leftover temporary file. The new content comes from a callback that writes to a TSaveStream, and
// disk failures are injected by replacing one member of TFileSystemOps. Refusals that root would
// not meet are played in a forked child, which changes its user and answers through its exit code.
// The temporary name pattern is checked on its own, without a save.
class SafeSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    Board = Dir / "board.xml";
    Put(Board, "original");
  }

  static void Put(const fs::path& path, const std::string& text) { testing::WriteBytes(path, text); }
  static std::string Get(const fs::path& path) { return testing::ReadBytes(path); }
  // The lambda holds its own copy of text, because the string made from a literal at the call may
  // be gone when the save runs it. The result of Put is passed on, so a failed write reaches
  // SaveAtomically as false.
  static std::function<bool(TSaveStream&)> Writing(const std::string& text) {
    return [text](TSaveStream& out) { return out.Put(text.data(), text.size()); };
  }
  // The iterator leaves out "." and "..", so a folder holding just the board counts as 1.
  static size_t Entries(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  testing::TTempFolder Folder{"coppervent-save"};
  // Refers into Folder, which must stay declared first: members are initialised in the order of
  // their declaration.
  const fs::path& Dir = Folder.Path();
  fs::path Board;
};

TEST_F(SafeSaveTest, ReplacesTheContentAndKeepsTheMode) {
  // 0640 is neither the temporary file's 0600 nor the 0644 that a usual umask of 022 gives, so a
  // mode that was not carried over shows.
  fs::permissions(Board, fs::perms(0640));
  SaveAtomically(Board.string(), Writing("new board"));
  EXPECT_EQ(Get(Board), "new board");
  EXPECT_EQ(fs::status(Board).permissions() & fs::perms::mask, fs::perms(0640));
  EXPECT_EQ(Entries(Dir), 1u) << "no temporary file left";

  const fs::path fresh = Dir / "fresh.xml";
  SaveAtomically(fresh.string(), Writing("x"));
  // The umask can be read only by setting it, so it is put back at once. With 022 the new file
  // should have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions() & fs::perms::mask), 0666 & ~mask)
      << "a new file gets the usual mode, not the temporary file's 0600";
}

TEST_F(SafeSaveTest, EveryFailureLeavesTheOriginalAndNoTemporaryFile) {
  // Starts from the real operations and lets change replace one, so the steps before the failing
  // one really happen on disk.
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
         // Reports fewer bytes than asked, as a full disk does: 4 of 9 if "new board" comes in one
         // call.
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
         // By now the temporary file is complete, and it must still be removed.
         o.Rename = [](const char*, const char*) {
           errno = EACCES;
           return -1;
         };
       }),
       Writing("new board")},
  };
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
  // Two hops lead to the target. Following just the first would put a regular file in place of
  // link.xml.
  const fs::path chained = Dir / "chained.xml";
  fs::create_symlink("real/board.xml", link);  // relative to the link's folder
  fs::create_symlink(link, chained);

  SaveAtomically(chained.string(), Writing("new board"));
  EXPECT_TRUE(fs::is_symlink(chained));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(target), "new board");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms(0604));
  // Both folders are counted, as a leftover could lie beside the target or beside the links.
  EXPECT_EQ(Entries(Dir / "real"), 1u);
  EXPECT_EQ(Entries(Dir), 4u) << "board.xml, real, link.xml, chained.xml";
}

// The tests run as root, who may write anything: the user's side is played by
// a child that has become nobody. Returns the child's exit code: 0 when the save
// was refused with a message holding expected, 1 when it went through, 2 otherwise.
int SaveAsNobody(const fs::path& path, const std::string& expected) {
  // Empties the stdio buffers, so that the child does not inherit pending output and print it a
  // second time.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Exit code 3 means that the change failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    try {
      // _exit ends the child without destructors or the rest of the test run, which belong to the
      // parent.
      SaveAtomically(path.string(), [](TSaveStream& out) { return out.Put("new", 3); });
      ::_exit(1);
    } catch (const ESaveError& error) {
      ::_exit(std::string(error.what()).find(expected) != std::string::npos ? 0 : 2);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives -1, which no caller can take for a refusal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SafeSaveTest, RefusesWhatTheUserMayNotOrShouldNotReplace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  fs::permissions(Dir, fs::perms(0777));  // the folder lets anyone make the temporary file
  // Nobody is stopped by the missing write bit in the first row and by the rights of others in the
  // second. In the third, 0666 allows the write, but a new file made by nobody cannot be given to
  // 0:0.
  struct Case {
    const char* name;
    uid_t owner;
    mode_t mode;
    const char* said;
  } const cases[] = {
      {"read-only, the user's own", 65534, 0444, "you may not write to it"},
      {"another user's, in a folder the user may write", 0, 0644, "you may not write to it"},
      {"writable, but its owner cannot be kept", 0, 0666, "its owner and group (0:0) cannot be kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root can rewrite the board even when the round before left it 0444.
    Put(Board, "original");
    ASSERT_EQ(::chown(Board.c_str(), c.owner, c.owner == 0 ? 0 : 65534), 0);
    ASSERT_EQ(::chmod(Board.c_str(), c.mode), 0);
    EXPECT_EQ(SaveAsNobody(Board, c.said), 0);
    EXPECT_EQ(Get(Board), "original");
    struct stat info {};
    ::stat(Board.c_str(), &info);
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(Entries(Dir), 1u);
  }
}

// The rename would give the board's name a new file and leave the other names
// with the old one.
TEST_F(SafeSaveTest, RefusesAFileWithSeveralHardLinks) {
  fs::create_hard_link(Board, Dir / "other-name.xml");
  try {
    SaveAtomically(Board.string(), Writing("new board"));
    ADD_FAILURE();
  } catch (const ESaveError& error) {
    EXPECT_NE(std::string(error.what()).find("it has 2 hard links"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Get(Board), "original");
  EXPECT_EQ(Entries(Dir), 2u);
}

// A POSIX access ACL in its extended-attribute form: the owner rw-, user
// nobody r--, the group r--, mask r--, others ---.
std::string AccessAcl() {
  // Version 2 in four bytes, then five entries of eight bytes (tag, permissions, id) in the order
  // of their tags: 44 bytes, low byte first. Entries that name no user or group carry 0xFFFFFFFF
  // as id.
  std::string acl;
  const auto le16 = [&](unsigned v) { acl += static_cast<char>(v & 0xFF), acl += static_cast<char>(v >> 8); };
  const auto le32 = [&](unsigned v) { le16(v & 0xFFFF), le16(v >> 16); };
  le32(2);
  const struct { unsigned tag, perm, id; } entries[] = {
      {0x01, 6, 0xFFFFFFFF}, {0x02, 4, 65534}, {0x04, 4, 0xFFFFFFFF}, {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
  for (const auto& e : entries) le16(e.tag), le16(e.perm), le32(e.id);
  return acl;
}

TEST_F(SafeSaveTest, KeepsOwnerGroupAndExtendedAttributesAclsIncluded) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the board another owner";
  ASSERT_EQ(::chown(Board.c_str(), 65534, 65534), 0);
  const std::string acl = AccessAcl();
  // The file system may refuse either attribute, so each is checked afterwards only if it could be
  // set.
  const bool hasUser = ::setxattr(Board.c_str(), "user.coppervent", "kept", 4, 0) == 0;
  const bool hasAcl = ::setxattr(Board.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

  SaveAtomically(Board.string(), Writing("new board"));
  EXPECT_EQ(Get(Board), "new board");
  struct stat info {};
  ::stat(Board.c_str(), &info);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  char value[256];
  if (hasUser) {
    const ssize_t n = ::getxattr(Board.c_str(), "user.coppervent", value, sizeof value);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<size_t>(n) : 0), "kept");
  }
  if (hasAcl) {
    const ssize_t n = ::getxattr(Board.c_str(), "system.posix_acl_access", value, sizeof value);
    // A failed read gives n = -1 and so an empty string, which fails the comparison. The length is
    // explicit because the ACL contains zero bytes.
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<size_t>(n) : 0), acl);
  }
  // Stands last, so that content, owner and group are checked even where the attributes cannot be.
  if (!hasUser && !hasAcl) GTEST_SKIP() << "the file system keeps no extended attributes";
}

std::string Repeated(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(TemporaryNameTest, FitsTheNameLimitAndCutsNoCharacter) {
  // The dot in front and ".XXXXXX" take 8 bytes, which leaves 247 of 255 for the name. 247 letters
  // fit exactly and 255 are cut to 247. In the last row 2 + 122 * 2 = 246 bytes stay, since byte
  // 247 would be half a character, and the pattern has 254.
  struct Case {
    std::string name;
    std::string pattern;
  } const cases[] = {
      {"board.xml", ".board.xml.XXXXXX"},
      {std::string(247, 'b'), "." + std::string(247, 'b') + ".XXXXXX"},
      {std::string(255, 'b'), "." + std::string(247, 'b') + ".XXXXXX"},
      // Two-byte characters after "ab": the 248th byte is the second half of one.
      {"ab" + Repeated("\xC3\xA9", 126), ".ab" + Repeated("\xC3\xA9", 122) + ".XXXXXX"},
  };
  for (const Case& c : cases) {
    const std::string pattern = TemporaryNamePattern(c.name, 255);
    EXPECT_EQ(pattern, c.pattern) << c.name.size();
    EXPECT_LE(pattern.size(), 255u);
  }
}

}  // namespace
}  // namespace coppervent
