// A small world for the play-control tests: a fresh headless kit, the three field pools built
// from a cube, armament lists of recording stand-ins, and the game state as at program start.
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
#include "tests/support/cube_mesh.h"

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

class PlayWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    device = &platform::InstallHeadlessDevice();
    KitSetScreenMode(640, 480, 32, 60);
    ASSERT_EQ(KitInit(), 0);
    ResetGameState();
    const ModelHandle cube = test_support::AddCubeModel(0.1f, {1, 1, 1, 1});
    g_blocks = std::make_shared<s_ブロック>(cube);
    g_debris = std::make_shared<s_砕けたブロック>(cube);
    g_armedBlocks = std::make_shared<s_武装ブロック>(cube);
    g_blocks->Reset();
    g_debris->Reset();
    g_armedBlocks->Reset();
    g_mainArmaments.clear();
    g_subArmaments.clear();
    for (int i = 0; i < 4; ++i) {
      mains.push_back(std::make_shared<RecordingArmament>());
      subs.push_back(std::make_shared<RecordingArmament>());
      g_mainArmaments.push_back(mains.back());
      g_subArmaments.push_back(subs.back());
    }
  }
  void TearDown() override {
    g_mainArmaments.clear();
    g_subArmaments.clear();
    g_blocks.reset();
    g_debris.reset();
    g_armedBlocks.reset();
    ResetGameState();
  }

  int MainResets() const { return Sum(mains, &RecordingArmament::resets); }
  int SubResets() const { return Sum(subs, &RecordingArmament::resets); }
  static int Sum(const std::vector<std::shared_ptr<RecordingArmament>>& list,
                 int RecordingArmament::*count) {
    int total = 0;
    for (const auto& a : list) total += (*a).*count;
    return total;
  }

  // Makes record `index` of a pool an active candidate at (x, y, z).
  static BodyRecord& Place(std::vector<BodyRecord>& records, std::size_t index, float x, float y,
                           float z, std::int32_t kind = -1) {
    BodyRecord& record = records.at(index);
    record.active = true;
    record.hitPoints = 100;
    record.position = Vector{x, y, z};
    record.kind = kind;
    return record;
  }

  platform::HeadlessDevice* device = nullptr;
  std::vector<std::shared_ptr<RecordingArmament>> mains;
  std::vector<std::shared_ptr<RecordingArmament>> subs;
};

}  // namespace play_test
