#pragma once

namespace velk::memory {

// Hands the pages of memory already freed back to the system, in every
// arena of the allocator, where the allocator keeps them otherwise: after a
// stage that released much of what it held, the next one then starts from
// what is live rather than from the last stage's high water. Walks all the
// free memory of the process, so its cost grows with the process's heap, not
// with what the stage freed. Does nothing where the allocator gives no way to
// ask.
void release_freed_memory();

}  // namespace velk::memory
