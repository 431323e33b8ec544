/*
 * Holds the process-wide switch that OpenLogFile checks before it calls OpenSystemLogFile, so the
 * switch affects only logs opened after it is set.
 */
#include "platform/log_file.h"

namespace platform {

namespace {

constinit bool g_logsOnStandardOutputOnly = false;

}  // namespace

void KeepLogsOnStandardOutput() {
  g_logsOnStandardOutputOnly = true;
}

std::unique_ptr<std::streambuf> OpenLogFile(const std::filesystem::path& name,
                                            std::string* refusal) {
  refusal->clear();
  if (g_logsOnStandardOutputOnly) return nullptr;
  return OpenSystemLogFile(name, refusal);
}

std::streamsize WriteThroughBuffer::xsputn(const char* data, std::streamsize size) {
  std::streamsize done = 0;
  while (done < size) {
    const std::streamsize written = WriteSome(data + done, size - done);
    // A short write continues where it stopped; 0 ends the loop, and the smaller count returned
    // tells the stream of the failure.
    if (written <= 0) break;
    done += written;
  }
  return done;
}

WriteThroughBuffer::int_type WriteThroughBuffer::overflow(int_type ch) {
  // eof carries no character: nothing is written, and a value other than eof reports success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char byte = traits_type::to_char_type(ch);
  return xsputn(&byte, 1) == 1 ? ch : traits_type::eof();
}

}  // namespace platform
