// The program is linked so that every allocation of the library's passes through here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "lumivane/lumivane.h"
#include "platform/objects/ref.h"
#include "tests/services/synthesis/requests.h"
#include "tests/support/bitmaps.h"
#include "tests/support/profile_sets.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"

namespace {

thread_local long tAllocationsUntilFailure = -1;
thread_local long tLiveBlocks = 0;

bool NextAllocationFails() {
  return tAllocationsUntilFailure >= 0 && tAllocationsUntilFailure-- == 0;
}

void* Counted(void* block) {
  tLiveBlocks += block != nullptr;
  return block;
}

}  // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) { return NextAllocationFails() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) {
  return NextAllocationFails() ? nullptr : __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  return NextAllocationFails() ? nullptr : __real_realloc(block, size);
}
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Counted(__wrap_malloc(size));
}
void* operator new(size_t size) {
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  tLiveBlocks -= block != nullptr;
  std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

namespace lumivane::test {
namespace {

// Runs `job` with its first allocation failing, then its second, and so on until none does. A job
// must end in a status, or with the result that it has when nothing fails. What a job leaves
// allocated is counted in a second sweep, when the library's lasting tables are there; blocks of
// malloc are left to LeakSanitizer.
void Sweep(const std::function<CMStatus(Bytes& result)>& job) {
  constexpr size_t kLargestResult = 1 << 16;
  std::vector<Bytes> results;
  for (const bool warm : {false, true}) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
      Bytes result;
      result.reserve(kLargestResult);
      const long liveBlocks = tLiveBlocks;
      tAllocationsUntilFailure = n;
      const CMStatus status = job(result);
      failed = std::exchange(tAllocationsUntilFailure, -1) < 0;
      ASSERT_TRUE(!warm || tLiveBlocks == liveBlocks) << "leak after allocation " << n;
      ASSERT_TRUE(failed || status == kCMSuccess) << status;
      if (status == kCMSuccess) results.push_back(result);
    }
  }
  // Short of memory, the manager may match a bitmap itself, which rounds differently.
  const auto near = [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 1; };
  for (const Bytes& result : results) {
    ASSERT_EQ(result.size(), results.back().size());
    const auto [found, expected] = std::ranges::mismatch(result, results.back(), near);
    ASSERT_EQ(found, result.end()) << +*found << " in place of " << +*expected;
  }
}

// For the test's own work within a job: its allocations do not count and never fail.
void Spared(auto work) {
  const long untilFailure = std::exchange(tAllocationsUntilFailure, -1);
  work();
  tAllocationsUntilFailure = untilFailure;
}

// Stops a job at the first status.
#define TRY(call) \
  if (const CMStatus status = (call); status != kCMSuccess) return status

// `steps` is made beforehand, so that only the library allocates here.
CMStatus MatchThrough(const Bytes& from, const Bytes& to, ProfileSet& steps, Bytes& result) {
  const CMProfileLocation locations[] = {BufferLocation(from), BufferLocation(to)};
  Ref<CMProfile> source;
  Ref<CMProfile> destination;
  TRY(CMOpenProfile(source.Out(), &locations[0]));
  TRY(CMOpenProfile(destination.Out(), &locations[1]));
  steps[0].profile = source.get();
  steps[1].profile = destination.get();
  Ref<CMColorWorldObject> world;
  TRY(NCWConcatColorWorld(world.Out(), steps.get(), nullptr, nullptr));

  // In place and growing, which needs a copy of the source.
  constexpr int32_t kWidth = 1024;
  result.resize(kWidth * 4, 40);
  const bool toInks = LoadBigEndian<CMFourCC>(&to[offsetof(icHeader, dataSpace)]) == kCMSpaceCMYK;
  CMBitmap pixels = BitmapAt(result.data(), kCMLayoutRGB8, 24, kWidth);
  CMBitmap matched = BitmapAt(result.data(), toInks ? kCMLayoutCMYK8 : kCMLayoutRGB8, 32, kWidth);
  return CWMatchBitmap(world.get(), &pixels, nullptr, nullptr, &matched);
}

TEST(FailedAllocation, EndsOpeningBuildingAndMatchingCleanly) {
  const Bytes source = MatrixProfile().Build();
  for (const Bytes& destination : {WideProfile().Build(), PressProfile(kCMTypeLut16, 5).Build(),
                                   PressProfile(kCMTypeLutAToB, 5).Build()}) {
    for (const uint32_t flags : {0U, uint32_t{kCMFlagBlackPointCompensation}}) {
      SCOPED_TRACE(testing::Message() << destination.size() << " bytes, flags " << flags);
      ProfileSet steps(StepsThrough({nullptr, nullptr}, kCMIntentRelative), flags);
      Sweep([&](Bytes& result) { return MatchThrough(source, destination, steps, result); });
    }
  }
}

TEST(FailedAllocation, LeavesASavedFileOldOrNew) {
  const std::filesystem::path path = NewFolder() / "edited.icc";
  const CMProfileLocation location = PathLocation(path);
  const Bytes original = MatrixProfileV4().Build();
  const auto edit = [&] {
    Ref<CMProfile> profile;
    TRY(CMOpenProfile(profile.Out(), &location));
    TRY(CMSetProfileDescriptions(profile.get(), "Edited", sizeof "Edited", nullptr, 0, nullptr, 0));
    return CMUpdateProfile(profile.get());
  };
  Sweep([&](Bytes& result) {
    Spared([&] { WriteFile(path, original); });
    const CMStatus status = edit();
    Spared([&] {
      std::ranges::copy(ReadFile(path), std::back_inserter(result));
      EXPECT_EQ(result == original, status != kCMSuccess);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    });
    return status;
  });
}

TEST(FailedAllocation, NeverPassesOffAProfileWithATagMissingAsMade) {
  InstallDisplay(R"("DisplayProductName": {"en": "Studio 27"}, "DisplayVendorID": 4268)");
  const auto names = Dictionary({{"en", "Reference"}, {"fr", "Référence"}});
  const Keys calibrated = kDisplay + Keys{{"targetGamma", 1.8}, {"targetWhite", 5000}};
  const Keys requests[] = {
      calibrated + Keys{{"description", "Écran de référence"}},
      calibrated + TableKeys(1, 3, 1, {0, 60, 255}) + Keys{{"description", names.get()}},
      kKnownDisplay,
      {{"profileType", "_abstractLabWithVals"}, {"gridPoints", 3}}};
  for (const Keys& request : requests) {
    SCOPED_TRACE(&request - requests);
    const Ref<PXDictionary> parameters = Dictionary(request + Keys{{"copyright", "Ours"}});
    Sweep([&](Bytes& result) -> CMStatus {
      Ref<CMProfile> profile;
      TRY(CMNewProfile(profile.Out(), nullptr));
      TRY(CMMakeProfile(profile.get(), parameters.get()));
      Spared([&] {
        const Bytes file = FileForm(profile);
        // The header has the time of day.
        result.assign(file.begin() + sizeof(icHeader), file.end());
      });
      return kCMSuccess;
    });
  }
}

}  // namespace
}  // namespace lumivane::test
