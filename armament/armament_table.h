// What the screen and the field know about each armament, in one place: the overlay's names and
// their colour, the colour of its shots and of the armed block that hands it over, and the kinds
// of armed block.
#pragma once

#include <cstdint>

// One armament, by its index in g_mainArmaments or g_subArmaments.
struct ArmamentFacts {
  const char* name;       // the overlay's line while it is current; nullptr draws nothing
  const char* stockName;  // the overlay's line while it is in stock; nullptr draws nothing
  int nameR, nameG, nameB;
  // Material 0 of its shots and of its armed block. Not always the name's colour to the unit:
  // the two were picked separately (the crimson shots' blue is 0.2, the name's 53).
  float r, g, b;
};

// clang-format off
inline constexpr ArmamentFacts kMainArmamentFacts[4] = {
    {"[主]灰色", nullptr, 127, 127, 127, 0.5f, 0.5f, 0.5f},
    {"[主]茜色   / 直線弾", "  [Z]茜色   / 直線弾", 194, 0, 53, 0.76f, 0.0f, 0.2f},
    {"[主]海松色 / 直線爆発弾", "  [Z]海松色 / 直線爆発弾", 114, 109, 63, 0.447f, 0.427f, 0.247f},
    {"[主]錆朱色 / 拡散弾", "  [Z]錆朱色 / 拡散弾", 170, 87, 74, 0.666f, 0.341f, 0.29f},
};
inline constexpr ArmamentFacts kSubArmamentFacts[4] = {
    {nullptr, nullptr, 0, 0, 0, 0.0f, 0.0f, 0.0f},  // none: no name, no shots
    {"[副]萌葱色 / ボム", "  [X]萌葱色 / ボム", 167, 189, 0, 0.654f, 0.741f, 0.0f},
    {"[副]青磁色 / 拡散ボム", "  [X]青磁色 / 拡散ボム", 138, 189, 191, 0.541f, 0.741f, 0.749f},
    {"[副]二藍色 / 横拡散弾", "  [X]二藍色 / 横拡散弾", 135, 118, 162, 0.529f, 0.463f, 0.635f},
};
// clang-format on

// Armed-block kinds come in bands of ten: below 10 a main armament (the kind is its index), 10
// to 19 a sub armament (10 plus its index), 20 and up a clear-all. The kinds drawn are 1 to 3,
// 11 to 13 and 21; index 0 of either list is never handed over.
enum class KindBand : std::int32_t { kMain = 0, kSub = 1, kClearAll = 2 };
inline constexpr std::int32_t kKindBandWidth = 10;

constexpr std::int32_t KindOf(KindBand band, std::int32_t index) {
  return static_cast<std::int32_t>(band) * kKindBandWidth + index;
}
inline constexpr std::int32_t kClearAllKind = KindOf(KindBand::kClearAll, 1);

constexpr KindBand BandOf(std::int32_t kind) {
  if (kind >= KindOf(KindBand::kClearAll, 0)) return KindBand::kClearAll;
  if (kind >= KindOf(KindBand::kSub, 0)) return KindBand::kSub;
  return KindBand::kMain;
}

// The armament index a main or sub kind hands over.
constexpr std::int32_t IndexOf(std::int32_t kind) {
  return kind - KindOf(BandOf(kind), 0);
}

// The armament an armed block of `kind` hands over; nullptr for a clear-all or for an index that
// names no armament that is handed over.
constexpr const ArmamentFacts* FactsOfKind(std::int32_t kind) {
  const KindBand band = BandOf(kind);
  const std::int32_t index = IndexOf(kind);
  if (band == KindBand::kClearAll || index < 1 || index > 3) return nullptr;
  return band == KindBand::kMain ? &kMainArmamentFacts[index] : &kSubArmamentFacts[index];
}
