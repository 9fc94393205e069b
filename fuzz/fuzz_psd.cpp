// Fuzz target of the PSD reader: the input goes to a temporary file, which is read once for
// its composite and once for its layers, the layer images made without views so that the
// layered reading runs to its end; images are capped so a header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/psd.h"
#include "layers/newimagewith.h"
#include "shell/programstart.h"

static ImageRecord* PlainLayerImage(const NewImageRequest* request)
{
    return ImageCreate(request->Width, request->Height, "inew");
}

// The program's start-up: destroying a master destroys its layers with it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProgramStartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_psd", ".psd");
    if (!FuzzWriteInput(path, data, size)) return 0;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    PsdLayerImageMaker = PlainLayerImage;
    char name[] = "fuzz";
    IsPsdFile(path);
    for (int32_t thumbing = 1; thumbing >= 0; thumbing--) FuzzDestroy(ReadPsd(path, thumbing, name));
    return 0;
}
