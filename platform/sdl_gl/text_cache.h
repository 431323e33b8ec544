// A bounded cache of rendered strings, keyed by text, colours and size, evicting the entry
// used least recently. Looking up a cached string neither rasterises nor allocates; the
// renderer rasterises only on a miss, into the slot the cache hands back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit_types.h"

namespace platform {

struct TextKey {
  std::string_view text;
  Colour colour = 0;
  Colour edgeColour = 0;
  int pixelSize = 0;
  int style = 0;
};

template <typename Payload>
class TextCache {
 public:
  // Every slot's text buffer is reserved ahead, so filling a slot with a short text does not
  // allocate either.
  explicit TextCache(std::size_t capacity, std::size_t reservedTextBytes = 128) : slots_(capacity) {
    for (Slot& slot : slots_) slot.text.reserve(reservedTextBytes);
  }

  // The cached payload for the key, marked as just used; nullptr on a miss.
  Payload* Find(const TextKey& key) {
    const std::uint64_t hash = Hash(key);
    for (Slot& slot : slots_) {
      if (slot.used && slot.hash == hash && Matches(slot, key)) {
        slot.lastUse = ++clock_;
        return &slot.payload;
      }
    }
    return nullptr;
  }

  // A slot for the key: a free one, or else the least recently used, whose old payload is
  // handed back for the caller to reuse or release. `evicted` tells which.
  Payload& Insert(const TextKey& key, bool* evicted) {
    Slot* chosen = &slots_.front();
    for (Slot& slot : slots_) {
      if (!slot.used) {
        chosen = &slot;
        break;
      }
      if (slot.lastUse < chosen->lastUse) chosen = &slot;
    }
    if (evicted != nullptr) *evicted = chosen->used;
    chosen->used = true;
    chosen->hash = Hash(key);
    chosen->text.assign(key.text);
    chosen->colour = key.colour;
    chosen->edgeColour = key.edgeColour;
    chosen->pixelSize = key.pixelSize;
    chosen->style = key.style;
    chosen->lastUse = ++clock_;
    ++misses_;
    return chosen->payload;
  }

  // Visits every payload in use, then forgets them all.
  template <typename Release>
  void Clear(Release release) {
    for (Slot& slot : slots_) {
      if (slot.used) release(slot.payload);
      slot.used = false;
      slot.payload = Payload{};
    }
  }

  std::size_t Capacity() const { return slots_.size(); }
  std::size_t Size() const {
    std::size_t count = 0;
    for (const Slot& slot : slots_) count += slot.used ? 1 : 0;
    return count;
  }
  std::uint64_t Misses() const { return misses_; }

 private:
  struct Slot {
    bool used = false;
    std::uint64_t hash = 0;
    std::string text;
    Colour colour = 0;
    Colour edgeColour = 0;
    int pixelSize = 0;
    int style = 0;
    std::uint64_t lastUse = 0;
    Payload payload{};
  };

  static bool Matches(const Slot& slot, const TextKey& key) {
    return slot.colour == key.colour && slot.edgeColour == key.edgeColour &&
           slot.pixelSize == key.pixelSize && slot.style == key.style &&
           std::string_view(slot.text) == key.text;
  }

  // FNV-1a over the text, then the colours and the size.
  static std::uint64_t Hash(const TextKey& key) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t byte) {
      hash ^= byte;
      hash *= 1099511628211ull;
    };
    for (char c : key.text) mix(static_cast<unsigned char>(c));
    for (std::uint64_t value :
         {std::uint64_t{key.colour}, std::uint64_t{key.edgeColour},
          static_cast<std::uint64_t>(key.pixelSize), static_cast<std::uint64_t>(key.style)}) {
      for (int shift = 0; shift < 32; shift += 8) mix((value >> shift) & 0xFF);
    }
    return hash;
  }

  std::vector<Slot> slots_;
  std::uint64_t clock_ = 0;
  std::uint64_t misses_ = 0;
};

}  // namespace platform
