// Fuzz target of the film-strip readers: the input goes to a temporary file, whose first,
// second and last frames are read as images and whose whole film is read; frames are capped
// by what the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "animation/filmstate.h"
#include "core/image.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"

static char Path[320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Path[0]) {
        snprintf(Path, sizeof Path, "%s/fuzz_flm_%ld.flm", TempFolder(), (long)getpid());
        atexit([] { remove(Path); });
    }
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 20;
    for (int32_t frame : {0, 1, 1 << 30}) {
        VideoFrameAnswer = frame;   // the question clamps it to the file's frames
        ImageRecord* image = ReadFilmFrame(Path);
        if (image) ImageDestroy(image);
    }
    int32_t count = 0, width = 0, height = 0;
    ImageRecord** film = ReadFilmStripFrames(Path, &count, &width, &height);
    if (film) FilmFreeImageArray(film, count);
    return 0;
}
