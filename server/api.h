// The `serve` role: the HTTP API and the table's page.
#pragma once

#include <cstdint>
#include <string>

#include "server/table_page.h"

namespace scores {

struct ServeOptions {
  std::string database;  // libpq connection string
  std::string host = "127.0.0.1";
  int port = 8080;
  int threads = 32;      // requests handled at once
  int connections = 8;   // database connections they share
  double perMinute = 6;  // submissions per address: the rate, and how many at once
  double burst = 10;
  int pendingPerAddress = 20;    // games of one address waiting to be judged
  int readSeconds = 5;           // the longest wait for the next bytes of a request
  int connectionSeconds = 30;    // the longest any one connection is kept
  std::string addressHeader;     // e.g. X-Real-IP: the client's address as a proxy on
                                 // 127.0.0.1 names it
  std::int64_t clockOffset = 0;  // seconds added to the clock (to try another day's games)
  PageLinks links;
};

// Serves until SIGTERM or SIGINT; returns the exit status.
int Serve(const ServeOptions& options);

}  // namespace scores
