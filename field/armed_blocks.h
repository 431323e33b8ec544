// Armed blocks: pickups that hand over an armament or clear the field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "field/body_record.h"

struct s_武装ブロック {
  // Builds the pool: 12 records at scale 15, with a spawn countdown.
  explicit s_武装ブロック(ModelHandle source);
  virtual ~s_武装ブロック() = default;

  void Reset();
  void Update();
  void Draw();

  std::vector<BodyRecord> records;
  std::int32_t spawnCountdown = 0;  // updates until the next spawn attempt
};

extern std::shared_ptr<s_武装ブロック> g_armedBlocks;
