#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

// Base-10 text of v: "-" for a negative value, no leading zeros, spaces or separators.
// 20 characters hold the most negative value.
FixedText<20> DecimalText(std::int64_t v);
