// The image plug-ins of this process, and the calls into them.
#pragma once

#include <memory>

#include "lumivane/images.h"
#include "platform/bundles/bundle.h"

namespace lumivane {

struct ImagePlugin {
  std::shared_ptr<Bundle> bundle;
  CMFourCC signature;
  uint32_t version;
};

// The first plug-in that accepts the image. Throws kCMNoImagePlugin when none does, and the last
// complaint of any that was asked when there was one.
const ImagePlugin& FindValidPlugin(const FSSpec& image);

// Null when the plug-in lacks the entry.
inline void* GetLVSPFunction(const ImagePlugin& plugin, const char* name) {
  return plugin.bundle->FindFunction(name);
}

// The entry gets a copy of the image's specification, then the other arguments.
template <class Entry, class... Arguments>
CMStatus CallImageEntry(const ImagePlugin& plugin, const char* name, FSSpec image,
                        Arguments... arguments) {
  auto* entry = reinterpret_cast<Entry*>(GetLVSPFunction(plugin, name));
  return entry != nullptr ? entry(&image, arguments...) : kCMNoImagePlugin;
}

}  // namespace lumivane
