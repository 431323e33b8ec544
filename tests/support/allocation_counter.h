// Counts heap allocations made by this thread, to prove that play allocates nothing.
#pragma once

#include <cstdint>

namespace allocation_counter {

std::int64_t Count();

// Allocations made while the object lived.
class Scope {
 public:
  Scope() : start_(Count()) {}
  std::int64_t Allocations() const { return Count() - start_; }

 private:
  std::int64_t start_;
};

}  // namespace allocation_counter
