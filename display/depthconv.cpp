// The nine display depth converters and the tables behind them: luminance, the default
// palette's cube index, the 16-colour palette and its lookup, and the shared dither rows.
// Every converter fetches window pixels the same way (outside colour, grid, alpha view,
// backdrop) and quantises them with integer table look-ups only: renders run on every repaint.
#include "display/depthconv.h"

#include <cstddef>

#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/palette.h"
#include "services/progress.h"

// Turns a window's view of an image into bitmap rows at one of nine depths. A converter writes its
// colour table if the depth has one, clamps the row range and gets error rows if it dithers; then
// FetchBegin once, FetchRow for each row and FetchPixel for each pixel supply the colours it
// quantises. FetchRow carries grid state from one row to the next, so rows must be fetched one
// after another and before their pixels. The error rows are shared globals kept between calls, so
// two dithering conversions must not overlap.
DitherRowSet DitherRows;
// Counted in entries, not bytes. It keeps its value while the rows themselves are null, and is the
// size they get when next allocated.
int32_t DitherRowCapacity = DITHER_ROW_INITIAL;
// Polled by ConvertRows256Color before each row; a result of 1 abandons the conversion. Null means
// no polling.
int (*DepthRestartTest)(void);

// ---- Static tables ----

struct LuminanceTableSet {
    uint8_t Red[256];
    uint8_t Green[256];
    uint8_t Blue[256];
};

static constexpr LuminanceTableSet MakeLuminanceTables()
{
    LuminanceTableSet t{};
    for (int v = 0; v < 256; v++) {
        // The weights 85, 105 and 65 add up to 255, so the three parts of white sum to exactly 255
        // and no sum can leave a byte. Each part is truncated on its own, which can darken a grey
        // slightly: 128 in all channels gives 42 + 52 + 32 = 126.
        t.Red[v] = (uint8_t)(v * 85 / 255);
        t.Green[v] = (uint8_t)(v * 105 / 255);
        t.Blue[v] = (uint8_t)(v * 65 / 255);
    }
    return t;
}
static constexpr LuminanceTableSet LuminanceTables = MakeLuminanceTables();
const uint8_t (&LumRed)[256] = LuminanceTables.Red;
const uint8_t (&LumGreen)[256] = LuminanceTables.Green;
const uint8_t (&LumBlue)[256] = LuminanceTables.Blue;

struct CubeIndexTableSet {
    int16_t Red[256];
    int16_t Green[256];
    int16_t Blue[256];
};

// A step function: values up to upper[i] give i * step.
static constexpr void FillSteps(int16_t* table, const int* upper, int step)
{
    int level = 0;
    for (int v = 0; v < 256; v++) {
        // One step at a time is enough because v rises by one and the limits rise strictly. The
        // last limit must be 255, or level would run past the end of upper.
        if (v > upper[level]) level++;
        table[v] = (int16_t)(level * step);
    }
}

static constexpr CubeIndexTableSet MakeCubeIndexTables()
{
    // Halfway between the levels of the default palette's 7 x 8 x 4 cube.
    constexpr int redUpper[7] = {24, 66, 109, 151, 194, 236, 255};
    constexpr int greenUpper[8] = {20, 56, 93, 129, 166, 202, 238, 255};
    constexpr int blueUpper[4] = {52, 137, 222, 255};
    CubeIndexTableSet t{};
    // The steps make the three tables add up to one cell number: 4 blue levels, then 8 greens of
    // 4, then 7 reds of 32. For 110, 128, 200 the entries are 96, 12 and 2, which sum to 110; the
    // largest sum is 192 + 28 + 3 = 223.
    FillSteps(t.Red, redUpper, 32);
    FillSteps(t.Green, greenUpper, 4);
    FillSteps(t.Blue, blueUpper, 1);
    return t;
}
static constexpr CubeIndexTableSet CubeIndexTables = MakeCubeIndexTables();
const int16_t (&CubeIndexRed)[256] = CubeIndexTables.Red;
const int16_t (&CubeIndexGreen)[256] = CubeIndexTables.Green;
const int16_t (&CubeIndexBlue)[256] = CubeIndexTables.Blue;

// Dithering measures its errors against these values, while ConvertRows16Color writes slightly
// lower ones into the bitmap's colour table. The order is fixed by the numbers in Palette16Lookup.
const uint8_t Palette16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Indexed by the top three bits of each channel, red first: 200, 100, 40 has levels 6, 3 and 1 and
// reads entry 6 * 64 + 3 * 8 + 1 = 409. The value is an index into Palette16.
const int16_t Palette16Lookup[PALETTE16_LOOKUP_SIZE] = {
    // red level 0, green levels 0..7, blue levels 0..7 each
     0,  0,  4,  4,  4,  4, 12, 12,  0,  0,  4,  4,  4,  4, 12, 12,
     2,  2,  6,  6,  6,  6, 12, 12,  2,  2,  6,  6,  6,  6,  6, 12,
     2,  2,  6,  6,  6,  6,  6, 14,  2,  2,  6,  6,  6,  6, 14, 14,
    10, 10, 10,  6,  6, 14, 14, 14, 10, 10, 10, 10, 14, 14, 14, 14,
    // red level 1, green levels 0..7, blue levels 0..7 each
     0,  0,  4,  4,  4,  4, 12, 12,  0,  0,  4,  4,  4,  4, 12, 12,
     2,  2,  6,  6,  6,  6, 12, 12,  2,  2,  6,  6,  6,  6,  6, 12,
     2,  2,  6,  6,  6,  6,  6, 14,  2,  2,  6,  6,  6,  6, 14, 14,
    10, 10, 10,  6,  6, 14, 14, 14, 10, 10, 10, 10, 14, 14, 14, 14,
    // red level 2, green levels 0..7, blue levels 0..7 each
     1,  1,  5,  5,  5,  5, 12, 12,  1,  1,  5,  5,  5,  5, 12, 12,
     3,  3,  8,  8,  8,  8, 12, 12,  3,  3,  8,  8,  8,  8,  8, 12,
     3,  3,  8,  8,  8,  8,  8, 14,  3,  3,  8,  8,  8,  8, 14, 14,
    10, 10, 10,  8,  8, 14, 14, 14, 10, 10, 10, 10, 14, 14, 14, 14,
    // red level 3, green levels 0..7, blue levels 0..7 each
     1,  1,  5,  5,  5,  5,  5, 12,  1,  1,  5,  5,  5,  5,  5, 12,
     3,  3,  8,  8,  8,  8,  8, 12,  3,  3,  8,  8,  8,  8,  8,  8,
     3,  3,  8,  8,  8,  8,  8,  7,  3,  3,  8,  8,  8,  8,  7,  7,
     3,  3,  8,  8,  8,  7,  7,  7, 10, 10, 10,  8,  7,  7,  7, 14,
    // red level 4, green levels 0..7, blue levels 0..7 each
     1,  1,  5,  5,  5,  5,  5, 13,  1,  1,  5,  5,  5,  5,  5, 13,
     3,  3,  8,  8,  8,  8,  8, 13,  3,  3,  8,  8,  8,  8,  8,  7,
     3,  3,  8,  8,  8,  8,  7,  7,  3,  3,  8,  8,  8,  7,  7,  7,
     3,  3,  8,  8,  7,  7,  7,  7, 11, 11, 11,  7,  7,  7,  7,  7,
    // red level 5, green levels 0..7, blue levels 0..7 each
     1,  1,  5,  5,  5,  5, 13, 13,  1,  1,  5,  5,  5,  5, 13, 13,
     3,  3,  8,  8,  8,  8, 13, 13,  3,  3,  8,  8,  8,  8,  7,  7,
     3,  3,  8,  8,  8,  7,  7,  7,  3,  3,  8,  8,  7,  7,  7,  7,
    11, 11, 11,  7,  7,  7,  7,  7, 11, 11, 11,  7,  7,  7,  7, 15,
    // red level 6, green levels 0..7, blue levels 0..7 each
     9,  9,  9,  5,  5, 13, 13, 13,  9,  9,  9,  5,  5, 13, 13, 13,
     9,  9,  9,  8,  8, 13, 13, 13,  3,  3,  8,  8,  8,  7,  7,  7,
     3,  3,  8,  8,  7,  7,  7,  7, 11, 11, 11,  7,  7,  7,  7,  7,
    11, 11, 11,  7,  7,  7,  7, 15, 11, 11, 11,  7,  7,  7, 15, 15,
    // red level 7, green levels 0..7, blue levels 0..7 each
     9,  9,  9,  9, 13, 13, 13, 13,  9,  9,  9,  9, 13, 13, 13, 13,
     9,  9,  9,  9, 13, 13, 13, 13,  9,  9,  9,  8,  7,  7,  7, 13,
    11, 11, 11,  7,  7,  7,  7,  7, 11, 11, 11,  7,  7,  7,  7, 15,
    11, 11, 11,  7,  7,  7, 15, 15, 11, 11, 11, 11,  7, 15, 15, 15,
};

// ---- Dither rows ----

static const char* const DitherRowNames[3] = {"rdith", "gdith", "bdith"};

int DitherRowsEnsure(int32_t width)
{
    int16_t** rows[3] = {&DitherRows.Red, &DitherRows.Green, &DitherRows.Blue};
    if (width > DitherRowCapacity) {
        // Up to this limit neither width + 31 nor the byte count of capacity times 2 overflows. A
        // wider request fails before anything is freed, so the present rows stay usable.
        if (width > 0x3FFFFFE0) return 1;
        // All three rows go together because they share one capacity; any error still held in them
        // is lost. The new capacity is a multiple of 32, so a width of 1000 gets 1024 entries and
        // small growth of a window needs no new allocation.
        FreeDitherRowBuffers();
        DitherRowCapacity = (width + 31) & ~31;
    }
    for (int i = 0; i < 3; i++)
        if (!*rows[i]) *rows[i] = (int16_t*)MemAlloc((uint32_t)DitherRowCapacity * 2u, DitherRowNames[i]);
    // Rows that were obtained are kept when another fails, and the next call asks for the missing
    // ones alone. New rows are not cleared here.
    return DitherRows.Red && DitherRows.Green && DitherRows.Blue ? 0 : 1;
}

void FreeDitherRowBuffers(void)
{
    if (DitherRows.Red) MemFree(DitherRows.Red);
    if (DitherRows.Green) MemFree(DitherRows.Green);
    if (DitherRows.Blue) MemFree(DitherRows.Blue);
    // The null pointers make DitherRowsEnsure allocate again; the capacity is left as it was.
    DitherRows = DitherRowSet{};
}

void DitherRowsReset(void)
{
    // Unlike FreeDitherRowBuffers, this forgets the pointers without releasing the memory, so rows
    // still owned must be freed beforehand.
    DitherRows = DitherRowSet{};
    DitherRowCapacity = DITHER_ROW_INITIAL;
    DepthRestartTest = nullptr;
}

static void ClearRow(int16_t* row, int32_t width)
{
    for (int32_t c = 0; c < width; c++) row[c] = 0;
}

// ---- Pixel fetch ----

// One conversion call: its maps, the colours it paints with and the grid's progress.
struct FetchContext {
    // The maps give the image column or row shown at each window position, -1 where the window
    // shows no image. RowMap runs from the top of the window down, and RowOffsets counts pixels,
    // not bytes. All these arrays are borrowed and must outlive the conversion.
    const int32_t* ColumnMap;
    const int32_t* RowMap;
    const uint32_t* RowOffsets;
    const uint8_t* Pixels;
    int32_t Width, Height;
    int16_t AlphaView, AlphaBackdrop;
    // Copies of the colour settings taken at the start, so the whole call paints with one set.
    uint8_t Back[3], Grid[3], Backdrop1[3], Backdrop2[3];
    int32_t GridTrigger;     // window column at which the grid comes on; -1 never
    int32_t SeenImageRow;    // an in-image row was converted already
    int32_t ImageRowCount;   // image rows since the last out-of-image row
    int32_t RowRun;          // converted rows of the current image row, counted from the second image row
    int32_t PrevImageRow;
    int32_t BitmapRow;       // the row being converted
    int32_t ImageRow;        // its image row, -1 outside
    int32_t GridFrom;        // first window column of this row that may carry grid marks
};

// Channels are widened to 32 bits so that blending and error sums can go beyond a byte before they
// are clamped or divided.
struct FetchedPixel {
    int32_t R, G, B, A;
};

static void CopyColor(uint8_t* dst, const uint8_t* setting)
{
    for (int i = 0; i < 3; i++) dst[i] = setting[i];
}

// The grid comes on at the first change of image column after a run longer than the threshold;
// every in-image row sees the same column map, so the first one decides.
static int32_t FindGridTrigger(const int32_t* columnMap, int32_t width)
{
    if (!GridDisplayMode) return -1;
    int32_t run = 0, prev = -1;
    for (int32_t c = 0; c < width; c++) {
        int32_t ix = columnMap[c];
        // Columns outside the image neither lengthen nor end a run.
        if (ix == -1) continue;
        if (ix != prev) {
            // The run is tested when the next image column begins, so a long run that reaches the
            // window's last image column without a change after it brings no grid.
            if (run > GRID_THRESHOLD) return c;
            run = 0;
        }
        run++;
        prev = ix;
    }
    return -1;
}

static void FetchBegin(FetchContext* f, int32_t width, int32_t height, const int32_t* columnMap, const int32_t* rowMap,
                       const uint32_t* rowOffsets, const uint8_t* pixels, int16_t alphaView, int16_t alphaBackdrop)
{
    *f = FetchContext{};
    f->ColumnMap = columnMap;
    f->RowMap = rowMap;
    f->RowOffsets = rowOffsets;
    f->Pixels = pixels;
    f->Width = width;
    f->Height = height;
    f->AlphaView = alphaView;
    f->AlphaBackdrop = alphaBackdrop;
    CopyColor(f->Back, BackColor);
    CopyColor(f->Grid, GridColor);
    CopyColor(f->Backdrop1, AlphaColor);
    // With CheckerAlpha set both squares get the same colour, so the pattern FetchPixel works out
    // shows as one flat backdrop.
    CopyColor(f->Backdrop2, CheckerAlpha ? AlphaColor : AlphaCheck);
    f->GridTrigger = FindGridTrigger(columnMap, width);
    // No image row has this number, so the first one met counts as a change.
    f->PrevImageRow = -1;
}

static void FetchRow(FetchContext* f, int32_t bitmapRow)
{
    f->BitmapRow = bitmapRow;
    // Bitmap rows count from the bottom and the map from the top: with a height of 100, bitmap row
    // 0 reads RowMap[99].
    int32_t iy = f->RowMap[f->Height - 1 - bitmapRow];
    f->ImageRow = iy;
    if (iy == -1) {
        f->ImageRowCount = 0;
        return;
    }
    if (iy != f->PrevImageRow) {
        f->ImageRowCount++;
        f->RowRun = 0;
    }
    // RowRun is 1 on just the first converted row of an image row, which is where FetchPixel draws
    // the horizontal grid line. The first image row is left out so that no line runs along the
    // image's edge: image rows 5, 5, 4, 4 give RowRun 0, 0, 1, 2.
    if (f->ImageRowCount > 1) f->RowRun++;
    f->PrevImageRow = iy;
    // On the first image row of a call the marks begin at the trigger column; later rows may carry
    // them from column 0.
    f->GridFrom = f->SeenImageRow ? 0 : f->GridTrigger;
    f->SeenImageRow = 1;
}

// The first window column of an image column (as a left-to-right pass meets it).
static int StartsImageColumn(const FetchContext* f, int32_t c)
{
    int32_t ix = f->ColumnMap[c];
    // The search goes left past columns outside the image, whichever way the converter walks, so
    // serpentine rows get their vertical lines in the same columns as the others. The leftmost
    // image column has nothing before it and counts as a start.
    for (int32_t p = c - 1; p >= 0; p--)
        if (f->ColumnMap[p] != -1) return f->ColumnMap[p] != ix;
    return 1;
}

static FetchedPixel FetchPixel(const FetchContext* f, int32_t c)
{
    FetchedPixel px;
    int32_t ix = f->ColumnMap[c];
    if (f->ImageRow == -1 || ix == -1) {
        // Outside and grid pixels are opaque: an alpha view shows them as 255, and the backdrop
        // does not mix into them.
        px = {f->Back[0], f->Back[1], f->Back[2], 255};
    } else if (f->GridTrigger >= 0 && c >= f->GridFrom && (f->RowRun == 1 || StartsImageColumn(f, c))) {
        px = {f->Grid[0], f->Grid[1], f->Grid[2], 255};
    } else {
        // The offset is widened before the multiplication, so the byte position of a large image
        // does not wrap at 32 bits.
        const uint8_t* p = f->Pixels + ((size_t)f->RowOffsets[f->ImageRow] + (size_t)ix) * 4;
        px = {p[0], p[1], p[2], p[3]};
    }
    // The alpha view wins when both flags are set.
    if (f->AlphaView) {
        px.R = px.G = px.B = px.A;
    } else if (f->AlphaBackdrop && px.A < 255) {
        // Bit 2 of column and row makes squares of 4 x 4 window pixels: column 5 in row 2 takes
        // Backdrop1, column 5 in row 6 takes Backdrop2.
        const uint8_t* k = ((c & 4) ^ (f->BitmapRow & 4)) ? f->Backdrop1 : f->Backdrop2;
        // Plain weighted mean: 200 at alpha 51 over 100 gives (200 * 51 + 100 * 204) / 255 = 120.
        // A itself is left alone, so ConvertRowsRgb32 still writes the image's alpha.
        px.R = (px.R * px.A + k[0] * (255 - px.A)) / 255;
        px.G = (px.G * px.A + k[1] * (255 - px.A)) / 255;
        px.B = (px.B * px.A + k[2] * (255 - px.A)) / 255;
    }
    return px;
}

static int32_t GreyOf(const FetchedPixel& px)
{
    // Needs channels within 0..255, as they index the tables directly.
    return LumRed[px.R] + LumGreen[px.G] + LumBlue[px.B];
}

// One error-diffused component: the value plus half the carried and the row's error, clamped.
static int32_t Dithered(int32_t v, int16_t carry, int16_t rowError)
{
    // Converters store one error both as carry and in the row, so halving the sum sends half to
    // the next pixel and half to the same column of the next row. With v 100, carry 9 and row
    // error -4 the result is 100 + 5 / 2 = 102. The clamp also keeps the result a valid table
    // index.
    return ClampByte(v + (carry + rowError) / 2);
}

// Bitmap rows to convert, clamped to the window; false when there are none.
static bool ClampRows(int32_t* first, int32_t* last, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return false;
    // The output's first row is the clamped one: a request from row -3 writes bitmap row 0 at the
    // start of the row data.
    if (*first < 0) *first = 0;
    if (*last > height - 1) *last = height - 1;
    return *first <= *last;
}

static uint8_t* WriteColorTableEntry(uint8_t* out, int32_t r, int32_t g, int32_t b)
{
    // Blue, green, red and a zero byte, the order of a Windows colour table. The returned pointer
    // is the next free byte, so the last call gives the start of the rows.
    out[0] = (uint8_t)b;
    out[1] = (uint8_t)g;
    out[2] = (uint8_t)r;
    out[3] = 0;
    return out + 4;
}

static int32_t Stride8(int32_t width)
{
    // Windows bitmap rows fill whole 32-bit units: 5 pixels take 8 bytes. The converters leave the
    // padding unwritten.
    return (width + 3) & ~3;
}

static int32_t Stride4(int32_t width)
{
    // Pixels are paired into bytes first, an odd one taking a byte of its own: 9 pixels need 5
    // bytes, padded to 8.
    return ((width + 1) / 2 + 3) & ~3;
}

// Serpentine conversions run odd bitmap rows right to left.
struct ColumnWalk {
    int32_t Start, End, Step;
};

static ColumnWalk WalkFor(int32_t bitmapRow, int32_t width, bool serpentine)
{
    // The direction follows the bitmap row's own number, so it does not depend on where the
    // requested range starts. End lies one past the last column in the walking direction, hence
    // the loops compare with != rather than <.
    if (serpentine && (bitmapRow & 1)) return {width - 1, -1, -1};
    return {0, width, 1};
}

// Two 4-bit pixels per byte, the left one high; whole bytes are written in either direction and
// an odd row's last byte carries 0 in its low half.
struct NibbleWriter {
    uint8_t* Row;
    int32_t Width;
    uint8_t Pending;
};

static void PutNibble(NibbleWriter* w, int32_t c, int32_t index, int32_t step)
{
    if (step > 0) {
        if ((c & 1) == 0) {
            w->Pending = (uint8_t)(index << 4);
            // A last pixel in an even column has no partner to trigger the write. For width 5 and
            // indexes 1 to 5 the bytes are 0x12, 0x34 and 0x50.
            if (c == w->Width - 1) w->Row[c / 2] = w->Pending;
        } else {
            w->Row[c / 2] = (uint8_t)(w->Pending | index);
        }
    } else {
        if (c & 1) {
            w->Pending = (uint8_t)index;
        } else {
            // Going left, the odd column comes first and waits as the low half. An odd width
            // starts on an even column while Pending is still 0, which gives the same 0x50 as the
            // other direction.
            w->Row[c / 2] = (uint8_t)((index << 4) | w->Pending);
            w->Pending = 0;
        }
    }
}

// ---- Direct depths ----

int ConvertRowsRgb24(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop)
{
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    // Three bytes a pixel rounded up to a multiple of 4: width 5 needs 15 bytes and takes 16.
    int32_t stride = (3 * width + 3) & ~3;
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        uint8_t* out = output + (size_t)(r - firstRow) * (size_t)stride;
        for (int32_t c = 0; c < width; c++, out += 3) {
            FetchedPixel px = FetchPixel(&f, c);
            out[0] = (uint8_t)px.B;
            out[1] = (uint8_t)px.G;
            out[2] = (uint8_t)px.R;
        }
    }
    return 0;
}

int ConvertRowsRgb32(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop)
{
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        uint8_t* out = output + (size_t)(r - firstRow) * (size_t)width * 4;
        for (int32_t c = 0; c < width; c++, out += 4) {
            FetchedPixel px = FetchPixel(&f, c);
            out[0] = (uint8_t)px.B;
            out[1] = (uint8_t)px.G;
            out[2] = (uint8_t)px.R;
            // The fourth byte carries alpha, except in an alpha view, where the colour bytes
            // already show it.
            out[3] = alphaView ? 0 : (uint8_t)px.A;
        }
    }
    return 0;
}

// A 24-bit bitmap pre-dithered for a 5-6-5 screen; its error rows start afresh at every call.
int ConvertRowsRgb16(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop)
{
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    // Memory for the rows is the one thing that can fail here; nothing has been written to output
    // by then.
    if (DitherRowsEnsure(width)) return 1;
    int16_t* rows[3] = {DitherRows.Red, DitherRows.Green, DitherRows.Blue};
    for (int16_t* row : rows) ClearRow(row, width);
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    int32_t stride = (3 * width + 3) & ~3;
    // Red and blue keep five bits and green six. Shifting the kept value by that many bits fills
    // the low bits with a repeat of the high ones, the usual way to spread a short channel over
    // 0..255.
    static const int32_t keepMask[3] = {248, 252, 248};
    static const int32_t repeatShift[3] = {5, 6, 5};
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        uint8_t* out = output + (size_t)(r - firstRow) * (size_t)stride;
        int16_t carry[3] = {0, 0, 0};
        for (int32_t c = 0; c < width; c++, out += 3) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v[3] = {px.R, px.G, px.B};
            for (int ch = 0; ch < 3; ch++) {
                int32_t d = Dithered(v[ch], carry[ch], rows[ch][c]);
                int32_t q = d & keepMask[ch];
                // The error is taken against the colour a 5-6-5 screen would show: red 100 keeps
                // 96, which repeats to 96 + 3 = 99 and leaves 1. At 255 it is 248 + 7, so full
                // white leaves no error.
                carry[ch] = rows[ch][c] = (int16_t)(d - (q + (q >> repeatShift[ch])));
                // The full dithered byte is written, not q; the cut to fewer bits is left to the
                // display.
                out[2 - ch] = (uint8_t)d;
            }
        }
    }
    return 0;
}

// ---- Palette depths ----

int ConvertRows256Color(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                        const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                        int16_t alphaView, int16_t alphaBackdrop)
{
    uint8_t red[256], green[256], blue[256];
    FillDefaultPalettePlanes(red, green, blue);
    uint8_t* rowsStart = output;
    // The table is written before the row range is checked, so a call without rows still delivers
    // it.
    for (int32_t i = 0; i < DEFAULT_PALETTE_USED; i++) rowsStart = WriteColorTableEntry(rowsStart, red[i], green[i], blue[i]);
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    if (DitherRowsEnsure(width)) return 1;
    int16_t* rows[3] = {DitherRows.Red, DitherRows.Green, DitherRows.Blue};
    for (int16_t* row : rows) ClearRow(row, width);
    const uint8_t* planes[3] = {red, green, blue};
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    int channels = alphaView ? 1 : 3;  // an alpha view dithers A with the red terms alone
    for (int32_t r = firstRow; r <= lastRow; r++) {
        // The result is the same 1 as for missing memory, and the rows converted so far remain in
        // output.
        if (DepthRestartTest && DepthRestartTest() == 1) return 1;
        FetchRow(&f, r);
        uint8_t* out = rowsStart + (size_t)(r - firstRow) * (size_t)Stride8(width);
        int16_t carry[3] = {0, 0, 0};
        ColumnWalk walk = WalkFor(r, width, true);
        for (int32_t c = walk.Start; c != walk.End; c += walk.Step) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v[3] = {px.R, px.G, px.B};
            for (int ch = 0; ch < channels; ch++) v[ch] = Dithered(v[ch], carry[ch], rows[ch][c]);
            // The single dithered value stands in for all three channels, so the nearest palette
            // entry to that grey is looked up.
            if (alphaView) v[1] = v[2] = v[0];
            int32_t index = DefaultPaletteIndex(v[0], v[1], v[2]);
            // The error is measured against the chosen entry's real colour, so what the coarse
            // palette misses is made up by the neighbours.
            for (int ch = 0; ch < channels; ch++) carry[ch] = rows[ch][c] = (int16_t)(v[ch] - planes[ch][index]);
            out[c] = (uint8_t)index;
        }
    }
    return 0;
}

int ConvertRows256Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                       const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                       int16_t alphaView, int16_t alphaBackdrop)
{
    uint8_t* rowsStart = output;
    for (int32_t i = 0; i < 256; i++) rowsStart = WriteColorTableEntry(rowsStart, i, i, i);
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        uint8_t* out = rowsStart + (size_t)(r - firstRow) * (size_t)Stride8(width);
        for (int32_t c = 0; c < width; c++) {
            FetchedPixel px = FetchPixel(&f, c);
            // Every level has its own entry, so the value is the index and no error needs
            // spreading.
            out[c] = (uint8_t)(alphaView ? px.A : GreyOf(px));
        }
    }
    return 0;
}

int ConvertRows16Color(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                       const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                       int16_t alphaView, int16_t alphaBackdrop)
{
    // The table holds each component less one; the errors use the true colours.
    uint8_t* rowsStart = output;
    for (int32_t i = 0; i < 16; i++) {
        const uint8_t* k = Palette16[i];
        // The guard keeps a component of 0 from going to -1, which would be stored as 255.
        rowsStart = WriteColorTableEntry(rowsStart, k[0] ? k[0] - 1 : 0, k[1] ? k[1] - 1 : 0, k[2] ? k[2] - 1 : 0);
    }
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    if (DitherRowsEnsure(width)) return 1;
    int16_t* rows[3] = {DitherRows.Red, DitherRows.Green, DitherRows.Blue};
    for (int16_t* row : rows) ClearRow(row, width);
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    int channels = alphaView ? 1 : 3;
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        NibbleWriter w = {rowsStart + (size_t)(r - firstRow) * (size_t)Stride4(width), width, 0};
        int16_t carry[3] = {0, 0, 0};
        ColumnWalk walk = WalkFor(r, width, true);
        for (int32_t c = walk.Start; c != walk.End; c += walk.Step) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v[3] = {px.R, px.G, px.B};
            for (int ch = 0; ch < channels; ch++) v[ch] = Dithered(v[ch], carry[ch], rows[ch][c]);
            if (alphaView) v[1] = v[2] = v[0];
            int32_t index = Palette16Lookup[((v[0] >> 5) << 6) | ((v[1] >> 5) << 3) | (v[2] >> 5)];
            // In an alpha view the red component alone is compared, matching the one channel that
            // was dithered.
            for (int ch = 0; ch < channels; ch++) carry[ch] = rows[ch][c] = (int16_t)(v[ch] - Palette16[index][ch]);
            PutNibble(&w, c, index, walk.Step);
        }
    }
    return 0;
}

int ConvertRows16Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                      const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                      int16_t alphaView, int16_t alphaBackdrop)
{
    uint8_t* rowsStart = output;
    // 17 spreads 16 levels evenly over the range, as 15 * 17 = 255.
    for (int32_t i = 0; i < 16; i++) rowsStart = WriteColorTableEntry(rowsStart, i * 17, i * 17, i * 17);
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    if (DitherRowsEnsure(width)) return 1;
    int16_t* row = DitherRows.Red;
    ClearRow(row, width);
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        NibbleWriter w = {rowsStart + (size_t)(r - firstRow) * (size_t)Stride4(width), width, 0};
        int16_t carry = 0;
        ColumnWalk walk = WalkFor(r, width, true);
        for (int32_t c = walk.Start; c != walk.End; c += walk.Step) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v = Dithered(alphaView ? px.A : GreyOf(px), carry, row[c]);
            int32_t index = v >> 4;
            // The index is the top four bits and its shown level 17 times that: 100 gives index 6,
            // shown as 102, and an error of -2.
            carry = row[c] = (int16_t)(v - 17 * index);
            PutNibble(&w, c, index, walk.Step);
        }
    }
    return 0;
}

int ConvertRows64Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                      const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                      int16_t alphaView, int16_t alphaBackdrop)
{
    uint8_t* rowsStart = output;
    for (int32_t i = 0; i < 64; i++) {
        // Adding the top two bits of i stretches the scale to full white: 63 gives 252 + 3 = 255,
        // where 4 * i alone would stop at 252.
        int32_t level = 4 * i + (i >> 4);
        rowsStart = WriteColorTableEntry(rowsStart, level, level, level);
    }
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    if (DitherRowsEnsure(width)) return 1;
    int16_t* row = DitherRows.Red;
    ClearRow(row, width);
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    for (int32_t r = firstRow; r <= lastRow; r++) {
        FetchRow(&f, r);
        uint8_t* out = rowsStart + (size_t)(r - firstRow) * (size_t)Stride8(width);
        int16_t carry = 0;
        for (int32_t c = 0; c < width; c++) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v = Dithered(alphaView ? px.A : GreyOf(px), carry, row[c]);
            int32_t index = v / 4;
            // Must use the same level formula as the colour table, or the error would drift from
            // what is shown: 200 gives index 50, shown as 203, and an error of -3.
            carry = row[c] = (int16_t)(v - (4 * index + (index >> 4)));
            out[c] = (uint8_t)index;
        }
    }
    return 0;
}

// Converted from the top of the window down, so the error runs on downwards (and from one
// printer band into the next, whose caller clears the row only before the first band).
int ConvertRowsTwoLevel(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                        const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                        int16_t alphaView, int16_t alphaBackdrop)
{
    uint8_t* rowsStart = WriteColorTableEntry(WriteColorTableEntry(output, 0, 0, 0), 255, 255, 255);
    if (!ClampRows(&firstRow, &lastRow, width, height)) return 0;
    // The row is deliberately not cleared after this, unlike in the other dithering converters, so
    // the caller has to see that it starts at zero.
    if (DitherRowsEnsure(width)) return 1;
    int16_t* row = DitherRows.Red;
    FetchContext f;
    FetchBegin(&f, width, height, columnMap, rowMap, rowOffsets, pixels, alphaView, alphaBackdrop);
    // One bit a pixel, rounded up to 32 bits: 33 pixels take 8 bytes.
    int32_t stride = ((width + 31) & ~31) / 8;
    // Bitmap rows count from the bottom, so the highest number is the top of the window. The
    // output position still follows r, which leaves the bitmap's layout as in the other
    // converters.
    for (int32_t r = lastRow; r >= firstRow; r--) {
        FetchRow(&f, r);
        uint8_t* out = rowsStart + (size_t)(r - firstRow) * (size_t)stride;
        int16_t carry = 0;
        uint8_t bits = 0;
        ColumnWalk walk = WalkFor(r, width, true);
        for (int32_t c = walk.Start; c != walk.End; c += walk.Step) {
            FetchedPixel px = FetchPixel(&f, c);
            int32_t v = Dithered(alphaView ? px.A : GreyOf(px), carry, row[c]);
            bool white = v > 192;
            // Black passes on its whole value and white its shortfall from 255: 150 stays black
            // with an error of 150, and 200 turns white with -55.
            carry = row[c] = (int16_t)(white ? v - 255 : v);
            if (white) bits |= (uint8_t)(128 >> (c & 7));
            // Bits are gathered until the walk leaves a byte. Going right that is column 7 of the
            // byte or the row's last pixel; going left it is the byte's column 0. With width 10 a
            // leftward row writes byte 1 after columns 9 and 8, then byte 0 after columns 7 to 0.
            bool byteDone = walk.Step > 0 ? ((c & 7) == 7 || c == width - 1) : (c & 7) == 0;
            if (byteDone) {
                out[c / 8] = bits;
                bits = 0;
            }
        }
    }
    return 0;
}

// The position is the depth's number, so the order must match the DEPTH_ values named beside the
// entries. The assertion below catches a missing or surplus converter, but not two that are
// swapped.
const DepthConverter DepthConverters[] = {
    ConvertRowsRgb24,      // DEPTH_RGB24
    ConvertRows256Color,   // DEPTH_COLOR256
    ConvertRows256Gray,    // DEPTH_GRAY256
    ConvertRows16Color,    // DEPTH_COLOR16
    ConvertRows16Gray,     // DEPTH_GRAY16
    ConvertRowsTwoLevel,   // DEPTH_TWO_LEVEL
    ConvertRowsRgb16,      // DEPTH_RGB16
    ConvertRows64Gray,     // DEPTH_GRAY64
    ConvertRowsRgb32,      // DEPTH_RGB32
};
static_assert(sizeof DepthConverters / sizeof DepthConverters[0] == DISPLAY_DEPTH_COUNT, "one converter per depth");
