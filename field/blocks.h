// Blocks advancing in seven lanes toward the ship; spent blocks burst into debris.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "field/body_record.h"

struct s_ブロック {
  // Builds the pool: 128 records at scale 20, with a spawn countdown.
  explicit s_ブロック(ModelHandle source);
  virtual ~s_ブロック() = default;

  void Reset();
  void Update();
  void Draw();

  std::vector<BodyRecord> records;
  std::int32_t spawnCountdown = 0;  // updates until the next spawn attempt
};

extern std::shared_ptr<s_ブロック> g_blocks;
