// Opening the two log files. The game empties them at every start, in whatever folder it was
// started from, so the open must not be turned against the player: a name that another user
// has made into a symbolic link (to the player's own files), a pipe (which would hang the
// start), a device or a second name of some other file is refused rather than emptied.
#pragma once

#include <filesystem>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

namespace platform {

// Opens `name` for writing, emptied (created when missing), and hands back an unbuffered
// stream buffer that writes through to the file. nullptr when the file cannot be opened (a
// folder in the way, no permission) or is refused; for a refusal `refusal` says why, for a
// file that merely cannot be opened it stays empty.
std::unique_ptr<std::streambuf> OpenLogFile(const std::filesystem::path& name,
                                            std::string* refusal);

// From now on OpenLogFile opens nothing: the log lines go to standard output only. Used when
// the game has no folder of the player's own to write into.
void KeepLogsOnStandardOutput();

// What each system's log_file.cpp supplies:

// An unbuffered stream buffer that hands every write straight to the file (a line is in the
// file as soon as it is written); a failed write turns the stream bad and drops what follows.
class WriteThroughBuffer : public std::streambuf {
 protected:
  // Writes up to `size` bytes; how many were written, 0 for none.
  virtual std::streamsize WriteSome(const char* data, std::streamsize size) = 0;

  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int_type overflow(int_type ch) override;
};

// Opens `name` as OpenLogFile does, on this system; OpenLogFile calls it unless the logs are
// kept on standard output.
std::unique_ptr<std::streambuf> OpenSystemLogFile(const std::filesystem::path& name,
                                                  std::string* refusal);

}  // namespace platform
