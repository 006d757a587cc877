// Bytes as the device database, the program's preferences and a display's file.
#include "fuzz/harness.h"
#include "fuzz/stored_files.h"
#include "platform/preferences/preferences.h"

namespace lumivane::fuzz {
namespace {

// Stores one input as the device database, the program's preferences and a display's file, then
// makes the library read them back. The two iterations hand devices and profiles to the visitors,
// and ReadDisplay asks for the display whose file was just written. The files must be in place
// before the first call, and the calls that change the device come last, after the reads.
CMCallbackStatus VisitDevice(DeviceRecord* device, void*) {
  uint32_t number = 0;
  CMProfileLocation location;
  CMGetDeviceDefaultProfileID(device->deviceClass, device->deviceID, &number);
  CMGetDeviceProfile(device->deviceClass, device->deviceID, number, &location);
  // The call without a list asks only for the size in bytes; until here `number` held the default
  // profile's ID.
  if (CMGetDeviceProfiles(device->deviceClass, device->deviceID, &number, nullptr) == kCMSuccess) {
    // Never smaller than the structure, so that `list->count` lies inside the buffer even when a
    // smaller size was reported.
    Bytes bytes(std::max<size_t>(number, sizeof(DeviceProfileList)));
    auto* list = reinterpret_cast<DeviceProfileList*>(bytes.data());
    CMGetDeviceProfiles(device->deviceClass, device->deviceID, &number, list);
    // The plus turns the array into a pointer, so the span runs for `count` entries and not for
    // the array's declared length.
    for (const DeviceProfileEntry& entry : std::span(+list->entries, list->count))
      PXRelease(entry.names);
  }
  return kCMSuccess;
}

CMCallbackStatus VisitProfile(DeviceRecord*, ScopedDeviceProfileEntry* profile, void*) {
  PXDictionaryCount(profile->names);
  return kCMSuccess;
}

void ReadDisplay() {
  uint32_t size = 0;
  if (CMGetGammaByAVID(kSeedDeviceID, nullptr, &size) == kCMSuccess) {
    Bytes gamma(size);
    CMGetGammaByAVID(kSeedDeviceID, reinterpret_cast<CMGammaRecord*>(gamma.data()), &size);
  }
  Ref<CMProfile> profile;
  CMNewProfile(profile.Out(), nullptr);
  const auto request = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  PXDictionaryPut(request.get(), "profileType",
                  Ref<PXString>::Adopt(PXStringFromUTF8("displayID")).get());
  PXDictionaryPut(request.get(), "displayID",
                  Ref<PXNumber>::Adopt(PXNumberFromInteger(kSeedDeviceID)).get());
  CMMakeProfile(profile.get(), request.get());
}

}  // namespace

void Fuzz(ByteView input) {
  const std::filesystem::path folder = PreferencesFile().parent_path();
  // This is one level above the database's folder: for preferences/user/Global.json all of
  // preferences goes, so no file there outlasts a run.
  std::filesystem::remove_all(folder.parent_path());
  test::WriteFile(PreferencesFile(), input);
  test::WriteFile(ProgramPreferences(kPXCurrentUser, kPXCurrentHost), input);
  test::WriteFile(folder / "Displays" / (std::to_string(kSeedDeviceID) + ".json"), input);

  uint32_t number = 0;
  Ref<CMProfile> profile;
  CMIterateColorDevices(VisitDevice, nullptr, &number, nullptr);
  CMIterateDeviceProfiles(VisitProfile, nullptr, &number, kCMProfileSetAll, nullptr);
  CMGetDefaultDevice(kCMDeviceDisplay, &number);
  CMGetSystemProfile(profile.Out());
  CMGetDefaultProfileBySpace(kCMSpaceCMYK, profile.Out());
  ReadDisplay();
  CMSetDeviceState(kCMDeviceDisplay, kSeedDeviceID, kCMDeviceStateOffline);
  CMUnregisterColorDevice(kCMDeviceDisplay, kSeedDeviceID);
}

}  // namespace lumivane::fuzz
