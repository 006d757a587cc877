// Plug-in bundles (see lumivane/bundles.h).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivane/bundles.h"
#include "lumivane/files.h"
#include "platform/base/fork_handlers.h"

namespace lumivane {

// Any thread may use a bundle. Code that has been loaded is never unloaded.
//
// A bundle is trusted only where nobody but root and the process's user can change it: the bundle,
// its manifest, its shared object and every folder above them up to the library folder `top` pass
// TrustedPath (trust.h). One that does not is passed over as quietly as one without a manifest.
class Bundle {
 public:
  using Texts = std::map<std::string, std::string, std::less<>>;

  Bundle(std::string folder, std::string top, Texts texts, uint32_t version);

  // Null unless the folder has a manifest that can be read, and the bundle is trusted. Throws when
  // memory runs out, or the bundle's folder is there but cannot be read.
  static std::shared_ptr<Bundle> Open(const std::string& folder, const std::string& top);

  uint32_t Version() const { return version_; }
  // Both are 0 when the manifest has none.
  CMFourCC PackageType() const { return FourCharacters(kPXBundleTypeKey); }
  CMFourCC Signature() const { return FourCharacters(kPXBundleSignatureKey); }
  // The UTF-8 text under a key of the manifest.
  std::optional<std::string> Text(std::string_view key) const;

  // Whether the code is loaded now.
  bool Load() { return Code() != nullptr; }
  // Loads the code if need be. Null when that fails, when the code is no longer trusted, or it has
  // no such function; throws as Open does, and the next call tries again.
  void* FindFunction(const char* name);

 private:
  CMFourCC FourCharacters(std::string_view key) const;
  void* Code();
  std::optional<std::string> ExecutablePath() const;
  // A bundle without code can be listed, but not one whose code is untrusted.
  bool MayHoldItsCode() const;

  std::string folder_;
  std::string top_;
  Texts texts_;
  uint32_t version_;
  StageMutex<ForkStage::kBundleCode> mutex_;  // held while the code loads
  void* code_ = nullptr;
};

inline constexpr std::string_view kCMMFolder = "Lumivane/CMMs";
inline constexpr std::string_view kImagePluginFolder = "Lumivane/Scripting";

// The trusted bundles in a subfolder of a domain's library folder, in the order of their names.
// None in a domain that may not hold code (MayHoldCode of folders.h), or where the subfolder is
// missing or closed to the user; any other failure is thrown, so that no bundle is passed over.
std::vector<std::shared_ptr<Bundle>> FindBundles(PXFolderDomain domain, std::string_view subfolder);

// The library's own bundle, the system's Lumivane folder. Null unless it was given a manifest.
std::shared_ptr<Bundle> FrameworkBundle();

}  // namespace lumivane
