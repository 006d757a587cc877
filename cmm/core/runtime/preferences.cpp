/*
 * Holds the engine's one set of settings and fills it from environment variables. ReadPrefs goes
 * through a table that ties each variable to a member, parses the text and stores the number; a
 * variable that is unset or holds no number leaves its setting as it was. GetPrefs returns the
 * same object without looking at the environment, so it shows the defaults until ReadPrefs has
 * run. A mutex orders the reading, while users of the atomic settings take no lock.
 */
#include "cmm/core/runtime/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "cmm/core/runtime/trace.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/status.h"

namespace lumivane::cmm {
namespace {

constinit CMMPreferences mGlobalPreferences;
constinit std::mutex mutx;  // for reading the environment
constexpr ForkHandlers kForkHandlers =
    LockedAcrossForks([] { mutx.lock(); }, [] { mutx.unlock(); });

struct Setting {
  const char* variable;
  std::atomic<int32_t> CMMPreferences::*entry;
  // When false, the setting is listed in the summary but not read.
  bool readFromEnvironment;
  size_t tabs;  // line the values of the summary up
};

constexpr Setting kSettings[] = {
    {"ZELPHCMM_LOG", &CMMPreferences::log, true, 5},
    {"ZELPHCMM_LOG_LINK", &CMMPreferences::logLink, true, 5},
    {"ZELPHCMM_TIME", &CMMPreferences::time, true, 5},
    {"ZELPHCMM_IGNOREVECTORUNIT", &CMMPreferences::ignoreVectorUnit, true, 2},
    {"ZELPHCMM_CMCOLORMATCHONLY", &CMMPreferences::colorMatchOnly, false, 2},
    {"ZELPHCMM_THREADCOUNT", &CMMPreferences::threadCount, true, 3},
    {"ZELPHCMM_PRECISION", &CMMPreferences::precision, true, 3},
    {"ZELPHCMM_QUALITY", &CMMPreferences::quality, true, 4},
    {"ZELPHCMM_CHROMATICADAPTATION", &CMMPreferences::chromaticAdaptation, false, 1},
    {"ZELPHCMM_INTERPOLATIONMETHOD", &CMMPreferences::interpolationMethod, false, 1},
};

constexpr char kUpdateVariable[] = "ZELPHCMM_UPDATEPREFS";

// Decimal, hexadecimal or octal, as in C.
std::optional<int32_t> NumberFromEnvironment(const char* variable) {
  const char* text = secure_getenv(variable);
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const long long number = std::strtoll(text, &end, 0);
  // Text without a leading number counts as unset; what follows a number is ignored, so "2x" gives
  // 2.
  if (end == text) return std::nullopt;
  return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

void Echo(const char* variable, int32_t value) {
  std::fprintf(stderr, "%s = %i\n", variable, value);
}

void ReadSettings() {
  for (const Setting& setting : kSettings) {
    if (!setting.readFromEnvironment) continue;
    if (const auto value = NumberFromEnvironment(setting.variable)) {
      mGlobalPreferences.*setting.entry = *value;
      Echo(setting.variable, *value);
    }
  }
}

// Runs with mutx held. Tracing asks GetPrefs, which takes no lock; a call of ReadPrefs from here
// would lock the mutex twice.
void TraceSummary() {
  if (!Tracing()) return;
  std::string summary;
  for (const Setting& setting : kSettings) {
    summary.append(setting.variable).append(" ").append(setting.tabs, '\t').append("= ");
    summary.append(std::to_string(mGlobalPreferences.*setting.entry)).append("\n");
  }
  Trace("CMM Preferences : \n%s", summary.c_str());
}

}  // namespace

CMMPreferences& ReadPrefs() {
  static constinit std::atomic<bool> prefsInited = false;
  static constinit std::atomic<bool> update = false;
  if (prefsInited && !update) return mGlobalPreferences;

  HandleForks(ForkStage::kEnginePreferences, kForkHandlers);
  const std::lock_guard lock(mutx);
  if (const auto value = NumberFromEnvironment(kUpdateVariable)) {
    update = *value != 0;
    Echo(kUpdateVariable, update ? 1 : 0);
  }
  // If the variable is removed while update is set, the settings stay as last read, yet later
  // calls still come here and notice when it returns.
  if (!prefsInited || (update && secure_getenv(kUpdateVariable) != nullptr)) {
    ReadSettings();
    Guarded(TraceSummary);  // a line that there is no memory for is dropped
    // Set last, so that a thread that skips the lock finds the settings filled in.
    prefsInited = true;
  }
  return mGlobalPreferences;
}

CMMPreferences& GetPrefs() { return mGlobalPreferences; }

}  // namespace lumivane::cmm
