// Bitmap descriptors over buffers of exactly the size that they describe.
#include <algorithm>

#include "fuzz/harness.h"
#include "manager/bitmaps/layouts.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::fuzz {
namespace {

// Every pair of a few spaces, so that any layout finds a world, with and without a conversion.
const std::vector<Ref<CMColorWorldObject>>& Worlds() {
  static const auto worlds = [] {
    std::vector<Ref<CMProfile>> profiles;
    for (const auto& profile : {test::MatrixProfile(), test::WideProfile(), test::GrayProfile(),
                                test::PressProfile(), test::NamedColorProfile()}) {
      profiles.push_back(Open(profile.Build()));
    }
    for (const auto& [space, channels] :
         std::initializer_list<std::pair<CMFourCC, uint8_t>>{{kCMSpaceLab, 3},
                                                             {kCMSpaceXYZ, 3},
                                                             {kCMSpaceHSV, 3},
                                                             {kCMSpaceCMY, 3},
                                                             {kCMSpace5Color, 5},
                                                             {kCMSpace8Color, 8}}) {
      profiles.push_back(Open(test::ChannelsProfile(space, channels).Build()));
    }
    std::vector<Ref<CMColorWorldObject>> all;
    for (const Ref<CMProfile>& from : profiles) {
      for (const Ref<CMProfile>& to : profiles) {
        all.push_back(MakeWorld(test::StepsThrough({from.get(), to.get()}),
                                kCMQualityBest << kCMFlagQualityShift));
      }
    }
    return all;
  }();
  return worlds;
}

CMPixelLayout ChooseLayout(Choices& choices) {
  static const auto accepted = [] {
    std::vector<CMPixelLayout> layouts;
    for (CMPixelLayout layout = 0; layout < 2 * kCMPixelHalfRange; ++layout) {
      if (layout == WithoutModifiers(layout) && AcceptedPixelSize(layout))
        layouts.push_back(layout);
    }
    return layouts;
  }();
  return choices.OneOf(accepted) | choices.Below(8) * kCMPixelReversed;
}

// Rows from the first byte of a buffer to its last, upwards or downwards.
class Picture {
 public:
  Picture(CMPixelLayout layout, int32_t width, int32_t height, Choices& choices) {
    const int32_t needed = AcceptedPixelSize(layout).value_or(1);
    const int32_t pixelSize =
        choices.Below(4) == 1 ? static_cast<int32_t>(choices.Below(130)) : needed;
    rowSize_ = std::max((width * pixelSize + 7) / 8, 1);
    const int32_t rowBytes =
        std::max<int32_t>(rowSize_ + static_cast<int8_t>(choices.Byte()) / 8, 0);
    bytes_.resize(rowBytes * (height - 1) + rowSize_);
    bitmap_ = {bytes_.data(), width, height, rowBytes, pixelSize, layout, 0, 0};
    if (choices.Flag()) bitmap_.rowBytes = -rowBytes;
    PlaceIn(bytes_, 0);
  }

  size_t Size() const { return bytes_.size(); }
  CMBitmap* Descriptor() { return &bitmap_; }

  void PlaceIn(Bytes& buffer, size_t offset) {
    bitmap_.image = &buffer[offset + (bitmap_.rowBytes < 0 ? Size() - rowSize_ : 0)];
  }

  void Paint(Choices& choices) {
    const uint32_t step = choices.Byte();
    const uint32_t run = choices.Byte() + 1;
    for (size_t i = 0; i < Size(); ++i) bytes_[i] = i / run * step;
  }

 private:
  Bytes bytes_;
  int32_t rowSize_;
  CMBitmap bitmap_;
};

CMBoolean CancelAtZero(int32_t, void* callsLeft) { return --*static_cast<int*>(callsLeft) == 0; }

}  // namespace

void Fuzz(ByteView input) {
  Choices choices(input);
  CMColorWorld world = choices.OneOf(Worlds()).get();
  const auto width = static_cast<int32_t>(1 + choices.Below(choices.Below(16) == 1 ? 1500 : 20));
  const auto height = static_cast<int32_t>(1 + choices.Below(9));
  Picture source(ChooseLayout(choices), width, height, choices);
  source.Paint(choices);

  const uint32_t job = choices.Below(4);
  const CMPixelLayout layout = job == 3 ? CMPixelLayout{kCMLayoutGamut} : ChooseLayout(choices);
  Picture destination(layout, choices.Below(16) == 1 ? 1 : width,
                      choices.Below(16) == 1 ? 1 : height, choices);
  int callsLeft = choices.Byte();
  const CMBitmapCallBackUPP progress = callsLeft != 0 ? CancelAtZero : nullptr;

  Bytes shared;
  if (job == 2) {
    const size_t offsets[] = {choices.Below(8), choices.Below(8)};
    shared.resize(std::max(offsets[0] + source.Size(), offsets[1] + destination.Size()), 0x5A);
    source.PlaceIn(shared, offsets[0]);
    destination.PlaceIn(shared, offsets[1]);
  }
  if (job == 3) {
    CWCheckBitmap(world, source.Descriptor(), progress, &callsLeft, destination.Descriptor());
  } else {
    CWMatchBitmap(world, source.Descriptor(), progress, &callsLeft,
                  job == 1 ? nullptr : destination.Descriptor());
  }
}

}  // namespace lumivane::fuzz
