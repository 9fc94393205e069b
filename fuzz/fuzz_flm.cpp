// Fuzz target of the film-strip readers: the input goes to a temporary file, whose first,
// second and last frames are read as images and whose whole film is read; frames are capped
// by what the file holds, and a whole film at 64 frames (each frame is an image to make and
// free, and longer films reach no other code).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fuzz/fuzzutil.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"

enum { FUZZ_MAX_FILM_FRAMES = 64 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_flm", ".flm");
    if (!FuzzWriteInput(path, data, size)) return 0;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    LoaderMaxFilmFrames = FUZZ_MAX_FILM_FRAMES;
    for (int32_t frame : {0, 1, 1 << 30}) {
        VideoFrameAnswer = frame;   // the question clamps it to the file's frames
        FuzzDestroy(ReadFilmFrame(path));
    }
    int32_t count = 0, width = 0, height = 0;
    ImageRecord** film = ReadFilmStripFrames(path, &count, &width, &height);
    if (film) FilmFreeImageArray(film, count);
    return 0;
}
