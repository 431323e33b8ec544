// Hits of all seven firing armaments: every bound of every window inclusive, the next float
// beyond it outside, blocks without hit points or not in play ignored, what one hit costs a
// block, and the splashes of the giant shot and the bombs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/armament_fixture.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
float Above(float v) {
  return std::nextafter(v, kInf);
}
float Below(float v) {
  return std::nextafter(v, -kInf);
}

struct Shooter {
  const char* name;
  ArmamentFactory make;
  Vector velocity;            // of the shot under test, before its move
  void (*move)(ShotRecord&);  // the armament's motion, as the game describes it
  std::int32_t leftAfterHit;  // hit points a fresh block keeps after one hit, splash included
  float below;                // how far under a block's centre the window reaches; 0: any height
};

const Shooter kShooters[] = {
    {"initial", MakeArmament<s_初期武装>, {}, [](ShotRecord& s) { s.position.z += 0.2f; }, 75, 0},
    {"straight",
     MakeArmament<s_正面直線弾>,
     {},
     [](ShotRecord& s) { s.position.z += 0.5f; },
     85,
     0},
    {"giant", MakeArmament<s_正面巨大弾>, {}, [](ShotRecord& s) { s.position.z += 0.7f; }, 0, 0},
    {"spread",
     MakeArmament<s_正面拡散弾>,
     {0.1f, 0.0f, 0.3f},
     [](ShotRecord& s) {
       s.position.x += s.velocity.x;
       s.position.y += s.velocity.y;
       s.position.z = (s.position.z + 0.3f) + s.velocity.z;
     },
     86,
     0},
    {"bomb",
     MakeArmament<s_投射ボム>,
     {0.0f, 0.3f, 0.0f},
     [](ShotRecord& s) {
       s.position.z += 0.6f;
       s.velocity.y -= 0.01f;
       s.position.y += s.velocity.y;
     },
     0,
     1.0f},
    {"spread bomb",
     MakeArmament<s_拡散投射ボム>,
     {0.02f, 0.5f, 0.25f},
     [](ShotRecord& s) {
       s.position.x += s.velocity.x;
       s.velocity.y -= 0.01f;
       s.position.z += s.velocity.z;
       s.position.y += s.velocity.y;
     },
     50,
     2.0f},
    {"side",
     MakeArmament<s_横拡散弾>,
     {-1.0f, 0.0f, 0.1f},
     [](ShotRecord& s) {
       s.position.x += s.velocity.x;
       s.position.y += s.velocity.y;
       s.position.z += s.velocity.z;
     },
     65,
     0},
};

struct WindowCase {
  const char* name;
  Vector (*block)(Vector shot, float below);  // where the block stands, from the moved shot
  bool hit;
  bool heightOnly = false;  // only for windows that test height
};

const WindowCase kWindowCases[] = {
    {"centred", [](Vector s, float) { return s; }, true},
    {"shot at x + 1",
     [](Vector s, float) {
       return Vector{s.x - 1.0f, s.y, s.z};
     },
     true},
    {"shot at x - 1",
     [](Vector s, float) {
       return Vector{s.x + 1.0f, s.y, s.z};
     },
     true},
    {"shot at z + 1",
     [](Vector s, float) {
       return Vector{s.x, s.y, s.z - 1.0f};
     },
     true},
    {"shot at z - 1",
     [](Vector s, float) {
       return Vector{s.x, s.y, s.z + 1.0f};
     },
     true},
    {"corner",
     [](Vector s, float) {
       return Vector{s.x - 1.0f, s.y, s.z + 1.0f};
     },
     true},
    {"next float past x + 1",
     [](Vector s, float) {
       return Vector{Below(s.x - 1.0f), s.y, s.z};
     },
     false},
    {"next float past x - 1",
     [](Vector s, float) {
       return Vector{Above(s.x + 1.0f), s.y, s.z};
     },
     false},
    {"next float past z + 1",
     [](Vector s, float) {
       return Vector{s.x, s.y, Below(s.z - 1.0f)};
     },
     false},
    {"next float past z - 1",
     [](Vector s, float) {
       return Vector{s.x, s.y, Above(s.z + 1.0f)};
     },
     false},
    {"x 1.01 off",
     [](Vector s, float) {
       return Vector{s.x - 1.01f, s.y, s.z};
     },
     false},
    {"exactly the reach below the centre",
     [](Vector s, float below) {
       return Vector{s.x, s.y + below, s.z};
     },
     true, true},
    {"exactly 1 above the centre",
     [](Vector s, float) {
       return Vector{s.x, s.y - 1.0f, s.z};
     },
     true, true},
    {"next float below the reach",
     [](Vector s, float below) {
       return Vector{s.x, Above(s.y + below), s.z};
     },
     false, true},
    {"next float above 1",
     [](Vector s, float) {
       return Vector{s.x, Below(s.y - 1.0f), s.z};
     },
     false, true},
    {"0.01 below the reach",
     [](Vector s, float below) {
       return Vector{s.x, s.y + below + 0.01f, s.z};
     },
     false, true},
    {"1.01 above",
     [](Vector s, float) {
       return Vector{s.x, s.y - 1.01f, s.z};
     },
     false, true},
};

// Where a shot of `shooter` that starts at `start` is after its move.
Vector Moved(const Shooter& shooter, Vector start) {
  ShotRecord moved{true, kNoModel, start, shooter.velocity};
  shooter.move(moved);
  return moved.position;
}

const Shooter& Find(const char* name) {
  for (const Shooter& shooter : kShooters) {
    if (std::string(shooter.name) == name) return shooter;
  }
  throw std::invalid_argument(name);
}

using HitWindow = ArmamentTest;

// Puts record 0 of a fresh armament in flight at `position`, with no volley due.
ShotRecord& Arm(s_武装& armament, Vector position, Vector velocity) {
  armament.fireCountdown = 1000;
  ShotRecord& shot = ShotsOf(armament)[0];
  shot.active = true;
  shot.position = position;
  shot.velocity = velocity;
  KitSetModelVisible(shot.model, 1);
  return shot;
}

TEST_F(HitWindow, EveryBoundIsInclusiveAndTheNextFloatBeyondIsOutside) {
  const Vector start{18.5f, 5.5f, 25.0f};
  for (const Shooter& shooter : kShooters) {
    const Vector s = Moved(shooter, start);
    for (const WindowCase& c : kWindowCases) {
      if (c.heightOnly && shooter.below == 0) continue;
      g_blocks = std::make_shared<s_ブロック>(blockModel_);
      const auto armament = shooter.make(blockModel_);
      ShotRecord& shot = Arm(*armament, start, shooter.velocity);
      PlaceBlock(5, c.block(s, shooter.below));
      armament->Update();

      const std::string what = std::string(shooter.name) + ", " + c.name;
      EXPECT_EQ(shot.position, s) << what << ": moved as described";
      EXPECT_EQ(HitPoints(5), c.hit ? shooter.leftAfterHit : 100) << what;
      EXPECT_EQ(shot.active, !c.hit) << what;
      EXPECT_EQ(Visible(shot), !c.hit) << what;
    }
  }
}

TEST_F(HitWindow, AFlatWindowIgnoresHeight) {
  for (const Shooter& shooter : kShooters) {
    if (shooter.below != 0) continue;
    const auto armament = shooter.make(blockModel_);
    Arm(*armament, Vector{0.0f, 5.0f, 20.0f}, shooter.velocity);
    const Vector s = Moved(shooter, Vector{0.0f, 5.0f, 20.0f});
    PlaceBlock(0, Vector{s.x, 45.0f, s.z});
    armament->Update();
    EXPECT_EQ(HitPoints(0), shooter.leftAfterHit) << shooter.name;
  }
}

TEST_F(HitWindow, BlocksOutOfPlayOrWithoutHitPointsAreNotHitAndDoNotStopTheShot) {
  struct Target {
    bool active;
    std::int32_t hitPoints;
  };
  // clang-format off
  const Target targets[] = {
      {false, 100},
      {true, 0},
      {true, -30},
  };
  // clang-format on
  const Vector start{0.0f, 5.0f, 20.0f};
  for (const Shooter& shooter : kShooters) {
    for (const Target& target : targets) {
      g_blocks = std::make_shared<s_ブロック>(blockModel_);
      const auto armament = shooter.make(blockModel_);
      ShotRecord& shot = Arm(*armament, start, shooter.velocity);
      PlaceBlock(3, Moved(shooter, start), target.hitPoints).active = target.active;
      armament->Update();
      EXPECT_EQ(HitPoints(3), target.hitPoints) << shooter.name;
      EXPECT_TRUE(shot.active) << shooter.name << " " << target.active << target.hitPoints;
    }
  }
}

TEST_F(HitWindow, AShotHoldingTwoBlocksDamagesBoth) {
  // Midway between two columns 2 apart, both windows hold the shot; the scan goes on after the
  // first hit although the shot is already out of flight.
  for (const Shooter& shooter : kShooters) {
    if (shooter.below != 0 || shooter.leftAfterHit == 0) continue;  // direct damage only
    const auto armament = shooter.make(blockModel_);
    const Vector start{18.5f, 5.0f, 20.0f};  // all bounds exact in float
    ShotRecord& shot = Arm(*armament, start, shooter.velocity);
    const Vector s = Moved(shooter, start);
    PlaceBlock(10, Vector{s.x - 1.0f, 5.0f, s.z});
    PlaceBlock(11, Vector{s.x + 4.0f, 5.0f, s.z});  // out of reach
    PlaceBlock(12, Vector{s.x + 1.0f, 5.0f, s.z});
    armament->Update();
    EXPECT_EQ(HitPoints(10), shooter.leftAfterHit) << shooter.name;
    EXPECT_EQ(HitPoints(11), 100) << shooter.name;
    EXPECT_EQ(HitPoints(12), shooter.leftAfterHit) << shooter.name;
    EXPECT_FALSE(shot.active);
  }
}

using Splash = ArmamentTest;

// x and z stay in [16, 32) so that every offset below is exact in float.
constexpr Vector kStart{18.5f, 5.5f, 25.0f};

TEST_F(Splash, GiantShotDestroysTheBlockItHitsAndTakes50WithinFourAtAnyHeight) {
  const Shooter& giant = Find("giant");
  const auto armament = giant.make(blockModel_);
  Arm(*armament, kStart, giant.velocity);
  const Vector s = Moved(giant, kStart);
  PlaceBlock(0, Vector{s.x + 4.0f, 5.0f, s.z - 4.0f});          // splash corner
  PlaceBlock(1, Vector{s.x - 4.0f, 40.0f, s.z + 4.0f});         // height is not looked at
  PlaceBlock(2, Vector{s.x + 4.01f, 5.0f, s.z});                // just outside
  PlaceBlock(3, Vector{s.x, 5.0f, Below(s.z - 4.0f)});          // next float outside
  PlaceBlock(4, Vector{s.x - 3.0f, 5.0f, s.z}, 30);             // goes below zero
  PlaceBlock(5, Vector{s.x + 2.0f, 5.0f, s.z}).active = false;  // not in play
  PlaceBlock(6, Vector{s.x + 2.0f, 5.0f, s.z}, 0);              // spent already
  PlaceBlock(7, s);                                             // hit directly
  armament->Update();
  const std::int32_t expected[] = {50, 50, 100, 100, -20, 100, 0, 0};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(HitPoints(i), expected[i]) << i;
}

TEST_F(Splash, GiantShotSplashesAgainAtASecondBlockThatStillHasHitPoints) {
  const Shooter& giant = Find("giant");
  const auto armament = giant.make(blockModel_);
  Arm(*armament, kStart, giant.velocity);
  const Vector s = Moved(giant, kStart);
  PlaceBlock(0, Vector{s.x - 1.0f, 5.0f, s.z});             // hit: 50, splash: 0
  PlaceBlock(1, Vector{s.x + 3.0f, 5.0f, s.z + 3.0f});      // first splash 50, second 0
  PlaceBlock(2, Vector{s.x + 1.0f, 5.0f, s.z});             // first splash 50, then hit: 0
  PlaceBlock(3, Vector{s.x + 1.0f, 5.0f, s.z - 1.0f}, 40);  // first splash -10, then skipped
  armament->Update();
  const std::int32_t expected[] = {0, 0, 0, -10};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(HitPoints(i), expected[i]) << i;
}

TEST_F(Splash, ABombBurstsOverItsSquareIncludingTheBlockThatSetItOff) {
  struct Case {
    const char* shooter;
    float reach;
    std::int32_t left;  // hit points a fresh block keeps
  };
  for (const Case& c : {Case{"bomb", 8.0f, 0}, Case{"spread bomb", 6.0f, 50}}) {
    const Shooter& shooter = Find(c.shooter);
    g_blocks = std::make_shared<s_ブロック>(blockModel_);
    const auto armament = shooter.make(blockModel_);
    ShotRecord& bomb = Arm(*armament, kStart, shooter.velocity);
    const Vector s = Moved(shooter, kStart);
    PlaceBlock(0, Vector{s.x + c.reach, -30.0f, s.z - c.reach});  // corner, far below
    PlaceBlock(1, Vector{s.x - c.reach, 60.0f, s.z});             // edge, far above
    PlaceBlock(2, Vector{s.x + c.reach + 0.01f, 5.0f, s.z});      // outside
    PlaceBlock(3, Vector{s.x, 5.0f, Above(s.z + c.reach)});       // next float outside
    PlaceBlock(4, Vector{s.x + 0.5f, s.y, s.z - 0.5f});           // sets it off
    armament->Update();
    const std::int32_t expected[] = {c.left, c.left, 100, 100, c.left};
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(HitPoints(i), expected[i]) << c.shooter << " " << i;
    EXPECT_FALSE(bomb.active) << c.shooter;
    EXPECT_FALSE(Visible(bomb)) << c.shooter;
  }
}

TEST_F(Splash, ASpreadBombBurstsAgainAtASecondBlockThatStillHasHitPoints) {
  const Shooter& shooter = Find("spread bomb");
  const auto armament = shooter.make(blockModel_);
  Arm(*armament, kStart, shooter.velocity);
  const Vector s = Moved(shooter, kStart);
  PlaceBlock(0, Vector{s.x - 1.0f, s.y, s.z});                // sets it off: 50, then 0
  PlaceBlock(1, Vector{s.x + 5.0f, 40.0f, s.z - 6.0f});       // 50, then 0
  PlaceBlock(2, Vector{s.x + 1.0f, s.y + 2.0f, s.z + 1.0f});  // 50, then sets it off again: 0
  PlaceBlock(3, Vector{s.x, 5.0f, s.z + 6.0f}, 30);           // -20, then skipped
  armament->Update();
  const std::int32_t expected[] = {0, 0, 0, -20};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(HitPoints(i), expected[i]) << i;
}

}  // namespace
