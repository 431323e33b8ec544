// A playfield for armament tests: the test world (tests/support/test_world.h) with the ship away
// from the origin so that every offset shows.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "armament/armament.h"
#include "armament/armament_lists.h"
#include "armament/firing_armament.h"
#include "armament/main_armaments.h"
#include "armament/sub_armaments.h"
#include "field/blocks.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/test_world.h"

template <class T>
std::unique_ptr<s_武装> MakeArmament(ModelHandle source) {
  return std::make_unique<T>(source);
}
using ArmamentFactory = std::unique_ptr<s_武装> (*)(ModelHandle);

// The shot pool of any firing armament.
inline std::vector<ShotRecord>& ShotsOf(s_武装& armament) {
  if (auto* main = dynamic_cast<FiringArmament<s_主武装>*>(&armament)) return main->shots;
  return dynamic_cast<FiringArmament<s_副武装>&>(armament).shots;
}

inline int ActiveShots(const std::vector<ShotRecord>& shots) {
  int count = 0;
  for (const ShotRecord& shot : shots) count += shot.active ? 1 : 0;
  return count;
}

// Empties both armament lists and fills them as start-up does, from `source`.
inline void FillArmamentLists(ModelHandle source) {
  g_mainArmaments = {std::make_shared<s_初期武装>(source), std::make_shared<s_正面直線弾>(source),
                     std::make_shared<s_正面巨大弾>(source),
                     std::make_shared<s_正面拡散弾>(source)};
  g_subArmaments = {std::make_shared<s_subなし>(), std::make_shared<s_投射ボム>(source),
                    std::make_shared<s_拡散投射ボム>(source), std::make_shared<s_横拡散弾>(source)};
}

// Where the fixture puts the ship: base (1.5, 5, 2) plus offsets (0.25, -0.5).
inline constexpr Vector kShip{1.75f, 5.0f, 1.5f};

// The test world with the ship moved to kShip.
class ArmamentTest : public test_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    g_playerBase = Vector{1.5f, 5.0f, 2.0f};
    g_playerOffsetX = 0.25f;
    g_playerOffsetZ = -0.5f;
  }

  // Makes block record `index` an active block at `position`.
  static BodyRecord& PlaceBlock(std::size_t index, Vector position, std::int32_t hitPoints = 100) {
    return Place(g_blocks->records, index, position, hitPoints);
  }

  static std::int32_t HitPoints(std::size_t index) { return g_blocks->records[index].hitPoints; }

  static bool Visible(const ShotRecord& shot) {
    const platform::Instance* instance = platform::Kit().models.Find(shot.model);
    return instance != nullptr && instance->visible;
  }

  // Calls `armament.Update()` `count` times.
  static void Run(s_武装& armament, int count) {
    for (int i = 0; i < count; ++i) armament.Update();
  }
};
