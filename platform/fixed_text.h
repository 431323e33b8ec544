// A string of bounded length that lives inside its owner: building the overlay's lines with it
// never touches the heap.
#pragma once

#include <cstddef>
#include <string_view>

template <std::size_t Capacity>
class FixedText {
 public:
  FixedText() = default;
  explicit FixedText(std::string_view text) { Append(text); }

  // Appends what fits; the rest is cut off.
  FixedText& Append(std::string_view text) {
    const std::size_t room = Capacity - size_;
    const std::size_t count = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < count; ++i) data_[size_ + i] = text[i];
    size_ += count;
    data_[size_] = '\0';
    return *this;
  }
  FixedText& Append(char c) { return Append(std::string_view(&c, 1)); }

  std::string_view View() const { return {data_, size_}; }
  const char* CStr() const { return data_; }
  std::size_t Size() const { return size_; }
  operator std::string_view() const { return View(); }

 private:
  char data_[Capacity + 1] = {};
  std::size_t size_ = 0;
};
