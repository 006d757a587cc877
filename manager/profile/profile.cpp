// The profile object's references, state and properties.
#include "manager/profile/profile.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "manager/profile/scratch.h"
#include "platform/objects/debug_text.h"
#include "platform/objects/values.h"

namespace lumivane {

// Callers may pass anything: only the table of handles is read.
ProfileObject* CheckValidProfile(CMProfileRef profile) {
  return static_cast<ProfileObject*>(ResolveHandle(profile, ProfileObject::kTypeID));
}

ProfileObject& ValidProfile(CMProfileRef profile) {
  ProfileObject* valid = CheckValidProfile(profile);
  Require(valid != nullptr, kCMInvalidProfile);
  return *valid;
}

}  // namespace lumivane

using namespace lumivane;

ProfileObject::~ProfileObject() {
  location.reset();
  scratch.reset();
  properties = nullptr;
}

std::string ProfileObject::DebugText() const {
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), "<CMProfile %p>{class=%s space=%s}", Object::Handle(),
                CodeText(header.deviceClass).c_str(), CodeText(header.dataSpace).c_str());
  return text.data();
}

PXTypeID CMProfileGetTypeID() { return ProfileObject::kTypeID; }

CMProfileRef CMProfileCreate() {
  return GuardedValue([] {
    Ref<ProfileObject> profile = MakeObject<ProfileObject>();
    ScratchInit(*profile, 0);
    return HandOut(std::move(profile));
  });
}

CMStatus CMCloseProfile(CMProfileRef profile) {
  ProfileObject* valid = CheckValidProfile(profile);
  if (valid == nullptr) return kCMInvalidProfile;
  valid->Release();
  return kCMSuccess;
}

CMStatus CMCloneProfileRef(CMProfileRef profile) {
  return Guarded([&] { ValidProfile(profile).Retain(); });
}

CMStatus CMGetProfileRefCount(CMProfileRef profile, uint32_t* count) {
  return Guarded([&] {
    const ProfileObject& valid = ValidProfile(profile);
    Require(count != nullptr, kCMBadParameter);
    *count = valid.ReferenceCount();
  });
}

CMStatus CMProfileModified(CMProfileRef profile, CMBoolean* modified) {
  return Guarded([&] {
    const ProfileObject& valid = ValidProfile(profile);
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
    const ProfileObject& valid = ValidProfile(profile);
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
  const ProfileObject* valid = CheckValidProfile(profile);
  if (valid == nullptr || !As<PXString>(key) || !valid->properties) return nullptr;
  return HandleOf(valid->properties->Find(key->UTF8()));
}

void _CMProfileSetProperty(CMProfileRef profile, PXStringRef key, PXObjectRef value) {
  ProfileObject* valid = CheckValidProfile(profile);
  if (valid == nullptr || !As<PXString>(key)) return;
  Guarded([&] {
    if (!valid->properties) valid->properties = MakeObject<PXDictionary>();
    valid->properties->Put(key->UTF8(), Ref<Object>::Share(Object::FromHandle(value)));
  });
}
