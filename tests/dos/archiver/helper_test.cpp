// The archiver with its helper process going wrong: hanging, crashing, killed, leaving its
// sandbox, missing, or given a member too large. Each case costs its archive one line and
// leaves nothing behind; the next archive is served by a fresh helper.

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "dos/archiver/helper_client_testing.hpp"
#include "dos/host/host_files.hpp"
#include "dos/host/host_files_testing.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dos::extractMembers;
using test_support::entryNames;
using test_support::readFile;
using test_support::writeFile;
using Names = std::vector<std::string>;

std::string extract(const std::string& archive, const std::string& asked) {
  return extractMembers(archive, {{asked, "FILE_ID.DIZ"}});
}

// The helper of the test build, with the stand-in decoders, and a short time limit.
class HelperTest : public test_support::ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    dos::archiver::useHelperProgramForTesting(TOVAKE_ARCHIVER_TESTING_PATH);
    dos::archiver::setTimeLimitForTesting(500, 0);
    fs::copy_file(test_support::lzhFixture("lh5-l2.lzh"), "GOOD.LZH");
  }
  void TearDown() override {
    dos::archiver::useHelperProgramForTesting("");
    dos::archiver::setTimeLimitForTesting(10'000, 1'000);
    ScratchDirectoryTest::TearDown();
  }

  // The next archive is still extracted whole, by a helper other than `previousPid`.
  void expectNextArchiveServed(int previousPid) {
    EXPECT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"),
              "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
    EXPECT_NE(dos::archiver::helperPidForTesting(), previousPid);
    EXPECT_EQ(readFile("FILE_ID.DIZ").substr(0, 26), "lh5-l2: description line 1");
  }
};

struct FailureCase {
  std::string name;
  std::string asked;    // a stand-in name picks what goes wrong
  int endSignal;        // how the helper ended
  std::string printed;  // the archive's one line
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class HelperFailure : public HelperTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HelperFailure, CostsTheArchiveOneLineAndTheNextArchiveGetsAFreshHelper) {
  const FailureCase& c = GetParam();
  ASSERT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  fs::remove("FILE_ID.DIZ");
  const int pid = dos::archiver::helperPidForTesting();
  ASSERT_GT(pid, 0);

  EXPECT_EQ(extract("GOOD.LZH", c.asked), c.printed);
  const int status = dos::archiver::lastHelperEndForTesting();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endSignal) << status;
  EXPECT_EQ(entryNames(), Names{"GOOD.LZH"});
  EXPECT_NE(::kill(pid, 0), 0) << "the helper is still there";
  expectNextArchiveServed(pid);
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, HelperFailure,
    ::testing::Values(FailureCase{"OverrunsItsTime", "STAND-IN.LOOP", SIGKILL,
                                  "GOOD.LZH: extraction stopped after 1 s\r\n"},
                      FailureCase{"Crashes", "STAND-IN.CRASH", SIGILL,
                                  "GOOD.LZH: archiver helper ended\r\n"},
                      FailureCase{"CallsWhatTheSandboxRefuses", "STAND-IN.OPEN", SIGSYS,
                                  "GOOD.LZH: archiver helper ended\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(HelperTest, HelperKilledMidArchiveCostsThatArchive) {
  dos::archiver::setTimeLimitForTesting(60'000, 0);
  ASSERT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  fs::remove("FILE_ID.DIZ");
  const int pid = dos::archiver::helperPidForTesting();
  std::thread killer([pid] {
    std::this_thread::sleep_for(200ms);  // the helper is in its endless stand-in by then
    ::kill(pid, SIGKILL);
  });
  EXPECT_EQ(extract("GOOD.LZH", "STAND-IN.LOOP"), "GOOD.LZH: archiver helper ended\r\n");
  killer.join();
  EXPECT_EQ(entryNames(), Names{"GOOD.LZH"});
  expectNextArchiveServed(pid);
}

TEST_F(HelperTest, HelperGoneBetweenArchivesIsStartedAgain) {
  ASSERT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  const int pid = dos::archiver::helperPidForTesting();
  ::kill(pid, SIGKILL);
  siginfo_t ended{};  // waits for its end without reaping it
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);
  expectNextArchiveServed(pid);
}

TEST_F(HelperTest, MissingHelperGivesALineForEachCommandAndTheRunGoesOn) {
  dos::archiver::useHelperProgramForTesting((fs::current_path() / "no-such-helper").string());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"),
              "GOOD.LZH: cannot start extraction: no archiver helper\r\n");
  }
  EXPECT_EQ(entryNames(), Names{"GOOD.LZH"});
  dos::archiver::useHelperProgramForTesting(TOVAKE_ARCHIVER_TESTING_PATH);
  expectNextArchiveServed(-1);
}

TEST_F(HelperTest, FifoInPlaceOfTheArchiveIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo("PIPE.LZH", 0600), 0);
  EXPECT_EQ(extract("PIPE.LZH", "FILE_ID.DIZ"), "PIPE.LZH: archive not found\r\n");
}

TEST_F(HelperTest, WhileTheHelperLivesBothKeepToOneProcessorAndTheProgramGetsItsSetBack) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor only";
  ASSERT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  cpu_set_t own, helpers;
  ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
  ASSERT_EQ(::sched_getaffinity(dos::archiver::helperPidForTesting(), sizeof helpers, &helpers), 0);
  EXPECT_EQ(CPU_COUNT(&own), 1);
  EXPECT_TRUE(CPU_EQUAL(&own, &helpers));
  dos::archiver::endHelperForTesting();
  cpu_set_t after;
  ASSERT_EQ(::sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

// ---- Stated lengths ----

// CRC-16 of LZH members (polynomial 0xA001, reflected, starting at 0).
std::uint16_t crc16(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A member of header level 0 whose header states `statedLength` and `crc` for the stored
// (-lh0-) data `data`, whatever its real length.
std::string storedMember(const std::string& name, std::uint64_t statedLength, std::uint16_t crc,
                         const std::string& data) {
  std::string header = "-lh0-";
  putLittleEndian(header, data.size(), 4);
  putLittleEndian(header, statedLength, 4);
  putLittleEndian(header, 0x58221883, 4);  // a DOS time stamp
  header += '\x20';                        // attribute: archive
  header += '\0';                          // level 0
  header += static_cast<char>(name.size());
  header += name;
  putLittleEndian(header, crc, 2);
  unsigned sum = 0;
  for (const unsigned char byte : header) sum += byte;
  std::string member;
  member += static_cast<char>(header.size());
  member += static_cast<char>(sum & 0xFF);
  return member + header + data;
}

// A one-member archive of such a member, with its end marker.
std::string storedMemberArchive(const std::string& name, std::uint64_t statedLength,
                                std::uint16_t crc, const std::string& data) {
  return storedMember(name, statedLength, crc, data) + '\0';
}

TEST_F(HelperTest, MemberStatedOverTheBoundIsRefusedAndTheNextArchiveProcessed) {
  const std::uint64_t overBound = 64ull * 1024 * 1024 + 1;
  writeFile("BOMB.LZH", storedMemberArchive("FILE_ID.DIZ", overBound, 0, std::string(64, 'x')));
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  EXPECT_EQ(extract("BOMB.LZH", "FILE_ID.DIZ"), "FILE_ID.DIZ in BOMB.LZH: member too large\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "the earlier description\r\n");
  EXPECT_EQ(entryNames(), (Names{"BOMB.LZH", "FILE_ID.DIZ", "GOOD.LZH"}));
  expectNextArchiveServed(-1);
}

TEST_F(HelperTest, DecodingStopsAtTheStatedLength) {
  writeFile("LONG.LZH", storedMemberArchive("FILE_ID.DIZ", 5, crc16("HELLO"), "HELLO, and more"));
  EXPECT_EQ(extract("LONG.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from LONG.LZH ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "HELLO");
}

TEST_F(HelperTest, WhereLinksFromADescriptorAreRefusedTheOutputIsLinkedByItsProcName) {
  dos::host::refuseDescriptorLinksForTesting(true);
  expectNextArchiveServed(-1);
  EXPECT_EQ(entryNames(), (Names{"FILE_ID.DIZ", "GOOD.LZH"}));
  dos::host::refuseDescriptorLinksForTesting(false);
}

// ---- Slow archives ----

// A valid archive that takes long to read: `emptyMembers` empty members, then FILE_ID.DIZ.
std::string slowArchive(int emptyMembers) {
  std::string archive;
  for (int i = 0; i < emptyMembers; ++i) {
    archive += storedMember("E" + std::to_string(10'000'000 + i), 0, 0, "");
  }
  return archive + storedMemberArchive("FILE_ID.DIZ", 5, crc16("HELLO"), "HELLO");
}

int longWaitNotices = 0;
void countLongWait() {
  ++longWaitNotices;
}

// The first test reads the archive to its end with the base time it outlasts, as the second
// shows: there the bound is the base time alone, and the archive is stopped. Either way the
// long wait is noticed once, and changes nothing else.
class SlowArchive : public HelperTest {
 protected:
  // About 10 MiB: well over a second to read, in many reports of progress.
  static constexpr int kEmptyMembers = 400'000;
  static constexpr std::int64_t kBaseMs = 300;

  void SetUp() override {
    HelperTest::SetUp();
    writeFile("SLOW.LZH", slowArchive(kEmptyMembers));
    longWaitNotices = 0;
    dos::setLongWaitNotice(countLongWait);
  }
  void TearDown() override {
    dos::setLongWaitNotice(nullptr);
    HelperTest::TearDown();
  }
};

TEST_F(SlowArchive, IsReadToItsEndWhileTheHelperReportsProgress) {
  dos::archiver::setTimeLimitForTesting(kBaseMs, 1'000);
  EXPECT_EQ(extract("SLOW.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from SLOW.LZH ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "HELLO");
  EXPECT_EQ(longWaitNotices, 1);
  // A quick archive is not a long wait.
  EXPECT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  EXPECT_EQ(longWaitNotices, 1);
}

TEST_F(SlowArchive, IsStoppedAtTheBoundItsSizeSetsHoweverOftenTheHelperReports) {
  dos::archiver::setTimeLimitForTesting(kBaseMs, 0);  // the bound is the base time alone
  EXPECT_EQ(extract("SLOW.LZH", "FILE_ID.DIZ"), "SLOW.LZH: extraction stopped after 1 s\r\n");
  EXPECT_EQ(entryNames(), (Names{"GOOD.LZH", "SLOW.LZH"}));
  EXPECT_EQ(longWaitNotices, 1);
  expectNextArchiveServed(-1);
}

struct SignalCase {
  std::string name;
  int signal;
  std::vector<std::string> printed;  // any of these: the time depends on when the signal came
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class HelperSignalled : public SlowArchive, public ::testing::WithParamInterface<SignalCase> {};

// A helper stopped from outside stops reporting and is ended once the base time passes; a helper
// killed from outside is seen at once. Either way the next archive gets a fresh helper.
TEST_P(HelperSignalled, MidArchiveCostsThatArchiveItsOwnLine) {
  const SignalCase& c = GetParam();
  dos::archiver::setTimeLimitForTesting(1'000, 1'000);
  ASSERT_EQ(extract("GOOD.LZH", "FILE_ID.DIZ"), "Extracting FILE_ID.DIZ from GOOD.LZH ... OK\r\n");
  fs::remove("FILE_ID.DIZ");
  const int pid = dos::archiver::helperPidForTesting();
  std::thread signaller([pid, &c] {
    std::this_thread::sleep_for(200ms);  // the helper is reading SLOW.LZH by then
    ::kill(pid, c.signal);
  });
  const std::string printed = extract("SLOW.LZH", "FILE_ID.DIZ");
  signaller.join();
  EXPECT_NE(std::find(c.printed.begin(), c.printed.end(), printed), c.printed.end()) << printed;
  EXPECT_EQ(entryNames(), (Names{"GOOD.LZH", "SLOW.LZH"}));
  expectNextArchiveServed(pid);
}

INSTANTIATE_TEST_SUITE_P(
    FromOutside, HelperSignalled,
    ::testing::Values(SignalCase{"Stopped",
                                 SIGSTOP,
                                 {"SLOW.LZH: extraction stopped after 1 s\r\n",
                                  "SLOW.LZH: extraction stopped after 2 s\r\n"}},
                      SignalCase{"Killed", SIGKILL, {"SLOW.LZH: archiver helper ended\r\n"}}),
    [](const auto& info) { return info.param.name; });

// ---- A helper that lies about its outputs ----

class LyingHelper : public HelperTest {
 protected:
  void SetUp() override {
    HelperTest::SetUp();
    dos::archiver::useHelperProgramForTesting(TOVAKE_LYING_HELPER_PATH);
  }
};

TEST_F(LyingHelper, OutputAsStatedIsNamedWithItsStoredTime) {
  EXPECT_EQ(extract("GOOD.LZH", "HONEST.DIZ"), "Extracting HONEST.DIZ from GOOD.LZH ... OK\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "HELLO");
  struct stat status {};
  ASSERT_EQ(::stat("FILE_ID.DIZ", &status), 0);
  EXPECT_EQ(status.st_mtime, 1'000'000'000);
}

struct LieCase {
  std::string asked;
  std::string result;
};

void PrintTo(const LieCase& c, std::ostream* out) {
  *out << c.asked;
}

class OutputLie : public LyingHelper, public ::testing::WithParamInterface<LieCase> {};

TEST_P(OutputLie, IsRefusedNamelessAndTheHelperServesNoMore) {
  const LieCase& c = GetParam();
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  EXPECT_EQ(extract("GOOD.LZH", c.asked),
            "Extracting " + c.asked + " from GOOD.LZH ... " + c.result + "\r\n");
  EXPECT_EQ(readFile("FILE_ID.DIZ"), "the earlier description\r\n");
  EXPECT_EQ(entryNames(), (Names{"FILE_ID.DIZ", "GOOD.LZH"}));
  EXPECT_EQ(dos::archiver::helperPidForTesting(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, OutputLie,
    ::testing::Values(LieCase{"LONGER.DIZ", "output refused: 100 bytes, not the 10 stated"},
                      LieCase{"OVERSIZE.DIZ",
                              "output refused: 67108865 bytes, over the 67108864-byte bound"},
                      LieCase{"UNANNOUNCED.DIZ", "output refused: 5 bytes, no length stated"}),
    [](const auto& info) { return info.param.asked.substr(0, info.param.asked.find('.')); });

// ---- Where the file system has no unnamed files ----

class NamedOutputs : public HelperTest {
 protected:
  void SetUp() override {
    HelperTest::SetUp();
    dos::host::refuseUnnamedFilesForTesting(true);
  }
  void TearDown() override {
    dos::host::refuseUnnamedFilesForTesting(false);
    HelperTest::TearDown();
  }
};

TEST_F(NamedOutputs, MemberComesOutAndNoHiddenFileStays) {
  writeFile("FILE_ID.DIZ", "the earlier description\r\n");
  expectNextArchiveServed(-1);
  EXPECT_EQ(entryNames(), (Names{"FILE_ID.DIZ", "GOOD.LZH"}));
}

TEST_F(NamedOutputs, FailedArchiveLeavesNoHiddenFile) {
  fs::copy_file(test_support::lzhFixture("badcrc.lzh"), "BAD.LZH");
  EXPECT_EQ(extract("BAD.LZH", "FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from BAD.LZH ... CRC error\r\n");
  EXPECT_EQ(extract("GOOD.LZH", "STAND-IN.CRASH"), "GOOD.LZH: archiver helper ended\r\n");
  EXPECT_EQ(entryNames(), (Names{"BAD.LZH", "GOOD.LZH"}));
}

TEST_F(NamedOutputs, EndingAbruptlyRemovesTheHiddenFiles) {
  dos::host::Output output;
  ASSERT_EQ(dos::host::createOutput(output), 0);
  EXPECT_EQ(entryNames().size(), 2u);  // GOOD.LZH and the hidden output
  dos::endArchiverNow();
  EXPECT_EQ(entryNames(), Names{"GOOD.LZH"});
  dos::host::discardOutput(output);
}

}  // namespace
