// What Ruler and Grid share: the paint rule every element is laid on with, the 4 x 7 digit
// font, the overlay image a ruler or grid goes into when it is not drawn on the picture, and
// the Ruler's background, border, graduation and number bands for its four sides.
#include "ops/generators/generatorops.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "display/displaysettings.h"
#include "display/newimage.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "services/progress.h"
#include "services/shellmsg.h"

// Ten glyphs, 4 columns x 7 rows, row by row; 1 paints.
const uint8_t DigitFont[10][28] = {
    {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0},   // 0
    {0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1},   // 1
    {0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1},   // 2
    {0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0},   // 3
    {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1},   // 4
    {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0},   // 5
    {0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0},   // 6
    {1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0},   // 7
    {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0},   // 8
    {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0},   // 9
};

// Colour channels mix by a/255 while alpha adds up and stops at 255. The caller must keep r, g, b
// and a within 0 to 255, or the narrowing to uint8_t wraps. Colour 255 at a = 128 over a stored
// 100 gives (255 * 128 + 100 * 127) / 255 = 177, and an alpha of 200 becomes 328, held to 255. The
// pixel's old alpha doesn't weigh the mix, so the stored colour of a transparent pixel still shows
// through when a is below 255.
void PaintBlend(uint8_t* pixel, int32_t r, int32_t g, int32_t b, int32_t a)
{
    const int32_t colour[3] = {r, g, b};
    for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)((colour[c] * a + pixel[c] * (255 - a)) / 255);
    const int32_t alpha = pixel[3] + a;
    pixel[3] = (uint8_t)(alpha > 255 ? 255 : alpha);
}

// The colour of a pass: R, G, B, A each held to a byte.
static void PaintAt(ImageRecord* image, int32_t x, int32_t y, const int32_t colour[4])
{
    // Clipping here lets the band and glyph loops run past the picture's edge; it must come before
    // ImagePixel works out an address.
    if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) return;
    int32_t c[4];
    for (int k = 0; k < 4; k++) c[k] = colour[k] < 0 ? 0 : colour[k] > 255 ? 255 : colour[k];
    PaintBlend(ImagePixel(image, x, y), c[0], c[1], c[2], c[3]);
}

// A null mask means paint everywhere; otherwise a zero mask byte keeps its pixel untouched. A
// digit outside 0 to 9 is skipped before it can index the font, and the result is 0 in every case.
static int DrawDigit(int32_t digit, ImageRecord* image, int32_t x, int32_t y, const int32_t colour[4], const uint8_t* mask)
{
    if (digit < 0 || digit > 9) return 0;
    for (int32_t row = 0; row < 7; row++)
        for (int32_t column = 0; column < 4; column++) {
            const int32_t px = x + column, py = y + row;
            if (!DigitFont[digit][row * 4 + column]) continue;
            // PaintAt clips too, but the mask is read before that call, so the position has to be
            // inside the image already.
            if (px < 0 || py < 0 || px >= image->Width || py >= image->Height) continue;
            // The mask is addressed through the image's own RowOffsets, so it needs one byte per
            // pixel with its rows laid out in the same order.
            if (mask && !mask[(size_t)image->RowOffsets[py] + (size_t)px]) continue;
            PaintAt(image, px, py, colour);
        }
    return 0;
}

int DrawRulerDigit(int32_t digit, ImageRecord* image, int32_t x, int32_t y)
{
    return DrawDigit(digit, image, x, y, RulerNumberColor, nullptr);
}

int DrawGridDigit(int32_t digit, ImageRecord* image, int32_t x, int32_t y, const uint8_t* mask)
{
    // DrawDigit takes its colour as an int32_t array, so the four components are gathered in one
    // that lives for the call.
    const int32_t colour[4] = {GridNumberColor[0], GridNumberColor[1], GridNumberColor[2], GridNumberColor[3]};
    return DrawDigit(digit, image, x, y, colour, mask);
}

// The remainder keeps at most four digits without padding: 12340 gives "2340" and 10005 gives "5".
// A negative value keeps its sign, so the longest text is "-9999". The length returned is what
// RulerNumbersLeft uses to right-align.
int32_t RulerNumberText(int32_t value, char* out, size_t size)
{
    snprintf(out, size, "%d", (int)(value % 10000));
    return (int32_t)strlen(out);
}

// The number's last four digits from (x, y), glyph i at x + 5 i; other characters paint nothing.
static void DrawRulerNumber(ImageRecord* image, int32_t value, int32_t x, int32_t y)
{
    char text[16];
    const int32_t length = RulerNumberText(value, text, sizeof text);
    for (int32_t i = 0; i < length; i++)
        if (text[i] >= '0' && text[i] <= '9') DrawRulerDigit(text[i] - '0', image, x + 5 * i, y);
}

// ---- The overlay image: the New Image settings kept around its making ----

static NewImageSettingsRecord SavedNewImage;

// There is one slot, so a second save before the restore would lose the first settings; the pair
// can't be nested.
void RulerSaveDrawSettings(void)
{
    SavedNewImage = NewImageSettings;
}

void RulerRestoreDrawSettings(void)
{
    NewImageSettings = SavedNewImage;
}

// A zero denominator counts as 1, so an unset resolution yields its numerator instead of a
// division by zero. The result is truncated: 725 / 10 gives 72.
static int32_t Quotient(int32_t num, int32_t den)
{
    return num / (den ? den : 1);
}

// On 0 the new image is handed over locked, and the caller must release it, through
// OverlayImageEnd or with ImageUnlock when drawing stops early. On 1 out->Image stays null and
// there is nothing to unlock.
int OverlayImageBegin(ImageRecord* work, const OverlayRequest& request, OverlayImage* out)
{
    out->Image = nullptr;
    out->Insert = 0;
    // The question is put only when work belongs to a layered image; otherwise Insert stays 0 and
    // the result stands alone.
    if (work->IsMaster || work->IsLayer) out->Insert = AskOption(request.Question, request.MeaningOfNo) == 1;
    RulerSaveDrawSettings();
    NewImageXRes = Quotient(work->XResNum, work->XResDen);
    NewImageYRes = Quotient(work->YResNum, work->YResDen);
    NewImageWidth = request.Width;
    NewImageHeight = request.Height;
    TransNewImage = 1;
    // The counter rises before it is used, so one starting at 0 names its first image with _1. It
    // also advances when the creation then fails.
    snprintf(NewImageName, sizeof NewImageName, "%s_%d", request.NameStem, (int)++*request.Counter);
    const int made = CreateNewImage();
    // Restoring comes before the result is tested, so a failed creation also gives the user's
    // settings back.
    RulerRestoreDrawSettings();
    if (made != 0 || !LastNewImage) return 1;
    if (ImageLock(LastNewImage) != 0) return 1;
    out->Image = LastNewImage;
    return 0;
}

// Finishes what OverlayImageBegin started: links the image in as a layer if that was asked for,
// unlocks it and has the views redrawn. The offsets are used only for a layer.
int OverlayImageEnd(ImageRecord* work, const OverlayImage& overlay, int32_t offsetX, int32_t offsetY)
{
    ImageRecord* image = overlay.Image;
    image->ChangeCount = 1;
    ImageRecord* master = work->IsMaster ? work : work->Master;
    // Without a wish to insert, a master, its layer list or a new node, the image simply remains a
    // stand-alone one, and the call still returns 0.
    ListNode* node = overlay.Insert && master && master->Layers ? ListPrepend(master->Layers) : nullptr;
    if (node) {
        node->Data = (uintptr_t)image;
        image->IsLayer = 1;
        memcpy(image->MasterName, work->MasterName, sizeof image->MasterName);
        image->LayerNumber = ++master->LayerNumber;
        image->OffsetX = offsetX;
        image->OffsetY = offsetY;
        image->Master = master;
        image->TransferMode = 0;
        image->Flags = 1;
        image->Opacity = 100;
        image->Factor = 100;
    }
    ImageUnlock(image);
    // Every view is marked for rendering, but only those with a window are invalidated, and only
    // if the host has supplied that hook.
    for (int32_t i = 0; i < ViewCount; i++) {
        ViewTable[i].NeedsRender = 1;
        if (ViewTable[i].Window && ViewHost.Invalidate) ViewHost.Invalidate(ViewTable[i].Window, 1);
    }
    return 0;
}

// ---- The Ruler's bands ----

RulerBand RulerTarget;

// Every pixel of rows [top, bottom] x columns [left, right] painted, under a progress when titled.
static int PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const int32_t colour[4],
                     const char* title)
{
    ImageRecord* image = RulerTarget.Image;
    if (title) BeginProgressAbortable(title, image->Height, 2);
    for (int32_t y = top; y <= bottom; y++) {
        // Progress is stepped by the absolute image row, which is why its total is the image
        // height and not the number of rows painted. A stop leaves the rows already painted in
        // place, and EndProgress must run on that path too.
        if (title && StepProgress(y)) {
            EndProgress();
            return 1;
        }
        for (int32_t x = left; x <= right; x++) PaintAt(image, x, y, colour);
    }
    if (title) EndProgress();
    return 0;
}

static int32_t LastColumn(void)
{
    return RulerTarget.Image->Width - 1;
}
static int32_t LastRow(void)
{
    return RulerTarget.Image->Height - 1;
}

// Top and Bottom share all but where the graduations sit: rows from the band's edge row.
static int HorizontalBackground(void)
{
    const int32_t r = RulerTarget.Position;
    return PaintRect(0, r, LastColumn(), r + 34, RulerBackgroundColor, "Background");
}

static int HorizontalBorder(void)
{
    const int32_t r = RulerTarget.Position;
    ImageRecord* image = RulerTarget.Image;
    BeginProgressAbortable("Border", image->Height, 2);
    for (int32_t y = r; y <= r + 34; y++) {
        if (StepProgress(y)) {
            EndProgress();
            return 1;
        }
        // The edge rows and the side pixels are separate cases so that a corner is blended once; a
        // second pass of a translucent colour would make it stronger.
        if (y == r || y == r + 34) {
            for (int32_t x = 0; x <= LastColumn(); x++) PaintAt(image, x, y, RulerBorderColor);
        } else {
            PaintAt(image, 0, y, RulerBorderColor);
            PaintAt(image, LastColumn(), y, RulerBorderColor);
        }
    }
    EndProgress();
    return 0;
}

// One graduation pass over rows [top, bottom]: columns where keep(x) holds.
template <typename Keep>
static int HorizontalTicks(int32_t top, int32_t bottom, Keep keep)
{
    ImageRecord* image = RulerTarget.Image;
    BeginProgressAbortable("Gradients", image->Height, 2);
    for (int32_t y = top; y <= bottom; y++) {
        if (StepProgress(y)) {
            EndProgress();
            return 1;
        }
        for (int32_t x = 0; x <= LastColumn(); x++)
            if (keep(x)) PaintAt(image, x, y, RulerGradientColor);
    }
    EndProgress();
    return 0;
}

// The passes run from the finest to the coarser marks, and a stop in one skips the rest. The
// twenties and tens count from RulerStart: with a start of 5, x = 15 is a twenty and x = 5 a ten.
// A twenty is also a ten, so both passes paint its column.
static int HorizontalTickPasses(int32_t minorTop, int32_t minorBottom, int32_t twentyTop, int32_t twentyBottom,
                                int32_t tenTop, int32_t tenBottom)
{
    const int32_t start = RulerStart;
    if (HorizontalTicks(minorTop, minorBottom, [](int32_t x) { return x % 2 == 0; })) return 1;
    if (HorizontalTicks(twentyTop, twentyBottom, [start](int32_t x) { return (start + x) % 20 == 0; })) return 1;
    return HorizontalTicks(tenTop, tenBottom, [start](int32_t x) { return (start + x) % 10 == 0; });
}

// Labels are 20 columns apart and four digits take 19, so neighbours don't touch. The glyphs fill
// rows 14 to 20 of the band, clear of the marks on either side: Top's start at row 24 and Bottom's
// end at row 11.
static int HorizontalNumbers(void)
{
    for (int32_t x = 0; x < RulerTarget.Image->Width; x += 20)
        DrawRulerNumber(RulerTarget.Image, RulerStart + x, x, RulerTarget.Position + 14);
    return 0;
}

int RulerBackgroundTop(void)
{
    return HorizontalBackground();
}
int RulerBorderTop(void)
{
    return HorizontalBorder();
}
int RulerTicksTop(void)
{
    // Top's marks grow upwards from the band's last row. With Position 0, e is 34: minor marks
    // fill rows 30 to 34, twenties 24 to 30 and tens 26 to 30.
    const int32_t e = RulerTarget.Position + 34;
    return HorizontalTickPasses(e - 4, e, e - 10, e - 4, e - 8, e - 4);
}
int RulerNumbersTop(void)
{
    return HorizontalNumbers();
}
int RulerBackgroundBottom(void)
{
    return HorizontalBackground();
}
int RulerBorderBottom(void)
{
    return HorizontalBorder();
}
int RulerTicksBottom(void)
{
    const int32_t r = RulerTarget.Position;
    // Mirrors Top: the marks grow downwards from the band's first row, so they face the picture's
    // interior when the band lies at the bottom edge.
    return HorizontalTickPasses(r, r + 5, r + 5, r + 11, r + 5, r + 9);
}
int RulerNumbersBottom(void)
{
    return HorizontalNumbers();
}

// Left and Right: columns of a vertical band, without progress.
static int VerticalBackground(void)
{
    const int32_t c = RulerTarget.Position;
    // The null title turns off both the progress and the stop test, so this returns 0 every time.
    return PaintRect(c, 0, c + 34, LastRow(), RulerBackgroundColor, nullptr);
}

static int VerticalBorder(void)
{
    const int32_t c = RulerTarget.Position;
    ImageRecord* image = RulerTarget.Image;
    for (int32_t y = 0; y <= LastRow(); y++) {
        PaintAt(image, c, y, RulerBorderColor);
        PaintAt(image, c + 35, y, RulerBorderColor);
    }
    // The corners were painted by the column loop, so x starts one past c and ends one before c +
    // 35 to avoid blending them twice.
    for (int32_t x = c + 1; x < c + 35; x++) {
        PaintAt(image, x, 0, RulerBorderColor);
        PaintAt(image, x, LastRow(), RulerBorderColor);
    }
    return 0;
}

// Both column bounds are inclusive, and every must not be 0. Row 0 is a multiple of any interval,
// so each pass marks it.
static void VerticalTicks(int32_t left, int32_t right, int32_t every)
{
    for (int32_t y = 0; y <= LastRow(); y++)
        if (y % every == 0)
            for (int32_t x = left; x <= right; x++) PaintAt(RulerTarget.Image, x, y, RulerGradientColor);
}

int RulerBackgroundLeft(void)
{
    return VerticalBackground();
}
int RulerBorderLeft(void)
{
    return VerticalBorder();
}
int RulerTicksLeft(void)
{
    const int32_t c = RulerTarget.Position;
    VerticalTicks(c + 31, c + 35, 2);
    VerticalTicks(c + 25, c + 31, 20);
    VerticalTicks(c + 28, c + 31, 10);
    return 0;
}
int RulerNumbersLeft(void)
{
    char text[16];
    for (int32_t y = 0; y < RulerTarget.Image->Height; y += 20) {
        const int32_t length = RulerNumberText(RulerStart + y, text, sizeof text);
        // Right-aligns the number: the last glyph begins at 16 and ends at 19 columns into the
        // band whatever the length. Three digits start at 21 - 15 = 6 and four at 1, while the
        // longest marks begin at 25.
        DrawRulerNumber(RulerTarget.Image, RulerStart + y, RulerTarget.Position + 21 - 5 * length, y);
    }
    return 0;
}
int RulerBackgroundRight(void)
{
    return VerticalBackground();
}
int RulerBorderRight(void)
{
    return VerticalBorder();
}
int RulerTicksRight(void)
{
    const int32_t s = RulerTarget.Position;
    // All three passes start at the band's left edge, so on a row such as 20 they overlap, and a
    // translucent gradient colour comes out stronger there.
    VerticalTicks(s, s + 4, 2);
    VerticalTicks(s, s + 10, 20);
    VerticalTicks(s, s + 7, 10);
    return 0;
}
int RulerNumbersRight(void)
{
    // Numbers are left-aligned here, starting three columns past the longest mark, which ends at
    // 10; no length is needed, unlike on the left side.
    for (int32_t y = 0; y < RulerTarget.Image->Height; y += 20)
        DrawRulerNumber(RulerTarget.Image, RulerStart + y, RulerTarget.Position + 14, y);
    return 0;
}
