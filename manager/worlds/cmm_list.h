// The CMMs that the process knows: the built-in one, then the plug-ins. Records never end.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "manager/worlds/cmm_dispatch.h"
#include "platform/bundles/bundle.h"

struct CMMRefRec {
  std::shared_ptr<lumivane::Bundle> bundle;  // null for the built-in CMM
  bool namesFilled = false;
  CMMInfo info{};  // type and version never change; the rest is read through DescribeCMM
  // By selector; null until found. Threads that find an entry at once store the same address.
  std::array<std::atomic<void*>, lumivane::kCMMSelectorCount> entries{};
  std::unique_ptr<CMMRefRec> next;  // for use only on the answer of CMMList
};

namespace lumivane {

// The head of the list. The first call reads the CMM folders.
CMMRefRec& CMMList();

// Null when there is none. Type 0 is the built-in CMM, for which no folder is read.
CMMRefRec* FindCMM(CMFourCC type);

// The record's info, with the names from its bundle.
CMMInfo DescribeCMM(CMMRefRec& record);

}  // namespace lumivane
