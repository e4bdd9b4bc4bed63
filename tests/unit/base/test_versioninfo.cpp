/*
 * Tests how version strings are stored, trimmed and split into four parts, and which default
 * stands in when they cannot be read. Most cases feed a map of strings straight to ApplyStrings,
 * so they need no executable; the last one reads the running test program itself.
 */
#include <gtest/gtest.h>

#include "base/versioninfo.h"

using namespace coppervent;

namespace {

// Holds borrowed pointers: to literals in the expected cases, to Split's static strings in its
// results.
struct Parts {
  const char* major;
  const char* minor;
  const char* release;
  const char* build;
};

// The strings are static so that the returned pointers outlive the call. The next call overwrites
// them, so a result must be checked before splitting again.
Parts Split(const std::string& fileVersion) {
  static TVersionInfo info;
  const std::map<std::string, std::string> strings{{"FileVersion", fileVersion}};
  info.ApplyStrings(&strings);
  static std::string m, n, r, b;
  m = info.MajorVersion();
  n = info.MinorVersion();
  r = info.Release();
  b = info.Build();
  return {m.c_str(), n.c_str(), r.c_str(), b.c_str()};
}

}  // namespace

TEST(VersionInfo, SplitsTheFileVersion) {
  const struct {
    const char* version;
    // Text left after the last split goes to the build, and parts not reached stay empty: "1.2"
    // gives major 1 and build 2, "1.2.3.4.5" gives build "4.5". A text split at points keeps its
    // commas, so "1.2,3" ends in build "2,3".
    Parts parts;
  } cases[] = {{"0.2.2.0", {"0", "2", "2", "0"}},    {"1,2,3,4", {"1", "2", "3", "4"}},
               {"1.2", {"1", "", "", "2"}},          {"1.2.3.4.5", {"1", "2", "3", "4.5"}},
               {"1.2,3", {"1", "", "", "2,3"}},      {"  7.0 ", {"7", "", "", "0"}}};
  for (const auto& c : cases) {
    const Parts p = Split(c.version);
    EXPECT_STREQ(p.major, c.parts.major) << c.version;
    EXPECT_STREQ(p.minor, c.parts.minor) << c.version;
    EXPECT_STREQ(p.release, c.parts.release) << c.version;
    EXPECT_STREQ(p.build, c.parts.build) << c.version;
  }
}

TEST(VersionInfo, ValuesAreTrimmedAndMissingKeysEmpty) {
  TVersionInfo info;
  const std::map<std::string, std::string> strings{{"FileVersion", "  7.0 "}, {"ProductName", "\tX\r\n"}};
  info.ApplyStrings(&strings);
  EXPECT_EQ(info.FileVersion(), "7.0");
  EXPECT_EQ(info.ProductName(), "X");
  EXPECT_EQ(info.CompanyName(), "");
}

TEST(VersionInfo, DefaultsWhenNothingCanBeReadAndAfreshOnEachCall) {
  TVersionInfo info;
  EXPECT_EQ(info.FileVersion(), "<info not available>");
  info.GetInfo("/nonexistent/coppervent");
  for (const std::string* v : {&info.CompanyName(), &info.FileVersion(), &info.MajorVersion(), &info.Build()})
    EXPECT_EQ(*v, "<info not available>");

  const std::map<std::string, std::string> noVersion{{"ProductName", "P"}};
  info.ApplyStrings(&noVersion);
  EXPECT_EQ(info.FileVersion(), "");
  // The missing key makes the version empty, yet its parts show the default rather than empty
  // text.
  EXPECT_EQ(info.MajorVersion(), "<info not available>");  // nothing to split

  info.SetDefaultValue("n/a");
  // A null map means nothing could be read, so the new default replaces even the product name
  // stored just before.
  info.ApplyStrings(nullptr);
  EXPECT_EQ(info.ProductName(), "n/a");
  EXPECT_EQ(info.Build(), "n/a");
}

TEST(VersionInfo, TheProgramsOwnVersionIsTheBuildVersion) {
  TVersionInfo info;
  // On Linux this path leads to the running executable, so the test program itself must carry
  // version information.
  info.GetInfo("/proc/self/exe");
  EXPECT_EQ(info.FileVersion(), TVersionInfo::BuildVersion());
  EXPECT_FALSE(info.MajorVersion().empty());
  EXPECT_NE(info.MajorVersion(), "<info not available>");
}
