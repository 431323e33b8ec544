// A uniform integer generator that includes its upper bound, giving the same draws for the same
// seed on every compiler, library and processor: a replay recorded on one build plays the same
// game on every other. The engine is xoshiro256** (seeded through splitmix64) and the bounded
// draw is written out here, since the standard library's distributions differ between
// implementations.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The generator's whole state: four 64-bit words, never all zero.
struct RandomState {
  std::array<std::uint64_t, 4> words{};
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

class UniformRandom {
 public:
  explicit UniformRandom(std::uint64_t seed) { Seed(seed); }

  void Seed(std::uint64_t seed) {
    // splitmix64 spreads any seed, 0 included, over the four words.
    for (std::uint64_t& word : state_.words) {
      seed += 0x9E3779B97F4A7C15u;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
    }
  }

  const RandomState& State() const { return state_; }
  // An all-zero state would only ever give zeros; it is refused (false) and the state is kept.
  static bool Accepts(const RandomState& state) { return state != RandomState{}; }
  bool Restore(const RandomState& state) {
    if (!Accepts(state)) return false;
    state_ = state;
    return true;
  }

  // 0..n inclusive, every value equally likely; 0 for n <= 0. One 32-bit word is scaled into
  // the range by a multiply (the upper half is the value), and words that would favour some
  // values are drawn again, so the result is exactly uniform.
  std::int32_t Next(std::int32_t n) {
    if (n <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;  // at most 2^31
    std::uint64_t product = Word32() * range;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < range) {
      // 2^32 mod range: the words below it in each value's band are the surplus.
      const std::uint32_t surplus = static_cast<std::uint32_t>((0x1'0000'0000u - range) % range);
      while (low < surplus) {
        product = Word32() * range;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<std::int32_t>(product >> 32);
  }

 private:
  static std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t NextWord() {
    std::array<std::uint64_t, 4>& s = state_.words;
    const std::uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 45);
    return result;
  }
  std::uint64_t Word32() { return NextWord() >> 32; }

  RandomState state_;
};

}  // namespace platform
