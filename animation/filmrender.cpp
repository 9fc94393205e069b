// The filmstrip's display bitmaps. The maps are made once per layout, so converting a frame
// is one table look-up per pixel; the reduced depths diffuse half of the left and upper errors,
// on serpentine rows except at 16-bit RGB.
#include "animation/filmrender.h"

#include <cstring>

#include "animation/filmstore.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/depthconv.h"
#include "display/displaysettings.h"
#include "display/palette.h"
#include "display/render.h"
#include "services/filmstate.h"

// Turns film frames into device-independent bitmaps of the strip's size and display depth.
// FilmRenderBegin lays out the strip, builds the column and row maps, allocates the bitmap and
// writes its colour table; FilmRenderFrame then fills that bitmap from one frame. Both rely on the
// shared layout and the shared dither rows, so a frame can be rendered only after a layout of the
// same size has succeeded. Sizes of -1 in the layout mark it as matching no film.
FilmLayoutRecord FilmLayout;
void* FilmDisplayBlock;

static int32_t AtLeastOne(int32_t v)
{
    return v < 1 ? 1 : v;
}

// Both pointers are cleared, so calling it again, or after only one map was allocated, does no
// harm.
static void FreeMaps(void)
{
    if (FilmLayout.ColumnMap) MemFree(FilmLayout.ColumnMap);
    if (FilmLayout.RowMap) MemFree(FilmLayout.RowMap);
    FilmLayout.ColumnMap = FilmLayout.RowMap = nullptr;
}

// The offset is not held at the strip's ends, so the first or last frame can stand in the middle
// with empty space beside it.
int32_t FilmCentredOffset(int32_t frame)
{
    return FilmLayout.ClientWidth / 2 - FilmLayout.FrameWidth / 2 - frame * (FilmLayout.FrameWidth + FILM_FRAME_GAP);
}

// An empty range comes back as 0 and -1, so a loop from first to last runs zero times.
void FilmShownFrames(int32_t count, int32_t* first, int32_t* last)
{
    const FilmLayoutRecord& l = FilmLayout;
    int64_t pitch = (int64_t)l.FrameWidth + FILM_FRAME_GAP, start = l.StripOffset;
    // Frame i starts at start + i * pitch and shows while that lies in (-DW, W).
    int64_t before = -(int64_t)l.FrameWidth - start, room = (int64_t)l.ClientWidth - start;
    // With a pitch of 103, frame width 100, client width 400 and offset -150, from is 50 / 103 + 1
    // = 1 and to is 549 / 103 = 5. Negative cases are tested apart because integer division
    // truncates toward zero: -5 / 103 would give 0 and wrongly include frame 0.
    int64_t from = before < 0 ? 0 : before / pitch + 1, to = room <= 0 ? -1 : (room - 1) / pitch;
    if (to > (int64_t)count - 1) to = (int64_t)count - 1;
    *first = (int32_t)(from > to ? 0 : from);
    *last = (int32_t)(from > to ? -1 : to);
}

// A band of 160 gives a pitch of 20, holes of 6 and a frame height of 120; a 96 x 72 film is then
// 120 x 96 / 72 = 160 wide. Returns 1 when the maps cannot be allocated, with the layout marked as
// matching no film.
int FilmStripLayout(int32_t clientWidth, int32_t bandHeight)
{
    // A missing height is written back to the film store itself as two thirds of the width, so 96
    // gives 64.
    if (FilmStore.FrameHeight < 1) FilmStore.FrameHeight = AtLeastOne(2 * FilmStore.FrameWidth / 3);
    int32_t filmWidth = FilmStore.FrameWidth < 1 ? 1 : FilmStore.FrameWidth;
    int32_t filmHeight = FilmStore.FrameHeight;
    FilmLayoutRecord& l = FilmLayout;
    l.BandHeight = bandHeight;
    l.ClientWidth = clientWidth;
    l.Pitch = AtLeastOne(bandHeight >> 3);
    l.HoleSize = AtLeastOne(l.Pitch / 3);
    l.FrameGap = FILM_FRAME_GAP;
    l.FrameHeight = AtLeastOne(bandHeight - 2 * l.Pitch);
    l.FrameBottom = AtLeastOne(bandHeight - l.Pitch);
    int64_t width = (int64_t)l.FrameHeight * filmWidth / filmHeight;
    // The product is taken in 64 bits and capped before narrowing, so a very wide film cannot
    // overflow the width or the map size derived from it.
    l.FrameWidth = width > 0x7FFF ? 0x7FFF : AtLeastOne((int32_t)width);
    int64_t length = (int64_t)(l.FrameWidth + FILM_FRAME_GAP) * TimeLineModel.FrameCount + FILM_FRAME_GAP;
    l.StripLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : AtLeastOne((int32_t)length);

    FreeMaps();
    // One entry more than there are columns: the loop below also fills the right edge, x =
    // FrameWidth, which the clamp holds to the last film column.
    l.ColumnMap = (int32_t*)MemAlloc((uint32_t)(l.FrameWidth + 1) * 4u, "fmxoff");
    l.RowMap = l.ColumnMap ? (int32_t*)MemAlloc((uint32_t)l.FrameHeight * 4u, "fmyoff") : nullptr;
    if (!l.RowMap) {
        FreeMaps();
        l.FilmWidth = l.FilmHeight = l.FrameCount = l.Depth = -1;
        ShowNumberedMessage2(22, 0, "For Filmstrip Size");
        return 1;
    }
    for (int32_t x = 0; x <= l.FrameWidth; x++) {
        int64_t c = (int64_t)x * filmWidth / l.FrameWidth;
        l.ColumnMap[x] = (int32_t)(c > filmWidth - 1 ? filmWidth - 1 : c);
    }
    // Rows run bottom up, as the bitmap stores them: with 120 rows for 72 film rows, y = 0 maps to
    // 119 x 72 / 120 = 71, the last film row. Entries are pixel offsets, not row numbers or bytes.
    for (int32_t y = 0; y < l.FrameHeight; y++)
        l.RowMap[y] = (int32_t)((int64_t)(l.FrameHeight - y - 1) * filmHeight / l.FrameHeight) * filmWidth;
    l.FilmWidth = FilmStore.FrameWidth;
    l.FilmHeight = FilmStore.FrameHeight;
    l.FrameCount = TimeLineModel.FrameCount;
    l.Depth = DisplayDepthMode;
    // Needs the new frame width, and puts the current frame back in the middle on each successful
    // layout.
    l.StripOffset = FilmCentredOffset(FilmCurrentFrame);
    return 0;
}

// ---- Depths ----

int32_t FilmDepthBits(int32_t depth)
{
    // Indexed by depth number, so the order must follow the DEPTH_ constants. An unknown depth
    // answers 8 bits, which agrees with KnownDepth falling back to 256 greys.
    static const int32_t bits[DISPLAY_DEPTH_COUNT] = {24, 8, 8, 4, 4, 1, 24, 8, 32};
    return depth >= 0 && depth < DISPLAY_DEPTH_COUNT ? bits[depth] : 8;
}

// 0 means direct colour without a table. 64 greys are the exception to two to the power of the
// bits, since they are stored in 8-bit pixels.
int32_t FilmDepthColors(int32_t depth)
{
    int32_t bits = FilmDepthBits(depth);
    if (bits >= 16) return 0;
    return depth == DEPTH_GRAY64 ? 64 : 1 << bits;
}

static int32_t KnownDepth(int32_t depth)
{
    return depth >= 0 && depth < DISPLAY_DEPTH_COUNT ? depth : DEPTH_GRAY256;
}

// The colour table and the 256-colour quantiser both read these planes, so the diffused error is
// measured against the colour the bitmap really shows. FilmRenderBegin refills them on each call.
static uint8_t DefaultRed[256], DefaultGreen[256], DefaultBlue[256];

// Entries are blue, green, red and a zero byte. The grey ramps must agree with what the quantisers
// in FilmRenderFrame return as shown: the last of 64 greys is 4 x 63 + 63 / 16 = 255, the last of
// 16 is 17 x 15 = 255.
static void WriteColorTable(DibHeader* header, int32_t depth)
{
    uint8_t* t = (uint8_t*)header + DIB_HEADER_SIZE;
    int32_t n = (int32_t)header->ClrUsed;
    for (int32_t i = 0; i < n; i++, t += 4) {
        int32_t r, g, b;
        switch (depth) {
        case DEPTH_COLOR256: r = DefaultRed[i], g = DefaultGreen[i], b = DefaultBlue[i]; break;
        case DEPTH_COLOR16: r = Palette16[i][0], g = Palette16[i][1], b = Palette16[i][2]; break;
        case DEPTH_GRAY16: r = g = b = 17 * i; break;
        case DEPTH_TWO_LEVEL: r = g = b = i ? 255 : 0; break;
        case DEPTH_GRAY64: r = g = b = 4 * i + i / 16; break;
        default: r = g = b = i; break;
        }
        t[0] = (uint8_t)b, t[1] = (uint8_t)g, t[2] = (uint8_t)r, t[3] = 0;
    }
}

DibHeader* FilmRenderBegin(int32_t clientWidth, int32_t bandHeight, int32_t depth, void** block)
{
    FillDefaultPalettePlanes(DefaultRed, DefaultGreen, DefaultBlue);
    // Compared before FilmStripLayout runs, because that call overwrites the remembered values. A
    // change of client width alone does not set FilmDirtyFrame.
    if (FilmStore.FrameWidth != FilmLayout.FilmWidth || FilmStore.FrameHeight != FilmLayout.FilmHeight ||
        TimeLineModel.FrameCount != FilmLayout.FrameCount || depth != FilmLayout.Depth ||
        bandHeight != FilmLayout.BandHeight || !FilmLayout.ColumnMap)
        FilmDirtyFrame = -1;
    if (FilmStripLayout(clientWidth, bandHeight)) return nullptr;
    // Replaces the depth the layout took from DisplayDepthMode. The depth is kept as asked, before
    // KnownDepth, so the next call with the same argument compares equal.
    FilmLayout.Depth = depth;
    depth = KnownDepth(depth);
    DibHeader* header = DibAlloc(FilmLayout.FrameWidth, FilmLayout.FrameHeight, FilmDepthBits(depth),
                                 FilmDepthColors(depth), block);
    if (!header) return nullptr;
    // FilmRenderFrame writes its errors into these rows without checking them, so the bitmap is
    // given up when they cannot be had. The caller then gets a null block as well as a null
    // header.
    if (DitherRowsEnsure(FilmLayout.FrameWidth)) {
        DibMemory.Unlock(*block);
        DibMemory.Free(*block);
        *block = nullptr;
        ShowNumberedMessage(0, 0);
        return nullptr;
    }
    WriteColorTable(header, depth);
    return header;
}

// ---- Conversion ----

// A component plus half the error on its left and the error left above it, held to a byte.
static inline int32_t Diffused(int32_t v, int32_t left, int32_t above)
{
    v += (left + above) / 2;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Film pixels hold red, green and blue in bytes 0, 1 and 2; each component's share of the grey
// comes from its own table.
static inline int32_t Grey(const uint8_t* p)
{
    return LumRed[p[0]] + LumGreen[p[1]] + LumBlue[p[2]];
}

// The even column takes the high half of the byte: x = 5 goes to the low half of byte 2. Bits are
// only added, so the row must start zeroed and index must stay within 0..15.
static inline void PutNibble(uint8_t* row, int32_t x, int32_t index)
{
    if (x & 1)
        row[x >> 1] |= (uint8_t)index;
    else
        row[x >> 1] |= (uint8_t)(index << 4);
}

// The per-channel error diffusion of the colour depths: the quantiser picks an output for
// (R', G', B'), stores it and gives back the colour it shows.
template <typename Quantise>
static void DiffuseRow(const uint8_t* const* source, int32_t width, bool reverse, Quantise quantise)
{
    // Each entry holds the error from the row before until its own pixel is done, then this row's
    // error for the next one. Errors stay within -255..255, so 16 bits are enough.
    int16_t* above[3] = {DitherRows.Red, DitherRows.Green, DitherRows.Blue};
    int32_t left[3] = {0, 0, 0};
    for (int32_t i = 0; i < width; i++) {
        // On a reversed row, left holds the error of the pixel to the right, the one handled just
        // before.
        int32_t x = reverse ? width - 1 - i : i;
        const uint8_t* p = source[x];
        int32_t v[3], shown[3];
        for (int c = 0; c < 3; c++) v[c] = Diffused(p[c], left[c], above[c][x]);
        quantise(x, v, shown);
        for (int c = 0; c < 3; c++) above[c][x] = (int16_t)(left[c] = v[c] - shown[c]);
    }
}

// The same diffusion on one grey channel, keeping its errors in the red row. For two levels, a
// flat grey of 100 gives 0 with error 100, then 100 + 50 = 150, shown as 255 with error -105, then
// 100 - 52 = 48, shown as 0.
template <typename Quantise>
static void DiffuseGreyRow(const uint8_t* const* source, int32_t width, bool reverse, Quantise quantise)
{
    int16_t* above = DitherRows.Red;
    int32_t left = 0;
    for (int32_t i = 0; i < width; i++) {
        int32_t x = reverse ? width - 1 - i : i;
        int32_t y = Diffused(Grey(source[x]), left, above[x]);
        above[x] = (int16_t)(left = y - quantise(x, y));
    }
}

// Keeps the top five bits and repeats their top three below, so 255 stays 255 and 200 becomes 200
// + 6 = 206. Blue uses it as well.
static inline int32_t Rgb16Red(int32_t v)
{
    return (v & 248) + ((v & 248) >> 5);
}

// Green keeps six bits and repeats the top two: 200 becomes 200 + 3 = 203.
static inline int32_t Rgb16Green(int32_t v)
{
    return (v & 252) + ((v & 252) >> 6);
}

// Returns 0 when drawn, 1 when the lock or memory fails, and 2 when the frame or bitmap does not
// fit the current layout. The size check matters because the maps hold offsets for one film size
// only, and another size could be read outside its pixels.
int FilmRenderFrame(ImageRecord* frame, DibHeader* header, int32_t depth)
{
    const FilmLayoutRecord& l = FilmLayout;
    int32_t width = header->Width, height = header->Height;
    if (!frame || frame->Width != FilmStore.FrameWidth || frame->Height != FilmStore.FrameHeight ||
        width != l.FrameWidth || height != l.FrameHeight || !l.ColumnMap)
        return 2;
    if (ImageLock(frame)) {
        ImageUnlock(frame);
        return 1;
    }
    depth = KnownDepth(depth);
    int32_t stride = DibRowStride(width, FilmDepthBits(depth));
    uint8_t* bits = (uint8_t*)header + DIB_HEADER_SIZE + 4 * header->ClrUsed;
    // PutNibble and the two-level case only set bits, so old contents would show through without
    // this.
    memset(bits, 0, (size_t)stride * (size_t)height);
    // Errors left by the last rendered frame must not leak into the first row of this one.
    for (int32_t x = 0; x < width; x++) DitherRows.Red[x] = DitherRows.Green[x] = DitherRows.Blue[x] = 0;

    // The film pixels of one bitmap row, by column.
    const uint8_t** source = (const uint8_t**)MemAlloc((uint32_t)width * (uint32_t)sizeof(uint8_t*), "fmrow");
    if (!source) {
        ImageUnlock(frame);
        return 1;
    }
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = bits + (size_t)y * (size_t)stride;
        const uint8_t* film = frame->Pixels + (size_t)l.RowMap[y] * 4;
        for (int32_t x = 0; x < width; x++) source[x] = film + (size_t)l.ColumnMap[x] * 4;
        bool reverse = (y & 1) != 0;
        switch (depth) {
        case DEPTH_RGB24:
            for (int32_t x = 0; x < width; x++)
                row[3 * x] = source[x][2], row[3 * x + 1] = source[x][1], row[3 * x + 2] = source[x][0];
            break;
        case DEPTH_RGB32:
            for (int32_t x = 0; x < width; x++)
                row[4 * x] = source[x][2], row[4 * x + 1] = source[x][1], row[4 * x + 2] = source[x][0],
                row[4 * x + 3] = source[x][3];
            break;
        case DEPTH_RGB16:
            // The full diffused bytes are stored in 24-bit pixels, while the error is taken
            // against the 5-6-5 value.
            DiffuseRow(source, width, false, [row](int32_t x, const int32_t* v, int32_t* shown) {
                row[3 * x] = (uint8_t)v[2], row[3 * x + 1] = (uint8_t)v[1], row[3 * x + 2] = (uint8_t)v[0];
                shown[0] = Rgb16Red(v[0]), shown[1] = Rgb16Green(v[1]), shown[2] = Rgb16Red(v[2]);
            });
            break;
        case DEPTH_COLOR256:
            DiffuseRow(source, width, reverse, [row](int32_t x, const int32_t* v, int32_t* shown) {
                int32_t index = DefaultPaletteIndex(v[0], v[1], v[2]);
                row[x] = (uint8_t)index;
                shown[0] = DefaultRed[index], shown[1] = DefaultGreen[index], shown[2] = DefaultBlue[index];
            });
            break;
        case DEPTH_GRAY256:
            for (int32_t x = 0; x < width; x++) row[x] = (uint8_t)Grey(source[x]);
            break;
        case DEPTH_COLOR16:
            DiffuseRow(source, width, reverse, [row](int32_t x, const int32_t* v, int32_t* shown) {
                // The top three bits of each component form a nine-bit index, red highest: (255,
                // 128, 0) gives 448 + 32 + 0 = 480.
                int32_t index = Palette16Lookup[(v[0] & 224) * 2 + ((v[1] & 224) >> 2) + ((v[2] & 224) >> 5)];
                PutNibble(row, x, index);
                for (int c = 0; c < 3; c++) shown[c] = Palette16[index][c];
            });
            break;
        case DEPTH_GRAY16:
            DiffuseGreyRow(source, width, reverse, [row](int32_t x, int32_t v) {
                PutNibble(row, x, v >> 4);
                return 17 * (v >> 4);
            });
            break;
        case DEPTH_TWO_LEVEL:
            DiffuseGreyRow(source, width, reverse, [row](int32_t x, int32_t v) {
                if (v <= 127) return 0;
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
                return 255;
            });
            break;
        case DEPTH_GRAY64:
            DiffuseGreyRow(source, width, reverse, [row](int32_t x, int32_t v) {
                // A value of 200 gives index 50, shown as 200 + 3 = 203, so -3 is carried on.
                int32_t index = v / 4;
                row[x] = (uint8_t)index;
                return 4 * index + index / 16;
            });
            break;
        }
    }
    MemFree(source);
    ImageUnlock(frame);
    return 0;
}

// The maps and the block are freed first, because the reset clears the pointers to them.
void FilmRenderFree(void)
{
    FreeMaps();
    if (FilmDisplayBlock) DibMemory.Free(FilmDisplayBlock);
    FilmRenderReset();
}

// Frees nothing, so maps or a block still held must be released beforehand. The -1 sizes make the
// next FilmRenderBegin see a changed layout.
void FilmRenderReset(void)
{
    FilmLayout = FilmLayoutRecord{};
    FilmLayout.FilmWidth = FilmLayout.FilmHeight = FilmLayout.FrameCount = FilmLayout.Depth = -1;
    FilmDisplayBlock = nullptr;
}
