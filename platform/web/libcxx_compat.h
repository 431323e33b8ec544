// Put before every source of the browser build: the two C++20 library pieces the kit uses that
// emscripten's C++ library (LLVM 14's) lacks, with the desktop's meaning: std::bit_cast, and
// std::from_chars for float in the general format.
#pragma once

#ifdef __cplusplus
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// Reads [-]digits[.digits][(e|E)[+|-]digits], "inf", "infinity" or "nan" (any case) from the
// start of [first, last); no leading space or '+'. A value too large or too small for a float
// gives result_out_of_range and leaves `value` as it was.
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const auto matches = [&](const char* word) {
    const size_t n = strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
    }
    return true;
  };
  bool nonZeroDigit = false;
  bool number = false;
  if (matches("infinity")) {
    p += 8;
  } else if (matches("inf") || matches("nan")) {
    p += 3;
  } else {
    number = true;
    size_t count = 0;
    for (; p < last && *p >= '0' && *p <= '9'; ++p, ++count) nonZeroDigit |= *p != '0';
    if (p < last && *p == '.') {
      ++p;
      for (; p < last && *p >= '0' && *p <= '9'; ++p, ++count) nonZeroDigit |= *p != '0';
    }
    if (count == 0) return {first, errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
      const char* e = p + 1;
      if (e < last && (*e == '+' || *e == '-')) ++e;
      if (e < last && *e >= '0' && *e <= '9') {
        while (e < last && *e >= '0' && *e <= '9') ++e;
        p = e;
      }
    }
  }
  const string text(first, p);
  const float parsed = strtof(text.c_str(), nullptr);
  if (number && (isinf(parsed) || (parsed == 0.0f && nonZeroDigit))) {
    return {p, errc::result_out_of_range};
  }
  value = parsed;
  return {p, errc()};
}

}  // namespace std
#endif
