/*
 * Answers which profile file goes with a suite and a selector, and stores a choice of one. Both
 * directions start from the same Sources value, so they agree on where a choice lives. A lookup
 * tries the device, then the preference, and ends at a generic path that is built without a look
 * at the disk. A store reads the file's header first, and refuses a profile of the wrong class or
 * color space before anything is changed.
 */
#include "manager/devices/defaults/suites.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "lumivane/devices.h"
#include "manager/devices/database/entries.h"
#include "manager/devices/defaults/framework_preferences.h"
#include "manager/devices/profile_classes.h"
#include "manager/profile/profile.h"
#include "manager/storage/file_locations.h"
#include "platform/base/status.h"
#include "platform/files/file.h"
#include "platform/files/file_spec.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// The selector is the item code within this group, so uses and color spaces share one set of
// settings and their codes must not coincide.
constexpr CMFourCC kProfilePreferences = FourCC("prof");

struct GenericProfile {
  CMFourCC space;
  std::string_view file;
};

constexpr GenericProfile kGenericProfiles[] = {
    {kCMSpaceRGB, "Generic RGB Profile.icc"},   {kCMSpaceGray, "Generic Gray Profile.icc"},
    {kCMSpaceCMYK, "Generic CMYK Profile.icc"}, {kCMSpaceXYZ, "Generic XYZ Profile.icc"},
    {kCMSpaceLab, "Generic Lab Profile.icc"},   {kCMSpaceStandardRGB, "sRGB Profile.icc"},
};

// Also the test of a space: one that is not in the table throws, so SourcesOf refuses such a
// selector before any lookup.
const GenericProfile& GenericProfileOf(CMFourCC space) {
  const auto* generic = std::ranges::find(kGenericProfiles, space, &GenericProfile::space);
  Require(generic != std::end(kGenericProfiles), kCMBadParameter);
  return *generic;
}

// Where a request is looked up, in this order. A choice is stored in the first that it has.
struct Sources {
  std::optional<DeviceAddress> device;
  bool hasPreference;
  CMFourCC genericSpace;
};

// Device 0 is the default device of its class. Display and output also have a preference, but only
// a lookup gets to it, since a choice goes to the device.
Sources SourcesOfUse(CMFourCC use) {
  switch (use) {
    case kCMUseDisplay:
      return {DeviceAddress{kCMDeviceDisplay, 0}, true, kCMSpaceRGB};
    case kCMUseOutput:
      return {DeviceAddress{kCMDevicePrinter, 0}, true, kCMSpaceRGB};
    case kCMUseInput:
      return {std::nullopt, true, kCMSpaceRGB};
    case kCMUseProof:
      return {std::nullopt, true, kCMSpaceCMYK};
    default:
      Fail(kCMBadParameter);
  }
}

Sources SourcesOf(CMFourCC suite, uint32_t selector) {
  switch (suite) {
    case kCMSuiteDisplay:
      return {DeviceAddress{kCMDeviceDisplay, selector}, false, kCMSpaceRGB};
    case kCMSuiteUse:
      return SourcesOfUse(selector);
    case kCMSuiteSpace:
    case kCMSuiteGeneric:
      // The generic suite gets neither device nor preference: its lookup goes straight to the
      // generic file, and a store is refused.
      return {std::nullopt, suite == kCMSuiteSpace, GenericProfileOf(selector).space};
    default:
      Fail(kCMBadParameter);
  }
}

// A path, because that of the generic profiles may be too long for a location.
std::string FindProfile(const Sources& sources, uint32_t selector) {
  std::string path;
  const auto askDevice = [&] {
    CMProfileLocation location;
    Check(CMGetDeviceProfile(sources.device->deviceClass, sources.device->id, 0, &location));
    path = PathOfLocation(location);
  };
  const auto askPreference = [&] { path = GetPathLVPrefs(kProfilePreferences, selector); };
  // A failure of either question only leads to the next source, so a device without a usable
  // profile does not fail the lookup.
  if (sources.device && Attempt(askDevice) == kCMSuccess) return path;
  if (sources.hasPreference && Attempt(askPreference) == kCMSuccess) return path;
  return GenericProfilePath(sources.genericSpace);
}

icHeader ReadHeaderOfFile(const CMProfileLocation& location) {
  uint8_t bytes[sizeof(icHeader)];
  // A file that is missing or shorter than a header gives the same kCMBadParameter as an
  // unsuitable profile.
  FailingAs(kCMBadParameter, [&] {
    const File file = File::Open(PathOfLocation(location), O_RDONLY);
    Require(file.ReadAt(0, bytes) == sizeof bytes, kCMEndOfData);
  });
  auto header = Load<icHeader>(bytes);
  SwapProfileHeader(header);
  return header;
}

bool Suits(const icHeader& header, CMFourCC suite, uint32_t selector) {
  if (!HasKnownVersion(header)) return false;
  if (suite == kCMSuiteSpace) return header.dataSpace == selector && DescribesColorSpace(header);

  const bool isDisplay = header.deviceClass == kCMClassDisplay;
  if (suite == kCMSuiteDisplay || selector == kCMUseDisplay) {
    return isDisplay && (header.dataSpace == kCMSpaceRGB || header.dataSpace == kCMSpaceGray);
  }
  // A display profile passes for input, output and proof too. An input profile passes for input
  // alone, an output profile for output and proof.
  return isDisplay ||
         header.deviceClass == (selector == kCMUseInput ? kCMClassInput : kCMClassOutput);
}

}  // namespace

std::string GenericProfilePath(CMFourCC space) {
  return JoinPath(ProfilesFolder(kPXSystemDomain), GenericProfileOf(space).file);
}

void GetProfileLocationOfSuite(CMFourCC suite, uint32_t selector, ProfileLocationKind kind,
                               CMProfileLocation* location, uint32_t* size) {
  const Sources sources = SourcesOf(suite, selector);
  Require((kind == kLocationFileSpec || kind == kLocationPath) && size != nullptr, kCMBadParameter);
  const uint32_t needed = LocationSize(kind);
  // Asked for the size alone, it answers without a lookup, but a bad suite or selector has failed
  // by now.
  if (location == nullptr) {
    *size = needed;
    return;
  }
  Require(*size >= needed, kCMBadParameter);

  const std::string path = FindProfile(sources, selector);
  // Built in full here, and then only the `needed` bytes are copied, for the caller's buffer may
  // be smaller than a whole CMProfileLocation.
  const CMProfileLocation found =
      kind == kLocationPath ? MakePathLocation(path) : MakeFileLocation(SpecOfPath(path));
  std::memcpy(location, &found, needed);
}

void SetProfileLocationOfSuite(CMFourCC suite, uint32_t selector,
                               const CMProfileLocation* location) {
  const Sources sources = SourcesOf(suite, selector);
  Require(sources.device || sources.hasPreference, kCMBadParameter);
  Require(location == nullptr || Suits(ReadHeaderOfFile(*location), suite, selector),
          kCMBadParameter);

  // For kCMUseDisplay this changes the default display's own profile; input, proof and the space
  // suite go to the preferences.
  if (sources.device) {
    const DeviceScope scope{kPXCurrentUser, kPXCurrentHost};
    Check(CMSetDeviceProfile(sources.device->deviceClass, sources.device->id, &scope, 0, location));
  } else {
    AddPathLVPrefs(kProfilePreferences, selector,
                   location != nullptr ? PathOfLocation(*location).c_str() : nullptr);
  }
}

void SetProfileOfSuite(CMFourCC suite, uint32_t selector, CMProfileRef profile) {
  CMProfileLocation location;
  uint32_t size = sizeof location;
  if (profile != nullptr) Check(NCMGetProfileLocation(profile, &location, &size));
  SetProfileLocationOfSuite(suite, selector, profile != nullptr ? &location : nullptr);
}

}  // namespace lumivane
