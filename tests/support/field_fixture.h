// The field tests' world (tests/support/test_world.h) and what they read of the pools.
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
#include "tests/support/test_world.h"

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

// The field pools as start-up leaves them, on a kit that is not opened.
class FieldTest : public test_support::TestWorld {};

}  // namespace field_test
