// Every allocation of this program, libtiff's and the plug-in's among them, passes through the
// allocator below, which can be told to fail the Nth one. A sanitizer brings an allocator of its
// own, so the program has none under one.
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "lumivane/lumivane.h"
#include "tests/support/processes.h"
#include "tests/support/profiles.h"
#include "tests/support/sandbox.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMIVANE_OWN_ALLOCATOR 0
#else
#define LUMIVANE_OWN_ALLOCATOR 1
#endif

namespace {

// Negative when nothing is to fail, and once the one to fail has.
std::atomic<long> gAllocationsUntilFailure{-1};

[[maybe_unused]] bool NextAllocationFails() {
  if (gAllocationsUntilFailure.load(std::memory_order_relaxed) < 0) return false;
  if (gAllocationsUntilFailure.fetch_sub(1) != 0) return false;
  errno = ENOMEM;
  return true;
}

}  // namespace

#if LUMIVANE_OWN_ALLOCATOR
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) { return NextAllocationFails() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) {
  return NextAllocationFails() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  return NextAllocationFails() ? nullptr : __libc_realloc(block, size);
}
}
#endif

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  CMStatus first = 1;
  CMStatus again = 1;
  uint32_t count = 0;
  bool failed = false;
};

// With an embedded profile, which libtiff keeps among the tags it does not know.
void SaveImage(const fs::path& path, const Bytes& profile) {
  constexpr uint32_t kWidth = 8;
  const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
  ASSERT_TRUE(tiff);
  TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff.get(), TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()),
               profile.data());
  uint8_t row[kWidth * 3] = {};
  for (uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(tiff.get(), row, y, 0);
}

// The first writing of a process, with its Nth allocation failing for each N in turn, each in a
// process of its own: it ends in success or lack of memory, and the same call works afterwards.
TEST(StarvedImages, AFirstWritingRunsShortOfMemoryCleanlyAndWorksAfter) {
  if (!LUMIVANE_OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator cannot be starved";
  const fs::path folder = NewFolder();
  const Bytes profileBytes = MatrixProfile().Build();
  SaveImage(folder / "in.tif", profileBytes);
  FSSpec image{};
  FSSpec output{};
  ASSERT_EQ(PXFileSpecFromPath((folder / "in.tif").c_str(), &image), kCMSuccess);
  const fs::path outputPath = folder / "out.tif";
  PXFileSpecFromPath(outputPath.c_str(), &output);
  const Ref<CMProfile> profile = FromBytes(profileBytes);
  const Ref<CMProfile> press = FromBytes(PressProfile().Build());
  const struct {
    std::string_view name;
    std::function<CMStatus()> write;
  } jobs[] = {
      {"embedding", [&] { return CMEmbedImage(&image, &output, 0, profile.get()); }},
      // From the embedded profile, which the matching opens.
      {"matching",
       [&] {
         return CMMatchImage(&image, &output, 0, kCMQualityNormal, nullptr, kCMIntentPerceptual,
                             press.get());
       }},
  };
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.name);
    for (long n = 0;; ++n) {
      int pipe[2];
      ASSERT_EQ(::pipe(pipe), 0);
      const pid_t child = StartChild([&] {
        close(pipe[0]);
        Outcome outcome;
        gAllocationsUntilFailure = n;
        outcome.first = job.write();
        outcome.failed = gAllocationsUntilFailure.exchange(-1) < 0;
        unlink(outputPath.c_str());
        outcome.again = job.write();
        CMCountImageProfiles(&output, &outcome.count);
        // Expectations that failed in the parent already would fail the child.
        _exit(write(pipe[1], &outcome, sizeof outcome) == sizeof outcome ? 0 : 1);
      });
      close(pipe[1]);
      Outcome outcome;
      const bool reported = read(pipe[0], &outcome, sizeof outcome) == sizeof outcome;
      close(pipe[0]);
      int result = 0;
      waitpid(child, &result, 0);
      unlink(outputPath.c_str());
      if (!reported) {
        ADD_FAILURE() << "allocation " << n
                      << " failing: " << (WIFSIGNALED(result) ? "signal " : "exit ")
                      << (WIFSIGNALED(result) ? WTERMSIG(result) : WEXITSTATUS(result));
        continue;
      }
      if (!outcome.failed) break;
      EXPECT_TRUE(outcome.first == kCMSuccess || outcome.first == kCMOutOfMemory)
          << outcome.first << " with allocation " << n << " failing";
      EXPECT_EQ(outcome.again, kCMSuccess) << "after allocation " << n << " failed";
      EXPECT_EQ(outcome.count, 1U) << "after allocation " << n << " failed";
    }
  }
}

}  // namespace
}  // namespace lumivane::test
