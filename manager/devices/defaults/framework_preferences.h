// The library's settings among the calling program's preferences. Two codes name each.
#pragma once

#include <string>

#include "platform/objects/object.h"

namespace lumivane {

// Null when there is none. The value is shared, and must not be changed.
Ref<Object> GetLVPrefsValue(CMFourCC group, CMFourCC item);
// Null removes the setting. Observers in this process are told.
void SetLVPrefsValue(CMFourCC group, CMFourCC item, const Ref<Object>& value);

// Throws kCMFileNotFound unless the setting names a file that exists and fits a location.
std::string GetPathLVPrefs(CMFourCC group, CMFourCC item);
// Null removes the setting. A path in the home folder is stored so that it moves with that.
void AddPathLVPrefs(CMFourCC group, CMFourCC item, const char* path);

// Throws kCMNoSuchPreference.
uint32_t GetLongLVPrefs(CMFourCC group, CMFourCC item);
void AddLongLVPrefs(CMFourCC group, CMFourCC item, uint32_t value);

}  // namespace lumivane
