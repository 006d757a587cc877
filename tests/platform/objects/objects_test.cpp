#include <gtest/gtest.h>

#include "platform/objects/containers.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

TEST(Objects, ADictionaryHoldsItsValuesUntilTheyAreRemoved) {
  const auto dictionary = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  const auto value = MakeInteger(INT64_MAX);
  ASSERT_EQ(PXDictionaryPut(dictionary.get(), "key", value.get()), kCMSuccess);
  EXPECT_EQ(PXReferenceCount(value.get()), 2);
  EXPECT_TRUE(PXSameValue(PXDictionaryFind(dictionary.get(), "key"), MakeInteger(INT64_MAX).get()));
  EXPECT_EQ(dictionary->FindAs<PXString>("key"), nullptr);

  ASSERT_EQ(PXDictionaryPut(dictionary.get(), "key", nullptr), kCMSuccess);
  EXPECT_EQ(PXReferenceCount(value.get()), 1);
  EXPECT_EQ(PXDictionaryCount(dictionary.get()), 0);
}

TEST(Objects, AFileURLCarriesAnyPath) {
  const auto url = MakeObject<PXURL>("/a b/100%/\xFF.icc");
  EXPECT_EQ(url->Text(), "file:///a%20b/100%25/%FF.icc");
  EXPECT_EQ(PXURL::Parse(url->Text())->Path(), url->Path());
  for (const char* bad :
       {"/plain", "file://host/a", "file:///a%2", "file:///a%00", "file:///%zz"}) {
    EXPECT_FALSE(PXURL::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace lumivane
