#pragma once

// Start-up, the frame loop and shutdown. Returns 0 after a normal run and -1 when the kit could
// not be initialised. The kit's device must be installed before the call.
int RunProgram();
