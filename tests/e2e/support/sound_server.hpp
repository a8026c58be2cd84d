#pragma once
// A private sound server for tests that listen to a program: PulseAudio in folders of its own
// (runtime, home), with one null sink of 48 kHz mono 16-bit samples whose monitor is recorded.
// A program given environment() reaches it through ALSA's default device, as on a desktop.
//
//   e2e::SoundServer server(directory);
//   if (!server.running()) GTEST_SKIP() << server.problem();
//   server.startRecording();
//   ... run the program with launch.environment = server.environment() ...
//   const std::vector<std::int16_t> samples = server.stopRecording();

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class SoundServer {
 public:
  static constexpr unsigned kSampleRate = 48000;

  explicit SoundServer(const std::filesystem::path& directory);
  // Ends the recorder and the server.
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool running() const { return server_ > 0; }
  // Why the server is not running.
  const std::string& problem() const { return problem_; }
  std::vector<std::pair<std::string, std::string>> environment() const;

  void startRecording();
  // Everything the sink played since startRecording.
  std::vector<std::int16_t> stopRecording();

 private:
  pid_t spawn(const std::vector<std::string>& words, const std::filesystem::path& output) const;
  bool answers() const;
  // Waits (10 s at most) until the recording is longer than `bytes`; its length then.
  std::uintmax_t recordedUntilGrown(std::uintmax_t bytes) const;

  std::filesystem::path directory_;
  std::string problem_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
};

// The clicks in a recording: each a run of samples beyond a threshold, apart from the one
// before by at least 20 ms of quiet.
struct Click {
  std::size_t onset;   // its first loud sample
  std::size_t length;  // its loud samples
};
std::vector<Click> findClicks(const std::vector<std::int16_t>& samples);

}  // namespace e2e
