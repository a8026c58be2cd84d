/*
 * Runs a PulseAudio server with a null sink, records what is played into that sink and finds the
 * clicks in the recording. The constructor returns once pactl gets an answer, or leaves the reason
 * in problem_ and no server. After that startRecording comes before the sound to be tested and
 * stopRecording after it, and the samples go to findClicks. Server, recorder and pactl are all
 * started by spawn, with their files in directory_, where the recording's growing size shows that
 * the stream is running.
 */
#include "tests/e2e/support/sound_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Loudness is judged on signed 16-bit samples, so this is a little under 5 % of full scale.
constexpr std::int16_t kLoud = 1500;
// At the 48000 samples a second set in the server script, this is 960 samples.
constexpr std::size_t kQuietSamples = SoundServer::kSampleRate / 50;  // 20 ms

// The null sink first, so that it is there once a client can connect.
constexpr const char* kServerScript =
    "load-module module-null-sink sink_name=listened rate=48000 channels=1 format=s16le "
    "norewinds=1\n"
    "set-default-sink listened\n"
    "load-module module-native-protocol-unix auth-anonymous=1\n";

// ALSA's default device through the server, as a desktop's configuration has it.
constexpr const char* kAlsaConfiguration =
    "pcm.!default { type pulse }\n"
    "ctl.!default { type pulse }\n";

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void end(pid_t pid) {
  // kill gives 0 and negative numbers a wider meaning than one process, so the -1 that stands for
  // no process must not reach it.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Blocks until the process is gone, so whatever it was writing is complete when this returns.
  waitFor(pid);
}

}  // namespace

SoundServer::SoundServer(const std::filesystem::path& directory) : directory_(directory) {
  std::filesystem::create_directories(directory_ / "runtime");
  std::filesystem::permissions(directory_ / "runtime", std::filesystem::perms::owner_all);
  std::ofstream(directory_ / "server.pa") << kServerScript;
  std::ofstream(directory_ / ".asoundrc") << kAlsaConfiguration;
  // As root too: a private server with its own folders needs no system mode.
  server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                   "--log-target=stderr", "-F", (directory_ / "server.pa").string()},
                  {});
  if (server_ <= 0) {
    problem_ = "cannot start pulseaudio (is the package installed?)";
    return;
  }
  // Tries up to 100 times with 100 ms between tries; the time pactl itself takes comes on top.
  for (auto waited = 0ms; waited < 10s; waited += 100ms) {
    if (answers()) return;
    // A server that has already exited will never answer, so the wait ends early.
    if (::waitpid(server_, nullptr, WNOHANG) == server_) break;
    std::this_thread::sleep_for(100ms);
  }
  // The name comes from spawn, which sends each program's standard error to a log called after its
  // first word.
  std::ifstream log(directory_ / "pulseaudio.log");
  problem_ = "pulseaudio did not start here: " +
             std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  end(server_);
  // Makes the destructor's end call do nothing for this server.
  server_ = -1;
}

SoundServer::~SoundServer() {
  end(recorder_);
  end(server_);
}

std::vector<std::pair<std::string, std::string>> SoundServer::environment() const {
  return {{"XDG_RUNTIME_DIR", (directory_ / "runtime").string()},
          {"HOME", directory_.string()},
          {"PULSE_SERVER", "unix:" + (directory_ / "runtime" / "pulse" / "native").string()}};
}

void SoundServer::startRecording() {
  recorder_ = spawn({"parec", "--device=listened.monitor", "--raw", "--format=s16le",
                     "--rate=48000", "--channels=1", "--latency-msec=5"},
                    directory_ / "recording.raw");
  // The monitor gives silence too, so the recording grows from the moment its stream runs:
  // nothing is played before that.
  recordedUntilGrown(0);
}

// Waits for the file to be larger than `bytes` and returns its new size, or `bytes` unchanged
// after about 10 s. A file that does not exist yet counts as not grown.
std::uintmax_t SoundServer::recordedUntilGrown(std::uintmax_t bytes) const {
  const std::filesystem::path recording = directory_ / "recording.raw";
  for (auto waited = 0ms; waited < 10s; waited += 10ms) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(recording, error);
    if (!error && size > bytes) return size;
    std::this_thread::sleep_for(10ms);
  }
  return bytes;
}

std::vector<std::int16_t> SoundServer::stopRecording() {
  // The last samples reach the monitor a little after they are played: the recording goes on
  // for another 300 ms of samples, however slowly a busy machine writes them.
  constexpr std::uintmax_t kTailBytes = kSampleRate * sizeof(std::int16_t) * 3 / 10;
  std::error_code error;
  const std::uintmax_t atEnd = std::filesystem::file_size(directory_ / "recording.raw", error);
  // At 48000 samples of two bytes each, the tail is 48000 * 2 * 3 / 10 = 28800 bytes. If it does
  // not come in time, the recording is used as it is.
  recordedUntilGrown(atEnd + kTailBytes);
  // The recorder has to be gone before the file is read, so that nothing is still being added.
  end(recorder_);
  recorder_ = -1;
  std::ifstream file(directory_ / "recording.raw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The low byte comes first: DC 05 gives 0x05DC, which is 1500. The unsigned casts keep a low
    // byte of 0x80 or more from spreading its sign over the high one.
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

pid_t SoundServer::spawn(const std::vector<std::string>& words,
                         const std::filesystem::path& output) const {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const auto& [name, value] : this->environment()) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers are taken only once the vector has stopped growing, since a reallocation would
  // move the strings and leave them dangling.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // argv needs writable characters, which the const words do not give; the copy has to live until
  // the spawn call returns.
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::string log = (directory_ / (words.front() + ".log")).string();
  const std::string out = output.empty() ? "/dev/null" : output.string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Truncated at each start, so when pactl is run repeatedly its log holds the last run only.
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

bool SoundServer::answers() const {
  // Runs pactl to its end; an exit status of 0 means that it reached a server.
  const pid_t pactl = spawn({"pactl", "info"}, {});
  return pactl > 0 && waitFor(pactl) == 0;
}

// A click swings through zero, so quiet samples inside it do not end it; only a gap of
// kQuietSamples between loud ones does. With loud samples at 100, 103 and 2000 and a gap of 960,
// the result is {100, 2} and {2000, 1}: the length counts loud samples, not the distance they
// span.
std::vector<Click> findClicks(const std::vector<std::int16_t>& samples) {
  std::vector<Click> clicks;
  std::size_t lastLoud = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] > -kLoud && samples[i] < kLoud) continue;
    // The test for an empty list comes first because lastLoud means nothing until a loud sample
    // has been seen.
    if (clicks.empty() || i - lastLoud >= kQuietSamples) clicks.push_back({i, 0});
    ++clicks.back().length;
    lastLoud = i;
  }
  return clicks;
}

}  // namespace e2e
