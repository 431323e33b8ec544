// Debris pieces of destroyed blocks: they fly, spin and fall until they drop below the field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "field/body_record.h"

struct s_砕けたブロック {
  // Builds the pool: 16,000 records at scale 4.
  explicit s_砕けたブロック(ModelHandle source);
  virtual ~s_砕けたブロック() = default;

  void Reset();
  void Update();
  void Draw();

  std::vector<BodyRecord> records;
};

extern std::shared_ptr<s_砕けたブロック> g_debris;
