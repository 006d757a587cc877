#include "services/images/image_plugins.h"

#include <algorithm>
#include <vector>

#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

void Register(std::vector<ImagePlugin>& plugins, const std::shared_ptr<Bundle>& bundle) {
  const ImagePlugin plugin{bundle, bundle->Signature(), bundle->Version()};
  const auto rival = std::ranges::find(plugins, plugin.signature, &ImagePlugin::signature);
  // Bundles without a signature are not versions of one another.
  if (rival == plugins.end() || plugin.signature == 0) {
    plugins.push_back(plugin);
  } else if (plugin.version > rival->version) {
    *rival = plugin;
  }
}

std::vector<ImagePlugin> BuildLVSPArray() {
  std::vector<ImagePlugin> plugins;
  for (const PXFolderDomain domain : kAllDomains) {
    for (const auto& bundle : FindBundles(domain, kImagePluginFolder)) Register(plugins, bundle);
  }
  return plugins;
}

// When memory runs short the call fails and the next one builds afresh, so that no plug-in is lost
// for the life of the process.
const std::vector<ImagePlugin>& Plugins() {
  static constinit MadeOnce<std::vector<ImagePlugin>> gPlugins;
  return gPlugins.Get(BuildLVSPArray);
}

}  // namespace

const ImagePlugin& FindValidPlugin(const FSSpec& image) {
  CMStatus complaint = kCMSuccess;
  for (const ImagePlugin& plugin : Plugins()) {
    const CMStatus status = CallImageEntry<CMValidateImageEntry>(plugin, "ValidateImage", image);
    if (status == kCMSuccess) {
      Check(complaint);
      return plugin;
    }
    if (status != kCMNoImagePlugin) complaint = status;
  }
  Check(complaint);
  Fail(kCMNoImagePlugin);
}

}  // namespace lumivane
