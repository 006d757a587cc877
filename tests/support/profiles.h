// Opens profiles and looks into them through the C interface. A call that fails, fails the test.
#pragma once

#include <gmock/gmock.h>

#include "lumivane/lumivane.h"
#include "platform/objects/ref.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"

namespace lumivane::test {

Ref<CMProfile> OpenAt(const CMProfileLocation& location);
// Without a location, so that the bytes may go.
Ref<CMProfile> FromBytes(const Bytes& bytes);
// From a file of its own.
Ref<CMProfile> OpenBuilt(const icc::ProfileBuilder& builder);
Ref<CMProfile> DefaultProfile(CMFourCC space);

Ref<CMProfile> EmptyProfile(const CMProfileLocation* location = nullptr);
Ref<CMProfile> WithTag(icTagSignature tag, const Bytes& bytes);

icHeader HeaderOf(CMProfileRef profile);
Bytes FileForm(CMProfileRef profile);
inline icHeader HeaderOf(const Ref<CMProfile>& profile) { return HeaderOf(profile.get()); }
inline Bytes FileForm(const Ref<CMProfile>& profile) { return FileForm(profile.get()); }

Bytes TagOf(const Ref<CMProfile>& profile, icTagSignature tag);
void PutTag(const Ref<CMProfile>& profile, icTagSignature tag, const Bytes& bytes);

// Tags of no meaning, and bytes to put into them.
inline constexpr icTagSignature kFirst = FourCC("aaaa");
inline constexpr icTagSignature kSecond = FourCC("bbbb");
inline constexpr icTagSignature kThird = FourCC("cccc");
inline constexpr size_t kMiB = 1 << 20;

// The period is prime, so that a block moved to the wrong place shows.
Bytes Pattern(size_t size, size_t first = 0);

}  // namespace lumivane::test
