// The headless world the game's tests run in: a fresh kit on the headless device, a cube as the
// block model, the three field pools built from it as start-up builds them, and the game state as
// at program start. Fixtures derive from it and add what their tests need (an opened kit, the
// armament lists, the ship somewhere else); tearing down empties everything again.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/entry_point.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/body_record.h"
#include "field/debris.h"
#include "field/field_pools.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/cube_mesh.h"

namespace test_support {

class TestWorld : public ::testing::Test {
 protected:
  enum class Kit { kClosed, kOpened };
  // kOpened opens the kit as start-up does (screen mode, KitInit), for tests that run frames.
  explicit TestWorld(Kit kit = Kit::kClosed) : kit_(kit) {}

  void SetUp() override {
    device_ = &platform::InstallHeadlessDevice();
    if (kit_ == Kit::kOpened) {
      KitSetScreenMode(640, 480, 32, 60);
      ASSERT_EQ(KitInit(), 0);
    }
    ResetGameState();
    blockModel_ = AddCubeModel(0.1f, ColourF{1.0f, 1.0f, 1.0f, 1.0f});
    BuildFieldPools(blockModel_);
  }

  void TearDown() override { ClearWorld(); }

  // Makes record `index` of a pool an active record at `position`.
  static BodyRecord& Place(std::vector<BodyRecord>& records, std::size_t index, Vector position,
                           std::int32_t hitPoints = 100, std::int32_t kind = -1) {
    BodyRecord& record = records.at(index);
    record.active = true;
    record.hitPoints = hitPoints;
    record.position = position;
    record.kind = kind;
    return record;
  }

  platform::HeadlessDevice* device_ = nullptr;
  ModelHandle blockModel_ = kNoModel;

 private:
  Kit kit_;
};

}  // namespace test_support
