#include "field/blocks.h"

#include "platform/kit.h"

namespace {

constexpr std::size_t kRecordCount = 128;
constexpr float kScale = 20.0f;

}  // namespace

s_ブロック::s_ブロック(ModelHandle source) { BuildPoolRecords(records, source, kRecordCount, kScale); }
