// The exported image operations.
#include "lumivane/images.h"

#include "platform/base/status.h"
#include "services/images/image_output.h"
#include "services/images/image_plugins.h"
#include "services/images/image_profiles.h"

namespace lumivane {
namespace {

// One image on its way through its plug-in to an output file.
class ImageJob {
 public:
  ImageJob(const FSSpec& image, const FSSpec& output)
      : image_(image), output_(output), plugin_(FindValidPlugin(image)) {}

  CMFourCC CallGetImageSpace() const {
    CMFourCC space = 0;
    Check(CallImageEntry<CMGetImageSpaceEntry>(plugin_, "GetImageSpace", image_, &space));
    return space;
  }

  CMStatus CallValidateSpace(CMFourCC space) const {
    return CallImageEntry<CMValidateSpaceEntry>(plugin_, "ValidateSpace", image_, &space);
  }

  void CallMatchImage(uint32_t quality, icRenderingIntent intent, CMProfileRef first,
                      CMProfileRef second, CMProfileRef third, bool defaultSource) const {
    Write<CMMatchImageEntry>("MatchImage", quality, intent, first, second, third, defaultSource);
  }

  template <class Entry, class... Arguments>
  void Write(const char* name, Arguments... arguments) const {
    FSSpec output = output_;
    Check(CallImageEntry<Entry>(plugin_, name, image_, &output, arguments...));
  }

 private:
  FSSpec image_;
  FSSpec output_;
  const ImagePlugin& plugin_;
};

// The frame of every operation that writes.
template <class Operation>
CMStatus WriteImage(const FSSpec* image, const FSSpec* destination, bool replace,
                    Operation operation) {
  if (image == nullptr) return kCMBadParameter;
  RestoreInterruptedImage(*image);
  return Guarded([&] {
    ImageOutput output(*image, destination, replace);
    operation(ImageJob(*image, output.Spec()));
    output.Commit();
  });
}

template <class Entry, class... Arguments>
CMStatus ReadImage(const FSSpec* image, const char* name, Arguments... arguments) {
  if (image == nullptr) return kCMBadParameter;
  RestoreInterruptedImage(*image);
  return Guarded(
      [&] { return CallImageEntry<Entry>(FindValidPlugin(*image), name, *image, arguments...); });
}

void MarkEmbedded(CMProfileRef profile) {
  Check(SetProfileQualAndIntent(profile, kCMKeepQuality, kCMKeepIntent, true));
}

// Matches when `proof` is null.
void MatchOrProof(const ImageJob& job, uint32_t quality, CMProfileRef source,
                  icRenderingIntent intent, CMProfileRef target, CMProfileRef proof) {
  const CMFourCC space = job.CallGetImageSpace();
  const bool defaultSource = source == nullptr;
  Ref<CMProfile> opened;
  if (defaultSource) {
    opened = OpenDefaultProfileQualAndIntent(space, quality, intent);
    source = opened.get();
    Require(source != nullptr, kCMUnsuitableSourceProfile);
  } else {
    RequireSuitable(SetProfileQualAndIntent(source, quality, intent, false),
                    kCMUnsuitableSourceProfile);
  }
  Require(ValidFirstProf(HeaderOrFail(source, kCMUnsuitableSourceProfile), space),
          kCMUnsuitableSourceProfile);

  CMProfileRef last = proof != nullptr ? proof : target;
  const CMStatus unsuitable =
      proof != nullptr ? kCMUnsuitableProofProfile : kCMUnsuitableDestinationProfile;
  const icHeader header = HeaderOrFail(last, unsuitable);
  Require(ValidOtherProf(header), unsuitable);
  RequireSuitable(job.CallValidateSpace(header.dataSpace), unsuitable);
  MarkEmbedded(last);
  job.CallMatchImage(quality, intent, source, target, proof, defaultSource);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMValidImage(const FSSpec* image) {
  if (image == nullptr) return kCMBadParameter;
  RestoreInterruptedImage(*image);
  return Guarded([&] { FindValidPlugin(*image); });
}

CMStatus CMGetImageSpace(const FSSpec* image, CMFourCC* space) {
  if (space == nullptr) return kCMBadParameter;
  return ReadImage<CMGetImageSpaceEntry>(image, "GetImageSpace", space);
}

CMStatus CMCountImageProfiles(const FSSpec* image, uint32_t* count) {
  if (count == nullptr) return kCMBadParameter;
  return ReadImage<CMCountImageProfilesEntry>(image, "CountImageProfiles", count);
}

CMStatus CMGetIndImageProfile(const FSSpec* image, uint32_t index, CMProfileRef* profile) {
  SetIfWanted(profile, nullptr);
  if (index == 0 || profile == nullptr) return kCMBadParameter;
  return ReadImage<CMGetIndImageProfileEntry>(image, "GetIndImageProfile", index, profile);
}

CMStatus CMSetIndImageProfile(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                              uint32_t index, CMProfileRef profile) {
  if (index == 0 || profile == nullptr) return kCMBadParameter;
  return WriteImage(image, destination, replace, [&](const ImageJob& job) {
    job.Write<CMSetIndImageProfileEntry>("SetIndImageProfile", index, profile, nullptr);
  });
}

CMStatus CMEmbedImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                      CMProfileRef profile) {
  if (profile == nullptr) return kCMBadParameter;
  return WriteImage(image, destination, replace, [&](const ImageJob& job) {
    const CMFourCC space = job.CallGetImageSpace();
    Require(ValidFirstProf(HeaderOrFail(profile, kCMUnsuitableEmbedProfile), space),
            kCMUnsuitableEmbedProfile);
    MarkEmbedded(profile);
    job.Write<CMEmbedImageEntry>("EmbedImage", profile, nullptr);
  });
}

CMStatus CMUnembedImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace) {
  return WriteImage(image, destination, replace,
                    [](const ImageJob& job) { job.Write<CMUnembedImageEntry>("UnembedImage"); });
}

CMStatus CMMatchImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                      uint32_t quality, CMProfileRef source, icRenderingIntent intent,
                      CMProfileRef target) {
  if (target == nullptr) return kCMBadParameter;
  return WriteImage(image, destination, replace, [&](const ImageJob& job) {
    MatchOrProof(job, quality, source, intent, target, nullptr);
  });
}

CMStatus CMProofImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                      uint32_t quality, CMProfileRef source, icRenderingIntent intent,
                      CMProfileRef target, CMProfileRef proof) {
  if (target == nullptr || proof == nullptr) return kCMBadParameter;
  return WriteImage(image, destination, replace, [&](const ImageJob& job) {
    MatchOrProof(job, quality, source, intent, target, proof);
  });
}

CMStatus CMLinkImage(const FSSpec* image, const FSSpec* destination, CMBoolean replace,
                     uint32_t quality, CMProfileRef link, icRenderingIntent intent) {
  if (link == nullptr) return kCMBadParameter;
  return WriteImage(image, destination, replace, [&](const ImageJob& job) {
    const CMFourCC space = job.CallGetImageSpace();
    RequireSuitable(SetProfileQualAndIntent(link, quality, intent, true), kCMUnsuitableLinkProfile);
    const icHeader header = HeaderOrFail(link, kCMUnsuitableLinkProfile);
    Require(header.deviceClass == kCMClassLink && header.dataSpace == space,
            kCMUnsuitableLinkProfile);
    RequireSuitable(job.CallValidateSpace(header.connectionSpace), kCMUnsuitableLinkProfile);
    job.CallMatchImage(quality, intent, link, nullptr, nullptr, false);
  });
}
