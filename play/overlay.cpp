#include "play/overlay.h"

#include <string_view>

#include "app/decimal_text.h"
#include "app/fixed_text.h"
#include "platform/kit.h"
#include "play/game_rules.h"
#include "play/game_state.h"

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;
constexpr float kFrameHeight = 5.0f;
constexpr int kLeftColumn = 0;
constexpr int kNameColumn = 528;

struct ArmamentName {
  const char* text;  // nullptr: the slot draws nothing
  int r, g, b;
};

// Indexed by armament index; index 0 of the stocks and of the sub list is an empty slot.
constexpr ArmamentName kMainNames[4] = {
    {"[主]灰色", 127, 127, 127},
    {"[主]茜色   / 直線弾", 194, 0, 53},
    {"[主]海松色 / 直線爆発弾", 114, 109, 63},
    {"[主]錆朱色 / 拡散弾", 170, 87, 74},
};
constexpr ArmamentName kMainStockNames[4] = {
    {nullptr, 0, 0, 0},
    {"  [Z]茜色   / 直線弾", 194, 0, 53},
    {"  [Z]海松色 / 直線爆発弾", 114, 109, 63},
    {"  [Z]錆朱色 / 拡散弾", 170, 87, 74},
};
constexpr ArmamentName kSubNames[4] = {
    {nullptr, 0, 0, 0},
    {"[副]萌葱色 / ボム", 167, 189, 0},
    {"[副]青磁色 / 拡散ボム", 138, 189, 191},
    {"[副]二藍色 / 横拡散弾", 135, 118, 162},
};
constexpr ArmamentName kSubStockNames[4] = {
    {nullptr, 0, 0, 0},
    {"  [X]萌葱色 / ボム", 167, 189, 0},
    {"  [X]青磁色 / 拡散ボム", 138, 189, 191},
    {"  [X]二藍色 / 横拡散弾", 135, 118, 162},
};

// The name in its colour with a white edge; an index without a name draws nothing.
void DrawArmamentName(const ArmamentName (&names)[4], std::int32_t index, int y) {
  if (index < 0 || index >= 4 || names[index].text == nullptr) return;
  const ArmamentName& name = names[index];
  KitDrawText(kNameColumn, y, name.text, KitRgb(name.r, name.g, name.b), kWhite);
}

// A label followed by a number, built on the stack.
void DrawLabelledNumber(int y, std::string_view label, std::int64_t value) {
  FixedText<64> line(label);
  line.Append(DecimalText(value).View());
  KitDrawText(kLeftColumn, y, line.View(), kWhite, kBlack);
}

}  // namespace

void DrawPlayfieldFrame() {
  const float left = g_playerBase.x - 6.0f;
  const float right = g_playerBase.x + 6.0f;
  const float nearZ = g_playerBase.z - 1.0f;
  const float farZ = g_playerBase.z + 9.0f;
  const float y = kFrameHeight;  // fixed, not the base's height
  KitDrawWorldLine(Vector{left, y, farZ}, Vector{right, y, farZ}, kWhite);
  KitDrawWorldLine(Vector{right, y, farZ}, Vector{right, y, nearZ}, kWhite);
  KitDrawWorldLine(Vector{right, y, nearZ}, Vector{left, y, nearZ}, kWhite);
  KitDrawWorldLine(Vector{left, y, nearZ}, Vector{left, y, farZ}, kWhite);
}

void DrawOverlay(std::int64_t elapsedSeconds) {
  if (g_playing) {
    DrawLabelledNumber(96, "残り秒数 : ", kGameSeconds - elapsedSeconds);
    DrawArmamentName(kMainNames, g_mainArmament, 32);
    DrawArmamentName(kMainStockNames, g_mainArmamentStock, 64);
    DrawArmamentName(kSubNames, g_subArmament, 128);
    DrawArmamentName(kSubStockNames, g_subArmamentStock, 160);
  } else {
    KitDrawText(kLeftColumn, 96, "[C]でゲームを始めます", kWhite, kBlack);
  }
  KitDrawText(kLeftColumn, 0, "♪Glass harbor lights / NIMBLO☆ROOK", kWhite, kBlack);
  DrawLabelledNumber(32, "high score : ", g_highScore);
  DrawLabelledNumber(64, "     score : ", g_score);
}
