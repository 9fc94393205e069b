// The film of the film-export tests: frames of 24 x 16, frame k flat (40 k + 20, 200 - 30 k, 60)
// with a white left column, so that each frame has colours of its own and one in common; and
// their fixture, with the output palette and the film's size.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation/filmstore.h"
#include "core/image.h"
#include "display/outputpalette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "tests/testutil.h"

enum { FILM_FRAME_WIDTH = 24, FILM_FRAME_HEIGHT = 16 };

// The fixture Base with the host recorded, the output palette allocated and the default
// palette chosen, and the film's frames of 24 x 16.
template <class Base>
class FilmFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        InstallHostRecorder();
        OutputPaletteReset();
        ASSERT_EQ(OutputPaletteAlloc(), 0);
        FilmStore = {FILM_FRAME_WIDTH, FILM_FRAME_HEIGHT};
        ChooseColors = RENDER_PAL_DEFAULT;
    }
    void TearDown() override
    {
        OutputPaletteFree();
        QuantFreeTables();
        Base::TearDown();
    }
};

// Frame k's flat colour as R | G << 8 | B << 16.
inline uint32_t FrameColour(int32_t k)
{
    return (uint32_t)(40 * k + 20) | (uint32_t)(200 - 30 * k) << 8 | 60u << 16;
}

// A film of count frames in the filmstrip; the slots in empty stay empty.
inline void MakeColourFilm(int32_t count, std::vector<int32_t> empty = {})
{
    TimeLineModel = {count, 1, count, 1};
    ASSERT_EQ(FilmStoreAllocate(), 0);
    for (int32_t k = 0; k < count; k++) {
        bool skip = false;
        for (int32_t e : empty) skip = skip || e == k;
        if (skip) continue;
        ImageRecord* frame = ImageCreate(FILM_FRAME_WIDTH, FILM_FRAME_HEIGHT, "frame");
        ASSERT_NE(frame, nullptr);
        ImageLock(frame);
        for (int32_t y = 0; y < FILM_FRAME_HEIGHT; y++)
            for (int32_t x = 0; x < FILM_FRAME_WIDTH; x++) {
                uint32_t c = x == 0 ? 0xFFFFFFu : FrameColour(k);
                uint8_t* p = ImagePixel(frame, x, y);
                p[0] = (uint8_t)c, p[1] = (uint8_t)(c >> 8), p[2] = (uint8_t)(c >> 16), p[3] = 255;
            }
        ImageUnlock(frame);
        FilmFrames[k] = frame;
    }
}
