#pragma once
// A host that runs a program on a virtual clock and tells a watcher what it shows: each frame as
// the pixel view groups and presents it (the frame pacer, blinks drawn in the picture), each key
// check, delay and tone. Waiting moves the clock on at once; nothing is shown or heard. A film
// of pictures rather than of terminal bytes (pc/host/cast/cast_host.hpp).

#include <algorithm>
#include <cstdint>
#include <optional>

#include "pc/host/cast/cast_host.hpp"
#include "pc/host/frame_pacer.hpp"
#include "pc/host/host.hpp"
#include "pc/host/host_clock.hpp"
#include "pc/host/pace.hpp"
#include "pc/machine.hpp"
#include "pc/screen_picture.hpp"

namespace pc {

class FilmWatcher {
 public:
  // A frame: the display as it stands, with the blinks in that phase.
  virtual void frame(std::uint64_t atMs, const Machine& machine, BlinkPhase blink) = 0;
  // The program looks for a key without waiting (the display as it stands then).
  virtual void keyCheck(std::uint64_t atMs, const Machine& machine) = 0;
  // The program waits that long; toneSounding while a tone it started sounds.
  virtual void delay(unsigned milliseconds, bool toneSounding) = 0;
  virtual void toneOn(unsigned frequencyHz) = 0;
  // The program waits for a key: the key to give it, or none to end the film (WaitingForKey).
  virtual std::optional<std::uint8_t> keyWanted(std::uint64_t atMs, const Machine& machine) = 0;

 protected:
  ~FilmWatcher() = default;
};

class PictureFilmHost final : public Host, private FrameSink {
 public:
  PictureFilmHost(Machine& machine, FilmWatcher& watcher);
  ~PictureFilmHost() override;
  PictureFilmHost(const PictureFilmHost&) = delete;
  PictureFilmHost& operator=(const PictureFilmHost&) = delete;

  // A key that is in the keyboard buffer at the program's first key check.
  void typeAhead(std::uint8_t code) { typeAhead_ = code; }

  void presentFrame() override { pacer_.presentFrame(); }
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override;
  std::uint64_t nowMs() override { return clock_.msSinceStart(); }
  void toneOn(unsigned frequencyHz) override;
  void toneOff() override;
  void bell() override { pacer_.presentIfDue(); }
  bool takeBreak() override;

 private:
  void drawFrame(BlinkPhase blink) override;
  void waitUntil(std::int64_t ns) override { clock_.advanceTo(ns); }
  // The clock moves on to the deadline, stopping wherever the pacer presents a frame.
  void waitPresenting(std::int64_t deadlineNs);

  Machine& machine_;
  FilmWatcher& watcher_;
  VirtualClock clock_;
  FramePacer pacer_;
  Pace pace_;
  std::optional<std::uint8_t> typeAhead_;
  bool toneSounding_ = false;
};

}  // namespace pc
