/* Loads the library, has it start its workers, and unloads it; several times over. */
#include <dlfcn.h>
#include <lumivane/lumivane.h>

/* __typeof__ does not evaluate its operand, so the header lends the type while the address comes
   from the handle called library in the calling scope. */
#define CALL(name) ((__typeof__(&name))dlsym(library, #name))

enum { kColors = 200000 };

static CMStatus MatchManyColors(void* library) {
  /* Static, since 200000 colours of 8 bytes are 1.6 MB, much for a stack. */
  static CMColor colors[kColors];
  CMProfileRef source = NULL;
  CMProfileRef destination = NULL;
  CMColorWorld world = NULL;
  CALL(CMGetDefaultProfileBySpace)(kCMSpaceRGB, &source);
  CALL(CMGetDefaultProfileBySpace)(kCMSpaceGray, &destination);
  CALL(NCWNewColorWorld)(&world, source, destination);
  const CMStatus status = CALL(CWMatchColors)(world, colors, kColors);
  /* The world and both profiles go before main calls dlclose, while their code is still loaded. */
  CALL(CWDisposeColorWorld)(world);
  CALL(CMCloseProfile)(destination);
  CALL(CMCloseProfile)(source);
  return status;
}

int main(int argc, char** argv) {
  for (int round = 0; round < 3; ++round) {
    void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW) : NULL;
    if (library == NULL || MatchManyColors(library) != kCMSuccess || dlclose(library) != 0)
      return 1;
  }
  return 0;
}
