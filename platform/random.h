// A uniform integer generator that includes its upper bound.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class UniformRandom {
 public:
  explicit UniformRandom(std::uint64_t seed) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // 0..n inclusive, every value equally likely; 0 for n <= 0.
  std::int32_t Next(std::int32_t n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<std::int32_t> range(0, n);
    return range(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
