// The Image Properties texts of a loaded image and its file, and the Preferences' values as
// they are clamped and carried into the settings when the dialog is accepted.
#include "imagemanager/props.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/colorcount.h"
#include "core/image.h"
#include "core/numeric.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "imagemanager/pane.h"

// Formats facts about a loaded image for display, and carries accepted preferences from a scratch
// record into the settings and then the live grid. ImagePropertiesFill gathers sizes, colours,
// resolution and file facts into fixed text buffers, with placeholders where a fact is missing.
// PrefsAccept and PrefsApply form a pair: the first clamps and stores values and turns painting
// off, the second rebuilds the grid if the cell size changed and turns painting on again. Leaving
// out the second call would keep ImageManagerPaintEnabled at 0.
static const char Unknown[] = "???";
static const char NoResolution[] = "n/a";

static const char* YesNo(int value)
{
    return value ? "Yes" : "No";
}

static int64_t PixelBytes(const ImageRecord* image)
{
    // Four bytes per pixel whatever the image's bit depth: 100 x 50 gives 20000. The cast comes
    // first so the product is formed in 64 bits.
    return (int64_t)image->Width * image->Height * 4;
}

// The image's pixels, and those of every layer of a layered image.
static int64_t MemoryOf(ImageRecord* image)
{
    int64_t total = PixelBytes(image);
    if (image->IsMaster && image->Layers)
        for (ListNode* node = image->Layers->First; node; node = node->ln_succ)
            if (node->Data) total += PixelBytes((ImageRecord*)node->Data);
    // A master counts its own pixels as well as its layers', so a 100 x 50 master with two layers
    // of that size gives 60000.
    return total;
}

// A resolution, and the size in inches and millimetres it gives; a resolution of 0 has none.
static void FillAxis(char* dpi, char* inches, char* mm, int32_t pixels, int32_t numerator, int32_t denominator)
{
    // Each output must hold IM_PROP_SIZE bytes, as that size is passed rather than measured.
    double perInch = (double)numerator / NonZeroDivisor(denominator);
    snprintf(dpi, IM_PROP_SIZE, "%5.1lf", perInch);
    if (perInch <= 0.0) {
        snprintf(inches, IM_PROP_SIZE, "%s", NoResolution);
        snprintf(mm, IM_PROP_SIZE, "%s", NoResolution);
        return;
    }
    // 720 pixels at 72/1 give 10.0 inches and 254.0 mm.
    double length = pixels / perInch;
    snprintf(inches, IM_PROP_SIZE, "%5.1lf", length);
    snprintf(mm, IM_PROP_SIZE, "%5.1lf", length * 25.40005);
}

// The calendar text of a file time (100-ns units since 1601) without its final newline.
static void FileDateText(char* out, const ImageFileFacts* facts)
{
    uint64_t ticks = ((uint64_t)facts->TimeHigh << 32) | facts->TimeLow;
    // Ten million ticks make a second, and 11644473600 seconds lie between 1601 and 1970. The
    // subtraction is signed, so a date before 1970 becomes negative instead of wrapping.
    time_t seconds = (time_t)((int64_t)(ticks / 10000000u) - 11644473600LL);
    const struct tm* local = localtime(&seconds);
    const char* text = local ? asctime(local) : nullptr;
    snprintf(out, IM_PROP_SIZE, "%.24s", text ? text : Unknown);
}

static void FillLayers(char* out, const ImageRecord* image)
{
    // Only a master can have layers; a master without a layer list is reported as damaged, which
    // differs from an empty list, shown as 0.
    if (!image->IsMaster)
        snprintf(out, IM_PROP_SIZE, "Atomic");
    else if (!image->Layers)
        snprintf(out, IM_PROP_SIZE, "Corrupt!");
    else
        snprintf(out, IM_PROP_SIZE, "%d", (int)ListCount(image->Layers));
}

void ImagePropertiesFill(ImagePropertyTexts* out, ImageRecord* image, const char* path, const ImageFileFacts* facts)
{
    memset(out, 0, sizeof *out);
    snprintf(out->Image, sizeof out->Image, "%s", path);
    snprintf(out->Format, sizeof out->Format, "%.12s", image->FormatName);
    // -1 marks an unknown size, kept apart from a file that really has 0 bytes.
    int64_t disk = facts ? (int64_t)(((uint64_t)facts->SizeHigh << 32) | facts->SizeLow) : -1;
    int64_t memory = MemoryOf(image), pixels = (int64_t)image->Width * image->Height;
    uint32_t colors = CountImageColors(image);
    if (disk >= 0)
        snprintf(out->Diskspace, sizeof out->Diskspace, "%lld", (long long)disk);
    else
        snprintf(out->Diskspace, sizeof out->Diskspace, "%s", Unknown);
    snprintf(out->Memory, sizeof out->Memory, "%lld", (long long)memory);
    snprintf(out->Colors, sizeof out->Colors, "%u", (unsigned)colors);
    // Whole percent, rounded down: 300 colours in 40000 pixels show 0%, and an image without
    // pixels shows 0% instead of dividing by zero.
    snprintf(out->Utilization, sizeof out->Utilization, "%d%%", (int)(pixels ? (int64_t)colors * 100 / pixels : 0));
    snprintf(out->BitDepth, sizeof out->BitDepth, "%d", (int)image->BitsPerPixel);
    snprintf(out->Alpha, sizeof out->Alpha, "%s", YesNo(image->HasAlpha));
    snprintf(out->XDim, sizeof out->XDim, "%d", (int)image->Width);
    snprintf(out->YDim, sizeof out->YDim, "%d", (int)image->Height);
    FillAxis(out->XDpi, out->XInches, out->XMm, image->Width, image->XResNum, image->XResDen);
    FillAxis(out->YDpi, out->YInches, out->YMm, image->Height, image->YResNum, image->YResDen);
    snprintf(out->ReadOnly, sizeof out->ReadOnly, "%s", YesNo(facts && facts->ReadOnly));
    snprintf(out->Archive, sizeof out->Archive, "%s", YesNo(facts && facts->Archive));
    snprintf(out->Hidden, sizeof out->Hidden, "%s", YesNo(facts && facts->Hidden));
    FillLayers(out->Layers, image);
    snprintf(out->Author, sizeof out->Author, "%.99s", image->Author);
    snprintf(out->Copyright, sizeof out->Copyright, "%.99s", image->Copyright);
    if (facts)
        FileDateText(out->Filedate, facts);
    else
        snprintf(out->Filedate, sizeof out->Filedate, "%s", Unknown);
    out->Desc = image->Annotation ? image->Annotation : "";
    // An empty file shows 0 as its disk space but has no ratio, because the size is the divisor.
    if (disk > 0) {
        // Memory over disk space, kept to two decimals by truncation.
        double ratio = (double)(int64_t)((double)memory / (double)disk * 100.0) / 100.0;
        // Two bytes are held back for the ":1" appended below. Memory 1000000 over disk 300000 is
        // cut to 3.33, printed as "3.330000" and trimmed before the suffix is added.
        snprintf(out->Compress, sizeof out->Compress - 2, "%f", ratio);
        TrimTrailingZeros(out->Compress);
        strcat(out->Compress, ":1");
    } else {
        snprintf(out->Compress, sizeof out->Compress, "%s", Unknown);
    }
}

// ---- Preferences ----

int32_t PrefsRadioSize(const int32_t ticked[4])
{
    static const int32_t sizes[3] = {64, 128, 192};
    // The first ticked radio wins, and the fourth is never read: it is what remains when the first
    // three are off.
    for (int i = 0; i < 3; i++)
        if (ticked[i]) return CtSize ? ImageManagerCustomSize : sizes[i];
    return CtSize ? ImageManagerCustomSize : 256;
}

static void CopyColor(uint8_t* to, const uint8_t* from)
{
    // Three components are copied; the fourth byte of the target keeps its value.
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
}

void PrefsAccept(ImageManagerState* scratch, int32_t quality, int32_t sharpen, int32_t customSize)
{
    ImageManagerPaintEnabled = 0;
    ImageManagerPrefsAccepted = 1;
    ThumbQ = ClampInt(quality, 25, 100);
    ShThumbs = ClampInt(sharpen, 0, 100);
    // Clamped before it is used below, so the scratch sizes receive the limited value and not the
    // one typed.
    ImageManagerCustomSize = ClampInt(customSize, IM_CUSTOM_SIZE_MIN, IM_CUSTOM_SIZE_MAX);
    if (CtSize == 1)
        scratch->ThumbWidth = scratch->ThumbHeight = scratch->CellWidth = scratch->CellHeight = ImageManagerCustomSize;
    CopyColor(IMcBack, scratch->BackdropColor);
    CopyColor(IMcSele, scratch->SelectionColor);
    CopyColor(IMcText, scratch->LegendTextColor);
    CopyColor(IMcPapr, scratch->LegendBackColor);
    IMnameshow = (int32_t)scratch->LegendsOn;
    IMmovecheck = (int32_t)scratch->MoveCheckOn;
}

int PrefsApply(ImageManagerState* state, int32_t clientWidth, int32_t clientHeight)
{
    int changed = 0;
    // The settings still hold the previous display size here, which is how a change is noticed;
    // they are updated straight after the test.
    if (DThumbX != state->CellWidth || DThumbY != state->CellHeight) {
        DThumbX = state->CellWidth, DThumbY = state->CellHeight;
        int32_t oldColumns = state->Columns;
        state->Columns = ImageManagerColumnsFor(state, clientWidth);
        state->Rows = ImageManagerRowsFor(state, clientHeight);
        // Forced, because an unchanged number of cells would otherwise keep bitmaps made for the
        // old cell size.
        ThumbCellsAlloc(state, 1);
        // Needs the old column count saved above and the new one already in the record. The scroll
        // values come last, since they take the rescaled TopRow and the new Rows.
        RescaleTopRow(state, oldColumns);
        PaneScrollValues(state, 0, PaneScrollMaximum(state), state->Rows, state->TopRow);
        changed = 1;
    }
    ThumbX = state->ThumbWidth, ThumbY = state->ThumbHeight;
    ImageManagerPaintEnabled = 1;
    return changed;
}
