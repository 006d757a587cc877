#include "cmm/core/runtime/trace.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "cmm/core/runtime/preferences.h"

namespace lumivane::cmm {
namespace {

constexpr char kLogPath[] = "/var/log/zelphcmm.log";

constinit thread_local bool tMuted = false;

}  // namespace

int32_t TraceLevel() { return tMuted ? 0 : GetPrefs().log.load(); }

void Trace(const char* format, ...) {
  if (!Tracing()) return;
  const bool toOutput = secure_getenv("ZELPHCMM_LOG_STDOUT") != nullptr;
  std::FILE* log = toOutput ? stdout : std::fopen(kLogPath, "abe");
  if (log == nullptr) return;

  std::va_list arguments;
  va_start(arguments, format);
  flockfile(log);
  std::fprintf(log, "PROCESS (%ld) : ", static_cast<long>(getpid()));
  std::vfprintf(log, format, arguments);
  std::fflush(log);
  funlockfile(log);
  va_end(arguments);

  if (!toOutput) std::fclose(log);
}

TraceMute::TraceMute(bool muted) : wasMuted_(tMuted) { tMuted = wasMuted_ || muted; }
TraceMute::~TraceMute() { tMuted = wasMuted_; }

}  // namespace lumivane::cmm
