#include "play/rules_input.h"

#include <exception>

#include "platform/kit.h"
#include "play/clock.h"

KeySnapshot keySnapshot{};

namespace {

struct Attached {
  RulesListener* listener;
  Hears hears;
};

RulesSource* g_source = nullptr;  // nullptr: the player's keyboard and clock
std::array<Attached, RulesListening::kMostListeners> g_listeners{};
int g_listenerCount = 0;

bool HearsNow(const Attached& attached) {
  return attached.hears == Hears::kEverySource || g_source == nullptr;
}

template <typename Tell>
void TellListeners(Tell tell) {
  for (int i = 0; i < g_listenerCount; ++i) {
    if (HearsNow(g_listeners[static_cast<std::size_t>(i)])) {
      tell(*g_listeners[static_cast<std::size_t>(i)].listener);
    }
  }
}

}  // namespace

RulesListening::RulesListening(RulesListener& listener, Hears hears) : listener_(&listener) {
  // More listeners than there is room for is a fault of the program, found at its start.
  if (g_listenerCount == kMostListeners) std::terminate();
  g_listeners[static_cast<std::size_t>(g_listenerCount++)] = Attached{&listener, hears};
}

RulesListening::~RulesListening() {
  int kept = 0;
  for (int i = 0; i < g_listenerCount; ++i) {
    const Attached attached = g_listeners[static_cast<std::size_t>(i)];
    if (attached.listener != listener_) g_listeners[static_cast<std::size_t>(kept++)] = attached;
  }
  g_listenerCount = kept;
}

void UseRulesSource(RulesSource* source) {
  const bool replacesThePlayer = g_source == nullptr && source != nullptr;
  g_source = source;
  if (!replacesThePlayer) return;
  for (int i = 0; i < g_listenerCount; ++i) {
    const Attached& attached = g_listeners[static_cast<std::size_t>(i)];
    if (attached.hears == Hears::kThePlayerOnly) attached.listener->HearingStops();
  }
}

void ReadFrameKeys() {
  KitReadKeyboard(keySnapshot.data());
  if (g_source != nullptr) g_source->TakeKeys(keySnapshot);
  TellListeners([](RulesListener& listener) { listener.KeysRead(keySnapshot); });
}

std::int64_t RulesNowNs() {
  const std::int64_t now = NowNs();
  const std::int64_t reading = g_source == nullptr ? now : g_source->TakeReading(now);
  TellListeners([reading](RulesListener& listener) { listener.ClockRead(reading); });
  return reading;
}

void AnnounceGameStart() {
  TellListeners([](RulesListener& listener) { listener.GameStarting(); });
}

void AnnounceGameGoesBack(std::size_t frame, std::size_t readings) {
  TellListeners(
      [frame, readings](RulesListener& listener) { listener.GameGoesBack(frame, readings); });
}
