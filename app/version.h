// The game's version, from the build description's one project version.
#pragma once

// "1.0.0" and the like.
extern const char kGameVersion[];
