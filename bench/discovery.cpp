#include "bench/discovery.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "platform/base/bytes.h"

namespace lumivane::bench {

namespace fs = std::filesystem;

ProfileFolder::ProfileFolder(uint32_t count)
    : path_(Root() / "user/Lumivane/Profiles"), count_(count) {
  constexpr uint32_t kProfilesPerPrinter = 10;
  fs::create_directories(path_);
  for (uint32_t i = 0; i < count; ++i) {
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

bool ProfileFolder::ListingOpensProfiles() const {
  const int watch = inotify_init1(IN_NONBLOCK);
  if (inotify_add_watch(watch, path_.c_str(), IN_OPEN) < 0) {
    throw std::runtime_error("cannot watch " + path_.string());
  }
  List();

  bool opened = false;
  std::array<uint8_t, 1 << 12> events;
  for (ssize_t size = 0; (size = read(watch, events.data(), events.size())) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto event = Load<inotify_event>(&events[at]);
      opened |= (event.mask & IN_ISDIR) == 0;
      at += sizeof event + event.len;
    }
  }
  close(watch);
  return opened;
}

}  // namespace lumivane::bench
