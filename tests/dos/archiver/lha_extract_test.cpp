// The built-in LZH archiver on the archives of tests/fixtures/lzh (made by make-fixtures.sh there,
// whose README lists them). Each test runs in a fresh directory holding only the archives it
// copies in, so "nothing left behind" is the directory listing before and after.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "dos/archiver/helper_client_testing.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using dos::extractMembers;
using dos::MemberRequest;
using test_support::entryNames;
using test_support::readFile;
using test_support::writeFile;

// The line count has to match what the fixture was packed with: 8 suits the small archives, while
// the big.lzh test passes 8192.
std::string description(const std::string& name, int lines = 8) {
  return test_support::lzhDescription(name, lines);
}

// The second member is twice as long as the default description, 16 lines against 8, and has its
// own text, so mixing up the two members shows in a comparison.
std::string readme(const std::string& name) {
  return test_support::lzhMemberText(name, "read-me", 16);
}

// A fixture's name as a test name: its letters and digits.
std::string testName(const std::string& fixture) {
  // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "lh0-l0"
  // becomes "lh0l0" and "badcrc.lzh" becomes "badcrc". Two fixtures that differ only in
  // punctuation would collide.
  std::string name;
  // A name without a dot is taken whole: find then returns npos, and substr cuts at the end of the
  // string.
  for (char c : fixture.substr(0, fixture.find('.'))) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

// Returns the text extractMembers reports for a single request; the file itself lands in the
// current directory under the target name.
std::string extract(const std::string& archive, const std::string& asked,
                    const std::string& target = "FILE_ID.DIZ") {
  return extractMembers(archive, {MemberRequest{asked, target}});
}

// Every test here relies on the current directory being its own scratch directory, since archives,
// targets and listings are all given as bare names.
class ArchiverTest : public test_support::ScratchDirectoryTest {
 protected:
  // Copies a fixture archive into the current directory, under its own name or another.
  static void copyIn(const std::string& fixture, const std::string& as = "") {
    // With its default options copy_file throws if the destination exists, so a fixture can't
    // quietly replace a file the test has already made.
    fs::copy_file(test_support::lzhFixture(fixture), as.empty() ? fixture : as);
  }

  // The current directory's entries, in no particular order.
  static std::set<std::string> entries() {
    // Going through a set lets a test name the expected files in whatever order reads best. The
    // comparison stays exact: a leftover temporary file or a missing one both fail it.
    const std::vector<std::string> names = entryNames();
    return {names.begin(), names.end()};
  }
};

// The time zone a fresh helper reads member times in, for as long as it lives.
class HelperZone {
 public:
  // The order matters: TZ is changed first and the running helper ended after it, so the helper
  // that the next extraction starts inherits the new zone.
  explicit HelperZone(const char* zone) {
    // The value is copied into a string at once, because the setenv below may invalidate the
    // pointer getenv returned.
    if (const char* previous = ::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", zone, 1);
    // A running process keeps the environment it was started with, so a helper left from an
    // earlier test would go on using the old zone.
    dos::archiver::endHelperForTesting();
  }
  // Puts the variable back before ending the helper, the same order as in the constructor, so that
  // later tests get a helper started in the restored zone.
  ~HelperZone() {
    if (previous_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", previous_.c_str(), 1);
    }
    dos::archiver::endHelperForTesting();
  }
  // A copy would run the destructor twice, resetting TZ and ending the helper while the other
  // object still counts on its zone.
  HelperZone(const HelperZone&) = delete;
  HelperZone& operator=(const HelperZone&) = delete;

 private:
  std::string previous_;
};

// 2024-01-02 03:04:06 UTC, every fixture member's time (make-fixtures.sh makes them in UTC).
constexpr std::int64_t kFixtureTime = 1'704'164'646;

// Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions work only in functions
// returning void. The zeroed struct gives a defined result, 0, when stat fails.
std::int64_t modifiedSeconds(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(::stat(name.c_str(), &status), 0) << name;
  return status.st_mtime;
}

// ---- Every method and header level ----

class MethodAndLevelTest : public ArchiverTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // As a fixture member it is built before the test body and destroyed after it. At UTC0 a header
  // that stores local time and one that stores the moment give the same seconds, so one expected
  // time serves all twelve archives.
  const HelperZone zone_{"UTC0"};
};

TEST_P(MethodAndLevelTest, BothMembersComeOutByteForByte) {
  const std::string name = GetParam();
  copyIn(name + ".lzh");
  // Both members are asked for in one call, so this also covers going on to a second member after
  // the first has been decoded.
  const std::string printed =
      extractMembers(name + ".lzh", {{"FILE_ID.DIZ", "FILE_ID.DIZ"}, {"README.TXT", "README.TXT"}});
  EXPECT_EQ(printed, "Extracting FILE_ID.DIZ from " + name + ".lzh ... OK\r\n" +
                         "Extracting README.TXT from " + name + ".lzh ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), description(name));
  EXPECT_EQ(readFile("README.TXT"), readme(name));
  // The archive must still be there, and no working file may remain beside the two members.
  EXPECT_EQ(entries(), (std::set<std::string>{name + ".lzh", "FILE_ID.DIZ", "README.TXT"}));
  // Each member keeps the time the archive stores.
  EXPECT_EQ(modifiedSeconds("FILE_ID.DIZ"), kFixtureTime);
  EXPECT_EQ(modifiedSeconds("README.TXT"), kFixtureTime);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MethodAndLevelTest,
                         ::testing::Values("lh0-l0", "lh0-l1", "lh0-l2", "lh5-l0", "lh5-l1",
                                           "lh5-l2", "lh6-l0", "lh6-l1", "lh6-l2", "lh7-l0",
                                           "lh7-l1", "lh7-l2"),
                         [](const auto& info) { return testName(info.param); });

// A level 0 header stores the local time where the archive was made, and the member gets that
// time in the user's zone, as the DOS archiver gives it; a level 2 header stores the moment.
TEST_F(ArchiverTest, MemberTimeIsReadInTheUsersZone) {
  // POSIX zone strings count hours west of Greenwich as positive, hence 5 and not -5. The object
  // must come before the first extraction, which starts the helper.
  const HelperZone zone("EST5");  // five hours behind UTC
  copyIn("lh5-l0.lzh");
  copyIn("lh5-l2.lzh");
  extract("lh5-l0.lzh", "FILE_ID.DIZ", "LEVEL0.DIZ");
  extract("lh5-l2.lzh", "FILE_ID.DIZ", "LEVEL2.DIZ");
  // The header says 03:04:06 with no zone. Read at five hours behind UTC that is 08:04:06 UTC, so
  // the file's time is 1704164646 + 18000 = 1704182646.
  EXPECT_EQ(modifiedSeconds("LEVEL0.DIZ"), kFixtureTime + 5 * 3600);
  // The stored moment doesn't depend on the zone, so nothing is added here.
  EXPECT_EQ(modifiedSeconds("LEVEL2.DIZ"), kFixtureTime);
}

TEST_F(ArchiverTest, LargeMemberComesOutWhole) {
  copyIn("big.lzh");
  EXPECT_EQ(extract("big.lzh", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from big.lzh ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), description("big", 8192));
}

TEST_F(ArchiverTest, ExtractedFileHasTheModeOfANewFile) {
  // The umask belongs to the whole process, so it is fixed for a predictable result and put back
  // before the check. A new file's 0666 less 022 gives 0644; a file left with the private 0600 of
  // a typical temporary file would fail.
  const mode_t previous = ::umask(022);
  copyIn("lh5-l2.lzh");
  extract("lh5-l2.lzh", "FILE_ID.DIZ");
  ::umask(previous);
  EXPECT_EQ(fs::status("FILE_ID.DIZ").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// ---- Matching the member's name ----

struct MatchCase {
  std::string archive;  // without .lzh; also the name in its FILE_ID.DIZ text
  std::string asked;
  std::string target;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MatchCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << c.archive << ".lzh:" << c.asked << "->" << c.target;
}

class MatchTest : public ArchiverTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, NameMatchesWithoutRegardToCaseAndTargetNameIsUsed) {
  const MatchCase& c = GetParam();
  copyIn(c.archive + ".lzh");
  // The line repeats the name as it was asked for, neither the stored spelling nor the target:
  // asking lh5-l2.lzh for file_id.diz prints file_id.diz.
  EXPECT_EQ(extract(c.archive + ".lzh", c.asked, c.target),
            "Extracting " + c.asked + " from " + c.archive + ".lzh ... OK\r\n");
  EXPECT_EQ(readFile(c.target), description(c.archive));
  // The listing is compared with case, so this also proves that the target keeps the spelling
  // given, as with file_id.diz from lh7-l1.lzh.
  EXPECT_EQ(entries(), (std::set<std::string>{c.archive + ".lzh", c.target}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    ::testing::Values(MatchCase{"lower", "FILE_ID.DIZ", "FILE_ID.DIZ"},   // file_id.diz stored
                      MatchCase{"mixed", "FILE_ID.DIZ", "FILE_ID.DIZ"},   // File_Id.Diz stored
                      MatchCase{"lh5-l2", "file_id.diz", "FILE_ID.DIZ"},  // asked in lower case
                      MatchCase{"lh7-l1", "File_ID.diz", "file_id.diz"},  // target as given
                      MatchCase{"lh6-l0", "FILE_ID.DIZ", "GAMES.DIZ"}),   // another target
    [](const ::testing::TestParamInfo<MatchCase>& info) {
      // lh7-l1 asked File_ID.diz for file_id.diz: lh7l1_File_IDdiz_file_iddiz
      std::string name;
      for (const std::string& part : {info.param.archive, info.param.asked, info.param.target}) {
        // Nothing precedes the first part, so the name starts with the archive; the underscore
        // keeps the three parts apart once their dots and dashes are dropped.
        if (!name.empty()) name += '_';
        for (const char c : part)
          if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
      }
      return name;
    });

TEST_F(ArchiverTest, EachMemberAskedForGetsItsLine) {
  copyIn("lh5-l1.lzh", "GAMES.LZH");
  // NOTE.TXT is asked for first but reported last: lines for members found come before those for
  // members missing. Asking for FILE_ID.DIZ twice gives two lines and two separate files.
  EXPECT_EQ(extractMembers("GAMES.LZH", {{"NOTE.TXT", "NOTE.TXT"},
                                         {"FILE_ID.DIZ", "FILE_ID.DIZ"},
                                         {"FILE_ID.DIZ", "COPY.DIZ"}}),
            "Extracting FILE_ID.DIZ from GAMES.LZH ... OK\r\n"
            "Extracting FILE_ID.DIZ from GAMES.LZH ... OK\r\n"
            "GAMES.LZH: NOTE.TXT not in archive\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), description("lh5-l1"));
  EXPECT_EQ(readFile("COPY.DIZ"), description("lh5-l1"));
  EXPECT_EQ(entries(), (std::set<std::string>{"GAMES.LZH", "FILE_ID.DIZ", "COPY.DIZ"}));
}

// ---- Members that must not match: in a folder, none at all, hostile paths ----

class NotMatchedTest : public ArchiverTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NotMatchedTest, NothingIsWrittenAnywhere) {
  const std::string archive = GetParam() + ".lzh";
  // A file of that name may already be in the root directory of the machine, which is no fault of
  // the extraction. symlink_status looks at the entry itself, so even a dangling link counts as
  // present.
  const bool rootHadOne = fs::exists(fs::symlink_status("/FILE_ID.DIZ"));
  copyIn(archive);
  EXPECT_EQ(extract(archive, "FILE_ID.DIZ"), archive + ": FILE_ID.DIZ not in archive\r\n");
  EXPECT_EQ(entries(), std::set<std::string>{archive});
  // The tests run in "work" below root_, so a member stored with a leading ".." would show up
  // here, outside the listing checked above.
  EXPECT_EQ(entryNames(root_), std::vector<std::string>{"work"});
  if (!rootHadOne) {
    EXPECT_FALSE(fs::exists(fs::symlink_status("/FILE_ID.DIZ")));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NotMatchedTest,
                         ::testing::Values("nodiz", "infolder-l0", "infolder-l2", "dotdot-l0",
                                           "dotdot-l2", "absolute-l0", "absolute-l2"),
                         [](const auto& info) { return testName(info.param); });

TEST_F(ArchiverTest, MissingArchiveIsReported) {
  // A directory with an archive's name is to be reported like a missing file, not as a damaged
  // archive.
  fs::create_directory("FOLDER.LZH");
  EXPECT_EQ(extract("GAMES.LZH", "FILE_ID.DIZ"), "GAMES.LZH: archive not found\r\n");
  EXPECT_EQ(extract("FOLDER.LZH", "FILE_ID.DIZ"), "FOLDER.LZH: archive not found\r\n");
  EXPECT_EQ(entries(), std::set<std::string>{"FOLDER.LZH"});
}

// ---- Damaged archives: one line, nothing left, an existing target untouched ----

struct DamageCase {
  std::string archive;
  // Damage to the archive's structure gives a line without a member name. A failed checksum is
  // known only once a member is being extracted, so its line starts with "Extracting".
  std::string line;  // printed for asking FILE_ID.DIZ of it
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.archive;
}

class DamageTest : public ArchiverTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, ExistingTargetStaysAndNothingIsLeft) {
  const DamageCase& c = GetParam();
  copyIn(c.archive);
  // This text would be lost if the target were opened for writing before the member had been
  // decoded and checked.
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  EXPECT_EQ(extract(c.archive, "FILE_ID.DIZ"), c.line + "\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "the earlier description\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{c.archive, "FILE_ID.DIZ"}));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamageTest,
    ::testing::Values(
        DamageCase{"truncated.lzh", "truncated.lzh: damaged archive"},
        DamageCase{"cutheader.lzh", "cutheader.lzh: damaged archive"},
        DamageCase{"notarc.lzh", "notarc.lzh: damaged archive"},
        DamageCase{"badcrc.lzh", "Extracting FILE_ID.DIZ from badcrc.lzh ... CRC error"},
        DamageCase{"baddata.lzh", "Extracting FILE_ID.DIZ from baddata.lzh ... CRC error"}),
    [](const auto& info) { return testName(info.param.archive); });

TEST_F(ArchiverTest, EmptyFileIsADamagedArchive) {
  writeFile("EMPTY.LZH", "");
  EXPECT_EQ(extract("EMPTY.LZH", "FILE_ID.DIZ"), "EMPTY.LZH: damaged archive\r\n");
  EXPECT_EQ(entries(), std::set<std::string>{"EMPTY.LZH"});
}

TEST_F(ArchiverTest, ExistingTargetIsReplacedOnSuccess) {
  copyIn("lh5-l0.lzh");
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  EXPECT_EQ(extract("lh5-l0.lzh", "FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from lh5-l0.lzh ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), description("lh5-l0"));
}

// ---- The target: a symbolic link is replaced as a link, a path is refused ----

TEST_F(ArchiverTest, SymbolicLinkTargetIsReplacedAndItsPointeeKept) {
  copyIn("lh6-l2.lzh");
  writeFile("pointee.txt", "pointee\r\n");
  fs::create_symlink("pointee.txt", "FILE_ID.DIZ");
  EXPECT_EQ(extract("lh6-l2.lzh", "FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from lh6-l2.lzh ... OK\r\n");
  // fs::status would follow the link and find a regular file even if the link were still there, so
  // the entry itself is examined.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("FILE_ID.DIZ")));
  EXPECT_EQ(readFile("FILE_ID.DIZ"), description("lh6-l2"));
  EXPECT_EQ(readFile("pointee.txt"), "pointee\r\n");
}

TEST_F(ArchiverTest, DanglingSymbolicLinkIsNotWrittenThrough) {
  copyIn("lh5-l2.lzh");
  // The link leads one level up to a file that doesn't exist. Opening it for writing would create
  // outside.txt in root_, which the last check would catch.
  fs::create_symlink("../outside.txt", "FILE_ID.DIZ");
  EXPECT_EQ(extract("lh5-l2.lzh", "FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from lh5-l2.lzh ... OK\r\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("FILE_ID.DIZ")));
  EXPECT_EQ(entryNames(root_), std::vector<std::string>{"work"});
}

TEST_F(ArchiverTest, SymbolicLinkStaysWhenExtractionFails) {
  copyIn("badcrc.lzh");
  writeFile("pointee.txt", "pointee\r\n");
  fs::create_symlink("pointee.txt", "FILE_ID.DIZ");
  extract("badcrc.lzh", "FILE_ID.DIZ");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("FILE_ID.DIZ")));
  EXPECT_EQ(readFile("pointee.txt"), "pointee\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"badcrc.lzh", "FILE_ID.DIZ", "pointee.txt"}));
}

class TargetNameTest : public ArchiverTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TargetNameTest, TargetWithAPathIsRefused) {
  const std::string& target = GetParam();
  copyIn("lh5-l2.lzh");
  // The directory exists so that "sub/FILE_ID.DIZ" would be writable; only the check of the name
  // can refuse it.
  fs::create_directory("sub");
  EXPECT_EQ(extract("lh5-l2.lzh", "FILE_ID.DIZ", target),
            "Extracting FILE_ID.DIZ from lh5-l2.lzh ... invalid target name\r\n");
  // On this platform a backslash is an ordinary character, so an accepted "sub\FILE_ID.DIZ" would
  // appear here as one oddly named file and not inside sub.
  EXPECT_EQ(entries(), (std::set<std::string>{"lh5-l2.lzh", "sub"}));
  EXPECT_TRUE(fs::is_empty("sub"));
  EXPECT_EQ(entryNames(root_), std::vector<std::string>{"work"});
}

INSTANTIATE_TEST_SUITE_P(Names, TargetNameTest,
                         ::testing::Values("../FILE_ID.DIZ", "sub/FILE_ID.DIZ", "sub\\FILE_ID.DIZ",
                                           "", ".", ".."));

// ---- Writing ----

// Files the helper writes may grow to a few bytes only; restored on leaving.
class FileSizeLimit {
 public:
  // Only the soft limits are lowered. The hard ones stay as they were, so an unprivileged process
  // can raise the soft limits again in the destructor. Child processes inherit both.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    getrlimit(RLIMIT_CORE, &previousCore_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    rlimit noCore = previousCore_;
    // Writing past the file limit raises SIGXFSZ, whose default action ends the process with a
    // core dump. A core limit of 0 keeps such a file out of the directory listing.
    noCore.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &noCore);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    setrlimit(RLIMIT_CORE, &previousCore_);
  }

 private:
  rlimit previous_{};
  rlimit previousCore_{};
};

TEST_F(ArchiverTest, WriteErrorIsReported) {
  copyIn("big.lzh");
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  // Declared outside the block because the limit holds for the test process too: the files are
  // made before it and the results checked after it.
  std::string printed;
  {
    const FileSizeLimit limit(100);        // as a full disk: the helper's writes fail past it
    dos::archiver::endHelperForTesting();  // the next helper starts under the limit
    printed = extract("big.lzh", "FILE_ID.DIZ");
  }
  // By now the limits are restored, so ending the limited helper lets later tests start one that
  // can write files of normal size.
  dos::archiver::endHelperForTesting();
  EXPECT_EQ(printed, "Extracting FILE_ID.DIZ from big.lzh ... write error\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "the earlier description\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"big.lzh", "FILE_ID.DIZ"}));
}

}  // namespace
