// RenderImageColors: the reduction every writer of 8 bits or fewer runs before it writes. One
// function per depth code; the per-pixel loops are templates over the palette mapping so the
// common 256-colour diffusion stays a tight loop of table look-ups.
#include "display/rendercolors.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/depthconv.h"
#include "display/displaydepth.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

const uint8_t RedDitherTable[21] = {16, 18, 7, 12, 3, 9, 2, 17, 5, 13, 10, 4, 11, 19, 8, 14, 20, 3, 16, 6, 1};
const uint8_t GreenDitherTable[18] = {7, 12, 3, 18, 9, 2, 5, 13, 17, 10, 4, 11, 8, 14, 3, 16, 6, 1};
const uint8_t BlueDitherTable[48] = {23, 12, 22, 9,  19, 17, 29, 13, 31, 4,  11, 21, 14, 17, 34, 40,
                                     6,  16, 35, 7,  28, 37, 3,  20, 32, 2,  25, 41, 5,  30, 38, 10,
                                     24, 27, 39, 8,  26, 33, 3,  18, 1,  36, 0,  13, 4,  8,  12, 5};
const uint8_t OrderedStepTable[16] = {0, 13, 4, 8, 12, 5, 1, 9, 6, 14, 10, 3, 7, 11, 2, 15};

// The default palette's white: the corner of its colour cube (r 6, g 7, b 3).
enum { DEFAULT_PALETTE_WHITE = 6 * 32 + 7 * 4 + 3 };

// One render: its arguments after set-up and its buffers.
struct RenderJob {
    ImageRecord* Image;
    uint8_t* Planes[3];
    int32_t Code;
    int32_t Choice;
    int32_t Ordered;
    int32_t Percent;
    int32_t Entries;      // palette entries n
    int16_t* Errors[3];   // "rdi", "gdi", "bdi"
    uint8_t* Result;      // "rtt"
    PaletteRecord Local;
};

// The render palette's entry count as a record means it: 0 is 256, and 256 at most are used.
static int32_t RenderPaletteCount(void)
{
    uint32_t count = RenderPalette->Count;
    return count == 0 || count > 256 ? 256 : (int32_t)count;
}

static void StepRows(int32_t y)
{
    if ((y & 7) == 0) StepProgress(y);
}

static size_t RgbStride(int32_t width)
{
    return ((size_t)width * 3 + 3) & ~(size_t)3;
}

static void SetPlaneEntry(uint8_t* const planes[3], int32_t i, int32_t r, int32_t g, int32_t b)
{
    planes[0][i] = (uint8_t)r;
    planes[1][i] = (uint8_t)g;
    planes[2][i] = (uint8_t)b;
}

static void CopyToPlanes(uint8_t* const planes[3], const PaletteRecord* pal, int32_t n)
{
    memcpy(planes[0], pal->Red, (size_t)n);
    memcpy(planes[1], pal->Green, (size_t)n);
    memcpy(planes[2], pal->Blue, (size_t)n);
}

static void CopyFromPlanes(PaletteRecord* pal, uint8_t* const planes[3], int32_t n)
{
    memcpy(pal->Red, planes[0], (size_t)n);
    memcpy(pal->Green, planes[1], (size_t)n);
    memcpy(pal->Blue, planes[2], (size_t)n);
}

// ---- Error diffusion ----

// The palette side of a colour diffusion: the entry of a dithered colour and the colour that
// entry shows, which the errors are taken against.
struct QuantisedPalette {
    const uint8_t* Planes[3];
    int32_t Map(int32_t r, int32_t g, int32_t b, int32_t shown[3]) const
    {
        int32_t index = QuantNearestColor(r, g, b);
        for (int ch = 0; ch < 3; ch++) shown[ch] = Planes[ch][index];
        return index;
    }
};

struct FixedPalette16 {
    const uint8_t* Planes[3];
    int32_t Map(int32_t r, int32_t g, int32_t b, int32_t shown[3]) const
    {
        int32_t index = Palette16Lookup[((r >> 5) << 6) | ((g >> 5) << 3) | (b >> 5)];
        for (int ch = 0; ch < 3; ch++) shown[ch] = Planes[ch][index];
        return index;
    }
};

// The default palette's colours come apart by component: a cube entry shows the level of each
// component on its own, a grey-ramp entry depends on the component sum alone. Looking them up
// from the dithered components keeps the palette read off the carried error's path, and the
// masks choose between cube and ramp without a branch that photographs would mispredict.
struct DefaultPalette {
    uint8_t CubePart[3][256];    // CubeIndexRed/Green/Blue
    uint8_t CubeShown[3][256];   // the level a component shows in the cube
    uint8_t GreyIndex[766];      // by component sum
    uint8_t GreyShown[766];

    explicit DefaultPalette(uint8_t* const planes[3])
    {
        for (int32_t v = 0; v < 256; v++) {
            CubePart[0][v] = (uint8_t)CubeIndexRed[v];
            CubePart[1][v] = (uint8_t)CubeIndexGreen[v];
            CubePart[2][v] = (uint8_t)CubeIndexBlue[v];
            for (int ch = 0; ch < 3; ch++) CubeShown[ch][v] = planes[ch][CubePart[ch][v]];
        }
        for (int32_t sum = 0; sum < 766; sum++) {
            int32_t k = sum * 21 / 767;
            GreyIndex[sum] = (uint8_t)(k >= 3 ? 224 + k : 0);
            GreyShown[sum] = planes[0][GreyIndex[sum]];
        }
        // The ramp stops at 242: pure white takes the palette's own white.
        GreyIndex[765] = DEFAULT_PALETTE_WHITE;
        GreyShown[765] = planes[0][DEFAULT_PALETTE_WHITE];
    }
    int32_t Map(int32_t r, int32_t g, int32_t b, int32_t shown[3]) const
    {
        int32_t sum = r + g + b;
        int32_t ramp = -(int32_t)((((r ^ g) | (g ^ b)) & 224) == 0);  // all ones for a near-grey
        shown[0] = (GreyShown[sum] & ramp) | (CubeShown[0][r] & ~ramp);
        shown[1] = (GreyShown[sum] & ramp) | (CubeShown[1][g] & ~ramp);
        shown[2] = (GreyShown[sum] & ramp) | (CubeShown[2][b] & ~ramp);
        int32_t cube = CubePart[0][r] + CubePart[1][g] + CubePart[2][b];
        return (GreyIndex[sum] & ramp) | (cube & ~ramp);
    }
};

// ClampByte, inlined: the diffusion loops clamp three components of every pixel.
static inline int32_t ClampComponent(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Half the carried and the row's error, weakened by the dither percent.
template <bool FullStrength>
static inline int32_t SpreadError(int32_t sum, int32_t percent)
{
    int32_t half = sum / 2;
    return FullStrength ? half : ScalePercent((int16_t)half, (int16_t)percent);
}

// Serpentine diffusion over all three channels.
template <typename Palette, bool FullStrength>
static void DiffuseColors(RenderJob* job, const Palette& palette)
{
    const ImageRecord* im = job->Image;
    int16_t* er = job->Errors[0];
    int16_t* eg = job->Errors[1];
    int16_t* eb = job->Errors[2];
    int32_t percent = job->Percent;
    for (int32_t y = 0; y < im->Height; y++) {
        StepRows(y);
        const uint8_t* row = ImagePixel(im, 0, y);
        uint8_t* out = job->Result + (size_t)y * (size_t)im->Width;
        int32_t x = 0, end = im->Width, step = 1;
        if (y & 1) x = im->Width - 1, end = -1, step = -1;
        int32_t cr = 0, cg = 0, cb = 0;
        for (; x != end; x += step) {
            const uint8_t* p = row + (size_t)x * 4;
            int32_t r = ClampComponent(p[0] + SpreadError<FullStrength>(er[x] + cr, percent));
            int32_t g = ClampComponent(p[1] + SpreadError<FullStrength>(eg[x] + cg, percent));
            int32_t b = ClampComponent(p[2] + SpreadError<FullStrength>(eb[x] + cb, percent));
            int32_t shown[3];
            int32_t index = palette.Map(r, g, b, shown);
            cr = er[x] = (int16_t)(r - shown[0]);
            cg = eg[x] = (int16_t)(g - shown[1]);
            cb = eb[x] = (int16_t)(b - shown[2]);
            out[x] = (uint8_t)index;
        }
    }
}

template <typename Palette>
static void DiffuseColorsAtStrength(RenderJob* job, const Palette& palette)
{
    if (job->Percent == 100)
        DiffuseColors<Palette, true>(job, palette);
    else
        DiffuseColors<Palette, false>(job, palette);
}

static void Diffuse16GreyPixel(int32_t v, int32_t* index, int32_t* shown)
{
    *index = v >> 4;
    *shown = 17 * *index;
}

// Black and white split at 127 (the display splits at 192).
static void DiffuseBlackWhitePixel(int32_t v, int32_t* index, int32_t* shown)
{
    *index = v > 127;
    *shown = *index ? 255 : 0;
}

// Serpentine diffusion of the grey value; Level picks the entry and the grey it shows.
template <void (*Level)(int32_t, int32_t*, int32_t*)>
static void DiffuseGreys(RenderJob* job)
{
    const ImageRecord* im = job->Image;
    int16_t* errors = job->Errors[0];
    for (int32_t y = 0; y < im->Height; y++) {
        StepRows(y);
        const uint8_t* row = ImagePixel(im, 0, y);
        uint8_t* out = job->Result + (size_t)y * (size_t)im->Width;
        int32_t x = 0, end = im->Width, step = 1;
        if (y & 1) x = im->Width - 1, end = -1, step = -1;
        int32_t carry = 0;
        for (; x != end; x += step) {
            const uint8_t* p = row + (size_t)x * 4;
            int32_t grey = LumRed[p[0]] + LumGreen[p[1]] + LumBlue[p[2]];
            int32_t v = ClampComponent(grey + SpreadError<false>(errors[x] + carry, job->Percent));
            int32_t index, shown;
            Level(v, &index, &shown);
            carry = errors[x] = (int16_t)(v - shown);
            out[x] = (uint8_t)index;
        }
    }
}

// ---- Ordered dither ----

struct DirectionTables {
    uint8_t* Next[3];   // "rnext", "gnext", "bnext"
    uint8_t* Prev[3];   // "rprev", "gprev", "bprev"
};

static void FreeDirections(DirectionTables* d)
{
    for (int ch = 0; ch < 3; ch++) {
        if (d->Next[ch]) MemFree(d->Next[ch]);
        if (d->Prev[ch]) MemFree(d->Prev[ch]);
        d->Next[ch] = d->Prev[ch] = nullptr;
    }
}

static int AllocDirections(DirectionTables* d)
{
    static const char* const nextNames[3] = {"rnext", "gnext", "bnext"};
    static const char* const prevNames[3] = {"rprev", "gprev", "bprev"};
    for (int ch = 0; ch < 3; ch++) {
        d->Next[ch] = (uint8_t*)MemAlloc(256, nextNames[ch]);
        d->Prev[ch] = (uint8_t*)MemAlloc(256, prevNames[ch]);
        if (!d->Next[ch] || !d->Prev[ch]) {
            FreeDirections(d);
            return 1;
        }
    }
    return 0;
}

static int32_t LookupEntry(const RenderJob* job, const int32_t* rgb)
{
    if (job->Choice == RENDER_PAL_DEFAULT) return CubeIndexRed[rgb[0]] + CubeIndexGreen[rgb[1]] + CubeIndexBlue[rgb[2]];
    return QuantNearestColor(rgb[0], rgb[1], rgb[2]);
}

// The entry first reached from entry i when one component moves step by step (step +1 or -1),
// or the entry at the end of the range.
static uint8_t FirstOtherEntry(const RenderJob* job, int32_t i, int ch, int32_t step)
{
    int32_t rgb[3] = {job->Planes[0][i], job->Planes[1][i], job->Planes[2][i]};
    int32_t limit = step > 0 ? 255 : 0;
    for (;; rgb[ch] += step) {
        int32_t found = LookupEntry(job, rgb);
        if (found != i || rgb[ch] == limit) return (uint8_t)found;
    }
}

static void BuildDirections(const RenderJob* job, DirectionTables* d)
{
    BeginProgress("Setting Quantization Directions", job->Entries, 4);
    for (int32_t i = 0; i < job->Entries; i++) {
        StepProgress(i);
        for (int ch = 0; ch < 3; ch++) {
            d->Next[ch][i] = FirstOtherEntry(job, i, ch, 1);
            d->Prev[ch][i] = FirstOtherEntry(job, i, ch, -1);
        }
    }
    EndProgress();
}

// The default palette's cube and grey ramp dithered by fixed threshold tables; pure white
// takes the palette's own white rather than the ramp's 242.
static int32_t OrderedDefaultIndex(int32_t R, int32_t G, int32_t B, int32_t x, int32_t y)
{
    if ((R & G & B) == 255) return DEFAULT_PALETTE_WHITE;
    if ((R & 252) == (G & 252) && (G & 252) == (B & 252)) {
        int32_t k = G * 20 / 255;
        int32_t base = k * 255 / 20;
        if ((G - base) / 2 > ((x + y / 4) % 4) * ((y + x / 4) % 5) && k < 20) k++;
        return 224 + k;
    }
    int32_t r = R * 6 / 255, g = G * 7 / 255, b = B * 3 / 255;
    if ((R - r * 255 / 6) / 2 > RedDitherTable[((x / 3 + y) % 3) * 7 + (x + y / 2) % 7] && r < 6) r++;
    if ((G - g * 255 / 7) / 2 > GreenDitherTable[((x / 2 + y) % 6) * 3 + (x + y / 3) % 3] && g < 7) g++;
    if ((B - b * 255 / 3) / 2 > BlueDitherTable[((x / 5 + y) % 8) * 6 + (x + y / 4) % 6] && b < 3) b++;
    return 32 * r + 4 * g + b;
}

// Moves the entry one step along a channel when the pixel lies far enough beyond its colour.
static int32_t OrderedChannelStep(const uint8_t* plane, const uint8_t* next, const uint8_t* prev, int32_t index,
                                  int32_t value, int32_t strength, int32_t threshold)
{
    int32_t d = value - plane[index];
    if (d == 0) return index;
    int32_t toward = d > 0 ? next[index] : prev[index];
    int32_t s = NonZeroDivisor(plane[toward] - plane[index]);
    return AbsInt(d * strength / s) > threshold ? toward : index;
}

static int32_t OrderedNearestIndex(const RenderJob* job, const DirectionTables* d, int32_t R, int32_t G, int32_t B,
                                   int32_t x, int32_t y)
{
    int32_t strength = job->Percent * 16 / 100;
    int32_t index = QuantNearestColor(R, G, B);
    index = OrderedChannelStep(job->Planes[0], d->Next[0], d->Prev[0], index, R, strength,
                               OrderedStepTable[(x & 3) + (y & 3) * 4]);
    index = OrderedChannelStep(job->Planes[1], d->Next[1], d->Prev[1], index, G, strength,
                               OrderedStepTable[((x + y + 1) & 3) + ((y + 3) & 3) * 4]);
    index = OrderedChannelStep(job->Planes[2], d->Next[2], d->Prev[2], index, B, strength,
                               OrderedStepTable[((x + 2) & 3) + ((x + y) & 3) * 4]);
    return index;
}

// Ordered results depend only on the position, so rows run left to right.
static int RenderOrdered(RenderJob* job)
{
    DirectionTables d = {};
    if (AllocDirections(&d)) {
        ShowMessage("Not enough memory to render", nullptr);
        return -1;
    }
    BuildDirections(job, &d);
    const ImageRecord* im = job->Image;
    BeginProgress("Color Render", im->Height, 10);
    for (int32_t y = 0; y < im->Height; y++) {
        StepRows(y);
        const uint8_t* p = ImagePixel(im, 0, y);
        uint8_t* out = job->Result + (size_t)y * (size_t)im->Width;
        for (int32_t x = 0; x < im->Width; x++, p += 4)
            out[x] = (uint8_t)(job->Choice == RENDER_PAL_DEFAULT ? OrderedDefaultIndex(p[0], p[1], p[2], x, y)
                                                                  : OrderedNearestIndex(job, &d, p[0], p[1], p[2], x, y));
    }
    EndProgress();
    FreeDirections(&d);
    return 0;
}

// ---- Palettes ----

// The palette of the colour codes 1 and 3 for choices other than the default one; leaves the
// quantiser ready for it. 0, or -1 after the quantiser reported a failure.
static int PrepareQuantisedPalette(RenderJob* job)
{
    int32_t n = job->Entries;
    switch (job->Choice) {
    case RENDER_PAL_EXISTING:
        // Only the entries this depth can hold are matched (16 of them at 4 bits).
        job->Local.Count = (uint32_t)MinInt(n, RenderPaletteCount());
        return QuantInitFromPalette(&job->Local) ? -1 : 0;
    case RENDER_PAL_CALLER:
        CopyFromPlanes(&job->Local, job->Planes, n);
        job->Local.Count = (uint32_t)n;
        return QuantInitFromPalette(&job->Local) ? -1 : 0;
    default:
        if (QuantSelectColors(job->Image, &job->Local, n, job->Code == 1 ? 1 : 0)) return -1;
        CopyToPlanes(job->Planes, &job->Local, n);
        return 0;
    }
}

// ---- The depth codes ----

static int RenderRgbRows(RenderJob* job)
{
    const ImageRecord* im = job->Image;
    size_t stride = RgbStride(im->Width);
    BeginProgress("- Conversion -", im->Height, 10);
    for (int32_t y = 0; y < im->Height; y++) {
        StepRows(y);
        const uint8_t* p = ImagePixel(im, 0, y);
        uint8_t* out = job->Result + (size_t)y * stride;
        for (int32_t x = 0; x < im->Width; x++, p += 4, out += 3) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    EndProgress();
    return 0;
}

static int Render256Colors(RenderJob* job)
{
    if (job->Choice == RENDER_PAL_DEFAULT)
        FillDefaultPalettePlanes(job->Planes[0], job->Planes[1], job->Planes[2]);
    else if (PrepareQuantisedPalette(job))
        return -1;
    if (job->Ordered) return RenderOrdered(job);
    BeginProgress("Color Render", job->Image->Height, 10);
    if (job->Choice == RENDER_PAL_DEFAULT)
        DiffuseColorsAtStrength(job, DefaultPalette(job->Planes));
    else
        DiffuseColorsAtStrength(job, QuantisedPalette{{job->Planes[0], job->Planes[1], job->Planes[2]}});
    EndProgress();
    return 0;
}

static int Render256Greys(RenderJob* job)
{
    const ImageRecord* im = job->Image;
    for (int32_t i = 0; i < job->Entries; i++) SetPlaneEntry(job->Planes, i, i, i, i);
    BeginProgress("Gray Render", im->Height, 10);
    for (int32_t y = 0; y < im->Height; y++) {
        StepRows(y);
        const uint8_t* p = ImagePixel(im, 0, y);
        uint8_t* out = job->Result + (size_t)y * (size_t)im->Width;
        for (int32_t x = 0; x < im->Width; x++, p += 4) out[x] = (uint8_t)(LumRed[p[0]] + LumGreen[p[1]] + LumBlue[p[2]]);
    }
    EndProgress();
    return 0;
}

static int Render16Colors(RenderJob* job)
{
    if (job->Choice == RENDER_PAL_DEFAULT) {
        for (int32_t i = 0; i < 16; i++) SetPlaneEntry(job->Planes, i, Palette16[i][0], Palette16[i][1], Palette16[i][2]);
    } else if (PrepareQuantisedPalette(job)) {
        return -1;
    }
    BeginProgress("Color Render", job->Image->Height, 10);
    if (job->Choice == RENDER_PAL_DEFAULT)
        DiffuseColorsAtStrength(job, FixedPalette16{{job->Planes[0], job->Planes[1], job->Planes[2]}});
    else
        DiffuseColorsAtStrength(job, QuantisedPalette{{job->Planes[0], job->Planes[1], job->Planes[2]}});
    EndProgress();
    return 0;
}

static int Render16Greys(RenderJob* job)
{
    for (int32_t i = 0; i < job->Entries; i++) SetPlaneEntry(job->Planes, i, 17 * i, 17 * i, 17 * i);
    BeginProgress("Gray Render", job->Image->Height, 10);
    DiffuseGreys<Diffuse16GreyPixel>(job);
    EndProgress();
    return 0;
}

static int RenderBlackWhite(RenderJob* job)
{
    SetPlaneEntry(job->Planes, 0, 0, 0, 0);
    SetPlaneEntry(job->Planes, 1, 255, 255, 255);
    BeginProgress("B & W Render", job->Image->Height, 10);
    DiffuseGreys<DiffuseBlackWhitePixel>(job);
    EndProgress();
    return 0;
}

static int (*const CodeRenderers[])(RenderJob*) = {
    RenderRgbRows,      // 0 24-bit rows
    Render256Colors,    // 1 256 colours
    Render256Greys,     // 2 256 greys
    Render16Colors,     // 3 16 colours
    Render16Greys,      // 4 16 greys
    RenderBlackWhite,   // 5 black and white
};
static_assert(sizeof CodeRenderers / sizeof CodeRenderers[0] == RENDER_CODE_COUNT, "one renderer per depth code");

// ---- Set-up and the entry ----

// Entries n of the palette; 0 when a render palette that the choice needs is missing.
static int32_t PaletteEntries(int32_t code, int32_t choice)
{
    if (code == 0) return 0;
    int32_t n = 1 << BitsPerPixelOfType(code);
    // Only the colour codes take fewer entries from the render palette: the grey ramps need
    // all of theirs, since every grey value indexes its own entry.
    bool fromRenderPalette = (code == 1 || code == 3) && (choice == RENDER_PAL_CHOOSE || choice == RENDER_PAL_EXISTING);
    if (!fromRenderPalette) return n;
    if (!RenderPalette) return 0;
    return MaxInt(2, MinInt(n, RenderPaletteCount()));
}

static void FreeJob(RenderJob* job)
{
    for (int ch = 0; ch < 3; ch++) {
        if (job->Errors[ch]) MemFree(job->Errors[ch]);
        job->Errors[ch] = nullptr;
    }
}

static int AllocJob(RenderJob* job)
{
    static const char* const names[3] = {"rdi", "gdi", "bdi"};
    const ImageRecord* im = job->Image;
    uint64_t bytes = job->Code == 0 ? (uint64_t)RgbStride(im->Width) * (uint64_t)im->Height
                                    : ((uint64_t)im->Width + 4) * (uint64_t)im->Height;
    for (int ch = 0; ch < 3; ch++) job->Errors[ch] = (int16_t*)MemAlloc((uint32_t)im->Width * 2u, names[ch]);
    if (bytes <= 0xFFFFFFF0u) job->Result = (uint8_t*)MemAlloc((uint32_t)bytes, "rtt");
    if (job->Errors[0] && job->Errors[1] && job->Errors[2] && job->Result) return 0;
    ShowMessage("Not enough memory to render", nullptr);
    FreeJob(job);
    if (job->Result) MemFree(job->Result);
    job->Result = nullptr;
    return 1;
}

uint8_t* RenderImageColors(ImageRecord* image, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t depthCode,
                           int32_t choice, int32_t ordered, int32_t storePalette, int32_t ditherPercent)
{
    // Depth codes past black and white have no reduced form; an unknown choice is the default.
    if (!image || !red || !green || !blue || depthCode < 0 || depthCode >= RENDER_CODE_COUNT) return nullptr;
    if (choice < RENDER_PAL_DEFAULT || choice > RENDER_PAL_CALLER) choice = RENDER_PAL_DEFAULT;
    SkipMarkedEntries = choice >= RENDER_PAL_CHOOSE;
    if (choice == RENDER_PAL_GREY && depthCode == 1) depthCode = 2;
    if (choice == RENDER_PAL_GREY && depthCode == 3) depthCode = 4;

    RenderJob job = {};
    job.Image = image;
    job.Planes[0] = red;
    job.Planes[1] = green;
    job.Planes[2] = blue;
    job.Code = depthCode;
    job.Choice = choice;
    job.Ordered = ordered;
    job.Percent = Clamp0To100(ditherPercent);
    job.Entries = PaletteEntries(depthCode, choice);
    uint8_t* result = nullptr;
    int lockedHere = 0;

    if (depthCode != 0 && job.Entries == 0) goto done;
    if (choice != RENDER_PAL_CALLER && RenderPalette) {
        CopyToPlanes(job.Planes, RenderPalette, job.Entries);
        CopyFromPlanes(&job.Local, job.Planes, job.Entries);
    }
    LogPrintf("Rendering %3d colors to %d bits\n", job.Entries, BitsPerPixelOfType(depthCode));
    if (image->LockCount == 0) {
        if (ImageLock(image) == 0) lockedHere = 1;
    }
    if (!image->Pixels || !image->RowOffsets || image->Width <= 0 || image->Height <= 0) goto done;
    if (AllocJob(&job)) goto done;
    if (CodeRenderers[depthCode](&job) == 0) {
        result = job.Result;
        if (storePalette && RenderPalette) CopyFromPlanes(RenderPalette, job.Planes, job.Entries);
    } else {
        MemFree(job.Result);
    }
    FreeJob(&job);

done:
    if (lockedHere) ImageUnlock(image);
    return result;
}

// ---- A picture's own colours ----

// The colours met so far and their entries: open addressing over more than twice the entries.
// Clear pixels whose colour found no entry take the nearest one, remembered by colour.
enum { OWN_COLOUR_SLOTS = 1024, OWN_NEAREST_SLOTS = 4096 };
struct OwnColours {
    uint32_t Key[OWN_COLOUR_SLOTS];   // colour | 1 << 24, 0 empty
    uint8_t Entry[OWN_COLOUR_SLOTS];
    uint32_t NearestKey[OWN_NEAREST_SLOTS];
    uint8_t NearestEntry[OWN_NEAREST_SLOTS];
    int32_t Next;                     // the next entry to give out
    int32_t Entries;
};

static uint32_t OwnColourKey(int32_t r, int32_t g, int32_t b)
{
    return (uint32_t)(r << 16 | g << 8 | b) | 1u << 24;
}

static uint32_t* OwnColourSlot(OwnColours* own, uint32_t key, int32_t* at)
{
    uint32_t h = (key * 2654435761u) >> 22;
    while (own->Key[h] && own->Key[h] != key) h = (h + 1) & (OWN_COLOUR_SLOTS - 1);
    *at = (int32_t)h;
    return &own->Key[h];
}

// The entry of a colour, given out when it is new; -1 when no entry is left.
static int32_t OwnColourEntry(OwnColours* own, uint8_t* const planes[3], int32_t r, int32_t g, int32_t b)
{
    int32_t at;
    uint32_t key = OwnColourKey(r, g, b);
    uint32_t* slot = OwnColourSlot(own, key, &at);
    if (*slot) return own->Entry[at];
    while (own->Next < own->Entries && PaletteUseTable[own->Next] != PALUSE_PICK) own->Next++;
    if (own->Next >= own->Entries) return -1;
    *slot = key;
    own->Entry[at] = (uint8_t)own->Next;
    SetPlaneEntry(planes, own->Next, r, g, b);
    return own->Next++;
}

// The entry not marked to be skipped whose colour is nearest, the lowest on a tie.
static int32_t NearestOwnEntry(OwnColours* own, uint8_t* const planes[3], int32_t r, int32_t g, int32_t b)
{
    uint32_t key = OwnColourKey(r, g, b);
    uint32_t h = (key * 2654435761u) >> 20;
    if (own->NearestKey[h] == key) return own->NearestEntry[h];
    int32_t best = 0, bestSquare = INT32_MAX;
    for (int32_t i = 0; i < own->Entries; i++) {
        if (PaletteUseTable[i] == PALUSE_SKIP) continue;
        int32_t dr = planes[0][i] - r, dg = planes[1][i] - g, db = planes[2][i] - b;
        int32_t square = dr * dr + dg * dg + db * db;
        if (square < bestSquare) best = i, bestSquare = square;
    }
    own->NearestKey[h] = key;
    own->NearestEntry[h] = (uint8_t)best;
    return best;
}

// Starts the table over the first n entries; kept entries serve the colours they hold.
static void StartOwnColours(OwnColours* own, uint8_t* const planes[3], int32_t n)
{
    memset(own, 0, sizeof *own);
    own->Entries = n;
    for (int32_t i = 0; i < n; i++)
        if (PaletteUseTable[i] == PALUSE_KEEP) {
            int32_t at;
            uint32_t key = OwnColourKey(planes[0][i], planes[1][i], planes[2][i]);
            uint32_t* slot = OwnColourSlot(own, key, &at);
            if (!*slot) *slot = key, own->Entry[at] = (uint8_t)i;
        }
}

// Gives entries to the colours of a locked picture's visible pixels (clear false) or of its
// clear ones, writing each pixel's entry to out (row y at y * width) where out is not null.
// A picture without alpha has no clear pixels. Visible colours must all find an entry (false
// when they do not); a clear pixel takes no entry of its own where none is left, but the
// nearest.
static bool OwnColoursPass(OwnColours* own, const ImageRecord* image, uint8_t* const planes[3], uint8_t* out,
                           bool clear)
{
    if (clear && !image->HasAlpha) return true;
    for (int32_t y = 0; y < image->Height; y++) {
        if (out) StepRows(y);
        const uint8_t* p = ImagePixel(image, 0, y);
        uint8_t* row = out ? out + (size_t)y * (size_t)image->Width : nullptr;
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            if (image->HasAlpha && (p[3] == 0) != clear) continue;
            int32_t entry = OwnColourEntry(own, planes, p[0], p[1], p[2]);
            if (entry < 0 && !clear) return false;
            if (!row) continue;
            row[x] = (uint8_t)(entry >= 0 ? entry : NearestOwnEntry(own, planes, p[0], p[1], p[2]));
        }
    }
    return true;
}

// The palette the choice starts from: the default one, or the render palette's first n
// entries; black and white at two.
static void OwnColoursBase(uint8_t* const planes[3], int32_t code, int32_t choice, int32_t n)
{
    if (code == 5) {
        SetPlaneEntry(planes, 0, 0, 0, 0);
        SetPlaneEntry(planes, 1, 255, 255, 255);
    } else if (choice == RENDER_PAL_CHOOSE) {
        CopyToPlanes(planes, RenderPalette, n);
    } else if (code == 1) {
        FillDefaultPalettePlanes(planes[0], planes[1], planes[2]);
    } else {
        for (int32_t i = 0; i < 16; i++) SetPlaneEntry(planes, i, Palette16[i][0], Palette16[i][1], Palette16[i][2]);
    }
}

static bool PlaneEntryIs(uint8_t* const planes[3], int32_t i, int32_t level)
{
    return planes[0][i] == level && planes[1][i] == level && planes[2][i] == level;
}

// Two levels keep black at 0 and white at 1 where the picture holds only those, as readers
// that take such files for black and white expect; the entry no pixel uses is the other of
// the two, so the two entries never look alike.
static void KeepTwoLevelsInPlace(const OwnColours* own, uint8_t* const planes[3], uint8_t* result, size_t pixels)
{
    if (PaletteUseTable[0] != PALUSE_PICK || PaletteUseTable[1] != PALUSE_PICK) return;
    bool bothUsed = own->Next > 1;
    if (!PlaneEntryIs(planes, 0, 255) || (bothUsed && !PlaneEntryIs(planes, 1, 0))) return;
    SetPlaneEntry(planes, 0, 0, 0, 0);
    SetPlaneEntry(planes, 1, 255, 255, 255);
    for (size_t i = 0; i < pixels; i++) result[i] ^= 1;
}

// The index block of a locked picture in its own colours, or null when they do not fit (the
// planes then hold what they held before).
static uint8_t* RenderOwnIndices(const ImageRecord* image, uint8_t* const planes[3], int32_t code, int32_t choice,
                                 int32_t n)
{
    uint8_t saved[3][256];
    for (int ch = 0; ch < 3; ch++) memcpy(saved[ch], planes[ch], (size_t)n);
    OwnColoursBase(planes, code, choice, n);
    OwnColours* own = (OwnColours*)MemAlloc(sizeof(OwnColours), "own colours");
    uint8_t* result = (uint8_t*)MemAlloc((uint32_t)(((uint64_t)image->Width + 4) * (uint64_t)image->Height), "rtt");
    bool fits = own && result;
    if (fits) {
        StartOwnColours(own, planes, n);
        BeginProgress("Color Render", image->Height, 10);
        fits = OwnColoursPass(own, image, planes, result, false) && OwnColoursPass(own, image, planes, result, true);
        EndProgress();
        if (fits && code == 5) KeepTwoLevelsInPlace(own, planes, result, (size_t)image->Width * (size_t)image->Height);
    }
    if (own) MemFree(own);
    if (fits) return result;
    if (result) MemFree(result);
    for (int ch = 0; ch < 3; ch++) memcpy(planes[ch], saved[ch], (size_t)n);
    return nullptr;
}

uint8_t* RenderImageOwnColors(ImageRecord* image, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t depthCode,
                              int32_t choice, int32_t ordered, int32_t storePalette, int32_t ditherPercent)
{
    bool own = image && red && green && blue && (depthCode == 1 || depthCode == 3 || depthCode == 5) &&
               (choice == RENDER_PAL_DEFAULT || choice == RENDER_PAL_CHOOSE);
    int32_t n = own ? PaletteEntries(depthCode, choice) : 0;
    uint8_t* result = nullptr;
    int lockedHere = n > 0 && image->LockCount == 0 && ImageLock(image) == 0;
    if (n > 0 && image->LockCount > 0 && image->Pixels && image->RowOffsets && image->Width > 0 && image->Height > 0) {
        uint8_t* planes[3] = {red, green, blue};
        result = RenderOwnIndices(image, planes, depthCode, choice, n);
        if (result) {
            LogPrintf("Rendering %3d colors to %d bits, the picture's own\n", n, BitsPerPixelOfType(depthCode));
            if (storePalette && RenderPalette) CopyFromPlanes(RenderPalette, planes, n);
        }
    }
    if (lockedHere) ImageUnlock(image);
    if (result) return result;
    return RenderImageColors(image, red, green, blue, depthCode, choice, ordered, storePalette, ditherPercent);
}

int CollectOwnColors(ImageRecord* const* images, int32_t count, PaletteRecord* palette)
{
    if (!images || count < 0 || !palette) return 1;
    int32_t n = palette->Count == 0 || palette->Count > 256 ? 256 : (int32_t)palette->Count;
    PaletteRecord saved = *palette;
    uint8_t* planes[3] = {palette->Red, palette->Green, palette->Blue};
    OwnColours* own = (OwnColours*)MemAlloc(sizeof(OwnColours), "own colours");
    bool fits = own != nullptr;
    if (fits) StartOwnColours(own, planes, n);
    // Every visible colour first: clear pixels take what entries are left.
    BeginProgress("Generating palette", 2 * count, 1);
    for (int clear = 0; clear < 2 && fits; clear++)
        for (int32_t i = 0; i < count && fits; i++) {
            StepProgress(clear * count + i);
            ImageRecord* image = images[i];
            if (!image) continue;
            if (ImageLock(image)) {
                fits = false;
                break;
            }
            if (image->Pixels && image->RowOffsets) fits = OwnColoursPass(own, image, planes, nullptr, clear != 0);
            ImageUnlock(image);
        }
    EndProgress();
    if (own) MemFree(own);
    if (!fits) *palette = saved;
    return fits ? 0 : 1;
}
