// The program's only loop: one frame per pass, paced to 16,666 microseconds.
#pragma once

#include <array>
#include <cstdint>
#include <exception>

#include "platform/kit_types.h"

class RulesSource;

// Sees every frame of the loop from outside the game: a replay checks the game state as it
// goes, a recorder keeps its digests. What the rules read (keys, clock) comes from the source
// the observer names for the frame (play/rules_input.h).
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // Once, when the world is built and the loop is about to run its first frame.
  virtual void LoopStarting() {}
  // At the top of each frame, before the keyboard is read.
  virtual void FrameStarting() {}
  // Right after FrameStarting: where the rules' keys and clock come from in this frame;
  // nullptr for the player's keyboard and clock.
  virtual RulesSource* Source() { return nullptr; }
  // After the game steps of the frame.
  virtual void StepsDone() = 0;
  // The game steps of the frame ended in a fault (an exception) that the rules never expect:
  // true when the observer has dealt with it (a replay that led the rules there ends, and the
  // title comes back), false to let it end the program as before. StepsDone follows.
  virtual bool StepsFailed(const std::exception&) { return false; }
  // After StepsDone: the NowNs time before which the frame must not be shown (a replay keeps
  // the pace it was recorded at); 0 for none. The loop itself waits, never the observer: in the
  // browser only the loop's own calls may hand control back while they wait.
  virtual std::int64_t ShowNotBeforeNs() { return 0; }
  // The game work of one pass of the loop: one game frame (RunGameFrame with this observer).
  // A replay viewer runs several while it plays fast, or only draws while it is paused.
  virtual void RunFrames(ModelHandle playerModel);
};

// Runs frames until the message pump reports that the program must end.
void RunFrameLoop(ModelHandle playerModel, FrameObserver* observer = nullptr);

// One frame's game work without pacing or showing it: the rules' source for the frame is
// chosen (the observer's, or the player's), the screen cleared, the keyboard read and the game
// steps run and draw.
void RunGameFrame(ModelHandle playerModel, FrameObserver* observer);

// Draws the world as it stands, without a game step: the picture of the last game frame again
// (a replay paused). The screen is cleared first; the overlay is that of the last frame.
void DrawWorldAgain(ModelHandle playerModel);

// Waits until 16,666 microseconds after frameStartNs by the NowNs clock; returns at once when
// that time has already passed. Sleeps, never spins, and never returns early.
void WaitForFrameEnd(std::int64_t frameStartNs);

// Sleeps until the NowNs clock reaches deadlineNs; returns at once when it already has.
void SleepUntilNs(std::int64_t deadlineNs);
