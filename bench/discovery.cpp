/*
 * Fills a profiles folder below Root() with copies of generic profiles, has the library list them,
 * and counts through inotify how many distinct files a listing opens. The constructor writes the
 * folder that both listing methods rely on, and the count it keeps is the least that a listing
 * must report.
 */
#include "bench/discovery.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/base/bytes.h"

namespace lumivane::bench {

namespace fs = std::filesystem;

ProfileFolder::ProfileFolder(uint32_t count)
    : path_(Root() / "user/Lumivane/Profiles"), count_(count) {
  constexpr uint32_t kProfilesPerPrinter = 10;
  fs::create_directories(path_);
  for (uint32_t i = 0; i < count; ++i) {
    // Of 20 profiles, numbers 0 and 10 are CMYK.
    const Profile model = i % kProfilesPerPrinter == 0 ? Profile::kCMYK : Profile::kSRGB;
    fs::copy_file(PathOf(model), path_ / ("Profile " + std::to_string(i) + ".icc"));
  }
}

void ProfileFolder::ForgetCache() { fs::remove_all(Root() / "caches"); }

void ProfileFolder::List() const {
  const auto count = [](ProfileIterationInfo*, void* seen) -> CMCallbackStatus {
    ++*static_cast<uint32_t*>(seen);
    return kCMSuccess;
  };
  uint32_t seen = 0;
  Expect(CMIterateLumivaneFolder(count, nullptr, nullptr, &seen), "CMIterateLumivaneFolder");
  if (seen < count_) throw std::runtime_error("profiles are missing from the list");
}

uint32_t ProfileFolder::ProfilesOpenedByListing() const {
  // Without IN_NONBLOCK the last read below would wait forever instead of failing on an empty
  // queue.
  const int watch = inotify_init1(IN_NONBLOCK);
  if (inotify_add_watch(watch, path_.c_str(), IN_OPEN) < 0) {
    throw std::runtime_error("cannot watch " + path_.string());
  }
  List();

  // A file opened twice counts once.
  std::set<std::string> opened;
  alignas(inotify_event) std::array<uint8_t, 1 << 16> events;
  for (ssize_t size = 0; (size = read(watch, events.data(), events.size())) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto event = Load<inotify_event>(&events[at]);
      if ((event.mask & IN_ISDIR) == 0 && event.len != 0) {
        opened.emplace(reinterpret_cast<const char*>(&events[at + sizeof event]));
      }
      // The length includes the padding after the name: "Profile 0.icc" takes 14 bytes with its
      // null, is padded to 16, and the next event starts 32 bytes on.
      at += sizeof event + event.len;
    }
  }
  close(watch);
  return static_cast<uint32_t>(opened.size());
}

}  // namespace lumivane::bench
