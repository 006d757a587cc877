/*
 * Writes the trace and escapes outside text for it. Trace checks the level, which is the log
 * setting unless the calling thread is muted, formats the whole line in memory, and sends it to
 * standard output or to the log file, which it opens anew for each line. It does not escape its
 * arguments: callers pass outside text through the Traced functions first. The mute flag belongs
 * to one thread, so muting one leaves the others tracing.
 */
#include "cmm/core/runtime/trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmm/core/runtime/preferences.h"
#include "platform/base/bytes.h"
#include "platform/base/status.h"
#include "platform/base/unicode.h"
#include "platform/files/file.h"

namespace lumivane::cmm {
namespace {

constexpr char kLogPath[] = "/var/log/zelphcmm.log";
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstAfterControls = 0xA0;  // past the C1 controls
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

constinit thread_local bool tMuted = false;

bool IsControl(char32_t character) {
  return character < kFirstPrintable || (character >= kDelete && character < kFirstAfterControls);
}

void AppendEscaped(std::string& traced, std::string_view bytes) {
  for (const char byte : bytes) {
    char escaped[sizeof "\\xHH"];
    // The cast keeps a byte such as 0x9B from being sign-extended to ffffff9b where char is
    // signed.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(byte));
    traced += escaped;
  }
}

// A log that others could have put in place, a link or a second name of some other file, is
// not written: the process may be root's.
File OpenLog() {
  File log = File::TryOpen(kLogPath, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, kPrivateFileMode);
  struct stat status {};
  // fstat asks about the open descriptor, so the file that is checked is the one that is written,
  // even if the name changes meanwhile.
  if (!log.IsOpen() || fstat(log.Descriptor(), &status) < 0 || status.st_nlink != 1) return {};
  return log;
}

std::string Formatted(const char* format, std::va_list arguments) {
  std::string line = "PROCESS (" + std::to_string(getpid()) + ") : ";
  std::va_list measuring;
  // The first vsnprintf uses up its argument list, so it measures with a copy and leaves the
  // original for the real pass.
  va_copy(measuring, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (size <= 0) return line;
  const size_t prefix = line.size();
  // One byte more than the text, for the NUL that vsnprintf writes and pop_back removes.
  line.resize(prefix + static_cast<size_t>(size) + 1);
  std::vsnprintf(&line[prefix], static_cast<size_t>(size) + 1, format, arguments);
  line.pop_back();
  return line;
}

}  // namespace

int32_t TraceLevel() { return tMuted ? 0 : GetPrefs().log.load(); }

std::string TracedText(std::string_view text) {
  std::string traced;
  while (!text.empty()) {
    const std::string_view rest = text;
    const char32_t character = TakeCharacter(text);
    const std::string_view bytes = rest.substr(0, rest.size() - text.size());
    // U+FFFD may stand in the text itself, as EF BF BD, or stand for bytes that did not decode;
    // only the latter are escaped.
    const bool malformed = character == U'\uFFFD' && bytes != kReplacementBytes;
    if (character == '\\') {
      traced += "\\\\";
    } else if (malformed || IsControl(character)) {
      AppendEscaped(traced, bytes);
    } else {
      traced += bytes;
    }
  }
  return traced;
}

std::string TracedCode(const CMFourCC& code) {
  const auto* bytes = reinterpret_cast<const char*>(&code);
  // A code of four nonzero bytes has no NUL, so the search stops at its size.
  return TracedText(std::string_view(bytes, strnlen(bytes, sizeof code)));
}

std::string TracedCharacters(CMFourCC code) {
  const std::string characters = FourCCText(code);
  return TracedText(std::string_view(characters.c_str()));
}

void Trace(const char* format, ...) noexcept {
  if (!Tracing()) return;
  std::va_list arguments;
  va_start(arguments, format);
  const std::string line = GuardedValue([&] { return Formatted(format, arguments); });
  va_end(arguments);
  // A formatted line has at least its prefix, so an empty one means that formatting failed.
  if (line.empty()) return;

  // One write a line, so that lines of other threads and processes fall between lines only.
  if (secure_getenv("ZELPHCMM_LOG_STDOUT") != nullptr) {
    flockfile(stdout);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    funlockfile(stdout);
  } else if (const File log = OpenLog(); log.IsOpen()) {
    // What does not fit is dropped, as a line whose log cannot be opened is.
    for (size_t done = 0; done < line.size();) {
      const ssize_t count = write(log.Descriptor(), &line[done], line.size() - done);
      if (count <= 0 && errno != EINTR) break;
      if (count > 0) done += static_cast<size_t>(count);
    }
  }
}

// Mutes nest: an inner one with `muted` false does not lift an outer one. Each destructor restores
// what its constructor found, so they must end in reverse order, on the same thread.
TraceMute::TraceMute(bool muted) : wasMuted_(tMuted) { tMuted = wasMuted_ || muted; }
TraceMute::~TraceMute() { tMuted = wasMuted_; }

}  // namespace lumivane::cmm
