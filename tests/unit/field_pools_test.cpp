// Building the three pools, and what every pool shares: the lifetime of a block travelling from
// z = 100, and no heap allocation while the pools play.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/entry_point.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/field_fixture.h"
#include "tests/support/test_support.h"

namespace {

using field_test::ActiveCount;
using field_test::FieldTest;
using field_test::InstanceOf;

TEST_F(FieldTest, AFreshPoolHoldsItsRecordsInactiveEachWithItsOwnHiddenScaledInstance) {
  // Built but not yet reset: construction alone leaves every record free and hidden.
  const s_ブロック blocks(blockModel_);
  const s_砕けたブロック debris(blockModel_);
  const s_武装ブロック armed(blockModel_);
  EXPECT_EQ(blocks.spawnCountdown, 0);
  EXPECT_EQ(armed.spawnCountdown, 0);

  struct Case {
    const char* name;
    const std::vector<BodyRecord>& records;
    std::size_t count;
    float scale;
  };
  const Case cases[] = {
      {"blocks", blocks.records, 128, 20.0f},
      {"debris", debris.records, 16000, 4.0f},
      {"armed blocks", armed.records, 12, 15.0f},
  };
  // One set serves all three pools, so a handle shared between two pools fails just like one
  // shared within a pool.
  std::set<ModelHandle> models;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.records.size(), c.count);
    for (const BodyRecord& record : c.records) {
      EXPECT_FALSE(record.active);
      EXPECT_EQ(record.hitPoints, 100);
      EXPECT_EQ(record.kind, -1);
      EXPECT_EQ(record.position, Vector{});
      EXPECT_EQ(record.velocity, Vector{});
      EXPECT_EQ(record.rotation, Vector{});
      EXPECT_EQ(record.angularVelocity, Vector{});
      EXPECT_NE(record.model, blockModel_);
      EXPECT_TRUE(models.insert(record.model).second) << "shared instance " << record.model;
      const platform::Instance& instance = InstanceOf(record);
      EXPECT_FALSE(instance.visible);
      EXPECT_EQ(instance.scale, (Vector{c.scale, c.scale, c.scale}));
    }
  }
}

TEST(FieldPools, StartUpBuildsBlocksThenDebrisThenArmedBlocksAndResetsThem) {
  auto& device = platform::InstallHeadlessDevice();
  // With the close requested before the program starts, the frame loop ends before its first
  // frame, and the trace and countdowns show start-up alone.
  device.quitRequested = true;
  platform::Kit().tracing = true;
  // Empties the pointers, so finding them set after RunProgram proves that start-up built the
  // pools.
  g_blocks.reset();
  g_debris.reset();
  g_armedBlocks.reset();
  {
    test_support::CaptureStdout out;
    ASSERT_EQ(RunProgram(), 0);
  }
  // The scale of each new instance, in the order the instances were made.
  std::vector<std::pair<std::string, int>> runs;
  for (const std::string& call : platform::Kit().trace) {
    if (call.rfind("KitSetModelScale(", 0) != 0) continue;
    // "KitSetModelScale(handle, x, y, z)": take x.
    const std::size_t from = call.find(", ") + 2;
    // "KitSetModelScale(7, 20, 20, 20)" yields "20", the text between the first two commas.
    // Neighbouring calls with the same scale merge into one run, so pools built in another order,
    // or interleaved, give a different list.
    const std::string scale = call.substr(from, call.find(',', from) - from);
    if (runs.empty() || runs.back().first != scale) runs.emplace_back(scale, 0);
    ++runs.back().second;
  }
  const std::vector<std::pair<std::string, int>> expected = {{"20", 128}, {"4", 16000}, {"15", 12}};
  // The armaments' shot instances, built after the pools, may follow.
  ASSERT_GE(runs.size(), expected.size());
  runs.resize(expected.size());
  EXPECT_EQ(runs, expected);
  ASSERT_TRUE(g_blocks && g_debris && g_armedBlocks);
  EXPECT_EQ(g_blocks->spawnCountdown, 0);
  // Construction leaves this countdown at 0, so 100 shows that Reset ran as well.
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 100);
  EXPECT_EQ(ActiveCount(g_blocks->records) + ActiveCount(g_debris->records) +
                ActiveCount(g_armedBlocks->records),
            0);
}

TEST(FieldPools, WithoutABlockModelEveryRecordHoldsNoInstanceAndThePoolsStillRun) {
  platform::InstallHeadlessDevice();
  BuildFieldPools(kNoModel);
  for (const BodyRecord& record : g_blocks->records) EXPECT_EQ(record.model, kNoModel);
  // The countdown starts at 0, so this first update launches a block into record 0. Once its hit
  // points are 0, the next update bursts it into 125 pieces for 100 points.
  g_blocks->Update();
  EXPECT_EQ(ActiveCount(g_blocks->records), 1);
  g_blocks->records[0].hitPoints = 0;
  // No fixture sets the score here, so the burst is measured against the value before it.
  const std::int64_t score = g_score;
  g_blocks->Update();
  g_debris->Update();
  EXPECT_EQ(g_score, score + 100);
  EXPECT_EQ(ActiveCount(g_debris->records), 125);
  KitClearScreen();
  g_blocks->Draw();
  g_debris->Draw();
  EXPECT_TRUE(platform::Kit().drawList.models.empty());
  g_score = 0;
}

// Both blocks and armed blocks start at z = 100 and advance 0.2 per update in single
// precision: about -9.9996 after 550 updates, about -10.1996 after 551.
TEST_F(FieldTest, ABlockOrArmedBlockFromTheFarEndExpiresInIts551stUpdate) {
  float z = 100.0f;
  // In exact arithmetic 100 - 550 * 0.2 is -10, which would end the flight one update earlier.
  // Subtracting step by step in float reproduces the pools' rounding, and the two assertions
  // confirm that the limit falls between updates 550 and 551.
  for (int i = 0; i < 550; ++i) z = z - 0.2f;
  ASSERT_GT(z, -10.0f);
  ASSERT_LE(z - 0.2f, -10.0f);

  struct Case {
    const char* name;
    std::vector<BodyRecord>& records;
    std::function<void()> update;
    std::function<void()> launchNext;
  };
  const Case cases[] = {
      {"blocks", g_blocks->records, [] { g_blocks->Update(); },
       [] { g_blocks->spawnCountdown = 1; }},
      {"armed blocks", g_armedBlocks->records, [] { g_armedBlocks->Update(); },
       [] { g_armedBlocks->spawnCountdown = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A countdown of 1 runs out in the next update, which launches into record 0 and leaves it at
    // z = 100. That update is not one of the 551.
    c.launchNext();
    c.update();
    const BodyRecord& first = c.records[0];
    ASSERT_TRUE(first.active);
    ASSERT_EQ(first.position.z, 100.0f);
    for (int i = 0; i < 550; ++i) c.update();
    EXPECT_TRUE(first.active);
    EXPECT_TRUE(InstanceOf(first).visible);
    EXPECT_EQ(first.position.z, z);
    c.update();
    EXPECT_FALSE(first.active);
    EXPECT_FALSE(InstanceOf(first).visible);
    EXPECT_EQ(first.position.z, z - 0.2f);
  }
}

TEST_F(FieldTest, PlayingFramesAllocateNothing) {
  int destroyed = 0;
  auto frame = [&](int n) {
    KitClearScreen();
    // Every 30 frames everything in flight runs out of hit points, so bursts keep coming.
    if (n % 30 == 29) {
      // Each active block should burst once for 100 points. Armed blocks are emptied too but not
      // counted, so the final score check also requires that they add nothing.
      for (BodyRecord& block : g_blocks->records) {
        if (block.active) {
          block.hitPoints = 0;
          ++destroyed;
        }
      }
      for (BodyRecord& armed : g_armedBlocks->records) armed.hitPoints = 0;
    }
    g_blocks->Update();
    g_debris->Update();
    g_armedBlocks->Update();
    g_blocks->Draw();
    g_debris->Draw();
    g_armedBlocks->Draw();
  };
  KitClearScreen();  // the draw list reserves its room once, before play
  int maxDrawn = 0;
  {
    // Covers the whole loop, so the loop's own bookkeeping must not allocate either.
    allocation_counter::Scope scope;
    for (int n = 0; n < 400; ++n) {
      frame(n);
      maxDrawn = std::max(maxDrawn, static_cast<int>(platform::Kit().drawList.models.size()));
    }
    EXPECT_EQ(scope.Allocations(), 0);
  }
  EXPECT_GT(destroyed, 20);
  // At most 128 + 12 = 140 of the models drawn are blocks, so more than 500 means at least 361
  // pieces of debris in one frame.
  EXPECT_GT(maxDrawn, 500);
  EXPECT_EQ(g_score, 100 * destroyed);
}

}  // namespace
