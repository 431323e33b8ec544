/*
 * Checks how the debris pool moves, expires, resets and draws its pieces, mostly by writing a
 * record directly and then calling the pool. Each update lowers the vertical speed by 0.005, moves
 * the record by the new velocity, and frees and hides an active piece that is then at -10 or
 * below. One test gets its pieces from a bursting block instead, with scripted random draws fixing
 * their launch speeds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/field_fixture.h"

namespace {

using field_test::FieldTest;
using field_test::InstanceOf;

class Debris : public FieldTest {
 protected:
  // Puts a record in flight without a burst. The active flag and the instance's visibility are
  // separate state; if the instance stayed hidden, a test that expects hiding would prove nothing.
  BodyRecord& Piece(std::size_t index, Vector position, Vector velocity) {
    BodyRecord& piece = g_debris->records[index];
    piece.active = true;
    piece.position = position;
    piece.velocity = velocity;
    KitSetModelVisible(piece.model, 1);
    return piece;
  }
};

TEST_F(Debris, GravityLowersTheVerticalSpeedBeforeThePieceMoves) {
  BodyRecord& piece = Piece(4, Vector{1.0f, 2.0f, 3.0f}, Vector{0.1f, 0.2f, -0.3f});
  g_debris->Update();
  const float vy = 0.2f - 0.005f;
  EXPECT_EQ(piece.velocity, (Vector{0.1f, vy, -0.3f}));
  EXPECT_EQ(piece.position, (Vector{1.0f + 0.1f, 2.0f + vy, 3.0f + -0.3f}));
  EXPECT_TRUE(piece.active);
}

TEST_F(Debris, APieceGoesAtMinusTenAndNotBefore) {
  struct Case {
    float y;
    float vy;  // before gravity
    bool staysActive;
  };
  // The height is compared after the move, so a piece may start below the limit and survive: -30 +
  // (40 - 0.005) = 9.995.
  const Case cases[] = {
      {-10.0f, 0.005f, false},  // gravity cancels the speed: exactly -10
      {-9.99f, 0.005f, true},
      {-9.0f, -0.995f, false},  // -9 - 1 = -10
      {-30.0f, 40.0f, true},    // climbs back above
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << c.y << " " << c.vy);
    BodyRecord& piece = Piece(0, Vector{0.0f, c.y, 0.0f}, Vector{0.0f, c.vy, 0.0f});
    g_debris->Update();
    EXPECT_EQ(piece.active, c.staysActive);
    EXPECT_EQ(InstanceOf(piece).visible, c.staysActive);
  }
}

// The burst gives the highest piece of the grid (5.6 above the ground) the highest upward speed
// and the lowest piece (4) the lowest; counting the update of the frame that launches them,
// they last 159 and 57 updates.
TEST_F(Debris, PiecesFromABurstLastFrom57To159Updates) {
  BodyRecord& block = g_blocks->records[0];
  block.active = true;
  block.hitPoints = 0;
  block.position = Vector{0.0f, 5.0f, 50.0f};
  g_blocks->spawnCountdown = 5;
  // Each of the 125 pieces takes six draws and the second sets its vertical speed, so piece 20 has
  // it at 20 * 6 + 1 = 121.
  std::vector<std::int32_t> script(125 * 6, 128);
  const std::size_t lowest = 0;    // i 0, j 0, k 0
  const std::size_t highest = 20;  // i 0, j 4, k 0
  script[lowest * 6 + 1] = 0;
  script[highest * 6 + 1] = 255;
  device_->ScriptRandom(script);
  g_blocks->Update();

  const BodyRecord& low = g_debris->records[lowest];
  const BodyRecord& high = g_debris->records[highest];
  EXPECT_EQ(low.position.y, 4.0f);
  EXPECT_EQ(high.position.y, 4.0f * 0.4f + (5.0f - 1.0f));
  int lowLifetime = 0;
  int highLifetime = 0;
  int rising = 0;
  // Launched at about 0.3, the highest piece is at 5.6 + 158 * 0.3 - 0.005 * (158 * 159 / 2) =
  // -9.805 after 158 updates and at -10.3 after 159.
  for (int update = 1; update <= 200; ++update) {
    const float before = high.position.y;
    g_debris->Update();
    if (high.position.y > before && rising == update - 1) rising = update;
    if (lowLifetime == 0 && !low.active) lowLifetime = update;
    if (highLifetime == 0 && !high.active) highLifetime = update;
  }
  EXPECT_EQ(lowLifetime, 57);
  EXPECT_EQ(highLifetime, 159);
  EXPECT_EQ(rising, 60);
}

TEST_F(Debris, EveryRecordSpinsAndFallsActiveOrNot) {
  // The last of the 16000 records, never activated: Update has to reach the end of the pool.
  BodyRecord& piece = g_debris->records[15999];
  piece.rotation = Vector{1.0f, 2.0f, 3.0f};
  piece.angularVelocity = Vector{0.01f, -0.02f, 0.03f};
  piece.position.y = 100.0f;
  Vector expected = piece.rotation;
  float vy = 0.0f;
  float y = 100.0f;
  for (int i = 0; i < 3; ++i) {
    g_debris->Update();
    expected = Vector{expected.x + 0.01f, expected.y + -0.02f, expected.z + 0.03f};
    vy = vy - 0.005f;
    y = y + vy;
  }
  EXPECT_FALSE(piece.active);
  EXPECT_EQ(piece.rotation, expected);
  EXPECT_EQ(piece.position.y, y);
}

TEST_F(Debris, ResetFreesAndHidesEveryPieceAndStopsItsFall) {
  BodyRecord& piece = Piece(9, Vector{1.0f, 2.0f, 3.0f}, Vector{0.1f, -0.2f, 0.3f});
  g_debris->Reset();
  EXPECT_FALSE(piece.active);
  EXPECT_FALSE(InstanceOf(piece).visible);
  // Only the vertical part is zeroed. Free records keep gaining fall speed in Update, and Reset
  // brings it back to 0.
  EXPECT_EQ(piece.velocity, (Vector{0.1f, 0.0f, 0.3f}));
  EXPECT_EQ(piece.position, (Vector{1.0f, 2.0f, 3.0f}));
}

TEST_F(Debris, DrawShowsActivePiecesWhereTheyAreAndTurned) {
  BodyRecord& first = Piece(2, Vector{1.0f, 2.0f, 3.0f}, Vector{});
  first.rotation = Vector{0.1f, 0.2f, 0.3f};
  Piece(700, Vector{-1.0f, 0.0f, 9.0f}, Vector{});
  KitClearScreen();
  // No Update runs here, so Draw itself has to carry position and rotation from the record to its
  // instance.
  g_debris->Draw();
  const auto& drawn = platform::Kit().drawList.models;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].position, (Vector{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(drawn[0].rotation, (Vector{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(drawn[0].scale, (Vector{4.0f, 4.0f, 4.0f}));
  EXPECT_EQ(drawn[1].position, (Vector{-1.0f, 0.0f, 9.0f}));
}

}  // namespace
