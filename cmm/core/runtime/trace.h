// The trace goes to /var/log/zelphcmm.log, which is made for its owner alone and never opened
// through a link; ZELPHCMM_LOG_STDOUT sends it to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivane/base.h"

namespace lumivane::cmm {

// The level for the calling thread; 0 means no trace.
int32_t TraceLevel();
inline bool Tracing() { return TraceLevel() != 0; }
// Lines for each matching job need a higher level than lines for each world.
inline bool TracingJobs() { return TraceLevel() > 1; }

// While tracing, appends "PROCESS (pid) : " and the text, which brings its own line feed. A line
// that there is no memory for is dropped.
void Trace(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

// Keeps the calling thread from tracing while it lives, if `muted`.
class TraceMute {
 public:
  explicit TraceMute(bool muted);
  ~TraceMute();
  TraceMute(const TraceMute&) = delete;
  TraceMute& operator=(const TraceMute&) = delete;

 private:
  bool wasMuted_;
};

// Text from outside, such as a profile's description, as one line of the trace may carry it:
// control characters, bytes that are not UTF-8 and the backslash become "\xHH" and "\\", so that
// nobody can write a line of their own into the trace. Every line that carries such text passes it
// through here.
std::string TracedText(std::string_view text);

// For "%s": the bytes of a code as they lie in memory, up to the first NUL, through TracedText.
std::string TracedCode(const CMFourCC& code);
// The same with the characters in reading order, first one first.
std::string TracedCharacters(CMFourCC code);

// For "0x%08lx".
inline unsigned long TracedAddress(const void* address) {
  return reinterpret_cast<uintptr_t>(address);
}

}  // namespace lumivane::cmm
