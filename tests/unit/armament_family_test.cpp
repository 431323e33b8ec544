// What every armament shares: building the shot pool, Reset, Draw, the fire countdown, the
// empty sub armament, the list access, and no allocation in play.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "armament/armament_lists.h"
#include "armament/main_armaments.h"
#include "armament/sub_armaments.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/armament_fixture.h"

namespace {

// Spells a kit call the way the trace is expected to hold it, so expectations compare as plain
// text: Call("KitSetModelVisible", {7, 0}) gives "KitSetModelVisible(7, 0)". With %g a whole
// number loses its decimals, and 0.76f widened to double still prints as 0.76, because only six
// significant digits are kept.
std::string Call(const char* name, std::initializer_list<double> args) {
  std::string line = std::string(name) + "(";
  char number[32];
  bool first = true;
  for (double arg : args) {
    std::snprintf(number, sizeof number, first ? "%g" : ", %g", arg);
    line += number;
    first = false;
  }
  return line + ")";
}

// What one armament must show from outside. An empty scale means that no KitSetModelScale call is
// expected and that the instances stay at scale 1.
struct Firing {
  const char* name;
  ArmamentFactory make;
  std::size_t poolSize;
  ColourF colour;
  std::optional<float> scale;
  std::int32_t interval;
  int volley;  // shots per volley
};

// The order matters: PlayAllocatesNothing takes entries 0 to 3 as main armaments and 4 to 6 as sub
// armaments, so a new row must keep the two groups apart and those bounds in step.
const Firing kFiring[] = {
    {"initial", MakeArmament<s_初期武装>, 24, {0.5f, 0.5f, 0.5f, 1.0f}, std::nullopt, 15, 1},
    {"straight", MakeArmament<s_正面直線弾>, 48, {0.76f, 0.0f, 0.2f, 1.0f}, std::nullopt, 12, 3},
    {"giant", MakeArmament<s_正面巨大弾>, 16, {0.447f, 0.427f, 0.247f, 1.0f}, 3.0f, 80, 1},
    {"spread", MakeArmament<s_正面拡散弾>, 80, {0.666f, 0.341f, 0.29f, 1.0f}, std::nullopt, 15, 5},
    {"bomb", MakeArmament<s_投射ボム>, 2, {0.654f, 0.741f, 0.0f, 1.0f}, 3.0f, 60, 1},
    {"spread bomb", MakeArmament<s_拡散投射ボム>, 32, {0.541f, 0.741f, 0.749f, 1.0f}, 3.0f, 60, 8},
    {"side", MakeArmament<s_横拡散弾>, 60, {0.529f, 0.463f, 0.635f, 1.0f}, 2.0f, 20, 6},
};

using ArmamentFamily = ArmamentTest;

TEST_F(ArmamentFamily, EachPoolIsBuiltHiddenAndColouredInOrder) {
  for (const Firing& f : kFiring) {
    // Tracing is on only while the armament is built, so the trace holds the constructor's calls
    // and nothing from the checks below.
    platform::Kit().tracing = true;
    platform::Kit().trace.clear();
    const auto armament = f.make(blockModel_);
    platform::Kit().tracing = false;
    const std::vector<ShotRecord>& shots = ShotsOf(*armament);
    ASSERT_EQ(shots.size(), f.poolSize) << f.name;
    EXPECT_EQ(armament->fireCountdown, 0) << f.name;

    std::vector<std::string> expected;
    for (const ShotRecord& shot : shots) {
      const double h = shot.model;
      expected.push_back(Call("KitDuplicateModel", {double(blockModel_)}));
      expected.push_back(Call("KitSetModelVisible", {h, 0}));
      expected.push_back(Call("KitColourF", {f.colour.r, f.colour.g, f.colour.b, 1}));
      for (const char* setter : {"KitSetMaterialDiffuse", "KitSetMaterialAmbient",
                                 "KitSetMaterialSpecular", "KitSetMaterialEmissive"}) {
        expected.push_back(Call(setter, {h, 0}));
      }
      if (f.scale) expected.push_back(Call("KitSetModelScale", {h, *f.scale, *f.scale, *f.scale}));
    }
    // Comparing the whole list pins the order and number of the calls as well as their arguments;
    // one extra kit call per record fails here.
    EXPECT_EQ(platform::Kit().trace, expected) << f.name;

    const Vector scale = f.scale ? Vector{*f.scale, *f.scale, *f.scale} : Vector{1, 1, 1};
    // Starting from the source model and asking for ever larger handles proves that no record
    // shares an instance with another record or with the source.
    ModelHandle previous = blockModel_;
    for (const ShotRecord& shot : shots) {
      EXPECT_GT(shot.model, previous) << f.name << ": each record its own new instance";
      previous = shot.model;
      EXPECT_FALSE(shot.active);
      EXPECT_EQ(shot.position, Vector{});
      EXPECT_EQ(shot.velocity, Vector{});
      const platform::Instance* instance = platform::Kit().models.Find(shot.model);
      // An ASSERT rather than an EXPECT, because the next lines dereference the pointer.
      ASSERT_NE(instance, nullptr);
      EXPECT_FALSE(instance->visible);
      EXPECT_EQ(instance->scale, scale) << f.name;
      const platform::MaterialColours& colours = platform::Kit().models.Colours(*instance)[0];
      EXPECT_EQ(colours.diffuse, f.colour) << f.name;
      EXPECT_EQ(colours.ambient, f.colour) << f.name;
      EXPECT_EQ(colours.specular, f.colour) << f.name;
      EXPECT_EQ(colours.emissive, f.colour) << f.name;
    }
  }
}

// Firing must not depend on having a model: the first Update still activates a full volley of
// records that hold kNoModel. Draw has no expectation of its own; it only has to get through those
// records.
TEST_F(ArmamentFamily, WithoutAModelEveryRecordHoldsMinusOneAndStillRuns) {
  for (const Firing& f : kFiring) {
    const auto armament = f.make(kNoModel);
    for (const ShotRecord& shot : ShotsOf(*armament)) EXPECT_EQ(shot.model, kNoModel) << f.name;
    armament->Update();
    EXPECT_EQ(ActiveShots(ShotsOf(*armament)), f.volley) << f.name;
    armament->Draw();
  }
}

// How many shots `updates` calls of Update put in flight (shown by KitSetModelVisible(h, 1)).
int ShotsFired(s_武装& armament, int updates) {
  // Counts from the trace and not from the active flags, so shots still flying from an earlier
  // volley are left out. Whatever trace the caller had is cleared.
  platform::Kit().tracing = true;
  platform::Kit().trace.clear();
  for (int i = 0; i < updates; ++i) armament.Update();
  platform::Kit().tracing = false;
  int shown = 0;
  for (const std::string& call : platform::Kit().trace) {
    // The last argument tells showing from hiding: a call ending in ", 0)" is a shot being put
    // away.
    if (call.starts_with("KitSetModelVisible(") && call.ends_with(", 1)")) ++shown;
  }
  return shown;
}

TEST_F(ArmamentFamily, VolleyOnTheFirstUpdateThenEveryIntervalAndTheCountdownSurvivesReset) {
  for (const Firing& f : kFiring) {
    const auto armament = f.make(blockModel_);
    std::vector<ShotRecord>& shots = ShotsOf(*armament);
    // With interval 15, update 1 fires and sets the countdown to 15, the next 14 updates fire
    // nothing and bring it down to 1, and update 16 fires again.
    EXPECT_EQ(ShotsFired(*armament, 1), f.volley) << f.name;
    EXPECT_EQ(armament->fireCountdown, f.interval) << f.name;
    EXPECT_EQ(ShotsFired(*armament, f.interval - 1), 0) << f.name;
    EXPECT_EQ(armament->fireCountdown, 1) << f.name;
    EXPECT_EQ(ShotsFired(*armament, 1), f.volley) << f.name;
    EXPECT_EQ(armament->fireCountdown, f.interval) << f.name;

    // Reset hides everything but leaves the countdown, positions and velocities alone.
    Run(*armament, 4);
    // A copy, since `shots` refers to the live pool that Reset is about to change.
    const std::vector<ShotRecord> before = shots;
    armament->Reset();
    EXPECT_EQ(armament->fireCountdown, f.interval - 4) << f.name;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_FALSE(shots[i].active) << f.name << " " << i;
      EXPECT_FALSE(Visible(shots[i])) << f.name << " " << i;
      EXPECT_EQ(shots[i].position, before[i].position) << f.name << " " << i;
      EXPECT_EQ(shots[i].velocity, before[i].velocity) << f.name << " " << i;
    }
    // Continues the countdown that Reset left: with interval 15 it stands at 11 after four
    // updates, so 10 more stay silent and the next one fires.
    EXPECT_EQ(ShotsFired(*armament, f.interval - 5), 0) << f.name;
    EXPECT_EQ(ShotsFired(*armament, 1), f.volley) << f.name;
    // Reset put the earlier shots away, so only the new volley may be in flight.
    EXPECT_EQ(ActiveShots(shots), f.volley) << f.name;
  }
}

TEST_F(ArmamentFamily, DrawPlacesAndDrawsOnlyTheShotsInFlight) {
  for (const Firing& f : kFiring) {
    const auto armament = f.make(blockModel_);
    std::vector<ShotRecord>& shots = ShotsOf(*armament);

    // The call counter works without tracing, so it shows that an idle pool costs no kit call.
    const std::uint64_t calls = platform::Kit().callCount;
    armament->Draw();
    EXPECT_EQ(platform::Kit().callCount, calls) << f.name << ": no shot, no kit call";

    // The first and last records are used so that Draw has to pass over the idle ones between them
    // and keep pool order. They differ even in the smallest pool, which has two records.
    shots[0].active = true;
    shots[0].position = Vector{1, 2, 3};
    shots.back().active = true;
    shots.back().position = Vector{-4, 5, 6};
    KitSetModelVisible(shots[0].model, 1);
    KitSetModelVisible(shots.back().model, 1);
    platform::Kit().tracing = true;
    platform::Kit().trace.clear();
    // Starts a new draw list, so the two models counted below come from this Draw and not from the
    // armament tested before.
    KitClearScreen();
    armament->Draw();
    platform::Kit().tracing = false;
    const double a = shots[0].model;
    const double b = shots.back().model;
    const std::vector<std::string> expected = {
        "KitClearScreen()",        Call("KitSetModelPosition", {a, 1, 2, 3}),
        Call("KitDrawModel", {a}), Call("KitSetModelPosition", {b, -4, 5, 6}),
        Call("KitDrawModel", {b}),
    };
    EXPECT_EQ(platform::Kit().trace, expected) << f.name;
    ASSERT_EQ(platform::Kit().drawList.models.size(), 2u);
    EXPECT_EQ(platform::Kit().drawList.models[1].position, (Vector{-4, 5, 6}));
  }
}

TEST_F(ArmamentFamily, NoSubArmamentMakesNoKitCallAtAll) {
  // Taken before the object is built, so its construction must make no kit call either.
  const std::uint64_t before = platform::Kit().callCount;
  s_subなし none;
  none.Reset();
  for (int i = 0; i < 100; ++i) none.Update();
  none.Draw();
  EXPECT_EQ(platform::Kit().callCount, before);
  EXPECT_EQ(none.fireCountdown, 0);
}

TEST(ArmamentLists, AnIndexOutsideTheListIsRejected) {
  ArmamentList list;
  for (int i = 0; i < 4; ++i) list.push_back(std::make_shared<s_subなし>());
  // Just below the range, just past its end, and far outside it.
  for (const std::int32_t index : {-1, 4, 100}) {
    try {
      // Must throw; coming back from it reaches the failure on the next line.
      ArmamentAt(list, index);
      ADD_FAILURE() << index << " was accepted";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid vector subscript") << index;
    }
  }
  for (std::int32_t index = 0; index < 4; ++index) {
    // Compares addresses: the caller must get the listed object itself, not a copy.
    EXPECT_EQ(&ArmamentAt(list, index), list[static_cast<std::size_t>(index)].get());
  }
}

TEST_F(ArmamentFamily, PlayAllocatesNothing) {
  // Every pair of main and sub armament, with blocks across the lanes to hit.
  ArmamentList mains;
  // Lists are paired index by index: main 0 plays with the empty sub armament, main 1 with the
  // bomb, main 2 with the spread bomb and main 3 with the side shots.
  ArmamentList subs = {std::make_shared<s_subなし>()};
  for (std::size_t i = 0; i < 4; ++i) mains.push_back(kFiring[i].make(blockModel_));
  for (std::size_t i = 4; i < 7; ++i) subs.push_back(kFiring[i].make(blockModel_));
  KitClearScreen();
  // Opened only now, because building the pools and filling the lists allocates.
  allocation_counter::Scope scope;
  for (std::size_t pair = 0; pair < 4; ++pair) {
    // Placed afresh for each pair, which undoes the hits of the pair before. This runs inside the
    // scope, so placing must not allocate either.
    for (std::size_t i = 0; i < g_blocks->records.size(); ++i) {
      // Seven lanes from -6 to 6 in steps of 2: record 0 stands at -6, record 3 at 0, record 6 at
      // 6, and record 7 starts again at -6, half a unit further in z than record 6. The cast to
      // int comes before the subtraction because an unsigned result would wrap below zero.
      const float lane = static_cast<float>(static_cast<int>(i % 7) * 2 - 6);
      PlaceBlock(i, Vector{lane, 5.0f, 2.0f + static_cast<float>(i) * 0.5f}, 1000);
    }
    // Long enough for the slowest armament to fire repeatedly: with interval 80 it fires on
    // updates 1, 81, 161 and 241.
    for (int frame = 0; frame < 300; ++frame) {
      KitClearScreen();
      mains[pair]->Update();
      subs[pair]->Update();
      mains[pair]->Draw();
      subs[pair]->Draw();
    }
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace
