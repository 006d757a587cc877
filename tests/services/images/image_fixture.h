#pragma once

#include <gmock/gmock.h>

#include <deque>

#include "tests/support/profiles.h"

namespace lumivane::test {

// A folder of images, with specifications and profiles that last as long as the test.
class ImageFixture : public testing::Test {
 protected:
  const FSSpec* Spec(const std::filesystem::path& name) {
    PXFileSpecFromPath((folder_ / name).c_str(), &specs_.emplace_back());
    return &specs_.back();
  }

  CMProfileRef Opened(const icc::ProfileBuilder& builder) {
    return profiles_.emplace_back(FromBytes(builder.Build())).get();
  }

  // The names of the images, and of all temporary files.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& parent : {folder_, Root() / "tmp"}) {
      for (const auto& item : std::filesystem::recursive_directory_iterator(parent)) {
        if (!item.is_symlink() && item.is_regular_file()) names.push_back(item.path().filename());
      }
    }
    std::ranges::sort(names);
    return names;
  }

  const std::filesystem::path folder_ = NewFolder();

 private:
  std::deque<FSSpec> specs_;
  std::deque<Ref<CMProfile>> profiles_;
};

}  // namespace lumivane::test
