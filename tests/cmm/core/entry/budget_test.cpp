// What a world may cost, when a few kilobytes of profile imply large tables.
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/processes.h"
#include "tests/support/sample_profiles.h"
#include "tests/support/sandbox.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

using icc::ProfileBuilder;

// Twice the per-table cap is all that one world may derive; with a copy of its profiles, a little
// more may be resident.
constexpr uint64_t kMostGrowth = uint64_t{1} << 30;

// The thread sanitizer keeps memory of its own beside every byte in use, several times as much.
#if defined(__SANITIZE_THREAD__)
constexpr bool kShadowed = true;
#elif defined(__has_feature)
constexpr bool kShadowed = __has_feature(thread_sanitizer);
#else
constexpr bool kShadowed = false;
#endif

uint64_t Resident() {
  uint64_t pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

uint64_t PeakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

// An abstract profile of about 6 KB whose table, resampled to its finest side along every input,
// takes 100 MB.
ProfileBuilder FineAbstract(int copy) {
  return FineAlongOneInput(kCMClassAbstract, kCMSpaceLab, {2, 2, 255})
      .Describe("Abstract " + std::to_string(copy));
}

// A display, then 15 steps through abstract profiles, which are all one when `shared`.
ProfileBuilder Container(bool shared) {
  std::vector<Bytes> steps = {EmbeddedProfileStep(1, MatrixProfile().Build())};
  for (int i = 0; i < 15; ++i) {
    steps.push_back(EmbeddedProfileStep(3, FineAbstract(shared ? 0 : i).Build()));
  }
  return ContainerProfile(kCMSpaceRGB, kCMSpaceLab, steps);
}

TEST(Budget, AWorldDerivesItsTablesWithinOneBudget) {
  const struct {
    const char* name;
    ProfileBuilder source;
    CMStatus status;
  } cases[] = {
      // 8 KB. The steps share their bytes, so the table is derived once for matching and once
      // for the gamut check.
      {"shared steps", Container(true), kCMSuccess},
      // 100 KB.
      {"steps of their own", Container(false), kCMOutOfMemory},
      // 4 KB, for two tables of 246 MB, each just within the cap.
      {"fine CMYK", FineAlongOneInput(kCMClassInput, kCMSpaceCMYK, {2, 2, 2, 80}), kCMSuccess},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    InChild([&] {
      const Ref<CMProfile> from = OpenBuilt(example.source), to = OpenBuilt(MatrixProfile());
      const uint64_t before = Resident();
      World world;
      EXPECT_EQ(NCWNewColorWorld(world.Out(), from.get(), to.get()), example.status);
      if (!kShadowed) {
        EXPECT_LT(PeakResident() - before, kMostGrowth);
      }
    });
  }
}

// A link's table has as many points along every input as the finest table of its chain has in
// all, or the 17 of a world's own: once it had 75 along each, and made a file of 190 MB that would
// not open.
TEST(Budget, ALinkIsNoFinerThanItsTablesAndOpensAgain) {
  const Ref<CMProfile> press =
      OpenBuilt(FineAlongOneInput(kCMClassOutput, kCMSpaceCMYK, {2, 2, 2, 75}, {2, 2, 2}));
  const Ref<CMProfile> display = OpenBuilt(MatrixProfile());
  ProfileSet set({{kCMIntentPerceptual, kCMTransformDeviceToPCS, press.get()},
                  {kCMIntentPerceptual, kCMTransformPCSToDevice, display.get()}});
  const std::filesystem::path path = NewFolder() / "link.icc";
  const CMProfileLocation location = PathLocation(path);

  Ref<CMProfile> link;
  ASSERT_EQ(NCWNewLinkProfile(link.Out(), &location, set.get(), nullptr, nullptr), kCMSuccess);
  EXPECT_LT(std::filesystem::file_size(path), 17 * 17 * 17 * 17 * 3 * 2 + 4096);
  EXPECT_EQ(HeaderOf(OpenAt(location)).deviceClass, kCMClassLink);
}

}  // namespace
}  // namespace lumivane::test
