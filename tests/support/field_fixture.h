// A fresh kit on the headless device with a cube as the block model, and the three field pools
// built from it and reset, as start-up leaves them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "field/field_pools.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/cube_mesh.h"

namespace field_test {

inline const platform::Instance& InstanceOf(const BodyRecord& record) {
  const platform::Instance* instance = platform::Kit().models.Find(record.model);
  EXPECT_NE(instance, nullptr);
  static const platform::Instance kMissing;
  return instance != nullptr ? *instance : kMissing;
}

inline int ActiveCount(const std::vector<BodyRecord>& records) {
  int count = 0;
  for (const BodyRecord& record : records) count += record.active ? 1 : 0;
  return count;
}

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = &platform::InstallHeadlessDevice();
    blockModel_ = test_support::AddCubeModel(0.1f, ColourF{0.5f, 0.5f, 0.5f, 1.0f});
    BuildFieldPools(blockModel_);
    ResetGameState();
  }
  void TearDown() override { ResetGameState(); }

  platform::HeadlessDevice* device_ = nullptr;
  ModelHandle blockModel_ = kNoModel;
};

}  // namespace field_test
