// The bindings of each operation's bars and boxes to its variables, and the numbers the
// panels of Histogram, Enlarge, Reduce, Remap, Perspective and the Attrib group compute. No
// window is touched here.
#include "catalogue/panelrows.h"

#include <cstring>

#include "areas/areasettings.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "services/opids.h"

// Turns a control id into a PanelBinding, a variable pointer with its limits, by walking the bar
// rows of the operation's descriptor. A row either names its variable itself or has it looked up
// in the parameter table. For edit boxes the seeds are tried before those rows. The rest does the
// arithmetic and storing for boxes that need more than a plain binding: percentages and pixels,
// palette counts, resolution fractions and image text. Panel state lives in globals that
// PanelLogicReset puts back to their starting values.
int32_t PerspectiveHoldRatio = 1;
int32_t HistogramMarkerLow;
int32_t HistogramMarkerHigh = 255;
int32_t PanelOpIndex;
int32_t PanelDpiPair[2];

void PanelLogicReset(void)
{
    PerspectiveHoldRatio = 1;
    HistogramMarkerLow = 0;
    HistogramMarkerHigh = 255;
    PanelOpIndex = 0;
    PanelDpiPair[0] = PanelDpiPair[1] = 0;
}

// A row made concrete: its variable and range now.
static int Resolve(int32_t opId, const OpBarRow& row, PanelBinding* out)
{
    *out = PanelBinding{};
    out->Bar = row.Bar;
    out->Edit = row.Edit;
    // A row with its own variable needs no parameter table, so it resolves even while OpTable is
    // null.
    if (row.Value) {
        out->Value = row.Value;
        out->Min = row.Min;
        out->Max = row.Max;
        // The strip's limit follows the palette: 256 entries give 255, and a single entry gives 1
        // rather than 0.
        if (row.Flags & PANEL_ROW_REMAP_STRIP) out->Max = NonZeroDivisor((int32_t)RemapFromPalette.Count - 1);
        return 0;
    }
    void* value = nullptr;
    int32_t lo = 0, hi = 0;
    if (!OpTable || FindParamSliderRange(FindOpIndex(opId), row.ParamId, &value, &lo, &hi) != 0) return 1;
    out->Value = (int32_t*)value;
    // A flagged row's own limits replace those of the parameter, while the variable still comes
    // from the lookup.
    out->Min = (row.Flags & PANEL_ROW_RANGE) ? row.Min : lo;
    out->Max = (row.Flags & PANEL_ROW_RANGE) ? row.Max : hi;
    // The lookup can succeed without yielding a variable, which counts as not bound.
    return out->Value ? 0 : 1;
}

int PanelFindSlider(int32_t opId, int32_t bar, PanelBinding* out)
{
    *out = PanelBinding{};
    const OperationDescriptor* op = OpDescriptorById(opId);
    for (int32_t i = 0; op && i < op->PanelBarCount; i++) {
        const OpBarRow& row = op->PanelBars[i];
        // A row with bar 0 answers for whichever bar is asked, so rows placed after it are not
        // reached.
        if (row.Bar != 0 && row.Bar != bar) continue;
        int rc = Resolve(opId, row, out);
        if (row.Bar == 0) out->Bar = bar;
        return rc;
    }
    return 1;
}

// Boxes bound to a seed without a spin bar.
static const struct {
    int32_t OpId, Edit, Min, Max;
    int32_t* Value;
} SeedBoxes[] = {
    {OP_LIGHTNING,  6046, 0, 99999, &LightningSeed},
    {OP_AURA,       6046, 0, 99999, &AuraSeed},
    {OP_TURBULENCE, 6046, 0, 1000, &TurbulenceSeed},
};

int PanelFindEdit(int32_t opId, int32_t edit, PanelBinding* out)
{
    *out = PanelBinding{};
    if (opId == OP_PERSPECTIVE) return 1;
    for (const auto& s : SeedBoxes) {
        if (s.OpId != opId || s.Edit != edit) continue;
        *out = PanelBinding{s.Value, s.Min, s.Max, 0, edit};
        return 0;
    }
    if (opId == OP_FIRE && edit == 6046) {
        void* value = nullptr;
        if (!OpTable || FindParamEntryRange(FindOpIndex(OP_FIRE), 15940, &value, &out->Min, &out->Max) != 0) return 1;
        out->Value = (int32_t*)value;
        out->Edit = edit;
        return 0;
    }
    const OperationDescriptor* op = OpDescriptorById(opId);
    for (int32_t i = 0; op && i < op->PanelBarCount; i++) {
        const OpBarRow& row = op->PanelBars[i];
        if (row.Edit != edit || row.Edit == 0) continue;
        // A plain binding would change only the From count; PanelRemapClamp also keeps the To
        // count and the first shown entry in step.
        if (opId == OP_REMAP && row.Value == (int32_t*)&RemapFromPalette.Count) return 1;
        if (opId == OP_FIRE) {
            // Typed values take the row's entry range, wider than the arrows'.
            void* value = nullptr;
            if (!OpTable || FindParamEntryRange(FindOpIndex(OP_FIRE), row.ParamId, &value, &out->Min, &out->Max))
                return 1;
            out->Value = (int32_t*)value;
            out->Bar = row.Bar;
            out->Edit = edit;
            return out->Value ? 0 : 1;
        }
        return Resolve(opId, row, out);
    }
    return 1;
}

// The markers show the input range Histogram itself applies.
void PanelHistogramMarkers(int32_t brightness, int32_t contrast, int32_t* low, int32_t* high)
{
    HistogramInputRange(brightness, contrast, low, high);
}

int32_t PanelSizeFromPercent(int32_t percent, int32_t oldSize)
{
    // The product is taken in 64 bits because a large percentage of a large size can pass 32 bits;
    // the division drops the fraction.
    return (int32_t)((int64_t)percent * oldSize / 100);
}

int32_t PanelPercentFromSize(int32_t size, int32_t oldSize)
{
    return (int32_t)((int64_t)size * 100 / (oldSize < 1 ? 1 : oldSize));
}

int32_t PanelSizeForPercent(int32_t size, int32_t percent, int32_t oldSize)
{
    // Going through the percentage loses pixels: 333 of 160 gives 208 %, but 208 % of 160 gives
    // 332.
    return PanelPercentFromSize(size, oldSize) == percent ? size : PanelSizeFromPercent(percent, oldSize);
}

int32_t PanelRemapClamp(void)
{
    int32_t size = ClampInt((int32_t)RemapFromPalette.Count, 1, 1024);
    RemapFromPalette.Count = (uint32_t)size;
    RemapToPalette.Count = (uint32_t)size;
    // Must follow the clamping of size: with 5 entries left, a first shown entry of 9 becomes 4.
    RemapFirstShown = ClampInt(RemapFirstShown, 0, size - 1);
    return NonZeroDivisor(size - 1);
}

static int StoreText(char* field, size_t size, const char* text)
{
    // Longer text is cut to leave room for the terminator; size must be at least 1, or size - 1
    // wraps round.
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
    field[n] = 0;
    return 0;
}

int PanelStoreAuthor(ImageRecord* image, const char* text)
{
    return image && text ? StoreText(image->Author, sizeof image->Author, text) : 1;
}

int PanelStoreCopyright(ImageRecord* image, const char* text)
{
    return image && text ? StoreText(image->Copyright, sizeof image->Copyright, text) : 1;
}

// Characters without the terminator, so the annotation block must hold at least 302 bytes.
enum { ANNOTATION_TEXT_MAX = 301 };

int PanelStoreAnnotation(ImageRecord* image, const char* text)
{
    if (!image || !text) return 1;
    // An existing block is reused; when allocation fails nothing is stored.
    if (!image->Annotation && ImageAllocAnnotation(image, 0) != 0) return 1;
    return StoreText(image->Annotation, ANNOTATION_TEXT_MAX + 1, text);
}

int32_t PanelImageDpi(int32_t num, int32_t den)
{
    return num / NonZeroDivisor(den);
}

// An axis whose shown dots per inch come back unchanged keeps its fraction (7200/100 stays);
// another number becomes dpi/1. 1 when the axis changed.
static int StoreDpiAxis(int32_t* num, int32_t* den, int32_t dpi)
{
    // Compares the truncated number, so 7250/100 shows 72 and storing 72 again keeps the half.
    if (PanelImageDpi(*num, *den) == dpi) return 0;
    *num = dpi;
    *den = 1;
    return 1;
}

int PanelStoreDpi(ImageRecord* image, int32_t x, int32_t y)
{
    if (!image) return 0;
    x = ClampInt(x, 1, 10000);
    y = ClampInt(y, 1, 10000);
    PanelDpiPair[0] = x;
    PanelDpiPair[1] = y;
    // The single | runs both calls; with || a changed X would leave Y unstored.
    return StoreDpiAxis(&image->XResNum, &image->XResDen, x) | StoreDpiAxis(&image->YResNum, &image->YResDen, y);
}

int32_t* PanelPerspectiveValue(int32_t edit)
{
    static const struct {
        int32_t Edit;
        int32_t* Value;
    } boxes[] = {{6013, &PerspectiveRotX},  {6023, &PerspectiveRotY},  {6033, &PerspectiveRotZ},
                 {6046, &PerspectiveDistX}, {6056, &PerspectiveDistY}, {6066, &PerspectiveDistZ},
                 {6075, &PerspectiveMagH},  {6082, &PerspectiveMagV}};
    for (const auto& b : boxes)
        if (b.Edit == edit) return b.Value;
    // Null tells the caller that the box is not one of Perspective's.
    return nullptr;
}
