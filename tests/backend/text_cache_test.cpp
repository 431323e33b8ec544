/*
 * Pins down a bounded cache from a text and its look to a payload, with the least recently used
 * entry evicted first. Insert returns a reference to the slot for the caller to fill; when the
 * cache is full, that slot still holds the evicted payload. Find gives null on a miss, and a hit
 * renews the entry.
 */
#include "platform/sdl_gl/text_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/allocation_counter.h"

namespace {

using platform::TextCache;
using platform::TextKey;

TEST(TextCache, FindsByTextColoursSizeAndStyle) {
  TextCache<int> cache(8);
  cache.Insert({"score : 10", 0xFFFFFF, 0, 32, 19}, nullptr) = 1;
  EXPECT_EQ(*cache.Find({"score : 10", 0xFFFFFF, 0, 32, 19}), 1);
  // Each key differs from the stored one in a single field; the longer and shorter texts rule out
  // prefix matches.
  const TextKey others[] = {
      {"score : 100", 0xFFFFFF, 0, 32, 19}, {"score : 1", 0xFFFFFF, 0, 32, 19},
      {"score : 10", 0xFFFFFE, 0, 32, 19},  {"score : 10", 0xFFFFFF, 1, 32, 19},
      {"score : 10", 0xFFFFFF, 0, 16, 19},  {"score : 10", 0xFFFFFF, 0, 32, 2}};
  for (const TextKey& key : others) EXPECT_EQ(cache.Find(key), nullptr) << key.text;
}

TEST(TextCache, EvictsTheLeastRecentlyUsedAndStaysBounded) {
  TextCache<int> cache(3);
  const std::string texts[] = {"a", "b", "c", "d", "e"};
  bool evicted = true;
  cache.Insert({texts[0]}, &evicted) = 0;
  EXPECT_FALSE(evicted);
  cache.Insert({texts[1]}, nullptr) = 1;
  cache.Insert({texts[2]}, nullptr) = 2;
  cache.Find({texts[0]});  // "b" is now the least recently used
  int& slot = cache.Insert({texts[3]}, &evicted);
  EXPECT_TRUE(evicted);
  EXPECT_EQ(slot, 1);  // the old payload comes back for reuse
  slot = 3;
  EXPECT_EQ(cache.Find({texts[1]}), nullptr);
  EXPECT_NE(cache.Find({texts[0]}), nullptr);
  EXPECT_NE(cache.Find({texts[2]}), nullptr);
  EXPECT_EQ(cache.Size(), 3u);
  // Four inserts but three releases: "d" took over the slot of "b".
  int released = 0;
  cache.Clear([&](int&) { ++released; });
  EXPECT_EQ(released, 3);
  EXPECT_EQ(cache.Size(), 0u);
}

TEST(TextCache, HitsAndRefillsOfShortTextsDoNotAllocate) {
  TextCache<int> cache(4);
  // Filled before counting starts, so the later insert must evict, not grow.
  for (int i = 0; i < 4; ++i) cache.Insert({"     score : 0", Colour(i)}, nullptr);
  allocation_counter::Scope scope;
  for (int frame = 0; frame < 100; ++frame) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(cache.Find({"     score : 0", Colour(i)}), nullptr);
  }
  cache.Insert({"残り秒数 : 89"}, nullptr);  // a changed line takes a slot over in place
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace
