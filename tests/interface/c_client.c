/* A C program that uses the shared library. */
#include <lumivane/lumivane.h>

int main(void) {
  PXStringRef text = PXStringFromUTF8("Lumivane");
  const int works = PXTypeOf(text) == kPXTypeString;
  PXRelease(text);
  return works ? 0 : 1;
}
