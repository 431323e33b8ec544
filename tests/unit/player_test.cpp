#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "platform/key_codes.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/rules_input.h"
#include "tests/support/cube_mesh.h"
#include "tests/support/play_fixture.h"

namespace {

using play_test::PlayWorld;

// Places the base at height 5, where the test blocks usually stand. It is set after the parent's
// SetUp so that this value is the one that remains.
class Player : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    g_playerBase = Vector{0.0f, 5.0f, 0.0f};
  }
  // Replaces the whole snapshot, so a key missing from the list is released and Hold({}) lets go
  // of everything. The record of what was held in the previous step is left alone.
  static void Hold(std::initializer_list<std::uint8_t> keys) {
    keySnapshot.fill(0);
    for (std::uint8_t key : keys) keySnapshot[key] = 1;
  }
};

TEST_F(Player, MovesByAStepAndStopsExactlyAtTheBounds) {
  struct Case {
    float x, z;
    std::initializer_list<std::uint8_t> keys;
    float expectedX, expectedZ;
  };
  // Results are compared exactly. From 5.9 a step leads to about 6.05, which is cut to 6. The
  // opposite-key sums are written out because adding and subtracting 0.15f in single precision
  // need not return to the start value.
  const Case cases[] = {
      {0.0f, 0.0f, {kKeyRight}, 0.15f, 0.0f},
      {0.0f, 0.0f, {kKeyLeft}, -0.15f, 0.0f},
      {0.0f, 0.0f, {kKeyUp}, 0.0f, 0.15f},
      {0.0f, 0.0f, {kKeyDown}, 0.0f, -0.15f},
      {5.9f, 8.9f, {kKeyRight, kKeyUp}, 6.0f, 9.0f},  // overshoot clamped
      {-5.9f, -0.9f, {kKeyLeft, kKeyDown}, -6.0f, -1.0f},
      {6.0f, 9.0f, {}, 6.0f, 9.0f},  // a bound itself is kept
      {-6.0f, -1.0f, {}, -6.0f, -1.0f},
      {6.0f, 9.0f, {kKeyRight, kKeyUp}, 6.0f, 9.0f},
      // Opposite keys: Right then Left, Up then Down, each step in single precision.
      {1.0f,
       2.0f,
       {kKeyRight, kKeyLeft, kKeyUp, kKeyDown},
       (1.0f + 0.15f) - 0.15f,
       (2.0f + 0.15f) - 0.15f},
      // At a bound, Right then Left is applied before the clamp: 6 + 0.15 - 0.15.
      {6.0f,
       9.0f,
       {kKeyRight, kKeyLeft, kKeyUp, kKeyDown},
       (6.0f + 0.15f) - 0.15f,
       (9.0f + 0.15f) - 0.15f},
  };
  for (const Case& c : cases) {
    g_playerOffsetX = c.x;
    g_playerOffsetZ = c.z;
    Hold(c.keys);
    StepPlayer();
    EXPECT_EQ(g_playerOffsetX, c.expectedX) << c.x;
    EXPECT_EQ(g_playerOffsetZ, c.expectedZ) << c.z;
  }
}

TEST_F(Player, HoldingAKeyNeverLeavesTheBounds) {
  struct Case {
    std::uint8_t key;
    // Points at the offset the key moves, so one loop serves both axes.
    float* offset;
    float bound;
    bool upper;
  };
  const Case cases[] = {{kKeyRight, &g_playerOffsetX, 6.0f, true},
                        {kKeyLeft, &g_playerOffsetX, -6.0f, false},
                        {kKeyUp, &g_playerOffsetZ, 9.0f, true},
                        {kKeyDown, &g_playerOffsetZ, -1.0f, false}};
  for (const Case& c : cases) {
    g_playerOffsetX = g_playerOffsetZ = 0.0f;
    Hold({c.key});
    // 200 steps of 0.15 would cover 30 units, far beyond the farthest bound at 9. The check after
    // every step also catches a brief overshoot.
    for (int frame = 0; frame < 200; ++frame) {
      StepPlayer();
      if (c.upper) {
        ASSERT_LE(*c.offset, c.bound);
      } else {
        ASSERT_GE(*c.offset, c.bound);
      }
    }
    EXPECT_EQ(*c.offset, c.bound);
  }
}

// 11 becomes 9.9 and then 9; 12,345 becomes 11,110.5 and then 11,110. The last case shows the
// precision: 16,777,217 has no single-precision form and turns into 16,777,216, whose nine tenths
// are cut to 15,099,494, where exact arithmetic would give 15,099,495.
TEST(ContactPenalty, TakesATenthOffInSinglePrecisionAndTruncates) {
  struct Case {
    std::int64_t score, expected;
  };
  // clang-format off
  const Case cases[] = {
      {100, 90},
      {10, 9},
      {11, 9},
      {5, 4},
      {1, 0},
      {0, 0},
      {12'345, 11'110},
      {16'777'217, 15'099'494},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ContactPenalty(c.score), c.expected) << c.score;
}

// Each axis is tested by itself, so a block one unit off in both x and z is touched although it is
// about 1.41 units away.
TEST_F(Player, TouchesABlockUpToExactlyOneUnitAwayInXAndZWhateverItsHeight) {
  struct Case {
    float dx, y, dz;
    bool touched;
  };
  const Case cases[] = {
      {1.0f, 5.0f, 1.0f, true},     {-1.0f, 5.0f, -1.0f, true},  {1.0f, 500.0f, -1.0f, true},
      {0.0f, -50.0f, 0.0f, true},   {1.001f, 5.0f, 0.0f, false}, {0.0f, 5.0f, -1.001f, false},
      {-1.001f, 5.0f, 1.0f, false},
  };
  // An off-centre ship shows that the distance is taken from its position and not from the world
  // origin.
  g_playerOffsetX = 2.0f;
  g_playerOffsetZ = 3.0f;
  for (const Case& c : cases) {
    g_score = 100;
    BodyRecord& block = Place(g_blocks->records, 5, 2.0f + c.dx, c.y, 3.0f + c.dz);
    ResolveContacts();
    EXPECT_EQ(block.hitPoints, c.touched ? 0 : 100) << c.dx << ", " << c.dz;
    EXPECT_EQ(g_score, c.touched ? 90 : 100) << c.dx << ", " << c.dz;
    // Frees the record so that the next case starts without this block.
    block.active = false;
  }
}

TEST_F(Player, OnlyActiveBlocksWithHitPointsCost) {
  g_score = 1000;
  // Place hands back a full block with 100 hit points; each of these three lines then spoils one
  // condition.
  Place(g_blocks->records, 0, 0.0f, 5.0f, 0.0f).active = false;
  Place(g_blocks->records, 1, 0.0f, 5.0f, 0.0f).hitPoints = 0;
  Place(g_blocks->records, 2, 0.0f, 5.0f, 0.0f).hitPoints = -20;
  ResolveContacts();
  EXPECT_EQ(g_score, 1000);
  EXPECT_EQ(g_blocks->records[0].hitPoints, 100);  // not a candidate: untouched
}

TEST_F(Player, TwoBlocksTouchedInOneFrameCostTwiceWithATruncationEach) {
  g_score = 11;
  // Both blocks lie within reach. The first takes 11 to 9, and the second works on that 9: 8.1,
  // cut to 8.
  Place(g_blocks->records, 3, 0.5f, 5.0f, 0.0f);
  Place(g_blocks->records, 9, -0.5f, 5.0f, 0.5f);
  ResolveContacts();
  EXPECT_EQ(g_score, 8);  // 11 -> 9 -> 8
  EXPECT_EQ(g_blocks->records[3].hitPoints, 0);
  EXPECT_EQ(g_blocks->records[9].hitPoints, 0);
  ResolveContacts();  // spent blocks are no longer candidates
  EXPECT_EQ(g_score, 8);
}

TEST_F(Player, PickupsHandOverArmamentsAndAreAlwaysUsedUp) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t current, stock;  // of the list the kind names
    std::int32_t expectedCurrent, expectedStock;
    bool reset;
  };
  // A new armament becomes current, the old current moves to stock and the old stock is lost: 2
  // over 1 with 3 in stock leaves 2 and 1. One that is already held in either slot changes
  // nothing, yet the pickup is spent.
  const Case cases[] = {
      {"first main pickup", 1, 0, 0, 1, 0, true},
      {"main 2 over 1 with 3 in stock", 2, 1, 3, 2, 1, true},
      {"main already current", 2, 2, 1, 2, 1, false},
      {"main already in stock", 1, 2, 1, 2, 1, false},
      {"first sub pickup", 11, 0, 0, 1, 0, true},
      {"sub 3 over 2 with 1 in stock", 13, 2, 1, 3, 2, true},
      {"sub already current", 12, 2, 1, 2, 1, false},
      {"sub already in stock", 11, 2, 1, 2, 1, false},
  };
  for (const Case& c : cases) {
    // The tens of the kind choose the list and the units the armament, so 13 is sub armament 3.
    const bool sub = c.kind >= 10;
    std::int32_t& current = sub ? g_subArmament : g_mainArmament;
    std::int32_t& stock = sub ? g_subArmamentStock : g_mainArmamentStock;
    g_mainArmament = g_mainArmamentStock = g_subArmament = g_subArmamentStock = 0;
    current = c.current;
    stock = c.stock;
    // The counters run on through the cases, so their values are noted here and the differences
    // compared below.
    const int mainResets = MainResets();
    const int subResets = SubResets();
    BodyRecord& armed = Place(g_armedBlocks->records, 4, 0.0f, 5.0f, 1.0f, c.kind);
    ResolveContacts();
    EXPECT_EQ(current, c.expectedCurrent) << c.what;
    EXPECT_EQ(stock, c.expectedStock) << c.what;
    EXPECT_EQ(armed.hitPoints, 0) << c.what;
    // A change of armament makes four resets in its own list and none in the other.
    EXPECT_EQ(MainResets() - mainResets, (c.reset && !sub) ? 4 : 0) << c.what;
    EXPECT_EQ(SubResets() - subResets, (c.reset && sub) ? 4 : 0) << c.what;
    EXPECT_EQ(g_clearAllTaken, 0) << c.what;
    armed.active = false;
  }
}

TEST_F(Player, LaterPickupsOfOneFrameSeeTheSlotsAlreadyChanged) {
  Place(g_armedBlocks->records, 0, 0.0f, 5.0f, 0.0f, 1);
  Place(g_armedBlocks->records, 1, 0.0f, 5.0f, 0.0f, 1);  // now current: used up for nothing
  Place(g_armedBlocks->records, 2, 0.0f, 5.0f, 0.0f, 2);
  // Records are handled in index order. The first makes 1 current, the second finds it there, and
  // the third moves it to stock under 2, so there are two changes of four resets each.
  ResolveContacts();
  EXPECT_EQ(g_mainArmament, 2);
  EXPECT_EQ(g_mainArmamentStock, 1);
  EXPECT_EQ(MainResets(), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_armedBlocks->records[i].hitPoints, 0);
}

TEST_F(Player, ClearAllZeroesEveryBlockAndLastsUntilTheNextContacts) {
  Place(g_blocks->records, 7, 6.0f, 5.0f, 60.0f);  // far away and active
  // An inactive record, so the loop below proves that the clear-all goes through the whole pool
  // and not just the active blocks.
  g_blocks->records[8].hitPoints = 100;            // free record
  Place(g_armedBlocks->records, 0, 0.0f, 5.0f, 0.0f, 21);
  g_score = 500;
  ResolveContacts();
  EXPECT_EQ(g_clearAllTaken, 1);
  for (const BodyRecord& block : g_blocks->records) ASSERT_EQ(block.hitPoints, 0);
  // Blocks zeroed by the clear-all cost no penalty. That applies only to touched ones.
  EXPECT_EQ(g_score, 500);
  EXPECT_EQ(MainResets() + SubResets(), 0);
  // The pickup has no hit points left and is not taken again, so this call drops the flag.
  ResolveContacts();
  EXPECT_EQ(g_clearAllTaken, 0);
}

TEST_F(Player, AClearAllMakesTheNextBlockUpdateScoreFiftyEachForOneFrame) {
  Place(g_blocks->records, 0, -4.0f, 5.0f, 50.0f);
  Place(g_blocks->records, 1, 4.0f, 5.0f, 60.0f);
  Place(g_armedBlocks->records, 0, 0.0f, 5.0f, 0.0f, 21);
  g_blocks->spawnCountdown = 5;  // no spawn in these updates
  ResolveContacts();             // the frame the clear-all is taken
  g_blocks->Update();            // the next frame: every active block bursts at 50
  // Two blocks at 50 each. The flag still stands during this Update because no further contact
  // check has run.
  EXPECT_EQ(g_score, 100);
  EXPECT_FALSE(g_blocks->records[0].active);
  EXPECT_FALSE(g_blocks->records[1].active);
  ResolveContacts();  // clears the flag: blocks score 100 again
  EXPECT_EQ(g_clearAllTaken, 0);
  // Spent by hand after the flag has dropped, so its burst pays the full 100 and takes the score
  // from 100 to 200.
  Place(g_blocks->records, 2, 6.0f, 5.0f, 40.0f).hitPoints = 0;
  g_blocks->Update();
  EXPECT_EQ(g_score, 200);
}

TEST_F(Player, ATouchedBlockCostsATenthNowAndPaysItsPointsInTheNextUpdate) {
  g_score = 1000;
  Place(g_blocks->records, 0, 0.5f, 5.0f, 0.5f);
  g_blocks->spawnCountdown = 5;
  ResolveContacts();
  // The penalty is a tenth of 1000. The burst below pays 100, which brings the score back to 1000
  // by coincidence of these numbers.
  EXPECT_EQ(g_score, 900);
  EXPECT_TRUE(g_blocks->records[0].active);  // removed by the pool, not by the contact
  g_blocks->Update();
  EXPECT_EQ(g_score, 1000);
  EXPECT_FALSE(g_blocks->records[0].active);
}

TEST_F(Player, ZAndXSwapOnlyOnANewPressWithSomethingInStock) {
  g_mainArmament = 1;
  g_mainArmamentStock = 2;
  g_subArmament = 3;
  g_subArmamentStock = 1;
  Hold({kKeyZ});
  StepPlayer();
  EXPECT_EQ(g_mainArmament, 2);
  EXPECT_EQ(g_mainArmamentStock, 1);
  EXPECT_EQ(MainResets(), 4);
  // The swap hangs on the change from released to held, which StepPlayer detects by remembering
  // the previous step.
  StepPlayer();  // still held: no second swap
  EXPECT_EQ(g_mainArmament, 2);
  EXPECT_EQ(MainResets(), 4);
  Hold({kKeyX});
  StepPlayer();
  EXPECT_EQ(g_subArmament, 1);
  EXPECT_EQ(g_subArmamentStock, 3);
  EXPECT_EQ(SubResets(), 4);
  // Swapping the sub armament must leave the main one as it was.
  EXPECT_EQ(g_mainArmament, 2);
  Hold({kKeyZ, kKeyX});  // Z released in between: swaps again; X still held: does not
  StepPlayer();
  EXPECT_EQ(g_mainArmament, 1);
  EXPECT_EQ(g_subArmament, 1);
}

TEST_F(Player, APressWithAnEmptyStockIsUsedUp) {
  Hold({kKeyZ, kKeyX});
  StepPlayer();
  EXPECT_EQ(g_mainArmament, 0);
  EXPECT_EQ(MainResets() + SubResets(), 0);
  // The press is remembered even though nothing was swapped. Without that, the stock arriving
  // below would be swapped in while the key is still down.
  EXPECT_TRUE(g_zWasHeld);
  EXPECT_TRUE(g_xWasHeld);
  // A stock arrives while Z is still held: no swap until Z is released and pressed again.
  g_mainArmament = 1;
  g_mainArmamentStock = 2;
  StepPlayer();
  EXPECT_EQ(g_mainArmament, 1);
  Hold({});
  // A step has to run while the keys are up, since the release is noticed there and not in Hold.
  StepPlayer();
  EXPECT_FALSE(g_zWasHeld);
  Hold({kKeyZ});
  StepPlayer();
  EXPECT_EQ(g_mainArmament, 2);
}

TEST_F(Player, IsDrawnAtItsPosition) {
  const ModelHandle ship = test_support::AddCubeModel(1.0f, {1, 1, 1, 1});
  g_playerOffsetX = -2.5f;
  g_playerOffsetZ = 4.0f;
  KitClearScreen();
  DrawPlayer(ship);
  ASSERT_EQ(platform::Kit().drawList.models.size(), 1u);
  // The position is the base plus the offsets in x and z: (0 - 2.5, 5, 0 + 4).
  EXPECT_EQ(platform::Kit().drawList.models[0].position, (Vector{-2.5f, 5.0f, 4.0f}));
  g_playerBase = Vector{};  // before the first game: the world origin
  g_playerOffsetX = g_playerOffsetZ = 0.0f;
  KitClearScreen();
  DrawPlayer(ship);
  EXPECT_EQ(platform::Kit().drawList.models[0].position, (Vector{0.0f, 0.0f, 0.0f}));
}

}  // namespace
