// Brings built profiles and tags into the engine.
#pragma once

#include <gmock/gmock.h>

#include "cmm/core/profiles/profile_maker.h"
#include "cmm/core/tags/make_tag.h"
#include "tests/support/profiles.h"
#include "tests/support/status_of.h"

namespace lumivane::cmm {

// A test must leave every profile that it opened with just the fixture's own reference.
class ModelFixture : public testing::Test {
 protected:
  // The parsed tags are still alive here, so a tag that kept a reference to its profile would be
  // noticed too.
  void TearDown() override {
    for (const auto& profile : opened_) EXPECT_EQ(PXReferenceCount(profile.get()), 1);
  }

  CMProfileRef Opened(const Bytes& bytes) {
    return opened_.emplace_back(test::FromBytes(bytes)).get();
  }
  CMProfileRef Opened(const icc::ProfileBuilder& profile) { return Opened(profile.Build()); }

  CMMRef<CMMProfile> Model(const icc::ProfileBuilder& profile) {
    return CMMProfileMaker::MakeProfile(Opened(profile), memory_);
  }

  // Stores the bytes in a gray profile, because the engine reads tags out of profiles. The tag
  // stays owned by the fixture, and the cast throws if the engine made another class than the one
  // asked for.
  template <class Tag = CMMTag>
  Tag& Parse(icTagSignature signature, const Bytes& bytes, CMMColorSpaceType pcs = kPCSLabSpace) {
    const CMMTagDataAccess stored(Opened(test::GrayProfile().Set(signature, bytes)), signature);
    return dynamic_cast<Tag&>(*parsed_.emplace_back(MakeTag(stored, pcs, memory_)));
  }

  // Members are destroyed in reverse order, so the memory manager must stay declared before the
  // tags that were made with it.
  CMMMemMgr memory_;

 private:
  std::vector<Ref<CMProfile>> opened_;
  std::vector<std::unique_ptr<CMMTag>> parsed_;
};

inline const icc::Mapping kUnchanged = [](const icc::Values& values) { return values; };

}  // namespace lumivane::cmm
