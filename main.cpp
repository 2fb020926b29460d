// The program's entry point: the start-up sequence lives in the engine.
#include <malloc.h>

#include "engine/Startup.h"
#include "platform/SanitizerDefaults.h"

int main(int argc, char** argv)
{
    // Pictures, textures and levels come and go in blocks of up to megabytes
    // with every screen. Each such block is mapped on its own and goes back
    // to the system when freed: left to its own rule, the allocator raises
    // this bound to the largest block freed so far, and the heap, whose top
    // smaller blocks keep in place, then grows by a few megabytes with every
    // round from the shelf to a level and back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return RunGame(argc, argv);
}
