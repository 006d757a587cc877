// A dictionary in a file that many processes read and change.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/objects/containers.h"

namespace lumivane {

// What the file holds under `key` now; null if nothing, or if the file is damaged. The value is
// shared with other threads: whoever wants to change it, or hand it to a caller, copies it.
Ref<Object> ReadSetting(const std::string& path, std::string_view key);

// Is given the stored value or null, and answers the new one or null.
using SettingChange = std::function<Ref<Object>(Object* stored)>;

// Reads, changes and writes under a lock across processes. What `change` throws passes through. A
// file that cannot be written, or is damaged, stays as it is and throws kCMPreferencesNotWritten.
void ChangeSetting(const std::string& path, std::string_view key, const SettingChange& change);

// Lets go of what the process remembers of the file. Reading never depends on this.
void ForgetSettings(const std::string& path);

}  // namespace lumivane
