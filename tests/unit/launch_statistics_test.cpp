// Lanes and kinds over many launches with the kit's own generator (the headless device's fixed
// seed), checked with a chi-square bound.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>

#include "tests/support/field_fixture.h"

namespace {

using field_test::FieldTest;

constexpr int kLaunches = 20'000;
// Chi-square with 6 degrees of freedom exceeds 27.86 with probability 1 in 10,000.
constexpr double kChiSquareBound = 27.86;

// `counts` against `expected` shares; every observed value must be one of the expected ones.
double ChiSquare(const std::map<int, int>& counts, const std::map<int, double>& expected) {
  double sum = 0.0;
  for (const auto& [value, share] : expected) {
    const auto found = counts.find(value);
    const double observed = found == counts.end() ? 0.0 : found->second;
    const double wanted = share * kLaunches;
    sum += (observed - wanted) * (observed - wanted) / wanted;
  }
  for (const auto& [value, count] : counts) {
    EXPECT_TRUE(expected.count(value)) << "unexpected value " << value << " (" << count << ")";
  }
  return sum;
}

// clang-format off
const std::map<int, double> kEvenLanes = {
    {-6, 1.0 / 7},
    {-4, 1.0 / 7},
    {-2, 1.0 / 7},
    {0, 1.0 / 7},
    {2, 1.0 / 7},
    {4, 1.0 / 7},
    {6, 1.0 / 7},
};
// clang-format on

TEST_F(FieldTest, BlocksComeEquallyOftenInTheSevenLanes) {
  std::map<int, int> lanes;
  BodyRecord& block = g_blocks->records[0];
  for (int n = 0; n < kLaunches; ++n) {
    block.active = false;
    g_blocks->spawnCountdown = 1;
    g_blocks->Update();
    ASSERT_TRUE(block.active);
    ++lanes[static_cast<int>(block.position.x)];
  }
  EXPECT_LT(ChiSquare(lanes, kEvenLanes), kChiSquareBound);
}

TEST_F(FieldTest, ArmedBlockKindsAndLanesComeAtTheirRates) {
  std::map<int, int> kinds;
  std::map<int, int> lanes;
  BodyRecord& block = g_armedBlocks->records[0];
  for (int n = 0; n < kLaunches; ++n) {
    block.active = false;
    g_armedBlocks->spawnCountdown = 1;
    g_armedBlocks->Update();
    ASSERT_TRUE(block.active);
    ++kinds[block.kind];
    ++lanes[static_cast<int>(block.position.x)];
  }
  // Ten of 21 kind draws give a main armament, ten a sub armament, each then one of three.
  const double each = 10.0 / 63.0;
  // clang-format off
  const std::map<int, double> kindShares = {
      {1, each},
      {2, each},
      {3, each},
      {11, each},
      {12, each},
      {13, each},
      {21, 1.0 / 21.0},
  };
  // clang-format on
  EXPECT_LT(ChiSquare(kinds, kindShares), kChiSquareBound);
  EXPECT_LT(ChiSquare(lanes, kEvenLanes), kChiSquareBound);
}

}  // namespace
