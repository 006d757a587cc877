// The profile object's references, state and properties.
#include "manager/profile/profile.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "manager/profile/scratch.h"
#include "platform/objects/debug_text.h"
#include "platform/objects/values.h"

namespace lumivane {

// Callers may pass an object of any other type, or none.
__attribute__((no_sanitize("vptr"))) bool CheckValidProfile(CMProfileRef profile) {
  return profile != nullptr && reinterpret_cast<uintptr_t>(profile) % alignof(CMProfile) == 0 &&
         profile->marker == CMProfile::kAlive;
}

CMProfile& ValidProfile(CMProfileRef profile) {
  Require(CheckValidProfile(profile), kCMInvalidProfile);
  return *profile;
}

}  // namespace lumivane

using namespace lumivane;

CMProfile::~CMProfile() {
  location.reset();
  scratch.reset();
  properties = nullptr;
  marker = kDead;
}

std::string CMProfile::DebugText() const {
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), "<CMProfile %p>{class=%s space=%s}",
                static_cast<const void*>(this), CodeText(header.deviceClass).c_str(),
                CodeText(header.dataSpace).c_str());
  return text.data();
}

PXTypeID CMProfileGetTypeID() { return CMProfile::kTypeID; }

CMProfileRef CMProfileCreate() {
  return GuardedValue([] {
    Ref<CMProfile> profile = MakeObject<CMProfile>();
    ScratchInit(*profile, 0);
    return profile.Detach();
  });
}

CMStatus CMCloseProfile(CMProfileRef profile) {
  if (!CheckValidProfile(profile)) return kCMInvalidProfile;
  profile->Release();
  return kCMSuccess;
}

CMStatus CMCloneProfileRef(CMProfileRef profile) {
  return Guarded([&] { ValidProfile(profile).Retain(); });
}

CMStatus CMGetProfileRefCount(CMProfileRef profile, uint32_t* count) {
  return Guarded([&] {
    const CMProfile& valid = ValidProfile(profile);
    Require(count != nullptr, kCMBadParameter);
    *count = valid.ReferenceCount();
  });
}

CMStatus CMProfileModified(CMProfileRef profile, CMBoolean* modified) {
  return Guarded([&] {
    const CMProfile& valid = ValidProfile(profile);
    Require(modified != nullptr, kCMBadParameter);
    *modified = valid.tagsModified || valid.headerModified;
  });
}

CMStatus CMPreventProfileUpdate(CMProfileRef profile) {
  return Guarded([&] { return IODispose(std::move(ValidProfile(profile).location)); });
}

CMStatus NCMGetProfileLocation(CMProfileRef profile, CMProfileLocation* location,
                               uint32_t* locationSize) {
  return Guarded([&] {
    const CMProfile& valid = ValidProfile(profile);
    Require(locationSize != nullptr, kCMBadParameter);
    if (valid.location) return valid.location->IOLocation(location, *locationSize);

    const uint32_t capacity = std::exchange(*locationSize, LocationSize(kLocationNone));
    if (location == nullptr) return;
    Require(capacity >= *locationSize, kCMBadLocation);
    std::memset(location, 0, capacity);
  });
}

CMStatus CMGetProfileLocation(CMProfileRef profile, CMProfileLocation* location) {
  uint32_t capacity = LocationSize(kLocationFileSpec);
  return NCMGetProfileLocation(profile, location, &capacity);
}

PXObjectRef _CMProfileGetProperty(CMProfileRef profile, PXStringRef key) {
  if (!CheckValidProfile(profile) || !As<PXString>(key) || !profile->properties) return nullptr;
  return profile->properties->Find(key->UTF8());
}

void _CMProfileSetProperty(CMProfileRef profile, PXStringRef key, PXObjectRef value) {
  if (!CheckValidProfile(profile) || !As<PXString>(key)) return;
  Guarded([&] {
    if (!profile->properties) profile->properties = MakeObject<PXDictionary>();
    profile->properties->Put(key->UTF8(), Ref<Object>::Share(Object::FromHandle(value)));
  });
}
