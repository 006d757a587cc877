// Stores that a caller's procedure keeps.
#include "manager/storage/location.h"
#include "manager/storage/stores/stores.h"

namespace lumivane {
namespace {

// Turns each accessor operation into a command to the caller's access procedure. Reads and writes
// carry their own offset, so no position is kept here.
class ProcedureAccessor final : public ProfileAccessor {
 public:
  explicit ProcedureAccessor(const CMProfileLocation& location) : ProfileAccessor(location) {
    // The null test comes first because Send calls through this pointer at once.
    Require(location.body.access.procedure != nullptr, kCMBadLocation);
    Check(Send(kAccessBegin));
  }

  bool IOExists() const override { return true; }

 private:
  // Hands back the status instead of throwing, so that the noexcept Abort and End can drop it
  // while the other callers have it checked.
  CMStatus Send(ProfileAccessCommand command, uint32_t offset = 0, int32_t* size = nullptr,
                void* data = nullptr) const {
    const CMProcedureLocation& access = location_.body.access;
    return InvokeCMProfileAccessUPP(command, static_cast<int32_t>(offset), size, data,
                                    access.refCon, access.procedure);
  }

  // Serves reads as well: `bytes` is then the caller's buffer seen as const, and OfferToProcedure
  // casts that away so that the procedure can fill it. If 4096 bytes are offered, a report of 1000
  // gives 1000, 5000 gives 4096 and -1 gives 0.
  size_t Transfer(ProfileAccessCommand command, ByteView bytes, uint32_t offset) const {
    return OfferToProcedure(
        bytes, [&](int32_t* size, void* data) { return Send(command, offset, size, data); });
  }

  void Open(OpenMode mode, uint32_t size) override {
    if (mode == OpenMode::kRead) return Check(Send(kAccessOpenRead));
    // A write of no bytes is refused before the procedure hears of it.
    Require(size != 0, kCMMalformedProfile);
    auto total = static_cast<int32_t>(size);
    // The procedure gets a pointer to a copy, so whatever it writes there does not change the size
    // recorded below.
    Check(Send(kAccessOpenWrite, 0, &total));
    knownSize_ = size;
  }

  void Create(uint32_t, CMFourCC, CMFourCC) override { Check(Send(kAccessCreateNew)); }
  void Abort() noexcept override { Send(kAccessAbortWrite); }
  void Close() override { Check(Send(kAccessClose)); }
  void End() noexcept override { Send(kAccessEnd); }
  uint32_t Size() const override { Fail(kCMMalformedProfile); }

  size_t ReadSome(std::span<uint8_t> bytes, uint32_t offset) override {
    return Transfer(kAccessRead, bytes, offset);
  }
  size_t WriteSome(ByteView bytes, uint32_t offset) override {
    return Transfer(kAccessWrite, bytes, offset);
  }
};

// A flatten procedure takes no offset. Those given to ReadSome and WriteSome are dropped, so
// callers must move the bytes in order from the front.
class FlattenAccessor final : public ProfileAccessor {
 public:
  FlattenAccessor(CMFlattenUPP procedure, void* refCon)
      : ProfileAccessor(LocationOfKind(kLocationFlattenSource)),
        procedure_(procedure),
        refCon_(refCon) {}

  bool IOExists() const override { return true; }

 private:
  void Send(FlattenCommand command) const {
    // Opening and closing move no data, but the procedure still gets a valid pointer, to a size of
    // 0.
    int32_t size = 0;
    Check(InvokeCMFlattenUPP(command, &size, nullptr, refCon_, procedure_));
  }

  size_t Transfer(FlattenCommand command, ByteView bytes) const {
    return OfferToProcedure(bytes, [&](int32_t* size, void* data) {
      return InvokeCMFlattenUPP(command, size, data, refCon_, procedure_);
    });
  }

  void Open(OpenMode mode, uint32_t) override {
    Send(mode == OpenMode::kRead ? kFlattenOpenRead : kFlattenOpenWrite);
  }
  void Close() override { Send(kFlattenClose); }
  uint32_t Size() const override { Fail(kCMBadLocation); }

  size_t ReadSome(std::span<uint8_t> bytes, uint32_t) override {
    return Transfer(kFlattenRead, bytes);
  }
  size_t WriteSome(ByteView bytes, uint32_t) override { return Transfer(kFlattenWrite, bytes); }

  // Held here because the location made by LocationOfKind carries a kind and nothing else.
  CMFlattenUPP procedure_;
  void* refCon_;
};

}  // namespace

AccessorPtr NewProcedureAccessor(const CMProfileLocation& location) {
  return AccessorPtr(new ProcedureAccessor(location));
}

AccessorPtr IOAllocFlattenSource(CMFlattenUPP procedure, void* refCon) {
  // Refused here because the accessor calls the pointer without testing it.
  Require(procedure != nullptr, kCMBadLocation);
  return AccessorPtr(new FlattenAccessor(procedure, refCon));
}

}  // namespace lumivane
