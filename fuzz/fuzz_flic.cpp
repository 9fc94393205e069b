// Fuzz target of the FLIC reader: the reader opens files by name, so the input goes to a
// temporary file; every frame is decoded as a still image and, for small frames, into a film.
#include <cstddef>
#include <cstdint>

#include "core/numeric.h"
#include "fuzz/fuzzutil.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/flic.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_flic", ".flc");
    if (!FuzzWriteInput(path, data, size)) return 0;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    VideoFrameAnswer = 1 << 20;   // the last frame: every frame is decoded
    FuzzDestroy(ReadFlic(path));
    // The film holds up to 8 frames of small pictures only.
    if (size >= 12 && (int64_t)(data[8] | data[9] << 8) * (data[10] | data[11] << 8) * 8 <= FUZZ_MAX_PIXELS) {
        ImageRecord** film = LoadFlicIntoFilm(path, 8);
        if (film) FilmFreeImageArray(film, MinInt(8, FlicHeader.Frames));
    }
    return 0;
}
