// An empty world, and short ways to put devices and profile files into it.
#pragma once

#include <gmock/gmock.h>

#include <map>

#include "lumivane/lumivane.h"
#include "manager/storage/file_locations.h"
#include "platform/objects/containers.h"
#include "platform/objects/values.h"
#include "tests/support/processes.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"

namespace lumivane::test {

namespace fs = std::filesystem;

// The user comes first and the host second.
inline constexpr DeviceScope kEveryone{kPXAnyUser, kPXAnyHost};
inline constexpr DeviceScope kUser{kPXCurrentUser, kPXAnyHost};
inline constexpr DeviceScope kHost{kPXAnyUser, kPXCurrentHost};
inline constexpr DeviceScope kUserAndHost{kPXCurrentUser, kPXCurrentHost};

inline Ref<PXDictionary> Names(std::string_view english) {
  auto names = MakeObject<PXDictionary>();
  names->Put("en", MakeString(english));
  return names;
}

// A null text becomes an empty string, because a std::string cannot be made from a null pointer.
inline std::string English(PXDictionaryRef names) {
  const char* text = PXStringUTF8(As<PXString>(PXDictionaryFind(names, "en")));
  return text != nullptr ? text : "";
}

inline CMStatus Register(CMFourCC deviceClass, uint32_t id, DeviceScope scope = kUserAndHost) {
  return CMRegisterColorDevice(deviceClass, id, Names("Device").get(), &scope);
}

// A DeviceProfileList of exactly the size that it needs. Each profile is named after its ID.
class ProfileList {
 public:
  // One block holds the count and, behind it, room for one entry per profile. The count has to
  // start at zero, since the loop below uses it as the next index.
  explicit ProfileList(const std::vector<std::pair<uint32_t, fs::path>>& profiles)
      : bytes_(sizeof(uint32_t) + profiles.size() * sizeof(DeviceProfileEntry)) {
    // `count` is both the index of the next entry and, at the end, the total: two profiles fill
    // entries 0 and 1 and leave 2. An empty path gives a default location instead of a path.
    for (const auto& [id, path] : profiles) {
      names_.push_back(Names("Profile " + std::to_string(id)));
      (*this)[get()->count++] = {kCMDeviceProfileEntryVersion, id,
                                 path.empty() ? CMProfileLocation{} : PathLocation(path),
                                 names_.back().get(), 0};
    }
  }

  // Points into bytes_, so it is good only while this list lives. A temporary list lasts until the
  // end of the full expression, which covers a call that it is an argument of.
  DeviceProfileList* get() { return reinterpret_cast<DeviceProfileList*>(bytes_.data()); }
  DeviceProfileEntry& operator[](size_t index) { return *(get()->entries + index); }

 private:
  Bytes bytes_;
  // The entries hold plain pointers to these dictionaries, and this vector keeps them alive. When
  // it grows the references move, but the dictionaries stay where they are.
  std::vector<Ref<PXDictionary>> names_;
};

// A fixture whose files go below root_, the folder that EmptyWorld makes the library's root for
// the length of one test.
class DeviceWorld : public EmptyWorld {
 protected:
  // `path` is counted from the world's root.
  fs::path Save(const fs::path& path, const icc::ProfileBuilder& profile = MatrixProfile()) const {
    WriteFile(root_ / path, profile.Build());
    return root_ / path;
  }

  // Registers a device with one factory profile, whose ID is 1.
  static void Install(CMFourCC deviceClass, uint32_t id, const fs::path& profile,
                      DeviceScope scope = kUserAndHost) {
    // A failed ASSERT leaves only this function. The test that called it goes on, with the failure
    // recorded.
    ASSERT_EQ(Register(deviceClass, id, scope), kCMSuccess);
    ASSERT_EQ(CMSetDeviceFactoryProfiles(deviceClass, id, 1, ProfileList({{1, profile}}).get()),
              kCMSuccess);
  }

  // Without a profileID this sets ID 0, not the ID 1 under which Install lists its factory
  // profile.
  static CMStatus Customise(CMFourCC deviceClass, uint32_t id, const fs::path& profile,
                            DeviceScope scope = kUserAndHost, uint32_t profileID = 0) {
    const CMProfileLocation location = PathLocation(profile);
    return CMSetDeviceProfile(deviceClass, id, &scope, profileID, &location);
  }

  // The file's name, or the status.
  static std::string CurrentProfile(CMFourCC deviceClass, uint32_t id, uint32_t profileID = 0) {
    CMProfileLocation location;
    const CMStatus status = CMGetDeviceProfile(deviceClass, id, profileID, &location);
    // A test can compare one string for both outcomes: a file name on success, or the status in
    // decimal digits. The location is read only on success.
    return status == kCMSuccess ? NameOf(location) : std::to_string(status);
  }

  static std::string NameOf(const CMProfileLocation& location) {
    // Only the last part of the path is kept, so expectations need not know the world's folder:
    // /a/b/c.icc gives c.icc.
    return fs::path(PathOfLocation(location)).filename();
  }

  // Not even the administrator can make a folder where a file is.
  void ForbidSharedScopes() const { WriteFile(root_ / "preferences/shared", {}); }

  static std::string TextOf(const fs::path& path) {
    const Bytes bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
  }
  static void WriteText(const fs::path& path, std::string_view text) {
    WriteFile(path, ViewBytes(text));
  }
};

}  // namespace lumivane::test
