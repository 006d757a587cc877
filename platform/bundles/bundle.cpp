#include "platform/bundles/bundle.h"

#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include <cerrno>

#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/file.h"
#include "platform/files/path.h"
#include "platform/files/trust.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr size_t kMaxManifestSize = 1024 * 1024;

// Takes the texts and the version of the outermost object as they pass. No tree is built, so
// nesting costs nothing, and nothing allocates while a failure unwinds.
class ManifestReader final : public nlohmann::json::json_sax_t {
 public:
  Bundle::Texts texts;
  uint32_t version = 0;

  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool string(string_t& value) override {
    if (depth_ == 1) texts[key_] = value;
    return InObject();
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (depth_ == 1 && key_ == kPXBundleVersionKey) {
      version = static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
    }
    return InObject();
  }
  bool start_object(size_t) override { return ++depth_ > 0; }
  bool start_array(size_t) override { return depth_++ > 0; }
  bool end_object() override { return depth_-- > 0; }
  bool end_array() override { return depth_-- > 0; }
  bool null() override { return InObject(); }
  bool boolean(bool) override { return InObject(); }
  bool number_integer(number_integer_t) override { return InObject(); }
  bool number_float(number_float_t, const string_t&) override { return InObject(); }
  bool binary(binary_t&) override { return InObject(); }
  bool parse_error(size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

 private:
  bool InObject() const { return depth_ > 0; }

  std::string key_;
  int depth_ = 0;
};

// The items of a folder that may be missing or closed to the user, hidden ones left out. Any other
// failure, lack of memory above all, is thrown: taken for an empty folder, it would hide bundles
// from a list that is built once.
std::vector<std::string> VisibleItems(const std::string& folder) {
  try {
    std::vector<std::string> names = ListFolder(folder);
    std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
    return names;
  } catch (const StatusError& error) {
    const CMStatus status = error.status;
    if (status != kCMFileNotFound && status != kCMAccessRefused && status != kCMBadFileName) throw;
    return {};
  }
}

}  // namespace

Bundle::Bundle(std::string folder, std::string top, Texts texts, uint32_t version)
    : folder_(std::move(folder)),
      top_(std::move(top)),
      texts_(std::move(texts)),
      version_(version) {}

std::shared_ptr<Bundle> Bundle::Open(const std::string& folder, const std::string& top) {
  const std::optional<std::string> real = TrustedPath(folder, top);
  if (!real) return nullptr;
  const std::optional<std::string> manifestPath =
      TrustedPath(JoinPath(*real, kPXBundleManifestName), top);
  if (!manifestPath) return nullptr;
  const std::optional<Bytes> manifest = ReadWholeFile(*manifestPath, kMaxManifestSize);
  ManifestReader reader;
  if (!manifest || !nlohmann::json::sax_parse(*manifest, &reader)) return nullptr;
  auto bundle = std::make_shared<Bundle>(*real, top, std::move(reader.texts), reader.version);
  return bundle->MayHoldItsCode() ? bundle : nullptr;
}

std::optional<std::string> Bundle::Text(std::string_view key) const {
  const auto found = texts_.find(key);
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

CMFourCC Bundle::FourCharacters(std::string_view key) const {
  const auto found = texts_.find(key);
  if (found == texts_.end() || found->second.empty()) return 0;
  char characters[] = "    ";
  found->second.copy(characters, sizeof(CMFourCC));
  return LoadBigEndian<CMFourCC>(characters);
}

std::optional<std::string> Bundle::ExecutablePath() const {
  if (const std::optional<std::string> name = Text(kPXBundleExecutableKey)) {
    const bool leavesBundle =
        name->starts_with('/') || ('/' + *name).find("/../") != std::string::npos;
    if (leavesBundle) return std::nullopt;
    return JoinPath(folder_, *name);
  }
  for (const std::string& name : VisibleItems(folder_)) {
    if (name.ends_with(".so")) return JoinPath(folder_, name);
  }
  return std::nullopt;
}

bool Bundle::MayHoldItsCode() const {
  const std::optional<std::string> path = ExecutablePath();
  struct stat status {};
  return !path || lstat(path->c_str(), &status) != 0 || TrustedPath(*path, top_);
}

void* Bundle::Code() {
  const std::scoped_lock lock(mutex_);
  if (code_ != nullptr) return code_;
  const std::optional<std::string> given = ExecutablePath();
  // Examined again, since the bundle may have changed since it was found.
  const std::optional<std::string> path = given ? TrustedPath(*given, top_) : std::nullopt;
  // The loader would wait on a pipe.
  if (path && File::TryOpen(*path, O_RDONLY).IsOpen()) {
    errno = 0;
    code_ = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    // The loader tells why only in words; its allocator's errno says lack of memory plainly.
    Require(code_ != nullptr || errno != ENOMEM, kCMOutOfMemory);
  }
  return code_;
}

void* Bundle::FindFunction(const char* name) {
  void* code = Code();
  return code != nullptr ? dlsym(code, name) : nullptr;
}

std::vector<std::shared_ptr<Bundle>> FindBundles(PXFolderDomain domain,
                                                 std::string_view subfolder) {
  if (!MayHoldCode(domain)) return {};
  const std::string top = LibraryFolder(domain);
  const std::string folder = JoinPath(top, subfolder);
  std::vector<std::shared_ptr<Bundle>> bundles;
  for (const std::string& name : VisibleItems(folder)) {
    if (auto bundle = Bundle::Open(JoinPath(folder, name), top)) {
      bundles.push_back(std::move(bundle));
    }
  }
  return bundles;
}

std::shared_ptr<Bundle> FrameworkBundle() {
  const std::string top = LibraryFolder(kPXSystemDomain);
  return Bundle::Open(JoinPath(top, "Lumivane"), top);
}

}  // namespace lumivane
