// Fuzz target of the op-settings and project reader: the input is a ".QVS" or ".QVP" file
// read into the whole registry (values, colour tables, texts, profiles, trends; images and a
// time line it names are looked for too), then the current operation is written back out.
#include <cstddef>
#include <cstdint>

#include "core/image.h"
#include "display/imagelist.h"
#include "execution/settingsfile.h"
#include "fuzz/animfuzz.h"
#include "fuzz/fuzzutil.h"
#include "opframework/opstate.h"
#include "shell/programstart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_settingsfile", ".qvp");
    static const char* const copy = FuzzScratchPath("fuzz_settingsfile_copy", ".qvs");
    static bool built = false;
    if (!built) {
        built = true;
        // The catalogue the registry is built from, its tables, and the images, time line and
        // trends a project names.
        ProgramStartHeadless();
    }
    if (!FuzzWriteInput(path, data, size)) return 0;
    AnimationMaxFrames = 300;
    TimeLineModel = {7, 1, 7, 4};
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    if (LoadSettingsFile(path) == 0) {
        if (LoadedOpId) CurrentOpId = LoadedOpId;
        WriteOpSettingsFile(copy);
    }
    while (ImageCount > 0) {
        ImageRecord* image = ImageList[ImageCount - 1];
        ImageListRemove(image);
        ImageDestroy(image);
    }
    ActionImage = SourceImage = BrushImage = nullptr;
    AnimFuzzEnd();
    return 0;
}
