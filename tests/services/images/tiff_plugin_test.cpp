// The sample plug-in, through the image operations.
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "tests/services/images/image_fixture.h"
#include "tests/support/bitmaps.h"
#include "tests/support/processes.h"
#include "tests/support/worlds.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Runs the image operations on real TIFF files and checks what they leave on disk. Save writes a
// Picture of repeatable noise, an operation writes out.tif or replaces in.tif, and ExpectSaved and
// Embedded read back pixels, tags and profile. Matched supplies the expected pixels by sending the
// same picture through CWMatchBitmap. ZerosDeflated and StripedImage build files whose strips
// claim more than their bytes can hold, and the last test kills writers at random moments. Save
// and ExpectSaved share this resolution, so losing it on the way would be noticed.
constexpr float kResolution = 240;

// Describes the samples twice, as TIFF tags and as a bitmap layout. The two must agree for a
// picture given to Matched, because Save takes the sample sizes from the tags and the bitmap takes
// its layout from the last field. Alpha counts as a sample, and `{}` stands for 8-bit RGB.
struct Kind {
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t samples = 3;
  uint16_t bits = 8;
  CMPixelLayout layout = kCMLayoutRGB8;
};

constexpr Kind kCMYK8 = {PHOTOMETRIC_SEPARATED, 4, 8, kCMLayoutCMYK8};
constexpr Kind kRGBA8 = {PHOTOMETRIC_RGB, 4, 8, kCMLayoutRGBA8};

struct Picture {
  // Members are initialized in the order of their declaration, so kind and width must stay above
  // pixels, whose size RowBytes derives from them. The default picture has 31 * 3 * 8 / 8 = 93
  // bytes a row and 1581 in all.
  explicit Picture(Kind pixelKind = {}, int32_t columns = 31, int32_t rows = 17)
      : kind(pixelKind), width(columns), height(rows), pixels(RowBytes() * rows) {
    // The generator starts from its default seed, so two pictures of one kind and size are equal
    // and a test can build its expectation afresh.
    std::ranges::generate(pixels, std::minstd_rand());
  }

  // Rows have no padding, as libtiff's scanlines have none: 31 pixels of 16-bit RGB take 186
  // bytes.
  int32_t RowBytes() const { return width * kind.samples * kind.bits / 8; }

  // The bitmap points into pixels, so the picture must outlive it and must not be resized
  // meanwhile.
  CMBitmap Bitmap() {
    // libtiff takes and gives 16-bit samples in the host's order, whatever the order in the file,
    // and the bitmap has to be told that this is little-endian.
    const CMPixelLayout order = kind.bits == 16 ? uint32_t{kCMPixelLittleEndian} : 0;
    return BitmapAt(pixels.data(), kind.layout | order, kind.samples * kind.bits, width, height);
  }

  Kind kind;
  int32_t width;
  int32_t height;
  Bytes pixels;
};

using Tiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// Big-endian, unlike the plug-in's own files. Mode "a" adds a page.
void Save(const fs::path& path, Picture picture, const char* mode = "wb") {
  const Tiff tiff(TIFFOpen(path.c_str(), mode), TIFFClose);
  // The values pass through C variable arguments, which convert nothing to the type a tag expects,
  // so each must already have a fitting one.
  const auto set = [&](uint32_t tag, auto... values) { TIFFSetField(tiff.get(), tag, values...); };
  set(TIFFTAG_IMAGEWIDTH, picture.width);
  set(TIFFTAG_IMAGELENGTH, picture.height);
  set(TIFFTAG_PHOTOMETRIC, picture.kind.photometric);
  set(TIFFTAG_SAMPLESPERPIXEL, picture.kind.samples);
  set(TIFFTAG_BITSPERSAMPLE, picture.kind.bits);
  set(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  set(TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  set(TIFFTAG_XRESOLUTION, kResolution);
  set(TIFFTAG_YRESOLUTION, kResolution);
  set(TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
  // Without this tag, nothing in the file says that the last sample is alpha. The layout decides,
  // not the number of samples, since CMYK has four and no alpha.
  const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
  if ((picture.kind.layout & kCMPixelAlpha) != 0) set(TIFFTAG_EXTRASAMPLES, 1, &alpha);
  // The directory is written when `tiff` is closed, so the file is complete only once Save has
  // returned.
  for (int32_t row = 0; row < picture.height; ++row) {
    TIFFWriteScanline(tiff.get(), &picture.pixels[row * picture.RowBytes()], row, 0);
  }
}

void ExpectSaved(const fs::path& path, const Picture& expected) {
  const Tiff tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
  ASSERT_TRUE(tiff);
  // libtiff stores the value through a pointer, so the type passed in must be exactly that of the
  // tag. A tag that is absent leaves the zero given, which none of the expected values equals
  // except by mistake of the caller.
  const auto get = [&](uint32_t tag, auto value) {
    TIFFGetField(tiff.get(), tag, &value);
    return value;
  };
  EXPECT_EQ(get(TIFFTAG_PHOTOMETRIC, uint16_t{}), expected.kind.photometric);
  EXPECT_EQ(get(TIFFTAG_YRESOLUTION, 0.0F), kResolution);
  EXPECT_EQ(get(TIFFTAG_ORIENTATION, uint16_t{}), ORIENTATION_RIGHTTOP);
  // This must hold before any row is read, because libtiff writes a whole scanline into the space
  // set aside for each row.
  ASSERT_EQ(TIFFScanlineSize(tiff.get()), expected.RowBytes());
  Bytes pixels(expected.pixels.size());
  for (int32_t row = 0; row < expected.height; ++row) {
    ASSERT_EQ(TIFFReadScanline(tiff.get(), &pixels[row * expected.RowBytes()], row, 0), 1);
  }
  // A plain comparison keeps a failure from printing the whole buffer.
  EXPECT_TRUE(pixels == expected.pixels);
}

// A deflate block that inflates to a gray strip of zeros, as libtiff writes it.
Bytes ZerosDeflated(const fs::path& scratch, uint32_t width, uint32_t rows) {
  {
    // The inner block closes the file, which writes it out in full before it is opened again for
    // reading. With rowsperstrip equal to the height, all rows land in strip 0.
    const Tiff tiff(TIFFOpen(scratch.c_str(), "w"), TIFFClose);
    const auto set = [&](uint32_t tag, auto value) { TIFFSetField(tiff.get(), tag, value); };
    set(TIFFTAG_IMAGEWIDTH, width);
    set(TIFFTAG_IMAGELENGTH, rows);
    set(TIFFTAG_ROWSPERSTRIP, rows);
    set(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    set(TIFFTAG_BITSPERSAMPLE, 8);
    set(TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    set(TIFFTAG_ZIPQUALITY, 9);
    Bytes row(width);
    for (uint32_t y = 0; y < rows; ++y) TIFFWriteScanline(tiff.get(), row.data(), y, 0);
  }
  // The raw calls return the strip as it is stored, still compressed, so the block can be put into
  // other files as it is.
  const Tiff tiff(TIFFOpen(scratch.c_str(), "r"), TIFFClose);
  Bytes block(TIFFRawStripSize(tiff.get(), 0));
  EXPECT_EQ(TIFFReadRawStrip(tiff.get(), 0, block.data(), block.size()), block.size());
  return block;
}

// The image is `rows * count` high. The rows claimed need not match what the block inflates to,
// and shared strips let a small file claim many pixels.
struct Strips {
  uint32_t width;
  uint32_t rows;  // of each strip
  uint32_t count;
  bool shared;  // All name one block, or each its own copy.
};

// A little-endian gray image whose strips are deflate blocks.
Bytes StripedImage(const Bytes& block, const Strips& strips) {
  Bytes file;
  const auto u16 = [&](uint32_t value) {
    for (int shift : {0, 8}) file.push_back(static_cast<uint8_t>(value >> shift));
  };
  // The low half goes first; u16 drops whatever lies above its 16 bits.
  const auto u32 = [&](uint32_t value) { u16(value), u16(value >> 16); };
  constexpr uint32_t kFirstBlock = 8;
  const uint32_t blocks = strips.shared ? 1 : strips.count;
  // The file holds the header, the blocks, the strip offsets, the strip sizes and then the
  // directory. With a block of 1000 bytes and two strips that each have a copy, the blocks start
  // at 8 and 1008, the offsets at 2008, the sizes at 2016 and the directory at 2024.
  const uint32_t offsets = kFirstBlock + blocks * block.size();
  const uint32_t sizes = offsets + 4 * strips.count;
  file = {'I', 'I', 42, 0};
  u32(sizes + 4 * strips.count);
  for (uint32_t copy = 0; copy < blocks; ++copy)
    file.insert(file.end(), block.begin(), block.end());
  for (uint32_t strip = 0; strip < strips.count; ++strip) {
    u32(kFirstBlock + (strips.shared ? 0 : strip * block.size()));
  }
  for (uint32_t strip = 0; strip < strips.count; ++strip) u32(block.size());

  constexpr uint16_t kShort = 3;
  constexpr uint16_t kLong = 4;
  // One strip's offset and size stand in the entry itself.
  const bool inline_ = strips.count == 1;
  // TIFF wants the entries in ascending order of their tags. A short value can be written as 32
  // bits, because in little-endian order its two bytes come first, where a reader looks for them.
  const struct {
    uint16_t tag, type;
    uint32_t count, value;
  } entries[] = {{TIFFTAG_IMAGEWIDTH, kLong, 1, strips.width},
                 {TIFFTAG_IMAGELENGTH, kLong, 1, strips.rows * strips.count},
                 {TIFFTAG_BITSPERSAMPLE, kShort, 1, 8},
                 {TIFFTAG_COMPRESSION, kShort, 1, COMPRESSION_ADOBE_DEFLATE},
                 {TIFFTAG_PHOTOMETRIC, kShort, 1, PHOTOMETRIC_MINISBLACK},
                 {TIFFTAG_STRIPOFFSETS, kLong, strips.count, inline_ ? kFirstBlock : offsets},
                 {TIFFTAG_SAMPLESPERPIXEL, kShort, 1, 1},
                 {TIFFTAG_ROWSPERSTRIP, kLong, 1, strips.rows},
                 {TIFFTAG_STRIPBYTECOUNTS, kLong, strips.count,
                  inline_ ? static_cast<uint32_t>(block.size()) : sizes}};
  u16(std::size(entries));
  for (const auto& entry : entries)
    u16(entry.tag), u16(entry.type), u32(entry.count), u32(entry.value);
  // A next-directory offset of zero ends the list of pages.
  u32(0);
  return file;
}

// What CWMatchBitmap makes of the picture.
Picture Matched(Picture picture, Kind kind, CMProfileRef source, CMProfileRef target) {
  // The result starts out as noise of the new kind, which the matching overwrites through `to`.
  Picture result(kind, picture.width, picture.height);
  CMBitmap from = picture.Bitmap();
  CMBitmap to = result.Bitmap();
  const World world = WorldBetween(source, target);
  EXPECT_EQ(CWMatchBitmap(world.get(), &from, nullptr, nullptr, &to), kCMSuccess);
  return result;
}

class TiffPlugin : public ImageFixture {
 protected:
  // Empty when there is none.
  static Bytes Embedded(const FSSpec* image) {
    // The count starts at a number that no image here has, so a call that reports success without
    // setting it does not pass for an image without profiles.
    uint32_t count = 99;
    EXPECT_EQ(CMCountImageProfiles(image, &count), kCMSuccess);
    Ref<CMProfile> profile;
    // The index after the last must be refused even when there is no profile, where it is index 1.
    EXPECT_EQ(CMGetIndImageProfile(image, count + 1, profile.Out()), kCMIndexOutOfRange);
    if (count == 0) return {};
    EXPECT_EQ(CMGetIndImageProfile(image, 1, profile.Out()), kCMSuccess);
    return FileForm(profile.get());
  }

  const fs::path inPath_ = folder_ / "in.tif";
  const fs::path outPath_ = folder_ / "out.tif";
  // Neither file exists at this point; each test writes in.tif itself.
  const FSSpec* in_ = Spec("in.tif");
  const FSSpec* out_ = Spec("out.tif");
  CMProfileRef rgb_ = Opened(MatrixProfile());
  CMProfileRef wide_ = Opened(WideProfile());
  CMProfileRef press_ = Opened(PressProfile());
};

TEST_F(TiffPlugin, ProfilesComeAndGoWhileThePixelsStay) {
  RUN_IN_A_FRESH_PROCESS();
  Save(inPath_, Picture());
  EXPECT_EQ(Embedded(in_), Bytes());
  ASSERT_EQ(CMEmbedImage(in_, nullptr, 1, rgb_), kCMSuccess);
  EXPECT_EQ(Embedded(in_), FileForm(rgb_));
  // One profile is embedded, so index 2 is out of range. The press profile fails for another
  // reason: it does not describe RGB pixels.
  EXPECT_EQ(CMSetIndImageProfile(in_, nullptr, 1, 2, wide_), kCMIndexOutOfRange);
  EXPECT_EQ(CMSetIndImageProfile(in_, nullptr, 1, 1, press_), kCMUnsuitableEmbedProfile);
  ASSERT_EQ(CMSetIndImageProfile(in_, nullptr, 1, 1, wide_), kCMSuccess);
  EXPECT_EQ(Embedded(in_), FileForm(wide_));
  ASSERT_EQ(CMUnembedImage(in_, out_, 0), kCMSuccess);
  EXPECT_EQ(Embedded(out_), Bytes());
  // The pixels have been through three replacements and the final copy by now, and still equal a
  // picture made afresh.
  ExpectSaved(outPath_, Picture());
}

TEST_F(TiffPlugin, MatchedPixelsAreThoseOfMatchingTheBitmap) {
  RUN_IN_A_FRESH_PROCESS();
  CMProfileRef gray = Opened(GrayProfile());
  constexpr Kind gray8 = {PHOTOMETRIC_MINISBLACK, 1, 8, kCMLayoutGray8};
  constexpr Kind gray16 = {PHOTOMETRIC_MINISBLACK, 1, 16, kCMLayoutGray16};
  constexpr Kind grayAlpha8 = {PHOTOMETRIC_MINISBLACK, 2, 8, kCMLayoutGrayAlpha8};
  constexpr Kind rgb16 = {PHOTOMETRIC_RGB, 3, 16, kCMLayoutRGB16};
  constexpr Kind rgba16 = {PHOTOMETRIC_RGB, 4, 16, kCMLayoutRGBA16};
  constexpr Kind cmyk16 = {PHOTOMETRIC_SEPARATED, 4, 16, kCMLayoutCMYK16};
  // The target's space decides the kind of the result, while depth and alpha carry over: 8-bit RGB
  // with alpha becomes 8-bit gray with alpha, and 16-bit CMYK becomes 16-bit gray.
  struct {
    Picture picture;
    CMProfileRef source, target;
    Kind result;
  } const cases[] = {{Picture({}, 1100, 500), rgb_, press_, kCMYK8},  // More than one band.
                     {Picture(kCMYK8), press_, rgb_, {}},
                     {Picture(cmyk16), press_, gray, gray16},
                     {Picture(rgb16), wide_, press_, cmyk16},
                     {Picture(rgba16), wide_, rgb_, rgba16},
                     {Picture(kRGBA8), rgb_, gray, grayAlpha8},
                     {Picture(gray8), gray, wide_, {}},
                     {Picture(gray16), gray, rgb_, rgb16}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.picture.kind.layout);
    Save(inPath_, each.picture);
    ASSERT_EQ(
        CMMatchImage(in_, out_, 1, kCMQualityNormal, each.source, kCMIntentRelative, each.target),
        kCMSuccess);
    ExpectSaved(outPath_, Matched(each.picture, each.result, each.source, each.target));
    EXPECT_EQ(Embedded(out_), FileForm(each.target));
  }
}

TEST_F(TiffPlugin, TheEmbeddedProfileIsTheSourceUnlessTheCallerNamesOne) {
  RUN_IN_A_FRESH_PROCESS();
  Save(inPath_, Picture());
  ASSERT_EQ(CMEmbedImage(in_, nullptr, 1, wide_), kCMSuccess);
  // The named source wins over the embedded wide_; with null, the embedded profile is used. Since
  // the two give different expectations, mixing them up would show.
  for (CMProfileRef source : {rgb_, CMProfileRef{}}) {
    ASSERT_EQ(CMMatchImage(in_, out_, 1, kCMKeepQuality, source, kCMKeepIntent, press_), 0);
    ExpectSaved(outPath_, Matched(Picture(), kCMYK8, source != nullptr ? source : wide_, press_));
  }
}

TEST_F(TiffPlugin, KeepsTheQualityThatTheBuiltInCMMReadsFromTheProfile) {
  RUN_IN_A_FRESH_PROCESS();
  constexpr Kind gray8 = {PHOTOMETRIC_MINISBLACK, 1, 8, kCMLayoutGray8};
  // The expected pixels come from the same source profile, so the image operation has to treat the
  // header's flags as CWMatchBitmap does, both when the header names the built-in CMM and when it
  // names another.
  for (const CMFourCC cmm : {CMFourCC{kCMBuiltInCMM}, FourCC("Else")}) {
    icc::ProfileBuilder gray = GrayProfile();
    gray.Header().cmmType = cmm;
    gray.Header().flags = kCMFlagLookupOnly;  // meant for whichever CMM the header names
    CMProfileRef source = Opened(gray);
    Save(inPath_, Picture(gray8));
    ASSERT_EQ(CMMatchImage(in_, out_, 1, kCMKeepQuality, source, kCMKeepIntent, rgb_), 0);
    ExpectSaved(outPath_, Matched(Picture(gray8), {}, source, rgb_));
  }
}

TEST_F(TiffPlugin, ALinkGivesItsOutputSpaceAndDropsTheOldProfile) {
  RUN_IN_A_FRESH_PROCESS();
  Picture picture({}, 2, 1);
  // One magenta and one green pixel. The link turns each sample into 255 minus itself and adds no
  // black, so 255, 0, 255 becomes 0, 255, 0, 0 below.
  picture.pixels = {255, 0, 255, 0, 255, 0};
  Save(inPath_, picture);
  ASSERT_EQ(CMEmbedImage(in_, nullptr, 1, rgb_), kCMSuccess);
  ASSERT_EQ(CMLinkImage(in_, nullptr, 1, kCMQualityBest, Opened(LinkProfile()), kCMKeepIntent), 0);
  Picture inks(kCMYK8, 2, 1);
  inks.pixels = {0, 255, 0, 0, 255, 0, 255, 0};
  ExpectSaved(inPath_, inks);
  // A link profile describes a conversion and not a device, so it cannot be embedded, and the old
  // RGB profile no longer fits the CMYK pixels.
  EXPECT_EQ(Embedded(in_), Bytes());
}

TEST_F(TiffPlugin, AProofShowsThePressesBlackOnTheProofingDevice) {
  RUN_IN_A_FRESH_PROCESS();
  Picture black({}, 1, 1);
  black.pixels = {0, 0, 0};
  Save(inPath_, black);
  ASSERT_EQ(CMProofImage(in_, out_, 0, kCMQualityBest, wide_, kCMIntentRelative, press_, rgb_), 0);
  EXPECT_EQ(Embedded(out_), FileForm(rgb_));
  uint8_t pixel[3] = {};
  // The temporary Tiff lives until the end of the statement, so the row is read before the file is
  // closed.
  TIFFReadScanline(Tiff(TIFFOpen(outPath_.c_str(), "r"), TIFFClose).get(), pixel, 0, 0);
  for (const uint8_t sample : pixel) EXPECT_NEAR(sample, 255 * kPressBlack, 6);
}

TEST_F(TiffPlugin, WhatWouldBeLostIsRefused) {
  RUN_IN_A_FRESH_PROCESS();
  Save(inPath_, Picture(kRGBA8));
  // The result would be CMYK with alpha, which is refused rather than written without the alpha.
  EXPECT_EQ(CMMatchImage(in_, nullptr, 1, 0, rgb_, 0, press_), kCMUnsuitableDestinationProfile);
  Save(inPath_, Picture(), "a");
  EXPECT_EQ(CMValidImage(in_), kCMUnsupportedLayout) << "two pages";
  // The layout keeps its 8-bit default, which does no harm because this picture is only saved and
  // never made into a bitmap.
  Save(inPath_, Picture({PHOTOMETRIC_RGB, 3, 32}));
  EXPECT_EQ(CMValidImage(in_), kCMUnsupportedLayout);
  // A bare profile is no TIFF file, so the plug-in disowns it instead of calling its layout
  // unsupported.
  WriteFile(inPath_, FileForm(rgb_));
  EXPECT_EQ(CMValidImage(in_), kCMNoImagePlugin);
}

TEST_F(TiffPlugin, EachStripIsDecodedFromBytesOfItsOwnThatCanHoldIt) {
  RUN_IN_A_FRESH_PROCESS();
  // About 1 KB that inflates to 1 MiB, near the most that deflate can make of it.
  constexpr uint32_t kSide = 1024;
  const Bytes block = ZerosDeflated(folder_ / "block.tif", kSide, kSide);
  // The first case is the control: four strips with a copy each, 4 MiB of pixels, are accepted.
  // Sharing is refused even between two strips, so the shared bytes matter and not the size alone.
  // The last case claims 5 MiB from a block of about 1 KB.
  const struct {
    Strips strips;
    CMStatus status;
  } cases[] = {{{kSide, kSide, 4, false}, kCMSuccess},
               // 1 GiB of pixels from 9 KB; without the check, nothing stops short of decoding it.
               {{kSide, kSide, 1000, true}, kCMIOFailure},
               {{kSide, kSide, 2, true}, kCMIOFailure},
               // Five times what the block makes: no such deflate block exists.
               {{kSide, 5 * kSide, 1, false}, kCMUnsupportedLayout}};
  for (const auto& [strips, status] : cases) {
    SCOPED_TRACE(strips.count);
    WriteFile(inPath_, StripedImage(block, strips));
    // Validation alone must already give the status, before any operation tries to write.
    ASSERT_EQ(CMValidImage(in_), status);
    EXPECT_EQ(CMUnembedImage(in_, out_, 1), status);
  }
}

TEST_F(TiffPlugin, ACutOrDamagedFileGivesAStatusAndStaysAsItIs) {
  RUN_IN_A_FRESH_PROCESS();
  Save(inPath_, Picture());
  ASSERT_EQ(CMEmbedImage(in_, nullptr, 1, rgb_), kCMSuccess);
  const Bytes whole = ReadFile(inPath_);
  std::vector<Bytes> files = {whole};
  std::fill_n(files[0].begin() + 600, 200, 0xFF);  // Amid the compressed pixels.
  // Cuts the file at 4, 101, 198 bytes and so on. The first 4 bytes mark a TIFF file, so even the
  // shortest piece is claimed by the plug-in and must end in an I/O failure, not in
  // kCMNoImagePlugin.
  for (size_t size = 4; size < whole.size(); size += 97) {
    files.emplace_back(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
  }
  for (const Bytes& file : files) {
    WriteFile(inPath_, file);
    EXPECT_EQ(CMEmbedImage(in_, nullptr, 1, wide_), kCMIOFailure) << file.size();
    EXPECT_EQ(CMUnembedImage(in_, out_, 0), kCMIOFailure) << file.size();
    EXPECT_TRUE(ReadFile(inPath_) == file);
  }
  // Neither an out.tif nor a temporary file may remain from the refused calls.
  EXPECT_THAT(Files(), ElementsAre("in.tif"));
}

// The regular files of `owner` below `folder`, hidden ones included.
std::vector<std::string> FilesBelow(const fs::path& folder, const Account& owner) {
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    // lstat does not follow links, so a link to a regular file is left out. The check of the owner
    // leaves out what other users have in the same folder.
    if (lstat(item.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == owner.user) {
      names.push_back(item.path().filename());
    }
  }
  std::ranges::sort(names);
  return names;
}

// As an attacker who may kill the writing process at any moment would: the destination must be
// missing, or either whole image once its owner has opened it again, and the next writer clears
// what the killed ones left among the temporary items or beside the image.
TEST_F(TiffPlugin, AKilledWriterLeavesTheOldOrTheNewImageAndNoDraft) {
  RUN_IN_A_FRESH_PROCESS();
  constexpr int kKills = 40;
  // Until a kill has come while the image was being written, or written over.
  constexpr int kMostKills = 600;
  constexpr int kLongestWait = 40'000;  // Microseconds.
  constexpr int kLongestWaitAfterChange = 1000;
  const std::optional<Account> owner = OrdinaryUser();
  if (!owner) GTEST_SKIP() << kNeedsAccounts;
  fs::permissions(Root(), fs::perms::all);
  // Written after the pixels: two images that differ in most of their bytes.
  const Ref<CMProfile> large[2] = {FromBytes(MatrixProfile().Build()),
                                   FromBytes(WideProfile().Build())};
  // The 4 MiB tag makes each write long enough for a kill to land inside it, and its pattern
  // depends on the version.
  for (int each : {0, 1}) PutTag(large[each], kFirst, Pattern(4 * kMiB, each));
  const CMProfileRef profiles[2] = {large[0].get(), large[1].get()};
  Save(inPath_, Picture({}, 256, 256));
  // The two contents that count as whole. The test compares bytes, so it relies on the same
  // profile giving the same file, whichever of the two was embedded before.
  Bytes versions[2];
  for (int each : {0, 1}) {
    ASSERT_EQ(CMEmbedImage(in_, nullptr, 1, profiles[each]), kCMSuccess);
    versions[each] = ReadFile(inPath_);
  }
  // When the owner may write the folder, a new image can be renamed over the old one. With 0555 it
  // cannot, so the image itself is written over and a kill can cut it short.
  const struct {
    std::string_view name;
    bool overTheImage;
    fs::perms folder;  // For its owner, who also owns the image.
  } cases[] = {{"new", false, fs::perms(0755)},
               {"over, beside", true, fs::perms(0755)},
               {"over, in place", true, fs::perms(0555)}};
  std::minstd_rand random(17);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path folder = NewFolder();
    const fs::path image = folder / "in.tif";
    const fs::path written = each.overTheImage ? image : folder / "out.tif";
    WriteFile(image, versions[1]);
    // The writer runs as this user, so it must own both: the owner's bits of the folder then
    // decide which way of writing it takes.
    ASSERT_EQ(chown(folder.c_str(), owner->user, owner->group), 0);
    ASSERT_EQ(chown(image.c_str(), owner->user, owner->group), 0);
    FSSpec imageSpec{};
    FSSpec writtenSpec{};
    ASSERT_EQ(PXFileSpecFromPath(image.c_str(), &imageSpec), kCMSuccess);
    PXFileSpecFromPath(written.c_str(), &writtenSpec);  // Of a file that may not be there yet.
    fs::permissions(folder, each.folder);
    const std::vector<std::string> expected = each.overTheImage
                                                  ? std::vector<std::string>{"in.tif"}
                                                  : std::vector<std::string>{"in.tif", "out.tif"};
    const auto write = [&](int version) {
      return CMEmbedImage(&imageSpec, each.overTheImage ? nullptr : &writtenSpec, each.overTheImage,
                          profiles[version]);
    };

    const bool inPlace = each.folder == fs::perms(0555);
    int interrupted = 0;
    for (int kill = 0; kill < kKills || (interrupted == 0 && kill < kMostKills); ++kill) {
      const pid_t writer = StartChildAs(*owner, [&] {
        // The versions alternate, so that successive writes change the contents. Replacement is
        // off when the destination is a new file, which is why the last one has to be removed
        // first.
        for (int version = 0;; version ^= 1) {
          if (!each.overTheImage) unlink(written.c_str());
          write(version);
        }
      });
      // Every other kill comes soon after the image begins to change, where a write over it is
      // most likely to be cut short; the wait is spent awake, since a sleep may last far longer.
      if (kill % 2 == 0) {
        WaitForChange(written);
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::microseconds(random() % kLongestWaitAfterChange);
        while (std::chrono::steady_clock::now() < end) {
        }
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % kLongestWait));
      }
      ::kill(writer, SIGKILL);
      // The writer must be gone before the files are looked at, or they could still change.
      waitpid(writer, nullptr, 0);
      // A missing file reads as empty here, which is allowed only for a destination that is new.
      const Bytes left = ReadFile(written);
      const bool whole = left == versions[0] || left == versions[1];
      if (!each.overTheImage) {
        ASSERT_TRUE(left.empty() || whole) << "after kill " << kill;
      }
      // Where the image is written in place, only a cut-short image shows that a kill came in the
      // middle; elsewhere, what the writer had begun.
      const auto begun = [&](const std::string& name) {
        // A name that is not among the expected ones belongs to a draft that the writer had not
        // finished with.
        return std::ranges::find(expected, name) == expected.end();
      };
      interrupted += inPlace ? !whole
                             : !FilesBelow(Root() / "tmp", *owner).empty() ||
                                   std::ranges::any_of(FilesBelow(folder, *owner), begun);

      // Opening the image as its owner is what restores one that was cut short, so the contents
      // are read again below and must be whole by then.
      InChildAs(*owner, [&] {
        uint32_t count = 0;
        EXPECT_EQ(CMCountImageProfiles(&imageSpec, &count), kCMSuccess);
      });
      const Bytes now = ReadFile(written);
      // An empty result passes only if the destination was already missing after the kill; opening
      // the image must not make an existing file vanish.
      ASSERT_TRUE(now == versions[0] || now == versions[1] || (now.empty() && left.empty()))
          << "after kill " << kill;
    }
    // One write that is left to finish must succeed in spite of all the kills before it, and must
    // clear away their drafts, as the lists of files below confirm.
    InChildAs(*owner, [&] {
      if (!each.overTheImage) unlink(written.c_str());
      EXPECT_EQ(write(0), kCMSuccess);
    });
    EXPECT_EQ(ReadFile(written), versions[0]);
    EXPECT_EQ(FilesBelow(folder, *owner), expected);
    EXPECT_THAT(FilesBelow(Root() / "tmp", *owner), testing::IsEmpty());
    // Otherwise no kill came in the middle of a write, and nothing was tested.
    EXPECT_GT(interrupted, 0);
  }
}

}  // namespace
}  // namespace lumivane::test
