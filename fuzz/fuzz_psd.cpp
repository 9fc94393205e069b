// Fuzz target of the PSD reader: the input goes to a temporary file, which is read once for
// its composite and once for its layers, the layer images made without views so that the
// layered reading runs to its end; images are capped so a header cannot ask for gigabytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/psd.h"
#include "layers/newimagewith.h"

static char Path[320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

static ImageRecord* PlainLayerImage(const NewImageRequest* request)
{
    return ImageCreate(request->Width, request->Height, "inew");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Path[0]) {
        snprintf(Path, sizeof Path, "%s/fuzz_psd_%ld.psd", TempFolder(), (long)getpid());
        atexit([] { remove(Path); });
    }
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 22;
    PsdLayerImageMaker = PlainLayerImage;
    char name[] = "fuzz";
    IsPsdFile(Path);
    for (int32_t thumbing = 1; thumbing >= 0; thumbing--) {
        ImageRecord* image = ReadPsd(Path, thumbing, name);
        if (image) ImageDestroy(image);
    }
    return 0;
}
