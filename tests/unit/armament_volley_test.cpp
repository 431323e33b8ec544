// Volleys: where each shot starts, the velocity components it is given (and those left alone),
// which records a volley takes, and the spread bomb's random draws.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/armament_fixture.h"

namespace {

constexpr Vector P = kShip;
constexpr float kUnused = 9.0f;  // a velocity component the armament must not write

// One expected shot: its index in the pool, its launch position, and its velocity, with kUnused in
// each component the armament leaves alone.
struct Launched {
  std::size_t record;
  Vector position;
  Vector velocity;
};

struct VolleyCase {
  const char* name;
  ArmamentFactory make;
  std::vector<std::size_t> busy;  // records already in flight
  std::vector<Launched> launched;
};

// The busy records leave gaps, so a volley has to skip them: with 0 and 2 in flight, the three
// straight shots land in 1, 3 and 4. The spread bomb is not in this table because its velocities
// depend on random draws; it has its own tests below.
std::vector<VolleyCase> VolleyCases() {
  const Vector still{kUnused, kUnused, kUnused};
  return {
      {"initial", MakeArmament<s_初期武装>, {0, 2}, {{1, P, still}}},
      {"straight",
       MakeArmament<s_正面直線弾>,
       {0, 2},
       {{1, {P.x - 0.3f, P.y, P.z}, still},
        {3, {P.x + 0.0f, P.y, P.z}, still},
        {4, {P.x + 0.3f, P.y, P.z}, still}}},
      {"giant", MakeArmament<s_正面巨大弾>, {0, 2}, {{1, P, still}}},
      {"spread",
       MakeArmament<s_正面拡散弾>,
       {0, 2},
       {{1, {P.x - 0.4f, P.y, P.z}, {-0.2f, kUnused, 0.3f}},
        {3, {P.x - 0.2f, P.y, P.z}, {-0.1f, kUnused, 0.3f}},
        {4, {P.x + 0.0f, P.y, P.z}, {0.0f, kUnused, 0.3f}},
        {5, {P.x + 0.2f, P.y, P.z}, {0.1f, kUnused, 0.3f}},
        {6, {P.x + 0.4f, P.y, P.z}, {0.2f, kUnused, 0.3f}}}},
      {"bomb", MakeArmament<s_投射ボム>, {0}, {{1, P, {kUnused, 0.3f, kUnused}}}},
      {"side",
       MakeArmament<s_横拡散弾>,
       {0, 2},
       {{1, {P.x - 0.5f, P.y, P.z - 0.2f}, {1.0f, kUnused, -0.1f}},
        {3, {P.x - 0.5f, P.y, P.z}, {1.0f, kUnused, 0.0f}},
        {4, {P.x - 0.5f, P.y, P.z + 0.2f}, {1.0f, kUnused, 0.1f}},
        {5, {P.x + 0.5f, P.y, P.z - 0.2f}, {-1.0f, kUnused, -0.1f}},
        {6, {P.x + 0.5f, P.y, P.z}, {-1.0f, kUnused, 0.0f}},
        {7, {P.x + 0.5f, P.y, P.z + 0.2f}, {-1.0f, kUnused, 0.1f}}}},
  };
}

using Volley = ArmamentTest;

// A fresh armament fires in its first update, so one call to Update is enough. New shots are not
// moved in that update, which is why their positions can be compared with the bare launch offsets.
TEST_F(Volley, EachShotStartsAtTheShipPlusItsOffsetInTheFirstFreeRecord) {
  for (const VolleyCase& c : VolleyCases()) {
    const auto armament = c.make(blockModel_);
    std::vector<ShotRecord>& shots = ShotsOf(*armament);
    // Marks the whole pool beforehand, so a component that a launch does not write still reads 9
    // afterwards.
    for (ShotRecord& shot : shots) shot.velocity = Vector{kUnused, kUnused, kUnused};
    for (const std::size_t i : c.busy) shots[i].active = true;
    armament->Update();

    std::vector<bool> expectedActive(shots.size(), false);
    for (const std::size_t i : c.busy) expectedActive[i] = true;
    for (const Launched& l : c.launched) {
      expectedActive[l.record] = true;
      EXPECT_EQ(shots[l.record].position, l.position) << c.name << " record " << l.record;
      EXPECT_EQ(shots[l.record].velocity, l.velocity) << c.name << " record " << l.record;
      EXPECT_TRUE(Visible(shots[l.record])) << c.name << " record " << l.record;
    }
    // Covers the whole pool, so a volley that launched too many shots or took a wrong record fails
    // here as well.
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].active, expectedActive[i]) << c.name << " record " << i;
    }
  }
}

// The table holds six shots, three toward +x and then three toward -x. With four records free, the
// last one, 59, gets the first -x shot and the remaining two are lost.
TEST_F(Volley, AFullPoolDropsTheRestOfTheVolleyButStillReloads) {
  // The side spread with four free records: the first four shots of the table go, in order.
  s_横拡散弾 side(blockModel_);
  for (ShotRecord& shot : side.shots) shot.active = true;
  for (const std::size_t i : {7, 20, 21, 59}) side.shots[i].active = false;
  side.shots[59].position = Vector{};
  side.Update();
  EXPECT_EQ(side.fireCountdown, 20);
  EXPECT_EQ(side.shots[7].position, (Vector{P.x - 0.5f, P.y, P.z - 0.2f}));
  EXPECT_EQ(side.shots[20].position, (Vector{P.x - 0.5f, P.y, P.z}));
  EXPECT_EQ(side.shots[21].position, (Vector{P.x - 0.5f, P.y, P.z + 0.2f}));
  EXPECT_EQ(side.shots[59].position, (Vector{P.x + 0.5f, P.y, P.z - 0.2f}));
  // The y component is 0 here and not kUnused, because this test leaves the pool's velocities as
  // constructed and the launch does not write y.
  EXPECT_EQ(side.shots[59].velocity, (Vector{-1.0f, 0.0f, -0.1f}));
}

// Maps a draw from 0 to 255 to a sideways speed, with 128 as the centre. Dividing by 127 makes 255
// exactly the full 0.05, while 0 goes slightly past it, to about -0.0504. Results are compared
// exactly, so the order of the operations matters.
float Scatter(int r) {
  return static_cast<float>(r - 128) / 127.0f * 0.05f;
}

// Eight bombs at two draws each use up the 16 scripted values. Bomb b takes its x from draw 2b and
// its z from draw 2b + 1, where the added 0.2 keeps every bomb flying forward, at about 0.15 to
// 0.25 a frame. The upward speed is a fixed 1.0 and costs no draw.
TEST_F(Volley, SpreadBombsDrawXThenZForEachBombInOrder) {
  s_拡散投射ボム bombs(blockModel_);
  bombs.shots[0].active = true;
  bombs.shots[2].active = true;
  const std::vector<int> draws = {0,   255, 128, 127, 1,  254, 64, 192,
                                  200, 30,  129, 128, 77, 99,  3,  250};
  device_->ScriptRandom(draws);
  bombs.Update();
  EXPECT_EQ(device_->randomDraws, 16);
  const std::size_t records[] = {1, 3, 4, 5, 6, 7, 8, 9};
  for (std::size_t b = 0; b < 8; ++b) {
    const ShotRecord& bomb = bombs.shots[records[b]];
    EXPECT_TRUE(bomb.active) << b;
    EXPECT_EQ(bomb.position, P) << b;
    const Vector expected{Scatter(draws[2 * b]), 1.0f, Scatter(draws[2 * b + 1]) + 0.2f};
    EXPECT_EQ(bomb.velocity, expected) << b;
  }
  // The extremes by hand: 255 is +0.05 sideways, 128 none, 0 is -128/127 of 0.05.
  EXPECT_EQ(bombs.shots[1].velocity.x, -128.0f / 127.0f * 0.05f);
  EXPECT_EQ(bombs.shots[1].velocity.z, 0.05f + 0.2f);
  EXPECT_EQ(bombs.shots[3].velocity.x, 0.0f);
  // Records 0 and 2 were busy, so the eight bombs end at record 9; a ninth would show up here.
  EXPECT_FALSE(bombs.shots[10].active);
}

// A bomb looks for a free record before it draws. Were it to draw first, the dropped bombs would
// use up values and shift every later draw in the sequence.
TEST_F(Volley, ASpreadBombThatFindsThePoolFullDrawsNothing) {
  s_拡散投射ボム bombs(blockModel_);
  for (ShotRecord& bomb : bombs.shots) bomb.active = true;
  bombs.shots[4].active = false;
  bombs.shots[30].active = false;
  device_->ScriptRandom({255, 0, 0, 255});
  bombs.Update();
  EXPECT_EQ(device_->randomDraws, 4) << "two bombs fired, six dropped without a draw";
  EXPECT_EQ(bombs.shots[4].velocity, (Vector{Scatter(255), 1.0f, Scatter(0) + 0.2f}));
  EXPECT_EQ(bombs.shots[30].velocity, (Vector{Scatter(0), 1.0f, Scatter(255) + 0.2f}));
  EXPECT_EQ(bombs.fireCountdown, 60);
}

}  // namespace
