#pragma once
// When the display's changes go out as frames. A wait of the program (a key poll that finds
// nothing, a delay, the end) presents what the damage record holds at once. Otherwise a frame
// goes out at most once a frame interval: when the program calls the host between its
// operations (a Ctrl+Break check, a key check, a tone), or, in a long run of operations without
// such a call, once the oldest damage not yet shown is a frame interval old; so one step of the
// program (a character and the cursor moved past it) is rarely split over two frames. A screen
// about to be wiped is presented first as it stands, and that frame then stays for a frame
// interval at least.
//
// The pacer listens to the machine and reads the clock it is given; it makes no system call.
// The host sends the frames and does the waiting (FrameSink), so every host that shows the
// display over time groups its frames alike.

#include <cstdint>
#include <optional>

#include "pc/damage.hpp"
#include "pc/host/host_clock.hpp"
#include "pc/machine.hpp"
#include "pc/screen_picture.hpp"
#include "system/system_call.hpp"

namespace pc {

// What the pacer asks of its host.
class FrameSink {
 public:
  // Brings what is shown up to date with the display, taking the damage record, with the
  // blinks in the phase given.
  virtual void drawFrame(BlinkPhase blink) = 0;
  // Returns at `ns` on the clock (at once if that has passed), presenting nothing meanwhile.
  virtual void waitUntil(std::int64_t ns) = 0;

 protected:
  ~FrameSink() = default;
};

// Who shows the blinks: the terminal, from the cells' blink attribute, or the host's pictures,
// which then change with the blink.
enum class BlinkDrawing { byTerminal, inPicture };

class FramePacer final : public DamageListener {
 public:
  // About 60 frames a second.
  static constexpr std::int64_t kFrameIntervalNs = 16 * sys::kNsPerMs;
  // An operation takes well under a microsecond: reading the clock after every one of them
  // would cost more than the operations, and a frame a few operations late is not seen.
  static constexpr int kDamagedPerClockRead = 32;

  // What the machine shows at the clock's start counts as presented then.
  FramePacer(const Machine& machine, HostClock& clock, FrameSink& sink, BlinkDrawing blink);

  void damaged() override;
  void aboutToWipe() override;

  // Something is to be shown that the last frame does not show.
  bool pending() const;
  // What is shown was lost (a resize, a resume): something is pending until the next frame.
  void redrawNeeded() { redraw_ = true; }

  // Presents now, whatever is pending and however recent the last frame.
  void presentNow();
  // Waits until a frame may replace the last one, then presents: each call is one frame seen.
  void presentFrame();
  // Presents what is pending if a frame may replace the last one now.
  void presentIfDue();
  // For a host that waits: presents what is pending at once, unless the frame of a wiped screen
  // is being held. True when it presented.
  bool presentUnlessHeld(std::int64_t nowNs);
  // When a waiting host must wake to present: the end of a held frame while something is
  // pending, or the next change of the blinks drawn into the picture; none while neither.
  std::optional<std::int64_t> wakeNs() const;
  // The last frame, which the terminal keeps: its blinking text is drawn shown and the PC's
  // cursor is left out, as the terminal's own cursor goes to the shell's line below.
  void presentLastFrame();

 private:
  // The interval has passed since the last frame, and no wiped screen's frame is being held.
  bool frameDue(std::int64_t nowNs) const;
  void presentWhenAllowed();
  BlinkPhase blinkPhaseNow() const;
  std::optional<std::int64_t> nextBlinkNs() const;

  const Machine& machine_;
  HostClock& clock_;
  FrameSink& sink_;
  const bool drawsBlink_;
  std::int64_t lastFrameNs_;
  std::int64_t holdUntilNs_;                    // the frame of a screen about to be wiped stays
  std::optional<std::int64_t> pendingSinceNs_;  // the oldest damage not yet presented
  int damagedSinceClockRead_ = 0;  // operations that recorded damage since the clock was read
  bool wiping_ = false;            // between aboutToWipe() and the wipe's damaged()
  bool wipeOnlyPending_ = false;   // all that is pending is what a wipe left
  bool redraw_ = false;
  bool handingBack_ = false;  // the last frame
  BlinkPhase shownBlink_;     // in the last frame's picture
};

// A film's wait that presents: the virtual clock moves on to the deadline, stopping wherever the
// pacer lets a pending frame go out (and not at all for a wait that nothing ends).
void waitPresentingOnVirtualClock(FramePacer& pacer, VirtualClock& clock, std::int64_t deadlineNs);

}  // namespace pc
