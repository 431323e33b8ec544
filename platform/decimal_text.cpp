#include "platform/decimal_text.h"

FixedText<20> DecimalText(std::int64_t v) {
  // The magnitude as unsigned, so the most negative value needs no special case.
  std::uint64_t magnitude = v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                                  : static_cast<std::uint64_t>(v);
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  FixedText<20> text;
  if (v < 0) text.Append('-');
  while (count > 0) text.Append(digits[--count]);
  return text;
}
