/*
 * Lists the jobs and turns each into a piece of work that can be run again and again. Pictures
 * owns the noise, the flat colour and one shared result buffer, and the work it returns points
 * into them, so it must outlive that work. Whatever is not to be measured, such as making the
 * world, happens before the work is returned.
 */
#include "bench/matching.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>

namespace lumivane::bench {
namespace {

constexpr size_t kPassBytes = 4;
// The widest integer pixel among the jobs is 16-bit RGB, with 48 bits.
constexpr size_t kMostIntegerBytes = 6;
constexpr size_t kFloatChannels = 3;

using ByteTable = std::array<uint8_t, UINT8_MAX + 1>;

// The result may alias anything, which keeps the compiler from vectorising this.
[[gnu::noinline]] void SendThroughTable(const uint8_t* table, const uint8_t* source,
                                        uint8_t* result, size_t pixels) {
  for (size_t i = 0; i < pixels * kPassBytes; i += kPassBytes) {
    result[i] = table[source[i]];
    result[i + 1] = table[source[i + 1]];
    result[i + 2] = table[source[i + 2]];
    result[i + 3] = table[source[i + 3]];
  }
}

CMBitmap Describe(void* pixels, const Format& format, int32_t side) {
  // Rows follow each other without padding: 2048 pixels of 24 bits make 6144 bytes a row.
  return {pixels, side, side, side * format.bits / CHAR_BIT, format.bits, format.layout, 0, 0};
}

Job BetweenDisplays(const char* name, CMPixelLayout layout, int32_t bits, double mostPasses) {
  return {name, {Profile::kSRGB, layout, bits}, {Profile::kGammaRGB, layout, bits}, mostPasses};
}

}  // namespace

const std::vector<Job>& Jobs() {
  constexpr Format kRGB = {Profile::kSRGB, kCMLayoutRGB8, 24};
  constexpr Format kCMYK = {Profile::kCMYK, kCMLayoutCMYK8, 32};
  constexpr Format kGray = {Profile::kGray, kCMLayoutGray8, 8};
  // Built at the first call and kept, so references to the list and its jobs stay valid.
  static const std::vector<Job> jobs = {
      BetweenDisplays("8-bit RGBA", kCMLayoutRGBA8, 32, 3),
      BetweenDisplays("8-bit ARGB", kCMLayoutARGB8, 32, 3),
      BetweenDisplays("8-bit RGB", kCMLayoutRGB8, 24, 3),
      BetweenDisplays("8-bit BGRA", kCMLayoutBGRA8, 32, 10),
      BetweenDisplays("16-bit RGB, little-endian", kCMLayoutRGB16 | kCMPixelLittleEndian, 48, 14),
      BetweenDisplays("16-bit RGB, big-endian", kCMLayoutRGB16, 48, 14),
      {"Float RGB, gamma curves", {Profile::kGammaRGB}, {Profile::kWideGammaRGB}, 75},
      {"8-bit RGB to CMYK", kRGB, kCMYK, 10.5},
      {"8-bit CMYK to RGB", kCMYK, kRGB, 12.5},
      {"8-bit RGB to gray", kRGB, kGray, std::nullopt},
      {"8-bit gray to RGB", kGray, kRGB, std::nullopt},
  };
  return jobs;
}

Pictures::Pictures(int32_t side) : result_(kFloatChannels * side * side) {
  constexpr uint8_t kFlatByte = 100;
  constexpr float kFlatFloat = 0.4F;
  flat_.bytes.assign(kMostIntegerBytes * side * side, kFlatByte);
  flat_.floats.assign(result_.size(), kFlatFloat);

  noise_ = flat_;
  // The default seed gives the same noise in each run of the program, so figures can be compared.
  std::mt19937 random;
  // Passed by reference, so that the floats continue the sequence. A copy would leave the
  // generator at its start. Each byte keeps the low 8 bits of a number.
  std::ranges::generate(noise_.bytes, std::ref(random));
  std::ranges::generate(noise_.floats,
                        [&] { return std::uniform_real_distribution<float>()(random); });
}

Work Pictures::Pass(int32_t side) {
  ByteTable table;
  // The table is the first 256 bytes of noise, so the picture needs a side of at least 7, which
  // gives 294 bytes.
  std::copy_n(noise_.bytes.begin(), table.size(), table.begin());
  return [this, table, side] {
    SendThroughTable(table.data(), noise_.bytes.data(), reinterpret_cast<uint8_t*>(result_.data()),
                     static_cast<size_t>(side) * side);
    // Makes the compiler treat the result as read, so that it keeps the writes.
    benchmark::ClobberMemory();
  };
}

// A side smaller than the constructor's uses the front of the same buffers as a smaller, densely
// packed picture. A larger one would run past their end.
Work Pictures::Match(const Job& job, Content content, int32_t side) {
  Source& source = content == Content::kNoise ? noise_ : flat_;
  // The work holds its own reference to the world, which therefore lives as long as the work does.
  const World world = MakeWorld(job.source.profile, job.destination.profile);
  if (job.source.IsFloat()) {
    return [world, from = CMFloatBitmapMakeChunky(source.floats.data(), side, side, kCMSpaceRGB),
            to = CMFloatBitmapMakeChunky(result_.data(), side, side, kCMSpaceRGB)]() mutable {
      Expect(CMMatchFloatBitmap(world.get(), &from, &to), "CMMatchFloatBitmap");
    };
  }
  return [world, from = Describe(source.bytes.data(), job.source, side),
          to = Describe(result_.data(), job.destination, side)]() mutable {
    Expect(CWMatchBitmap(world.get(), &from, nullptr, nullptr, &to), "CWMatchBitmap");
  };
}

}  // namespace lumivane::bench
