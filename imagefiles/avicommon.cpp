// AVI frames without Video for Windows: packed bitmaps written and read field by field,
// the stream timing, the reduction of a frame for the writers and the decoding of a frame
// for the reader, every size of a decoded bitmap held to the bytes it came in.
#include "imagefiles/avicommon.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/render.h"
#include "display/rendercolors.h"
#include "imagefiles/aviworker.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"

// ---- Writing ----

AviTiming AviStreamTiming(void)
{
    if (AnimMillis < 1) AnimMillis = 1;
    AviTiming timing = {(uint32_t)AnimMillis, 1000};
    return timing;
}

double AviSecondsPerFrame(uint32_t scale, uint32_t rate)
{
    return (double)scale / (rate ? (double)rate : 0.0001);
}

int32_t AviFrameDepth(int32_t bits)
{
    return bits == 24 ? 24 : 8;
}

int32_t AviColourCount(int32_t depth)
{
    return depth == 24 ? 0 : 256;
}

// The output palette is the default one still: a first frame that did not take its own colours.
static bool AviPaletteIsDefault(void)
{
    uint8_t planes[3][256];
    FillDefaultPalettePlanes(planes[0], planes[1], planes[2]);
    return memcmp(planes[0], OutputPalette.Red, 256) == 0 && memcmp(planes[1], OutputPalette.Green, 256) == 0 &&
           memcmp(planes[2], OutputPalette.Blue, 256) == 0;
}

static uint8_t* AviRenderFrame(ImageRecord* image, int32_t depth, int32_t laterFrame)
{
    int32_t kind = depth == 24 ? 0 : ChooseColors == RENDER_PAL_GREY ? 2 : 1;
    uint8_t* planes[3] = {OutputPalette.Red, OutputPalette.Green, OutputPalette.Blue};
    if (!laterFrame)
        return RenderImageOwnColors(image, planes[0], planes[1], planes[2], kind, ChooseColors, Ordered, 1,
                                    DitherAmount);
    // A later frame takes no colours of its own: the stream keeps the first frame's table.
    int32_t choice = ChooseColors;
    if (kind == 1 && planes[0] &&
        (choice == RENDER_PAL_CHOOSE || (choice == RENDER_PAL_DEFAULT && !AviPaletteIsDefault())))
        choice = RENDER_PAL_CALLER;
    return RenderImageColors(image, planes[0], planes[1], planes[2], kind, choice, Ordered, 1, DitherAmount);
}

// The colour table from the output palette and the render's rows bottom-up, behind the
// header DibAlloc filled.
static void AviPackFrame(DibHeader* header, const uint8_t* render, int32_t depth)
{
    int32_t width = header->Width, height = header->Height, colours = AviColourCount(depth);
    uint8_t* table = (uint8_t*)header + DIB_HEADER_SIZE;
    for (int32_t i = 0; i < colours; i++) {
        table[i * 4] = OutputPalette.Blue[i];
        table[i * 4 + 1] = OutputPalette.Green[i];
        table[i * 4 + 2] = OutputPalette.Red[i];
        table[i * 4 + 3] = 0;
    }
    uint8_t* bits = table + colours * 4;
    size_t stride = (size_t)DibRowStride(width, depth);
    // The render's 24-bit rows are padded to 4 bytes already; its 8-bit rows are not.
    size_t renderRow = depth == 24 ? stride : (size_t)width;
    size_t used = depth == 24 ? (size_t)width * 3 : (size_t)width;
    for (int32_t r = 0; r < height; r++)
        memcpy(bits + (size_t)r * stride, render + (size_t)(height - 1 - r) * renderRow, used);
}

DibHeader* AviFrameBitmap(ImageRecord* image, int32_t depth, int32_t laterFrame, void** handle)
{
    *handle = nullptr;
    uint8_t* render = AviRenderFrame(image, depth, laterFrame);
    if (!render) return nullptr;
    DibHeader* header = DibAlloc(image->Width, image->Height, depth, AviColourCount(depth), handle);
    if (header) AviPackFrame(header, render, depth);
    MemFree(render);
    return header;
}

void AviFrameBitmapFree(void** handle)
{
    if (!*handle) return;
    DibMemory.Unlock(*handle);
    DibMemory.Free(*handle);
    *handle = nullptr;
}

const uint8_t* AviFrameBits(const DibHeader* header)
{
    return (const uint8_t*)header + header->Size + header->ClrUsed * 4;
}

// ---- Reading ----

struct AviFrameLayout {
    DibHeader Header;
    int32_t Width, Height;     // Height positive; TopDown when the header's was negative
    int32_t TopDown;
    uint32_t Colours;          // table entries
    uint64_t BitsOffset;       // where the rows start
    uint32_t Stride;
};

// 0 when the header describes a frame we read that fits the size, else 1.
static int AviFrameMeasure(const uint8_t* dib, uint64_t size, AviFrameLayout* f)
{
    if (!dib || size < DIB_HEADER_SIZE) return 1;
    memcpy(&f->Header, dib, DIB_HEADER_SIZE);
    const DibHeader* h = &f->Header;
    if (h->Size < DIB_HEADER_SIZE || h->Size > 1024 || h->Size > size || h->Compression != 0) return 1;
    if (h->BitCount != 8 && h->BitCount != 16 && h->BitCount != 24 && h->BitCount != 32) return 1;
    if (h->Width < 1 || h->Height == 0 || h->Height == INT32_MIN) return 1;
    f->Width = h->Width;
    f->TopDown = h->Height < 0;
    f->Height = f->TopDown ? -h->Height : h->Height;
    uint64_t colours = AviDibColours(h->ClrUsed, h->BitCount);
    if (colours > 65536) return 1;
    f->Colours = (uint32_t)colours;
    f->BitsOffset = h->Size + colours * 4;
    f->Stride = (uint32_t)AviDibRowsBytes(f->Width, 1, h->BitCount);
    return AviDibBytes(dib) > size ? 1 : 0;
}

uint64_t AviFrameDibBytes(const uint8_t* dib)
{
    AviFrameLayout f;
    return AviFrameMeasure(dib, UINT64_MAX, &f) ? 0 : AviDibBytes(dib);
}

static void AviRowToRgba(const AviFrameLayout* f, const uint8_t* in, const ImageRecord* image, uint8_t* out)
{
    for (int32_t x = 0; x < f->Width; x++, out += 4) {
        if (f->Header.BitCount == 8) {
            uint8_t i = in[x];
            out[0] = image->PaletteRed[i];
            out[1] = image->PaletteGreen[i];
            out[2] = image->PaletteBlue[i];
        } else if (f->Header.BitCount == 16) {
            uint32_t v = in[2 * x] | (uint32_t)in[2 * x + 1] << 8;
            out[0] = (uint8_t)(((v >> 10) & 31) * 8);
            out[1] = (uint8_t)(((v >> 5) & 31) * 8);
            out[2] = (uint8_t)((v & 31) * 8);
        } else {
            // 24 and 32 bits: blue, green, red, and at 32 a fourth byte that is not read.
            int step = f->Header.BitCount / 8;
            out[0] = in[step * x + 2];
            out[1] = in[step * x + 1];
            out[2] = in[step * x];
        }
    }
}

ImageRecord* AviFrameDibToImage(const uint8_t* dib, uint64_t size)
{
    AviFrameLayout f;
    if (AviFrameMeasure(dib, size, &f)) return nullptr;
    ImageRecord* image = ImageCreate(f.Width, f.Height, "avi");
    if (!image) return nullptr;
    image->BitsPerPixel = (uint16_t)(f.Header.BitCount * f.Header.Planes);
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    const uint8_t* table = dib + f.Header.Size;
    for (uint32_t i = 0; i < f.Colours && i < 256 && f.Header.BitCount == 8; i++) {
        image->PaletteBlue[i] = table[i * 4];
        image->PaletteGreen[i] = table[i * 4 + 1];
        image->PaletteRed[i] = table[i * 4 + 2];
    }
    for (int32_t r = 0; r < f.Height; r++) {
        int32_t y = f.TopDown ? r : f.Height - 1 - r;
        AviRowToRgba(&f, dib + f.BitsOffset + (uint64_t)r * f.Stride, image, ImagePixel(image, 0, y));
    }
    ImageUnlock(image);
    return image;
}
