// The four sub armaments, which fire alongside the main one: none, two kinds of bomb lobbed
// forward that burst on touching a block, and a spread fired sideways to both sides.
#pragma once

#include "armament/firing_armament.h"

// No sub armament: no pool, and its operations do nothing at all.
class s_subなし : public s_副武装 {
 public:
  s_subなし() = default;
  void Reset() override {}
  void Update() override {}
  void Draw() override {}
};

// Spring green, one bomb every 60 updates that rises, falls and bursts: 100 within 8.
class s_投射ボム : public FiringArmament<s_副武装> {
 public:
  explicit s_投射ボム(ModelHandle source);
  void Update() override;
};

// Celadon, eight high-thrown bombs every 60 updates scattered at random: 50 within 6 each.
class s_拡散投射ボム : public FiringArmament<s_副武装> {
 public:
  explicit s_拡散投射ボム(ModelHandle source);
  void Update() override;
};

// Indigo violet, six shots every 20 updates, three to each side, 35 damage each.
class s_横拡散弾 : public FiringArmament<s_副武装> {
 public:
  explicit s_横拡散弾(ModelHandle source);
  void Update() override;
};
