// The trace goes to /var/log/zelphcmm.log; ZELPHCMM_LOG_STDOUT sends it to standard output.
#pragma once

#include <cstdint>

#include "lumivane/base.h"

namespace lumivane::cmm {

// The level for the calling thread; 0 means no trace.
int32_t TraceLevel();
inline bool Tracing() { return TraceLevel() != 0; }
// Lines for each matching job need a higher level than lines for each world.
inline bool TracingJobs() { return TraceLevel() > 1; }

// While tracing, appends "PROCESS (pid) : " and the text, which brings its own line feed.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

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

// For "%4.4s": the bytes of a code as they lie in memory.
inline const char* TracedCode(const CMFourCC& code) { return reinterpret_cast<const char*>(&code); }

// For "0x%08lx".
inline unsigned long TracedAddress(const void* address) {
  return reinterpret_cast<uintptr_t>(address);
}

}  // namespace lumivane::cmm
