// A deadline for every connection the server accepts: a client that sends a byte now and then
// (each one within the read timeout) would otherwise keep a server thread for as long as it
// likes. Past its deadline a connection is shut down, which ends the reads waiting on it.
#pragma once

namespace scores {

// Starts the watchdog; connections accepted from then on have `seconds` each.
void StartConnectionDeadlines(int seconds);

}  // namespace scores
