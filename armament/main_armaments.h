// The four main armaments: they fire forward, along +z, toward the oncoming blocks.
#pragma once

#include "armament/firing_armament.h"

// Grey, one shot every 15 updates, 0.2 per update, 25 damage.
class s_初期武装 : public FiringArmament<s_主武装> {
 public:
  explicit s_初期武装(ModelHandle source);
  void Update() override;
};

// Crimson, three shots side by side every 12 updates, 0.5 per update, 15 damage each.
class s_正面直線弾 : public FiringArmament<s_主武装> {
 public:
  explicit s_正面直線弾(ModelHandle source);
  void Update() override;
};

// Olive, one large shot every 80 updates, 0.7 per update, 50 direct damage plus a 50 splash.
class s_正面巨大弾 : public FiringArmament<s_主武装> {
 public:
  explicit s_正面巨大弾(ModelHandle source);
  void Update() override;
};

// Rust red, a fan of five every 15 updates, 0.6 forward with sideways drift, 14 damage each.
class s_正面拡散弾 : public FiringArmament<s_主武装> {
 public:
  explicit s_正面拡散弾(ModelHandle source);
  void Update() override;
};
