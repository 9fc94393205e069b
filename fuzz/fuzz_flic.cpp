// Fuzz target of the FLIC reader: the reader opens files by name, so the input goes to a
// temporary file; every frame is decoded as a still image and, for small frames, into a film.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/filmstate.h"
#include "core/image.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "shell/settings.h"

static char Path[320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Path[0]) {
        snprintf(Path, sizeof Path, "%s/fuzz_flic_%ld.flc", TempFolder(), (long)getpid());
        atexit([] { remove(Path); });
    }
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 16;
    VideoFrameAnswer = 1 << 20;   // the last frame: every frame is decoded
    ImageRecord* image = ReadFlic(Path);
    if (image) ImageDestroy(image);
    // The film holds up to 8 frames of small pictures only.
    if (size >= 12 && (int64_t)(data[8] | data[9] << 8) * (data[10] | data[11] << 8) * 8 <= (1 << 16)) {
        TimeLineModel.FrameCount = 8;
        ImageRecord** film = LoadFlicIntoFilm(Path, 8);
        if (film) FilmFreeImageArray(film, TimeLineModel.FrameCount);
    }
    return 0;
}
