#include "field/debris.h"

#include "platform/kit.h"

namespace {

constexpr std::size_t kRecordCount = 16000;
constexpr float kScale = 4.0f;

}  // namespace

s_砕けたブロック::s_砕けたブロック(ModelHandle source) { BuildPoolRecords(records, source, kRecordCount, kScale); }
