// The rules' one way in: the frame's source gives the keys and the clock (the player's, or one
// standing in for them, which is still handed the keyboard's and the clock's readings), and the
// listeners hear what the rules got: all of them from every source, or from the player's only.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/key_codes.h"
#include "play/rules_input.h"
#include "tests/support/test_world.h"

namespace {

// Holds Z and gives readings below zero, where the clock never is; counts what it was handed.
class AheadSource final : public RulesSource {
 public:
  void TakeKeys(KeySnapshot& keys) override {
    keyboardLeft += keys[kKeyLeft];
    keys = {};
    keys[kKeyZ] = 1;
  }
  std::int64_t TakeReading(std::int64_t nowNs) override { return -1 - nowNs; }
  int keyboardLeft = 0;
};

// What a listener heard, in words: "k" for a frame with Z held, "l" with Left held, "c" for a
// reading of the source's, "n" for the player's, "s" a game start, "|" hearing stops.
class Ear final : public RulesListener {
 public:
  void GameStarting() override { heard += 's'; }
  void KeysRead(const KeySnapshot& keys) override {
    heard += keys[kKeyZ] == 1 ? 'k' : keys[kKeyLeft] == 1 ? 'l' : '-';
  }
  void ClockRead(std::int64_t reading) override { heard += reading < 0 ? 'c' : 'n'; }
  void HearingStops() override { heard += '|'; }
  std::string heard;
};

class RulesInput : public test_support::TestWorld {
 protected:
  RulesInput() : TestWorld(Kit::kOpened) {}
  void TearDown() override {
    UseRulesSource(nullptr);
    TestWorld::TearDown();
  }
  // One frame's reads as the rules make them: the keys, a game start, a clock reading.
  void Frame(RulesSource* source) {
    UseRulesSource(source);
    ReadFrameKeys();
    AnnounceGameStart();
    lastReading = RulesNowNs();
  }
  std::int64_t lastReading = 0;
};

TEST_F(RulesInput, EachListenerHearsTheSourcesItWasAttachedFor) {
  AheadSource replay;
  AheadSource another;
  Ear every;
  Ear playerOnly;
  const RulesListening a(every, Hears::kEverySource);
  const RulesListening b(playerOnly, Hears::kThePlayerOnly);
  device_->keys[kKeyLeft] = 1;

  Frame(nullptr);
  EXPECT_EQ(KeyHeld(kKeyLeft), true);
  EXPECT_GE(lastReading, 0);
  Frame(&replay);
  EXPECT_EQ(KeyHeld(kKeyZ), true);
  EXPECT_EQ(KeyHeld(kKeyLeft), false) << "the source's keys, not the keyboard's";
  EXPECT_LT(lastReading, 0);
  EXPECT_EQ(replay.keyboardLeft, 1) << "the keyboard is read while a replay stands in";
  Frame(&replay);
  Frame(&another);  // one replay after another: the player's game was cut off once
  Frame(nullptr);

  EXPECT_EQ(every.heard,
            "lsn"
            "ksc"
            "ksc"
            "ksc"
            "lsn");
  EXPECT_EQ(playerOnly.heard,
            "lsn"
            "|"
            "lsn");
}

TEST_F(RulesInput, ListenersLeaveInAnyOrder) {
  Ear first;
  Ear second;
  Ear third;
  {
    const RulesListening a(first, Hears::kEverySource);
    {
      auto b = std::make_unique<RulesListening>(second, Hears::kEverySource);
      const RulesListening c(third, Hears::kEverySource);
      b.reset();  // the middle one goes first
      Frame(nullptr);
    }
    Frame(nullptr);
  }
  Frame(nullptr);
  EXPECT_EQ(first.heard, "-sn-sn");
  EXPECT_EQ(second.heard, "");
  EXPECT_EQ(third.heard, "-sn");
}

}  // namespace
