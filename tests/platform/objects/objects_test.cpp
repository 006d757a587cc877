/*
 * Checks reference counting and type checks on the object layer through three kinds of object: a
 * dictionary, a file URL and a function. Each test makes an object, uses it through the PX calls
 * or its class, and watches what is kept or let go.
 */
#include <gtest/gtest.h>

#include "platform/objects/containers.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

TEST(Objects, ADictionaryHoldsItsValuesUntilTheyAreRemoved) {
  const auto dictionary = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  const auto value = MakeInteger(INT64_MAX);
  ASSERT_EQ(PXDictionaryPut(dictionary.get(), "key", value.get()), kCMSuccess);
  // One reference is held by the local and one by the dictionary.
  EXPECT_EQ(PXReferenceCount(value.get()), 2);
  EXPECT_TRUE(PXSameValue(PXDictionaryFind(dictionary.get(), "key"), MakeInteger(INT64_MAX).get()));
  EXPECT_EQ(dictionary->FindAs<PXString>("key"), nullptr);

  // Putting null takes the key out and gives back the dictionary's reference.
  ASSERT_EQ(PXDictionaryPut(dictionary.get(), "key", nullptr), kCMSuccess);
  EXPECT_EQ(PXReferenceCount(value.get()), 1);
  EXPECT_EQ(PXDictionaryCount(dictionary.get()), 0);
}

TEST(Objects, AFileURLCarriesAnyPath) {
  const auto url = MakeObject<PXURL>("/a b/100%/\xFF.icc");
  EXPECT_EQ(url->Text(), "file:///a%20b/100%25/%FF.icc");
  EXPECT_EQ(PXURL::Parse(url->Text())->Path(), url->Path());
  // In turn: no scheme, a host, an escape cut short, an escaped NUL, and digits that are not
  // hexadecimal.
  for (const char* bad :
       {"/plain", "file://host/a", "file:///a%2", "file:///a%00", "file:///%zz"}) {
    EXPECT_FALSE(PXURL::Parse(bad)) << bad;
  }
}

TEST(Objects, AFunctionEvaluatesUntilItsLastHolderLetsGo) {
  struct Context {
    float scale;
    int disposed;
  } context = {3, 0};
  const auto evaluate = [](float x, void* c) { return x * static_cast<Context*>(c)->scale; };
  const auto dispose = [](void* c) { ++static_cast<Context*>(c)->disposed; };
  auto function = Ref<PXFunction>::Adopt(PXFunctionNew(evaluate, &context, dispose));
  EXPECT_EQ(PXFunctionValueAt(function.get(), 0.5F), 1.5F);

  auto holder = function;
  function = nullptr;
  EXPECT_EQ(PXFunctionValueAt(holder.get(), 1), 3);
  EXPECT_EQ(context.disposed, 0);
  holder = nullptr;
  EXPECT_EQ(context.disposed, 1);

  EXPECT_EQ(PXFunctionNew(nullptr, &context, dispose), nullptr);
  EXPECT_EQ(PXFunctionValueAt(nullptr, 1), 0);
  // An object of another type answers 0, as null does. The temporary integer lives until the whole
  // expression ends.
  EXPECT_EQ(PXFunctionValueAt(reinterpret_cast<PXFunction*>(MakeInteger(1).get()), 1), 0);
}

}  // namespace
}  // namespace lumivane
