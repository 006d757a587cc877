// The calls of lumivane/defaults.h that open and choose profiles.
#include "lumivane/devices.h"
#include "manager/devices/defaults/suites.h"
#include "manager/profile/profile.h"
#include "manager/storage/file_locations.h"
#include "platform/base/status.h"

using namespace lumivane;

// The calls below that get a profile all end here. It asks the suite for a location, opens the
// profile there, and hands the caller the reference to it or to a copy. Since the result is set to
// null first, a later failure leaves null and not an old value.
CMStatus _CMGetProfileOfSuite(CMFourCC suite, uint32_t selector, CMBoolean copy,
                              CMProfileRef* profile) {
  return Guarded([&] {
    Require(profile != nullptr, kCMBadParameter);
    *profile = nullptr;
    CMProfileLocation location{};
    uint32_t size = sizeof location;
    GetProfileLocationOfSuite(suite, selector, kLocationFileSpec, &location, &size);
    Ref<CMProfile> opened = OpenProfile(location);
    Ref<CMProfile> copied;
    // Both references are owned here until one is detached, so the other is released on return,
    // and both are if copying fails.
    if (copy) Check(CMCopyProfile(copied.Out(), nullptr, opened.get()));
    *profile = copy ? copied.Detach() : opened.Detach();
  });
}

// Getting and setting the system profile both pass display ID 0, and the two must stay alike to
// mean the same display.
CMStatus CMGetSystemProfile(CMProfileRef* profile) { return CMGetProfileByAVID(0, profile); }
CMStatus CMGetSystemProfilePriv(CMProfileRef* profile) { return CMGetSystemProfile(profile); }

CMStatus NCMSetSystemProfile(const CMProfileLocation* location) {
  return Guarded([&] { SetProfileLocationOfSuite(kCMSuiteDisplay, 0, location); });
}

CMStatus CMSetSystemProfile(const FSSpec* file) {
  CMProfileLocation location;
  // A file that cannot be made into a location is reported at once, and the system profile stays
  // as it was.
  const CMStatus status = ProfLocationFromFileSpec(&location, file);
  return status != kCMSuccess ? status : NCMSetSystemProfile(&location);
}

CMStatus CMGetProfileByAVID(uint32_t displayID, CMProfileRef* profile) {
  return _CMGetProfileOfSuite(kCMSuiteDisplay, displayID, false, profile);
}

CMStatus CMSetProfileByAVID(uint32_t displayID, CMProfileRef profile) {
  // SetProfileOfSuite gives no status, so Guarded is what turns its failures into one for the
  // caller.
  return Guarded([&] { SetProfileOfSuite(kCMSuiteDisplay, displayID, profile); });
}

CMStatus CMGetSystemProfileAVID(uint32_t* displayID) {
  // The display of the system profile is simply the default device of the display class, so
  // setting it changes the device database.
  return CMGetDefaultDevice(kCMDeviceDisplay, displayID);
}

CMStatus CMSetSystemProfileAVID(uint32_t displayID) {
  return CMSetDefaultDevice(kCMDeviceDisplay, displayID);
}

CMStatus CMGetDefaultProfileBySpace(CMFourCC space, CMProfileRef* profile) {
  // In this suite the selector is the colour space itself, where the display suite takes a
  // display's ID.
  return _CMGetProfileOfSuite(kCMSuiteSpace, space, false, profile);
}

CMStatus CMSetDefaultProfileBySpace(CMFourCC space, CMProfileRef profile) {
  return Guarded([&] { SetProfileOfSuite(kCMSuiteSpace, space, profile); });
}

CMStatus CMGetDefaultProfileByUse(CMFourCC use, CMProfileRef* profile) {
  return _CMGetProfileOfSuite(kCMSuiteUse, use, false, profile);
}

CMStatus CMSetDefaultProfileByUse(CMFourCC use, CMProfileRef profile) {
  // Takes the same suite and selector as the getter above, so that what is set here is what that
  // one finds.
  return Guarded([&] { SetProfileOfSuite(kCMSuiteUse, use, profile); });
}
