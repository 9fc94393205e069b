// Helpers of the rendering tests: a fixture with the render's settings, pictures filled with
// one colour, rendered bitmaps read through their headers, and fake views of a client size.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "display/depthconv.h"
#include "display/displaydepth.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/viewtable.h"
#include "services/settings.h"
#include "tests/display/viewfake.h"

// The view fixture Base with the render and its dither rows cleared and the display settings
// the golden rows were made with: their backdrop, grid and alpha colours, no grid, no
// checkerboard, a 64 x 48 screen.
template <class Base>
class RenderFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        RenderReset();
        DitherRowsReset();
        InstallHostRecorder();
        const uint8_t back[4] = {1, 2, 3, 255}, grid[4] = {9, 8, 7, 255};
        const uint8_t color[4] = {0, 0, 255, 255}, check[4] = {127, 127, 127, 255};
        memcpy(BackColor, back, 4);
        memcpy(GridColor, grid, 4);
        memcpy(AlphaColor, color, 4);
        memcpy(AlphaCheck, check, 4);
        GridDisplayMode = 0;
        CheckerAlpha = 0;
        AlphaBack = 1;
        ScreenWidth = 64;
        ScreenHeight = 48;
    }
    void TearDown() override
    {
        RenderReset();
        DitherRowsReset();
        Base::TearDown();
    }
};

inline void FillPicture(ImageRecord* image, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ImageLock(image);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    ImageUnlock(image);
}

// A rendered bitmap, read through its header.
struct Rendered {
    void* Handle = nullptr;
    const DibHeader* Header = nullptr;

    explicit Rendered(void* handle) : Handle(handle)
    {
        if (handle) Header = (const DibHeader*)DibMemory.Lock(handle);
    }
    ~Rendered()
    {
        if (Handle) DibMemory.Free(Handle);
    }
    const uint8_t* Table() const { return (const uint8_t*)Header + DIB_HEADER_SIZE; }
    // The meaningful bytes of the window row y (0 the top).
    std::vector<uint8_t> Row(int32_t y) const
    {
        int32_t stride = DibRowStride(Header->Width, Header->BitCount);
        const uint8_t* rows = Table() + 4 * Header->ClrUsed;
        const uint8_t* p = rows + (size_t)(Header->Height - 1 - y) * stride;
        size_t bytes = ((size_t)Header->Width * Header->BitCount + 7) / 8;
        return std::vector<uint8_t>(p, p + bytes);
    }
    // Red, green, blue of pixel (x, y) of a 24-bit bitmap.
    std::vector<int> Rgb(int32_t x, int32_t y) const
    {
        std::vector<uint8_t> row = Row(y);
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    }
};

// A fake view window of that client size showing the image; its index.
inline int32_t OpenView(ImageRecord* image, int32_t width, int32_t height, uint32_t state)
{
    FakeWindow w = {};
    w.Outer = {0, 0, width + FAKE_FRAME_WIDTH, height + FAKE_FRAME_HEIGHT};
    w.State = state;
    w.Alive = 1;
    Fake.Windows.push_back(w);
    int32_t i = ViewTableAppend(FakeHandle((int32_t)Fake.Windows.size() - 1));
    ViewTable[i].Image = image;
    ViewTable[i].X0 = ViewTable[i].Y0 = 0;
    ViewTable[i].X1 = image->Width - 1;
    ViewTable[i].Y1 = image->Height - 1;
    return i;
}

inline void* RenderView(int32_t view, int32_t mode = DEPTH_RGB24)
{
    int32_t h = FakeClientHeight(ViewTable[view].Window);
    return RenderImageToDib(ViewTable[view].Image, ViewTable[view].Window, nullptr, mode, 0, h - 1, view);
}

