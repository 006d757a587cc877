// The accessors that IOAlloc chooses from.
#pragma once

#include <algorithm>

#include "manager/storage/accessor.h"

namespace lumivane {

AccessorPtr NewFileAccessor(const CMProfileLocation& location);
AccessorPtr NewHandleAccessor(const CMProfileLocation& location);
AccessorPtr NewPointerAccessor(const CMProfileLocation& location);
AccessorPtr NewBufferAccessor(const CMProfileLocation& location);
AccessorPtr NewProcedureAccessor(const CMProfileLocation& location);

// A location with an empty body.
inline CMProfileLocation LocationOfKind(ProfileLocationKind kind) {
  CMProfileLocation location{};
  location.kind = kind;
  return location;
}

// Offers `bytes` to a caller's procedure, through `call(size, data)`, and answers how many it has
// moved. What it reports is not believed beyond what it was offered.
template <class Call>
size_t OfferToProcedure(ByteView bytes, Call call) {
  const auto offered = static_cast<int32_t>(bytes.size());
  int32_t size = offered;
  Check(call(&size, const_cast<uint8_t*>(bytes.data())));
  return std::clamp(size, 0, offered);
}

}  // namespace lumivane
