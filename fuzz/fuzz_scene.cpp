// Fuzz target of the scene reader (parse only): the input is a scene text. Libraries come from
// memory: "lib.l3d" and "two.l3d" name small texts that include each other and themselves, so
// nesting and self-inclusion are exercised without touching the disk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenestore.h"
#include "services/progress.h"

static char* MemoryLibrary(const char* path, int32_t* length)
{
    size_t n = strlen(path);
    const char* text = nullptr;
    if (n >= 7 && strcmp(path + n - 7, "lib.l3d") == 0)
        text = "<radius 1><object sphere \"l\"><lib \"lib.l3d\"><lib \"two.l3d\"><keys \"k\" 1 2 3 4>";
    else if (n >= 7 && strcmp(path + n - 7, "two.l3d") == 0)
        text = "<color 1 0 0><lib \"lib.l3d\"><vtx1 1 1 k><object tri \"t\"><smooth>";
    if (!text) return nullptr;
    *length = (int32_t)strlen(text);
    char* buffer = (char*)LabelAlloc(1, *length + 10, "3-d scene file buffer");
    if (buffer) memcpy(buffer, text, (size_t)*length);
    return buffer;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    SceneLibraryReader = MemoryLibrary;
    ScenePoolRecords = 16;   // large zero-filled pools would dominate the run
    std::vector<char> text(data, data + size);
    text.resize(size + 10, 0);
    ParseSceneText(text.data(), (int32_t)size);
    Scene3dReset();
    ProgressReset();
    LabelResetForTests();
    ListResetForTests();
    return 0;
}
