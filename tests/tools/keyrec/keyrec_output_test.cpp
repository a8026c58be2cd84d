// keyrec's outputs when the write fails or the output's name leads somewhere it should not:
// every existing file keeps its bytes, nothing partial or temporary is left beside it, and the
// refusal is one line on standard error with status 1.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_support::entryNames;
using test_support::ProgramRun;
using test_support::readBytes;
using test_support::ScratchDirectory;
using test_support::writeFile;

constexpr std::string_view kSource = "attr lightcyan\ntext \"Hi\"\nenter\nend\n";
const Bytes kSourceRecords = {'H', 11, 'i', 11, 13, 11, 27, 11};
constexpr std::string_view kOldOutput = "the old output, to be kept\n";
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

Bytes playerBytes() {
  return Bytes(1000, 0x90);
}

Bytes playedBytes() {
  Bytes played = playerBytes();
  for (const Bytes& part : {kSourceRecords, Bytes{8, 0, 0, 0}}) {
    for (const std::uint8_t byte : part) played.push_back(byte);
  }
  return played;
}

// The files every case starts with: a source, a player, a player with a recording and an old
// output.
void writeCommonFiles(const ScratchDirectory& dir) {
  writeFile(dir / "notes.rec", kSource);
  writeFile(dir / "player", playerBytes());
  writeFile(dir / "played", playedBytes());
  writeFile(dir / "old", kOldOutput);
}

ProgramRun runKeyrec(const ScratchDirectory& dir, const std::vector<std::string>& arguments) {
  return test_support::runProgram(KEYREC_PATH, arguments, dir.path());
}

// keyrec with its files limited to that many KiB, as a full disk limits them: a write past the
// limit fails with EFBIG (the signal that would end the program instead is ignored).
ProgramRun runKeyrecWithFileLimit(const ScratchDirectory& dir, int limitKiB,
                                  const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {
      "-c", "trap '' XFSZ; ulimit -f " + std::to_string(limitKiB) + " && exec \"$0\" \"$@\"",
      KEYREC_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return test_support::runProgram("/bin/bash", words, dir.path());
}

// A file of that size holding nothing on the disk.
void makeSparseFile(const fs::path& path, std::uint64_t bytes) {
  writeFile(path, "");
  fs::resize_file(path, bytes);
}

std::string longSource() {
  return "text \"" + std::string(3000, 'x') + "\"\nend\n";  // 6,002 bytes of records
}

struct Refusal {
  const char* name;
  std::function<void(const ScratchDirectory&)> arrange;  // files beyond the common ones
  std::vector<std::string> arguments;
  const char* keptFile;  // the file whose bytes must not change
  const char* message;   // all of standard error
  int fileLimitKiB = 0;  // run under a file size limit when not 0
};

void PrintTo(const Refusal& value, std::ostream* out) {
  *out << value.name;
}

class KeyrecOutputRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(KeyrecOutputRefusals, KeepEveryFileAndSayWhyInOneLine) {
  const Refusal& refusal = GetParam();
  ScratchDirectory dir;
  writeCommonFiles(dir);
  if (refusal.arrange) refusal.arrange(dir);
  const Bytes kept = readBytes(dir / refusal.keptFile);
  const std::vector<std::string> entries = entryNames(dir.path());

  const ProgramRun result =
      refusal.fileLimitKiB != 0
          ? runKeyrecWithFileLimit(dir, refusal.fileLimitKiB, refusal.arguments)
          : runKeyrec(dir, refusal.arguments);

  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, refusal.message);
  EXPECT_EQ(readBytes(dir / refusal.keptFile), kept);
  EXPECT_EQ(entryNames(dir.path()), entries);  // no new file, temporary or partial
}

const std::string kHugeRefusal =
    "keyrec: cannot write old from huge: a program of 4294967296 bytes with a recording of 8 "
    "bytes and the trailer makes more than the 4294967295 bytes a player can count\n";

INSTANTIATE_TEST_SUITE_P(
    Table, KeyrecOutputRefusals,
    testing::Values(
        Refusal{"SourceAsItsOwnOutput",
                {},
                {"compile", "notes.rec", "-o", "notes.rec"},
                "notes.rec",
                "keyrec: cannot write notes.rec: it is the input notes.rec, which it would "
                "replace\n"},
        Refusal{"SymbolicLinkToTheSource",
                [](const ScratchDirectory& dir) { fs::create_symlink("notes.rec", dir / "link"); },
                {"compile", "notes.rec", "-o", "link"},
                "notes.rec",
                "keyrec: cannot write link: it is the input notes.rec, which it would replace\n"},
        Refusal{"HardLinkToTheSource",
                [](const ScratchDirectory& dir) {
                  fs::create_hard_link(dir / "notes.rec", dir / "hard");
                },
                {"compile", "notes.rec", "-o", "./hard"},
                "notes.rec",
                "keyrec: cannot write ./hard: it is the input notes.rec, which it would "
                "replace\n"},
        Refusal{"PlayerAsTheAppendOutput",
                {},
                {"append", "player", "notes.rec", "-o", "player"},
                "player",
                "keyrec: cannot write player: it is the input player, which it would replace\n"},
        Refusal{"SourceAsTheAppendOutput",
                {},
                {"append", "player", "notes.rec", "-o", "notes.rec"},
                "notes.rec",
                "keyrec: cannot write notes.rec: it is the input notes.rec, which it would "
                "replace\n"},
        Refusal{"ProgramAsTheDumpOutput",
                {},
                {"dump", "played", "-o", "played"},
                "played",
                "keyrec: cannot write played: it is the input played, which it would replace\n"},
        Refusal{"ProgramAsTheCastOutput",
                {},
                {"cast", "played", "played"},
                "played",
                "keyrec: cannot write played: it is the input played, which it would replace\n"},
        Refusal{"PlayerAsTheRecordOutput",
                {},
                {"record", "played", "--force", "--player", "played"},
                "played",
                "keyrec: cannot write played: it is the input played, which it would replace\n"},
        // Sparse files: nothing of them is read.
        Refusal{"AppendOverFourGiB",
                [](const ScratchDirectory& dir) { makeSparseFile(dir / "huge", kFourGiB); },
                {"append", "huge", "notes.rec", "-o", "old"},
                "old",
                kHugeRefusal.c_str()},
        Refusal{"AppendReachingExactlyFourGiB",
                [](const ScratchDirectory& dir) { makeSparseFile(dir / "huge", kFourGiB - 12); },
                {"append", "huge", "notes.rec", "-o", "old"},
                "old",
                "keyrec: cannot write old from huge: a program of 4294967284 bytes with a "
                "recording of 8 bytes and the trailer makes more than the 4294967295 bytes a "
                "player can count\n"},
        Refusal{"RecordWithAPlayerTooLargeForAnyRecording",
                [](const ScratchDirectory& dir) { makeSparseFile(dir / "huge", kFourGiB - 5); },
                {"record", "old", "--force", "--player", "huge"},
                "old",
                "keyrec: cannot save old with huge: a program of 4294967291 bytes with a "
                "recording of 2 bytes and the trailer makes more than the 4294967295 bytes a "
                "player can count\n"},
        Refusal{"CompileIntoAFullDisk",
                [](const ScratchDirectory& dir) { writeFile(dir / "long.rec", longSource()); },
                {"compile", "long.rec", "-o", "old"},
                "old",
                "keyrec: cannot write old: File too large\n",
                4},
        Refusal{"AppendIntoAFullDisk",
                [](const ScratchDirectory& dir) { writeFile(dir / "long.rec", longSource()); },
                {"append", "player", "long.rec", "-o", "old"},
                "old",
                "keyrec: cannot write old: File too large\n",
                4}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// mv's way: the link itself becomes the new file; what it pointed at is left alone.
TEST(KeyrecOutput, ASymbolicLinkOutputIsReplacedNotWrittenThrough) {
  ScratchDirectory dir;
  writeCommonFiles(dir);
  fs::create_symlink("old", dir / "link");
  fs::create_symlink("nowhere", dir / "dangling");

  ASSERT_EQ(runKeyrec(dir, {"compile", "notes.rec", "-o", "link"}).exitStatus, 0);
  ASSERT_EQ(runKeyrec(dir, {"append", "player", "notes.rec", "-o", "dangling"}).exitStatus, 0);

  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(readBytes(dir / "link"), kSourceRecords);
  EXPECT_EQ(test_support::readFile(dir / "old"), kOldOutput);
  EXPECT_FALSE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(readBytes(dir / "dangling"), playedBytes());
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(entryNames(dir.path()),
            (std::vector<std::string>{"dangling", "link", "notes.rec", "old", "played", "player"}));
}

// A pipe or a device takes the bytes as they come, named directly or through a link; renaming
// over it would replace the node (or the link) for every other program.
TEST(KeyrecOutput, APipeIsWrittenIntoNotReplaced) {
  ScratchDirectory dir;
  writeCommonFiles(dir);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", dir / "link");
  // Held open for reading and writing, the pipe lets keyrec open it without a reader waiting.
  const int pipe = open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);

  for (const char* output : {"pipe", "link"}) {
    const ProgramRun run = runKeyrec(dir, {"dump", "played", "-o", output});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    std::string received(4096, '\0');
    const ssize_t count = read(pipe, received.data(), received.size());
    received.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    EXPECT_EQ(received.rfind("# Recording of played: 4 records.\n", 0), 0u)
        << output << ": " << received;
  }
  close(pipe);
  EXPECT_EQ(fs::symlink_status(dir / "pipe").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(entryNames(dir.path()),
            (std::vector<std::string>{"link", "notes.rec", "old", "pipe", "played", "player"}));
}

// A real full disk: a small file system of its own, mounted in a mount namespace of keyrec's
// own, filled before keyrec writes. Needs the right to mount (root here; often not in CI).
TEST(KeyrecOutput, AFullDiskKeepsTheOldOutput) {
  ScratchDirectory dir;
  writeCommonFiles(dir);
  writeFile(dir / "long.rec", longSource());
  fs::create_directory(dir / "disk");
  const ProgramRun probe =
      test_support::runProgram("/usr/bin/unshare", {"--mount", "--propagation", "private", "true"});
  if (probe.exitStatus != 0) GTEST_SKIP() << "no mount namespace: " << probe.standardError;

  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs disk || exit 77\n"
      "cp old disk/out\n"
      "cat /dev/zero > disk/filler 2>/dev/null\n"
      "\"$1\" compile long.rec -o disk/out 2> error\n"
      "echo $? > status\n"
      "cmp -s old disk/out && echo kept > compared\n"
      "ls -A disk > listing\n";
  const ProgramRun run = test_support::runProgram(
      "/usr/bin/unshare",
      {"--mount", "--propagation", "private", "sh", "-c", script, "sh", KEYREC_PATH}, dir.path());
  if (run.exitStatus == 77) GTEST_SKIP() << "cannot mount a tmpfs: " << run.standardError;
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  EXPECT_EQ(test_support::readFile(dir / "status"), "1\n");
  EXPECT_EQ(test_support::readFile(dir / "error"),
            "keyrec: cannot write disk/out: No space left on device\n");
  EXPECT_EQ(test_support::readFile(dir / "compared"), "kept\n");
  EXPECT_EQ(test_support::readFile(dir / "listing"), "filler\nout\n");
}

}  // namespace
