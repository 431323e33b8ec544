// The wall clock's seconds as the player's local date and time, the one conversion that each
// system spells its own way (platform/<os>/local_time.cpp).
#pragma once

#include <ctime>

namespace platform {

std::tm LocalTime(std::time_t secondsSince1970);

}  // namespace platform
