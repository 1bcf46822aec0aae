#pragma once
// How the C heap gives memory back, set once at the start of a program.

namespace engine {

// At most two heap arenas, and blocks of 256 KiB or more mapped on their own, so that
// they go back to the system when freed. Without it every loader and rasterizer thread
// gets an arena of its own, and after the first large free the allocator raises its
// mapping threshold, so that the next image buffers of several MiB come from an arena
// and stay resident after they are freed. A MALLOC_ARENA_MAX or MALLOC_MMAP_THRESHOLD_
// in the environment wins.
void ConfigureHeap();

}  // namespace engine
