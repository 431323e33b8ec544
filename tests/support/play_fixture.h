// The play-control tests' world: the test world (tests/support/test_world.h) with the kit opened
// and armament lists of recording stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/rules_input.h"
#include "tests/support/test_world.h"

namespace play_test {

// Counts what the frame asks of an armament; fires nothing.
class RecordingArmament : public s_武装 {
 public:
  void Reset() override { ++resets; }
  void Update() override { ++updates; }
  void Draw() override { ++draws; }
  int resets = 0;
  int updates = 0;
  int draws = 0;
};

// An opened kit and armament lists of four recording stand-ins each.
class PlayWorld : public test_support::TestWorld {
 protected:
  PlayWorld() : TestWorld(Kit::kOpened) {}

  void SetUp() override {
    TestWorld::SetUp();
    for (int i = 0; i < 4; ++i) {
      mains.push_back(std::make_shared<RecordingArmament>());
      subs.push_back(std::make_shared<RecordingArmament>());
      g_mainArmaments.push_back(mains.back());
      g_subArmaments.push_back(subs.back());
    }
  }

  int MainResets() const { return Sum(mains, &RecordingArmament::resets); }
  int SubResets() const { return Sum(subs, &RecordingArmament::resets); }
  static int Sum(const std::vector<std::shared_ptr<RecordingArmament>>& list,
                 int RecordingArmament::*count) {
    int total = 0;
    for (const auto& a : list) total += (*a).*count;
    return total;
  }

  // Makes record `index` of a pool an active record at (x, y, z).
  static BodyRecord& Place(std::vector<BodyRecord>& records, std::size_t index, float x, float y,
                           float z, std::int32_t kind = -1) {
    return TestWorld::Place(records, index, Vector{x, y, z}, 100, kind);
  }

  std::vector<std::shared_ptr<RecordingArmament>> mains;
  std::vector<std::shared_ptr<RecordingArmament>> subs;
};

}  // namespace play_test
