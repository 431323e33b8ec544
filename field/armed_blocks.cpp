#include "field/armed_blocks.h"

#include "platform/kit.h"

namespace {

constexpr std::size_t kRecordCount = 12;
constexpr float kScale = 15.0f;

}  // namespace

s_武装ブロック::s_武装ブロック(ModelHandle source) { BuildPoolRecords(records, source, kRecordCount, kScale); }
