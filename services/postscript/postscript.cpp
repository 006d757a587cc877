// The exported calls: the source profile's CMM first, and then the library's own generators.
#include "lumivane/postscript.h"

#include "manager/worlds/cmm_candidates.h"
#include "platform/base/status.h"
#include "services/postscript/resources/generators.h"
#include "services/postscript/version4.h"

namespace lumivane::postscript {
namespace {

// `generate` runs unless a CMM has the entry and succeeds with `source` and `arguments`.
template <CMMSelector kSelector, class Entry, class Generate, class... Arguments>
CMStatus Serve(bool hasArguments, CMBoolean* passedOver, Generate generate,
               CMMCall<kSelector, Entry> callCMM, CMProfileRef source, Arguments... arguments) {
  // Lives outside the guarded block, so that it still has a value when something in there throws.
  // It stays false on a failure and when `generate` gives the answer.
  bool answeredByLaterCMM = false;
  const CMStatus status = Guarded([&] {
    // The entry points pass their own null checks as `hasArguments`, so that a missing argument
    // becomes a returned status like every other failure. Only `source` is tested here, because
    // all the calls share it.
    Require(hasArguments && source != nullptr, kCMBadParameter);
    // The CMM is looked up by the source, even for requests that are mostly about a destination.
    // `chosen` holds the instance until the block ends, which keeps it in place during the call.
    const ChosenCMM chosen = OpenProfileCMMFunction(source, kSelector);
    if (chosen.instance && callCMM(chosen.instance.get(), source, arguments...) == kCMSuccess) {
      answeredByLaterCMM = chosen.passedOver;
    } else {
      generate();
    }
  });
  // Reached after a failure too, so the caller's flag is set whatever the status.
  SetIfWanted(passedOver, answeredByLaterCMM);
  return status;
}

}  // namespace
}  // namespace lumivane::postscript

using namespace lumivane;
using namespace lumivane::postscript;

CMStatus CMGetPS2ColorSpace(CMProfileRef source, uint32_t flags, CMFlattenUPP procedure,
                            void* refCon, CMBoolean* preferredCMMNotFound) {
  // Built before `procedure` is checked, which does no harm: the constructor only stores the two
  // pointers, and Serve refuses a null one before anything is sent.
  Writer out(procedure, refCon);
  const auto generate = [&] { _nCMMGetPS2ColorSpace(source, flags, out); };
  return Serve(procedure != nullptr, preferredCMMNotFound, generate, CallCMMGetPS2ColorSpace,
               source, flags, procedure, refCon);
}

CMStatus CMGetPS2ColorRenderingIntent(CMProfileRef source, uint32_t flags, CMFlattenUPP procedure,
                                      void* refCon, CMBoolean* preferredCMMNotFound) {
  Writer out(procedure, refCon);
  // The name of an intent is the same plain text in either encoding, so `flags` goes to the CMM
  // alone.
  const auto generate = [&] { _eCMMGetPS2ColorRenderingIntent(source, out); };
  return Serve(procedure != nullptr, preferredCMMNotFound, generate,
               CallCMMGetPS2ColorRenderingIntent, source, flags, procedure, refCon);
}

CMStatus CMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination, uint32_t flags,
                                CMFlattenUPP procedure, void* refCon,
                                CMBoolean* preferredCMMNotFound) {
  Writer out(procedure, refCon);
  const auto generate = [&] { _nCMMGetPS2ColorRendering(source, destination, flags, out); };
  return Serve(destination != nullptr && procedure != nullptr, preferredCMMNotFound, generate,
               CallCMMGetPS2ColorRendering, source, destination, flags, procedure, refCon);
}

CMStatus CMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination, uint32_t* size,
                                      CMBoolean* preferredCMMNotFound) {
  // Both the CMM, through the pointer, and the library's own answer, through the capture, put the
  // size here. The caller's `size` is touched only once Serve is done.
  uint32_t bytes = 0;
  const auto generate = [&] { bytes = _nCMMGetPS2ColorRenderingVMSize(source, destination); };
  const CMStatus status = Serve(destination != nullptr, preferredCMMNotFound, generate,
                                CallCMMGetPS2ColorRenderingVMSize, source, destination, &bytes);
  SetIfWanted(size, bytes);
  return status;
}
