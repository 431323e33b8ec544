/*
 * Checks the pool of armed blocks through a whole life: launch, flight with spin, being taken,
 * removal and reuse of the record. One call to Update removes spent blocks, moves and turns the
 * records, and launches a new block when the countdown runs out, in that order as far as removal
 * and launch go. The tests set the countdown to 1 to force a launch and script the random device
 * to fix what is launched. The order and number of draws are part of what is tested, since each
 * draw decides what the next one means.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/field_fixture.h"

namespace {

using field_test::ActiveCount;
using field_test::FieldTest;
using field_test::InstanceOf;

// Expected turn per update for one draw: 128 gives none, 255 gives 0.02 and 0 about -0.0202. Each
// step is stored as a float so that the rounding matches an exact comparison.
float Spin(std::int32_t r) {
  const float difference = static_cast<float>(r - 128);
  const float unit = difference / 127.0f;
  return unit * 0.02f;
}

class ArmedBlocks : public FieldTest {
 protected:
  // Makes the next update the one that launches.
  void LaunchNext() { g_armedBlocks->spawnCountdown = 1; }

  // Checks the first colour entry of the record's own model instance, whose four parts must all be
  // the same. The emptiness check has to stop the helper before it reads entry 0.
  void ExpectColour(const BodyRecord& record, ColourF colour) {
    const auto colours = platform::Kit().models.Colours(InstanceOf(record));
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours[0].diffuse, colour);
    EXPECT_EQ(colours[0].ambient, colour);
    EXPECT_EQ(colours[0].specular, colour);
    EXPECT_EQ(colours[0].emissive, colour);
  }
};

// The leftovers set here must all vanish, the half-run countdown included; the plain blocks' Reset
// keeps theirs.
TEST_F(ArmedBlocks, ResetRestartsTheCountdownSoTheFirstLaunchIsThe100thUpdate) {
  g_armedBlocks->spawnCountdown = 7;
  g_armedBlocks->records[2].active = true;
  g_armedBlocks->records[2].hitPoints = 0;
  g_armedBlocks->Reset();
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 100);
  for (const BodyRecord& record : g_armedBlocks->records) {
    EXPECT_FALSE(record.active);
    EXPECT_EQ(record.hitPoints, 100);
    EXPECT_FALSE(InstanceOf(record).visible);
  }
  std::vector<int> launches;
  for (int update = 1; update <= 250; ++update) {
    // Comparing counts finds each launch because no block leaves meanwhile: the one from update
    // 100 has only come from z 100 to about 70 by update 250.
    const int before = ActiveCount(g_armedBlocks->records);
    g_armedBlocks->Update();
    if (ActiveCount(g_armedBlocks->records) > before) launches.push_back(update);
  }
  EXPECT_EQ(launches, (std::vector<int>{100, 200}));
}

TEST_F(ArmedBlocks, KindLaneSpinAndColourComeFromTheDrawsInOrder) {
  struct Case {
    std::vector<std::int32_t> script;  // kind draw(s), lane, three spins
    std::int32_t kind;
    float x;
    ColourF colour;
  };
  // In these cases a first draw of 0 to 9 leads to kinds 1 to 3 and one of 10 to 19 to kinds 11 to
  // 13, with the second draw choosing among the three. A first draw of 20 means kind 21 at once.
  // The lane draw gives x = 2 * lane - 6, so 6 gives 6 and 2 gives -2.
  const Case cases[] = {
      {{0, 0, 0, 0, 128, 255}, 1, -6.0f, {0.76f, 0.0f, 0.2f, 1.0f}},
      {{9, 1, 6, 7, 8, 9}, 2, 6.0f, {0.447f, 0.427f, 0.247f, 1.0f}},
      {{5, 2, 3, 100, 200, 50}, 3, 0.0f, {0.666f, 0.341f, 0.29f, 1.0f}},
      {{10, 0, 1, 1, 2, 3}, 11, -4.0f, {0.654f, 0.741f, 0.0f, 1.0f}},
      {{15, 1, 4, 250, 0, 127}, 12, 2.0f, {0.541f, 0.741f, 0.749f, 1.0f}},
      {{19, 2, 5, 129, 128, 127}, 13, 4.0f, {0.529f, 0.463f, 0.635f, 1.0f}},
      {{20, 2, 33, 44, 55}, 21, -2.0f, {1.0f, 1.0f, 1.0f, 1.0f}},  // no second kind draw
  };
  for (const Case& c : cases) {
    // Starts each case afresh, so record 0 is free and the draw count begins at zero.
    SetUp();
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    BodyRecord& block = g_armedBlocks->records[0];
    block.rotation = Vector{0.3f, 0.2f, 0.1f};
    block.hitPoints = -5;
    device_->ScriptRandom(c.script);
    LaunchNext();
    g_armedBlocks->Update();
    EXPECT_EQ(device_->randomDraws, static_cast<std::int64_t>(c.script.size()));
    EXPECT_TRUE(block.active);
    EXPECT_TRUE(InstanceOf(block).visible);
    EXPECT_EQ(block.hitPoints, 100);
    EXPECT_EQ(block.kind, c.kind);
    EXPECT_EQ(block.position, (Vector{c.x, 5.0f, 100.0f}));
    // The spins are read from the end of the script, because the kind 21 case has one draw fewer
    // in front of them.
    const std::size_t n = c.script.size();
    EXPECT_EQ(block.angularVelocity,
              (Vector{Spin(c.script[n - 3]), Spin(c.script[n - 2]), Spin(c.script[n - 1])}));
    EXPECT_EQ(block.rotation, (Vector{0.3f, 0.2f, 0.1f})) << "the launch leaves rotation alone";
    EXPECT_EQ(g_armedBlocks->spawnCountdown, 100);
    ExpectColour(block, c.colour);
  }
}

TEST_F(ArmedBlocks, AReusedRecordTakesTheNewKindsColour) {
  device_->ScriptRandom({0, 0, 3, 128, 128, 128, 20, 3, 128, 128, 128});
  LaunchNext();
  g_armedBlocks->Update();
  BodyRecord& block = g_armedBlocks->records[0];
  ExpectColour(block, ColourF{0.76f, 0.0f, 0.2f, 1.0f});
  block.hitPoints = 0;  // taken
  LaunchNext();
  g_armedBlocks->Update();  // removes it, then launches into the same record
  EXPECT_TRUE(block.active);
  EXPECT_EQ(block.kind, 21);
  ExpectColour(block, ColourF{1.0f, 1.0f, 1.0f, 1.0f});
}

// Draw goes by the active flag and not by hit points, so a block at zero is shown until Update
// clears the flag.
TEST_F(ArmedBlocks, ATakenBlockStaysUntilTheNextUpdateRemovesIt) {
  LaunchNext();
  g_armedBlocks->Update();
  BodyRecord& block = g_armedBlocks->records[0];
  ASSERT_TRUE(block.active);
  block.hitPoints = 0;
  KitClearScreen();
  g_armedBlocks->Draw();
  EXPECT_EQ(platform::Kit().drawList.models.size(), 1u) << "still drawn in the frame it is taken";
  g_armedBlocks->Update();
  EXPECT_FALSE(block.active);
  EXPECT_FALSE(InstanceOf(block).visible);
}

TEST_F(ArmedBlocks, ALaunchWithNoFreeRecordDrawsNoRandomNumbers) {
  for (BodyRecord& record : g_armedBlocks->records) {
    record.active = true;
    // Far from the end of the field, so no record is freed during the update and the pool stays
    // full.
    record.position.z = 50.0f;
  }
  LaunchNext();
  g_armedBlocks->Update();
  EXPECT_EQ(device_->randomDraws, 0);
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 100);
  EXPECT_EQ(ActiveCount(g_armedBlocks->records), 12);
}

TEST_F(ArmedBlocks, EveryRecordSpinsAndDrawIsTurned) {
  // This record is still inactive during both updates, which shows that free records move and turn
  // too. It becomes active only afterwards, for Draw.
  BodyRecord& block = g_armedBlocks->records[5];
  block.angularVelocity = Vector{0.01f, 0.02f, -0.03f};
  block.position.z = 60.0f;
  for (int i = 0; i < 2; ++i) g_armedBlocks->Update();
  // Written as repeated additions to round in the same way as two separate updates.
  const Vector turned{0.0f + 0.01f + 0.01f, 0.0f + 0.02f + 0.02f, 0.0f + -0.03f + -0.03f};
  EXPECT_EQ(block.rotation, turned);
  EXPECT_EQ(block.position.z, 60.0f - 0.2f - 0.2f);

  block.active = true;
  KitSetModelVisible(block.model, 1);
  KitClearScreen();
  g_armedBlocks->Draw();
  const auto& drawn = platform::Kit().drawList.models;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rotation, turned);
  EXPECT_EQ(drawn[0].position, block.position);
  EXPECT_EQ(drawn[0].scale, (Vector{15.0f, 15.0f, 15.0f}));
}

}  // namespace
