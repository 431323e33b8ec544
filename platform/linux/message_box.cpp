#include "platform/message_box.h"

namespace platform {

void ShowWhereNoConsole(const std::string&) {}

}  // namespace platform
