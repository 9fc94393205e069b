// A stand-in external module: allocates, creates an image and reports a message through
// the callbacks it is handed, exactly as a format module does.
#include <cstdint>
#include <cstring>

#include "core/callconv.h"
#include "core/image.h"

typedef void*(QVAPI* AllocFn)(uint32_t size, const char* name);
typedef int(QVAPI* FreeFn)(void* block);
typedef ImageRecord*(QVAPI* CreateFn)(int32_t width, int32_t height, const char* label);
typedef int(QVAPI* MessageFn)(int32_t n, int32_t unused, const char* detail);

// Returns 0 when every callback behaved; the image it made is handed back locked.
QVEXPORT int QVAPI ModuleExercise(AllocFn alloc, FreeFn release, CreateFn create, MessageFn message,
                                  ImageRecord** made)
{
    uint8_t* block = (uint8_t*)alloc(100, "modb");
    if (!block) return 1;
    for (int i = 0; i < 100; i++)
        if (block[i] != 0) return 2;
    memset(block, 0xAB, 100);
    void* keep = alloc(50, "modk");  // left allocated on purpose
    if (!keep) return 3;
    if (release(block) != 0) return 4;
    if (release(block) == 0) return 5;  // a second free is refused
    ImageRecord* image = create(7, 5, "modi");
    if (!image || !image->Pixels || image->LockCount != 1) return 6;
    image->Pixels[0] = 200;
    *made = image;
    message(6, 0, "from the module");
    return 0;
}
