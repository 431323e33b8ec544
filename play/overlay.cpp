#include "play/overlay.h"

#include <string_view>

#include "armament/armament_table.h"
#include "platform/decimal_text.h"
#include "platform/fixed_text.h"
#include "platform/kit.h"
#include "play/game_rules.h"
#include "play/game_state.h"

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;
constexpr float kFrameHeight = 5.0f;
constexpr int kLeftColumn = 0;
constexpr int kNameColumn = 528;

using NameOf = const char* ArmamentFacts::*;

// The armament's name (or stock name) in its colour with a white edge; an index outside the
// list, or an armament without that name, draws nothing.
void DrawArmamentName(const ArmamentFacts (&list)[4], NameOf name, std::int32_t index, int y) {
  // The bounds tests must stay first: || stops at the first true operand, so index -1 or 4 returns
  // before list[index] is read.
  if (index < 0 || index >= 4 || list[index].*name == nullptr) return;
  const ArmamentFacts& armament = list[index];
  KitDrawText(kNameColumn, y, armament.*name,
              KitRgb(armament.nameR, armament.nameG, armament.nameB), kWhite);
}

// A label followed by a number, built on the stack.
void DrawLabelledNumber(int y, std::string_view label, std::int64_t value) {
  FixedText<64> line(label);
  line.Append(DecimalText(value).View());
  KitDrawText(kLeftColumn, y, line.View(), kWhite, kBlack);
}

}  // namespace

void DrawPlayfieldFrame() {
  // The limits are offsets from g_playerBase, the same ones StepPlayer clamps to, so adding the
  // base gives world coordinates.
  const float left = g_playerBase.x + kPlayfieldMinX;
  const float right = g_playerBase.x + kPlayfieldMaxX;
  const float nearZ = g_playerBase.z + kPlayfieldMinZ;
  const float farZ = g_playerBase.z + kPlayfieldMaxZ;
  const float y = kFrameHeight;  // fixed, not the base's height
  KitDrawWorldLine(Vector{left, y, farZ}, Vector{right, y, farZ}, kWhite);
  KitDrawWorldLine(Vector{right, y, farZ}, Vector{right, y, nearZ}, kWhite);
  KitDrawWorldLine(Vector{right, y, nearZ}, Vector{left, y, nearZ}, kWhite);
  KitDrawWorldLine(Vector{left, y, nearZ}, Vector{left, y, farZ}, kWhite);
}

void DrawOverlay(std::int64_t elapsedSeconds) {
  if (g_playing) {
    DrawLabelledNumber(96, "残り秒数 : ", kGameSeconds - elapsedSeconds);
    DrawArmamentName(kMainArmamentFacts, &ArmamentFacts::name, g_mainArmament, 32);
    DrawArmamentName(kMainArmamentFacts, &ArmamentFacts::stockName, g_mainArmamentStock, 64);
    DrawArmamentName(kSubArmamentFacts, &ArmamentFacts::name, g_subArmament, 128);
    DrawArmamentName(kSubArmamentFacts, &ArmamentFacts::stockName, g_subArmamentStock, 160);
  } else {
    KitDrawText(kLeftColumn, 96, "[C]でゲームを始めます", kWhite, kBlack);
  }
  KitDrawText(kLeftColumn, 0, "♪Glass harbor lights / NIMBLO☆ROOK", kWhite, kBlack);
  DrawLabelledNumber(32, "high score : ", g_highScore);
  // Five leading spaces make this label 13 characters, as long as "high score : ", so the numbers
  // line up in a fixed-width font.
  DrawLabelledNumber(64, "     score : ", g_score);
}
