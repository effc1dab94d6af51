#include "base/memory/freed_memory.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velk::memory {

void release_freed_memory() {
#if defined(__GLIBC__)
  // glibc returns the free top of the main heap on its own, never the free
  // pages inside a heap, nor most of a thread's arena.
  ::malloc_trim(0);
#endif
}

}  // namespace velk::memory
