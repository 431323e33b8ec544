// The two armament lists, four each, in a fixed order that gives each armament its index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "armament/armament.h"

using ArmamentList = std::vector<std::shared_ptr<s_武装>>;

extern ArmamentList g_mainArmaments;  // 0 initial, 1 straight, 2 giant, 3 spread
extern ArmamentList g_subArmaments;   // 0 none, 1 bomb, 2 spread bomb, 3 side spread

// The armament at `index`; an index outside the list throws std::out_of_range with the message
// "invalid vector subscript".
s_武装& ArmamentAt(const ArmamentList& list, std::int32_t index);

// Reset of every member, in index order.
void ResetArmaments(const ArmamentList& list);
