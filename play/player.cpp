#include "play/player.h"

#include "armament/armament_lists.h"
#include "armament/armament_table.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "play/game_state.h"
#include "play/rules_input.h"

namespace {

constexpr float kStep = 0.15f;
constexpr float kContactReach = 1.0f;
constexpr float kPenaltyFactor = 0.9f;

float Clamp(float value, float low, float high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

// On a new press with something in stock: exchange current and stock, and reset the list.
void SwapOnPress(bool wasHeld, std::uint8_t key, std::int32_t& current, std::int32_t& stock,
                 const ArmamentList& list) {
  if (wasHeld || !KeyHeld(key) || stock == 0) return;
  const std::int32_t previous = current;
  current = stock;
  stock = previous;
  ResetArmaments(list);
}

// Every bound inclusive and computed in single precision; y is not tested.
bool Touches(const Vector& ship, const BodyRecord& record) {
  const Vector& b = record.position;
  return ship.x >= b.x - kContactReach && ship.x <= b.x + kContactReach &&
         ship.z >= b.z - kContactReach && ship.z <= b.z + kContactReach;
}

// A new armament becomes current and the old one goes to stock; one already held is ignored.
void TakeArmament(std::int32_t index, std::int32_t& current, std::int32_t& stock,
                  const ArmamentList& list) {
  if (index == current || index == stock) return;
  stock = current;
  current = index;
  ResetArmaments(list);
}

void TakeArmedBlock(std::int32_t kind) {
  switch (BandOf(kind)) {
    case KindBand::kClearAll:
      g_clearAllTaken = 1;
      // Free records too: a spawn gives them their hit points back.
      for (BodyRecord& block : g_blocks->records) block.hitPoints = 0;
      break;
    case KindBand::kSub:
      TakeArmament(IndexOf(kind), g_subArmament, g_subArmamentStock, g_subArmaments);
      break;
    case KindBand::kMain:
      TakeArmament(IndexOf(kind), g_mainArmament, g_mainArmamentStock, g_mainArmaments);
      break;
  }
}

}  // namespace

std::int64_t ContactPenalty(std::int64_t score) {
  // The conversion to float rounds to nearest, so above 2^24 low digits are lost.
  return static_cast<std::int64_t>(static_cast<float>(score) * kPenaltyFactor);
}

void StepPlayer() {
  float x = g_playerOffsetX;
  if (KeyHeld(kKeyRight)) x = x + kStep;
  if (KeyHeld(kKeyLeft)) x = x - kStep;
  float z = g_playerOffsetZ;
  if (KeyHeld(kKeyUp)) z = z + kStep;
  if (KeyHeld(kKeyDown)) z = z - kStep;
  g_playerOffsetX = Clamp(x, kPlayfieldMinX, kPlayfieldMaxX);
  g_playerOffsetZ = Clamp(z, kPlayfieldMinZ, kPlayfieldMaxZ);

  SwapOnPress(g_zWasHeld, kKeyZ, g_mainArmament, g_mainArmamentStock, g_mainArmaments);
  SwapOnPress(g_xWasHeld, kKeyX, g_subArmament, g_subArmamentStock, g_subArmaments);
  // Refreshed whether or not a swap happened: a press made while the stock is empty is used up.
  g_zWasHeld = KeyHeld(kKeyZ);
  g_xWasHeld = KeyHeld(kKeyX);
}

void ResolveContacts() {
  g_clearAllTaken = 0;
  const Vector ship = PlayerPosition();
  for (BodyRecord& block : g_blocks->records) {
    if (!InPlay(block) || !Touches(ship, block)) continue;
    block.hitPoints = 0;  // the block pool's next Update bursts it and pays its points
    g_score = ContactPenalty(g_score);
  }
  for (BodyRecord& armed : g_armedBlocks->records) {
    if (!InPlay(armed) || !Touches(ship, armed)) continue;
    armed.hitPoints = 0;  // used up whether or not its armament is taken
    TakeArmedBlock(armed.kind);
  }
}

void DrawPlayer(ModelHandle playerModel) {
  KitSetModelPosition(playerModel, PlayerPosition());
  KitDrawModel(playerModel);
}
