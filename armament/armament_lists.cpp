/*
 * Looks up armaments with a bounds check and resets whole lists; both functions dereference
 * entries, so none may be null.
 */
#include "armament/armament_lists.h"

#include <stdexcept>

s_武装& ArmamentAt(const ArmamentList& list, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    throw std::out_of_range("invalid vector subscript");
  }
  return *list[static_cast<std::size_t>(index)];
}

void ResetArmaments(const ArmamentList& list) {
  for (const std::shared_ptr<s_武装>& armament : list) armament->Reset();
}
