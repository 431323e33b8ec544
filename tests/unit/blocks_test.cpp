#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/field_fixture.h"

namespace {

using field_test::ActiveCount;
using field_test::FieldTest;
using field_test::InstanceOf;

// What the burst computes for one random draw, step by step in single precision.
float Spread(std::int32_t r, std::int32_t centre, float factor) {
  const float difference = static_cast<float>(r - centre);
  const float unit = difference / 127.0f;
  return unit * factor;
}

class Blocks : public FieldTest {
 protected:
  // Puts block `index` in flight at `position` with no hit points left, and holds the next
  // spawn back so that the burst makes the only random draws of the next update.
  BodyRecord& SpentBlock(std::size_t index, Vector position) {
    BodyRecord& block = g_blocks->records[index];
    block.active = true;
    block.hitPoints = 0;
    block.position = position;
    KitSetModelVisible(block.model, 1);
    g_blocks->spawnCountdown = 5;
    return block;
  }
  void MarkAllDebrisActive() {
    for (BodyRecord& piece : g_debris->records) piece.active = true;
  }
};

TEST_F(Blocks, ASpentBlockScoresOnceIsHiddenAndBursts) {
  struct Case {
    std::int32_t clearAllTaken;
    std::int32_t hitPoints;
    std::int64_t points;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 100},
      {1, 0, 50},
      {0, -40, 100},
      {1, -1, 50},
  };
  // clang-format on
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "clear-all " << c.clearAllTaken << " hp " << c.hitPoints);
    g_clearAllTaken = c.clearAllTaken;
    g_score = 1'000;
    BodyRecord& block = SpentBlock(3, Vector{2.0f, 5.0f, 60.0f});
    block.hitPoints = c.hitPoints;
    g_blocks->Update();
    EXPECT_EQ(g_score, 1'000 + c.points);
    EXPECT_FALSE(block.active);
    EXPECT_FALSE(InstanceOf(block).visible);
    EXPECT_EQ(ActiveCount(g_debris->records), 125);
    g_blocks->Update();
    EXPECT_EQ(g_score, 1'000 + c.points) << "scored twice";
  }
}

TEST_F(Blocks, FreeRecordsWithoutHitPointsAreNotDestroyedAndALaunchRestoresThem) {
  // A clear-all zeroes every record, free ones included.
  for (BodyRecord& block : g_blocks->records) block.hitPoints = 0;
  g_blocks->Update();
  EXPECT_EQ(g_score, 0);
  EXPECT_EQ(ActiveCount(g_debris->records), 0);
  EXPECT_EQ(g_blocks->records[0].hitPoints, 100);
  EXPECT_TRUE(g_blocks->records[0].active);
}

TEST_F(Blocks, ASpentBlockReachingTheEndInTheSameUpdateBurstsAndStaysHidden) {
  BodyRecord& block = SpentBlock(0, Vector{0.0f, 5.0f, -9.9f});
  g_blocks->Update();
  const float z = -9.9f - 0.2f;
  ASSERT_LE(z, -10.0f);
  EXPECT_EQ(g_score, 100);
  EXPECT_FALSE(block.active);
  EXPECT_FALSE(InstanceOf(block).visible);
  ASSERT_EQ(ActiveCount(g_debris->records), 125);
  // Pieces start from the block's position after this update's advance.
  EXPECT_EQ(g_debris->records[0].position.z, 0.0f * 0.4f + (z - 1.0f));
}

TEST_F(Blocks, BurstPiecesSitOnTheGridAndTakeSixDrawsEachInOrder) {
  const Vector start{-4.0f, 5.0f, 37.3f};
  BodyRecord& block = SpentBlock(7, start);
  std::vector<std::int32_t> script;
  for (int n = 0; n < 125 * 6; ++n) script.push_back((n * 37 + 11) % 256);
  script[1] = 0;    // first piece: lowest upward speed
  script[7] = 255;  // second piece: highest upward speed
  device_->ScriptRandom(script);
  const std::int64_t drawsBefore = device_->randomDraws;

  g_blocks->Update();
  EXPECT_EQ(device_->randomDraws - drawsBefore, 125 * 6);

  const Vector at{start.x, start.y, start.z - 0.2f};
  int piece = 0;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      for (int k = 0; k < 5; ++k, ++piece) {
        SCOPED_TRACE(testing::Message() << "piece " << i << j << k);
        const BodyRecord& record = g_debris->records[static_cast<std::size_t>(piece)];
        const std::int32_t* r = &script[static_cast<std::size_t>(piece) * 6];
        EXPECT_TRUE(record.active);
        EXPECT_TRUE(InstanceOf(record).visible);
        EXPECT_EQ(record.position, (Vector{static_cast<float>(i) * 0.4f + (at.x - 1.0f),
                                           static_cast<float>(j) * 0.4f + (at.y - 1.0f),
                                           static_cast<float>(k) * 0.4f + (at.z - 1.0f)}));
        EXPECT_EQ(record.velocity, (Vector{Spread(r[0], 128, 0.2f), Spread(r[1], 64, 0.2f),
                                           Spread(r[2], 128, 0.2f)}));
        EXPECT_EQ(
            record.angularVelocity,
            (Vector{Spread(r[3], 128, 0.02f), Spread(r[4], 128, 0.02f), Spread(r[5], 128, 0.02f)}));
        EXPECT_EQ(record.rotation, Vector{}) << "rotation carries over, untouched";
      }
    }
  }
  EXPECT_NEAR(g_debris->records[0].velocity.y, -0.1008f, 1e-4f);
  EXPECT_NEAR(g_debris->records[1].velocity.y, 0.3008f, 1e-4f);
  EXPECT_EQ(block.position, at);
}

// The grid is 3 × 0.4 + (x − 1), each step rounded to single precision: for a block at x = −0.2
// the fourth column sits at exactly 0. A fused multiply-add (one rounding, as compilers may
// contract it on ARM or with -march=native) would put it at −2.98e-8 instead: every build
// computes unfused, so every build plays the same game.
TEST_F(Blocks, BurstGridRoundsTheProductBeforeTheSum) {
  // The block advances 0.2 in the update that bursts it: at z = 0 it bursts at z = −0.2 too.
  SpentBlock(0, Vector{-0.2f, -0.2f, 0.0f});
  g_blocks->Update();
  // -1.2, -0.8, -0.4, 0, 0.4 as single-precision sums.
  const float expected[5] = {-0x1.333334p+0f, -0x1.99999cp-1f, -0x1.99999cp-2f, 0.0f,
                             0x1.999998p-2f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "column " << i);
    // Pieces (i, i, i): the same step on every axis.
    const BodyRecord& piece = g_debris->records[static_cast<std::size_t>(i * 25 + i * 5 + i)];
    EXPECT_EQ(piece.position.x, expected[i]);
    EXPECT_EQ(piece.position.y, expected[i]);
    EXPECT_EQ(piece.position.z, expected[i]);
  }
}

TEST_F(Blocks, ANearlyFullDebrisPoolGivesTheFirstPiecesTheFreeRecords) {
  MarkAllDebrisActive();
  const std::size_t free[] = {10, 5000, 15999};
  for (std::size_t index : free) g_debris->records[index].active = false;
  SpentBlock(0, Vector{6.0f, 5.0f, 20.0f});
  const std::int64_t drawsBefore = device_->randomDraws;

  g_blocks->Update();
  EXPECT_EQ(g_score, 100);
  EXPECT_EQ(ActiveCount(g_debris->records), 16000);
  EXPECT_EQ(device_->randomDraws - drawsBefore, 3 * 6) << "skipped pieces draw nothing";
  // Pieces (0,0,0), (0,0,1), (0,0,2): only k changes.
  const float z = 20.0f - 0.2f;
  for (int k = 0; k < 3; ++k) {
    const BodyRecord& piece = g_debris->records[free[k]];
    EXPECT_EQ(piece.position,
              (Vector{6.0f - 1.0f, 5.0f - 1.0f, static_cast<float>(k) * 0.4f + (z - 1.0f)}));
    EXPECT_TRUE(InstanceOf(piece).visible);
  }
}

TEST_F(Blocks, BurstsInOneUpdateTakeTheFreeDebrisRecordsInPoolOrder) {
  // Every third record in use, and none free after the first 300 records: the first block's
  // 125 pieces and the first 75 of the second fill the gaps in order; the rest are skipped.
  std::vector<std::size_t> free;
  for (std::size_t index = 0; index < g_debris->records.size(); ++index) {
    const bool isFree = index < 300 && index % 3 != 0;
    g_debris->records[index].active = !isFree;
    if (isFree) free.push_back(index);
  }
  ASSERT_EQ(free.size(), 200u);
  SpentBlock(2, Vector{-2.0f, 5.0f, 30.0f});
  SpentBlock(9, Vector{4.0f, 5.0f, 70.0f});
  g_blocks->Update();
  EXPECT_EQ(g_score, 200);
  const Vector blocks[] = {{-2.0f, 5.0f, 30.0f - 0.2f}, {4.0f, 5.0f, 70.0f - 0.2f}};
  for (std::size_t n = 0; n < free.size(); ++n) {
    const BodyRecord& piece = g_debris->records[free[n]];
    const Vector& at = blocks[n / 125];
    const int grid = static_cast<int>(n % 125);
    const float i = static_cast<float>(grid / 25);
    const float j = static_cast<float>(grid / 5 % 5);
    const float k = static_cast<float>(grid % 5);
    ASSERT_TRUE(piece.active) << n;
    EXPECT_EQ(piece.position, (Vector{i * 0.4f + (at.x - 1.0f), j * 0.4f + (at.y - 1.0f),
                                      k * 0.4f + (at.z - 1.0f)}))
        << n;
  }
  EXPECT_EQ(device_->randomDraws, 200 * 6);
}

TEST_F(Blocks, AFullDebrisPoolStillScoresAndHidesTheBlock) {
  MarkAllDebrisActive();
  BodyRecord& block = SpentBlock(0, Vector{0.0f, 5.0f, 50.0f});
  const std::int64_t drawsBefore = device_->randomDraws;
  g_blocks->Update();
  EXPECT_EQ(g_score, 100);
  EXPECT_FALSE(block.active);
  EXPECT_FALSE(InstanceOf(block).visible);
  EXPECT_EQ(device_->randomDraws, drawsBefore);
}

TEST_F(Blocks, AFreshPoolLaunchesAtOnceThenEveryTenthUpdateInTheDrawnLane) {
  // Lane draws 0 to 6 give x = -6 to 6 in steps of 2.
  device_->ScriptRandom({0, 6, 3});
  const float expectedX[] = {-6.0f, 6.0f, 0.0f};
  g_blocks->records[1].hitPoints = -3;  // left over from a clear-all
  std::vector<int> launches;
  for (int update = 1; update <= 21; ++update) {
    const int before = ActiveCount(g_blocks->records);
    g_blocks->Update();
    if (ActiveCount(g_blocks->records) > before) {
      const std::size_t index = launches.size();
      launches.push_back(update);
      const BodyRecord& block = g_blocks->records[index];
      EXPECT_EQ(block.position, (Vector{expectedX[index], 5.0f, 100.0f}));
      EXPECT_EQ(block.hitPoints, 100);
      EXPECT_TRUE(InstanceOf(block).visible);
    }
  }
  EXPECT_EQ(launches, (std::vector<int>{1, 11, 21}));
  EXPECT_EQ(device_->randomDraws, 3);
}

TEST_F(Blocks, AFullPoolDropsTheSpawnAndReloadsTheCountdown) {
  for (BodyRecord& block : g_blocks->records) {
    block.active = true;
    block.position.z = 50.0f;
  }
  g_blocks->spawnCountdown = 1;
  g_blocks->Update();
  EXPECT_EQ(g_blocks->spawnCountdown, 10);
  EXPECT_EQ(device_->randomDraws, 0);
  for (const BodyRecord& block : g_blocks->records) EXPECT_EQ(block.position.z, 50.0f - 0.2f);
}

TEST_F(Blocks, ResetFreesEveryBlockAndKeepsTheCountdown) {
  for (int i = 0; i < 25; ++i) g_blocks->Update();
  ASSERT_EQ(ActiveCount(g_blocks->records), 3);
  g_blocks->records[0].hitPoints = 0;
  const std::int32_t countdown = g_blocks->spawnCountdown;
  g_blocks->Reset();
  EXPECT_EQ(g_blocks->spawnCountdown, countdown);
  for (const BodyRecord& block : g_blocks->records) {
    EXPECT_FALSE(block.active);
    EXPECT_EQ(block.hitPoints, 100);
    EXPECT_FALSE(InstanceOf(block).visible);
  }
}

TEST_F(Blocks, DrawShowsActiveBlocksWhereTheyAreWithoutTurningThem) {
  for (int i = 0; i < 12; ++i) g_blocks->Update();  // launches in updates 1 and 11
  KitSetModelRotation(g_blocks->records[0].model, Vector{0.5f, 0.0f, 0.0f});
  KitClearScreen();
  g_blocks->Draw();
  const auto& drawn = platform::Kit().drawList.models;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].position, g_blocks->records[0].position);
  EXPECT_EQ(drawn[0].rotation, (Vector{0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(drawn[0].scale, (Vector{20.0f, 20.0f, 20.0f}));
  EXPECT_EQ(drawn[1].position, g_blocks->records[1].position);
}

}  // namespace
