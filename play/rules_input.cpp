/*
 * Holds the frame's key snapshot and one RulesInput pointer it does not own; keys, clock readings
 * and game starts pass through that input when set.
 */
#include "play/rules_input.h"

#include "platform/kit.h"
#include "play/clock.h"

std::array<std::uint8_t, kKeyCount> keySnapshot{};

namespace {

RulesInput* g_rulesInput = nullptr;

}  // namespace

void SetRulesInput(RulesInput* input) {
  g_rulesInput = input;
}

RulesInput* CurrentRulesInput() {
  return g_rulesInput;
}

void ReadFrameKeys() {
  KitReadKeyboard(keySnapshot.data());
  // Follows the read, so the input's changes survive and reach KeyHeld.
  if (g_rulesInput != nullptr) g_rulesInput->KeysRead(keySnapshot);
}

std::int64_t RulesNowNs() {
  const std::int64_t now = NowNs();
  return g_rulesInput == nullptr ? now : g_rulesInput->Reading(now);
}

void AnnounceGameStart() {
  if (g_rulesInput != nullptr) g_rulesInput->GameStarting();
}
