// How shots fly over many frames, and when they retire.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/armament_fixture.h"

namespace {

using Flight = ArmamentTest;

// Both ends of a span count as inside, and an empty list gives false for any frame.
bool InFrames(int frame, std::initializer_list<std::pair<int, int>> spans) {
  for (const auto& [first, last] : spans) {
    if (first <= frame && frame <= last) return true;
  }
  return false;
}

// The move takes 0.01 off the upward speed before adding it, so from height 5 at speed 0.3 the
// bomb is at 5 + 0.3n - 0.005n(n + 1) after n frames. That gives 5.84 in frame 3, 6.10 in frame 4,
// 5.84 again in frame 56, 4.07 in frame 62 and 3.74 in frame 63. Heights 4 to 6 are the bomb's
// window around a block centred at 5.
TEST_F(Flight, AThrownBombIsAtBlockHeightOnlyEarlyAndLateAndDropsOutInFrame92) {
  s_投射ボム bombs(blockModel_);
  bombs.Update();  // fires into record 0 at the ship, height 5
  const ShotRecord& bomb = bombs.shots[0];
  for (int frame = 1; frame <= 91; ++frame) {
    bombs.Update();
    ASSERT_TRUE(bomb.active) << frame;
    EXPECT_EQ(Between(bomb.position.y, 4.0f, 6.0f), InFrames(frame, {{1, 3}, {56, 62}})) << frame;
    EXPECT_NEAR(bomb.position.z - kShip.z, 0.6f * static_cast<float>(frame), 1e-3f) << frame;
  }
  // Frame 91 ends near -9.56 and frame 92 near -10.18, so the limit of -10 is crossed between
  // them.
  EXPECT_GT(bomb.position.y, -10.0f);
  bombs.Update();
  EXPECT_FALSE(bomb.active) << "frame 92";
  EXPECT_FALSE(Visible(bomb));
  EXPECT_LE(bomb.position.y, -10.0f);
  EXPECT_NEAR(bomb.position.z - kShip.z, 55.2f, 1e-3f);
}

// At a launch speed of 1.0 the height is 5 + n - 0.005n(n + 1): 5.99 in frame 1, 6.97 in frame 2,
// 5.99 in frame 198, 4.00 in frame 200 and 2.99 in frame 201. Frame 213 ends near -9.91 and frame
// 214 near -11.05.
TEST_F(Flight, ASpreadBombCanBurstOnlyInFrame1AndFrames198To200AndRetiresInFrame214) {
  s_拡散投射ボム bombs(blockModel_);
  bombs.Update();
  const ShotRecord& bomb = bombs.shots[0];
  for (int frame = 1; frame <= 213; ++frame) {
    bombs.Update();
    ASSERT_TRUE(bomb.active) << frame;
    EXPECT_EQ(Between(bomb.position.y, 3.0f, 6.0f), InFrames(frame, {{1, 1}, {198, 200}}))
        << frame << " at " << bomb.position.y;
  }
  bombs.Update();
  EXPECT_FALSE(bomb.active) << "frame 214";
  EXPECT_LE(bomb.position.y, -10.0f);
}

TEST_F(Flight, ASideShotTowardMinusXFromSixStartsAt6Point5AndRetiresInFrame27) {
  g_playerBase = Vector{6.0f, 5.0f, 0.0f};
  g_playerOffsetX = 0.0f;
  s_横拡散弾 side(blockModel_);
  side.Update();
  // Records 0 to 2 take the three +x shots, so record 3 starts at 6 + 0.5 and moves by -1 a frame.
  // Frame 26 leaves it at -19.5, short of the limit, and frame 27 at -20.5. Halves are exact in
  // float, so exact comparison works here.
  const ShotRecord& shot = side.shots[3];  // first of the -x shots
  EXPECT_EQ(shot.position.x, 6.5f);
  for (int frame = 1; frame <= 26; ++frame) {
    side.Update();
    ASSERT_TRUE(shot.active) << frame;
    EXPECT_EQ(shot.position.x, 6.5f - static_cast<float>(frame));
  }
  side.Update();
  EXPECT_FALSE(shot.active);
  EXPECT_EQ(shot.position.x, -20.5f);
}

// From z -1 a shot needs about 76 / 0.2 = 380 moves to reach 75, while 24 volleys, 15 updates
// apart, use up the pool by update 346. No record is free again in time for volleys 25 and 26.
TEST_F(Flight, TheInitialPoolRunsFullWithTheShipAtTheBackAndDropsVolleys) {
  g_playerBase = Vector{0.0f, 5.0f, 0.0f};
  g_playerOffsetZ = -1.0f;
  const Vector ship = PlayerPosition();
  s_初期武装 initial(blockModel_);
  Run(initial, 360);  // 24 volleys: every record in flight, the first at about z 71
  EXPECT_EQ(ActiveShots(initial.shots), 24);
  // A shot is not moved in the update that fires it, so a record exactly at the ship was launched
  // in that very update.
  const auto atShip = [&] {
    int count = 0;
    for (const ShotRecord& shot : initial.shots) count += shot.position == ship ? 1 : 0;
    return count;
  };
  // Volleys come in updates 1, 16, 31, ...: the 25th in update 361, the 26th in 376.
  for (int volley = 25; volley <= 26; ++volley) {
    initial.Update();
    EXPECT_EQ(atShip(), 0) << "volley " << volley << " is dropped";
    EXPECT_EQ(initial.fireCountdown, 15) << "and the countdown reloaded all the same";
    EXPECT_EQ(ActiveShots(initial.shots), 24);
    Run(initial, 14);
  }
  EXPECT_FALSE(initial.shots[0].active) << "retired at z 75 by update 390";
  initial.Update();  // update 391: the 27th volley takes the first record again
  EXPECT_TRUE(initial.shots[0].active);
  EXPECT_EQ(initial.shots[0].position, ship);
}

struct RetireCase {
  const char* name;
  ArmamentFactory make;
  // The position before the single update; the limit is compared with the position after the move.
  Vector position;
  Vector velocity;
  bool retired;
};

TEST_F(Flight, ShotsRetireOnTheirMovedPositionOnly) {
  // The falling bombs start at speed -0.49, which the move lowers to -0.50 first: -9.5 becomes -10
  // and retires, -9.0 becomes -9.5 and flies on.
  const RetireCase cases[] = {
      {"initial past 75", MakeArmament<s_初期武装>, {0, 5, 74.9f}, {}, true},
      {"straight at 75", MakeArmament<s_正面直線弾>, {0, 5, 74.5f}, {}, true},
      {"straight short of 75", MakeArmament<s_正面直線弾>, {0, 5, 74.0f}, {}, false},
      {"giant past 75", MakeArmament<s_正面巨大弾>, {0, 5, 74.5f}, {}, true},
      {"giant short of 75", MakeArmament<s_正面巨大弾>, {0, 5, 74.0f}, {}, false},
      {"spread past 75", MakeArmament<s_正面拡散弾>, {0, 5, 74.5f}, {0.2f, 0, 0.3f}, true},
      {"spread far out on x", MakeArmament<s_正面拡散弾>, {1000, 5, 10}, {0.2f, 0, 0.3f}, false},
      {"bomb past z 75", MakeArmament<s_投射ボム>, {0, 5, 74.5f}, {0, 0.3f, 0}, true},
      {"bomb down to -10", MakeArmament<s_投射ボム>, {0, -9.5f, 10}, {0, -0.49f, 0}, true},
      {"bomb short of -10", MakeArmament<s_投射ボム>, {0, -9.0f, 10}, {0, -0.49f, 0}, false},
      {"spread bomb down to -10",
       MakeArmament<s_拡散投射ボム>,
       {0, -9.5f, 10},
       {0, -0.49f, 0},
       true},
      {"spread bomb far out", MakeArmament<s_拡散投射ボム>, {-500, 5, 500}, {-1, 0, 1}, false},
      {"side to -20", MakeArmament<s_横拡散弾>, {-19, 5, 0}, {-1, 0, 0}, true},
      {"side to 20", MakeArmament<s_横拡散弾>, {19, 5, 0}, {1, 0, 0}, true},
      {"side short of 20", MakeArmament<s_横拡散弾>, {18.5f, 5, 0}, {1, 0, 0}, false},
      {"side far out on z", MakeArmament<s_横拡散弾>, {0, 5, 500}, {1, 0, 0.1f}, false},
  };
  for (const RetireCase& c : cases) {
    const auto armament = c.make(blockModel_);
    armament->fireCountdown = 1000;
    ShotRecord& shot = ShotsOf(*armament)[0];
    shot.active = true;
    shot.position = c.position;
    shot.velocity = c.velocity;
    armament->Update();
    EXPECT_EQ(shot.active, !c.retired) << c.name;
  }
}

// Hits are tested at the moved position and before retirement can take the shot out. Only the lost
// 15 hit points prove this, because the shot ends inactive with or without a hit.
TEST_F(Flight, AShotReachingTheLimitStillHitsInThatFrame) {
  s_正面直線弾 straight(blockModel_);
  straight.fireCountdown = 1000;
  ShotRecord& shot = straight.shots[0];
  shot.active = true;
  shot.position = Vector{0, 5, 74.5f};
  PlaceBlock(0, Vector{0.5f, 5, 75.5f});
  straight.Update();
  EXPECT_EQ(HitPoints(0), 85);
  EXPECT_FALSE(shot.active);
  EXPECT_EQ(shot.position.z, 75.0f);
}

}  // namespace
