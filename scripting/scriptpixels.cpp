// Pixel, mask and selection access from scripts: single pixels of the script's image and of
// the run's own undo copy, the selection mask byte by byte and through the mask services of the
// area selection, and selections built from shapes and text. Coordinates outside the image
// read and write column or row 0, as every pixel function does, so nothing leaves an array.
#include "scripting/scriptbindings.h"

#include <cmath>
#include <cstring>

#include "areas/areahooks.h"
#include "areas/areasettings.h"
#include "areas/feather.h"
#include "areas/fontarea.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/views.h"
#include "execution/execute.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "scripting/opkeywords.h"
#include "scripting/statements.h"
#include "services/areatoolstate.h"
#include "services/progress.h"

// The first four values double as byte offsets into an RGBA pixel, and tests of the form channel
// <= CH_ALPHA separate stored bytes from derived values. Keep those four first and in this order.
enum { CH_RED = 0, CH_GREEN, CH_BLUE, CH_ALPHA, CH_LUMA, CH_HUE, CH_SAT };
enum { TOOL_FREEHAND = 9750 };

// An outside coordinate goes to 0, not to the nearest edge: with size 100, 99 stays 99 but 100 and
// -1 both give 0. The result is a valid index only when size is at least 1.
static int32_t AxisOrZero(int32_t v, int32_t size)
{
    return v < 0 || v >= size ? 0 : v;
}

// The value of one channel (or luma, hue, saturation) of an RGBA pixel.
static double ChannelValue(const uint8_t* p, int32_t channel)
{
    if (channel <= CH_ALPHA) return p[channel];
    // Integer weights that add up to 100 keep the result within 0 to 255, with the fraction
    // dropped: 200, 100, 50 gives 12450 / 100 = 124.
    if (channel == CH_LUMA) return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
    // The conversion works on a local copy, so reading hue or saturation leaves the pixel as it
    // was.
    HueColor c = {p[0], p[1], p[2], 0, 0, 0};
    RgbToHsl(&c);
    return channel == CH_HUE ? c.Hue : c.Saturation;
}

// Returns 0 on a wrong argument count and leaves x and y unset, so callers must return at once.
// They pass that on as a null result, which keeps an argument error distinct from a numeric 0. n
// is the full count, so a writer passes 3 and reads the third argument itself.
static int ReadCoordinates(int32_t count, ScriptValue* arguments, int32_t n, int32_t* x, int32_t* y)
{
    if (CheckExactArgCount(count, arguments, n)) return 0;
    *x = ScriptTruncToInt(VariableAsDouble(&arguments[0]));
    *y = ScriptTruncToInt(VariableAsDouble(&arguments[1]));
    return 1;
}

// Reads from the live image. A missing image or a failed lock gives 0, which a script can't tell
// from a channel that really holds 0.
static ScriptValue* ReadPixel(int32_t count, ScriptValue* arguments, int32_t channel, ScriptValue* result)
{
    int32_t x, y;
    if (!ReadCoordinates(count, arguments, 2, &x, &y)) return nullptr;
    ImageRecord* image = ScriptTargetImage;
    // A nonzero return from ImageLock counts as failure, so this early exit has no lock to
    // release.
    if (!image || ImageLock(image)) return ScriptResultDouble(result, 0);
    // The value is copied out before the unlock, because the pixel pointer is used only while the
    // lock is held.
    double v = ChannelValue(ImagePixel(image, AxisOrZero(x, image->Width), AxisOrZero(y, image->Height)), channel);
    ImageUnlock(image);
    return ScriptResultDouble(result, v);
}

// The run's own capture while it is still a level; else the level the driver published.
static ImageRecord* ScriptUndoCopy(void)
{
    // Both pointers are checked with UndoIsLevel before use, since a level can be gone while the
    // pointer to it remains.
    if (ScriptRunCapture && UndoIsLevel(ScriptRunCapture)) return ScriptRunCapture;
    // The published level must also come from the script's image, or the script would read another
    // image's pixels. The order matters: Origin is read only after the level is known to exist.
    if (CurrentUndoCapture && UndoIsLevel(CurrentUndoCapture) && CurrentUndoCapture->Origin == ScriptTargetImage)
        return CurrentUndoCapture;
    return nullptr;
}

// Works like ReadPixel but reads the undo level, which may cover just a part of the image. The
// position is therefore resolved in image coordinates first and then moved into the level's own.
static ScriptValue* ReadUndoPixel(int32_t count, ScriptValue* arguments, int32_t channel, ScriptValue* result)
{
    int32_t x, y;
    if (!ReadCoordinates(count, arguments, 2, &x, &y)) return nullptr;
    ImageRecord* image = ScriptTargetImage;
    ImageRecord* level = image ? ScriptUndoCopy() : nullptr;
    if (!level || !level->Pixels || !level->RowOffsets) return ScriptResultDouble(result, 0);
    // With an image 800 wide and OriginX 100, column 130 becomes 30 in the level, while column 900
    // first turns into 0 and then -100. A negative origin counts as 0.
    x = AxisOrZero(x, image->Width) - (level->OriginX >= 0 ? level->OriginX : 0);
    y = AxisOrZero(y, image->Height) - (level->OriginY >= 0 ? level->OriginY : 0);
    // A point of the image that the level doesn't cover reads as 0. It isn't sent to column or row
    // 0 of the level, which would return an unrelated pixel.
    if (x < 0 || y < 0 || x >= level->Width || y >= level->Height) return ScriptResultDouble(result, 0);
    return ScriptResultDouble(result, ChannelValue(ImagePixel(level, x, y), channel));
}

// The mask byte at an image pixel; 255 when no mask of the image's size is locked.
static uint8_t MaskLevelAt(const ImageRecord* image, int32_t x, int32_t y)
{
    // 255 makes Blend store the new value unchanged, so without a usable mask the whole image is
    // writable. The size comparison also protects the index below, because x and y were limited to
    // the image, not to the mask.
    if (!SelectionMask || MaskWidth != image->Width || MaskHeight != image->Height) return 255;
    return SelectionMask[(size_t)y * (size_t)MaskWidth + (size_t)x];
}

// Mixes new and old by mask level, dropping the fraction: fresh 200, old 100 and m 128 give (25600
// + 12700) / 255 = 150. Level 0 keeps the old byte and 255 takes the new one. All three inputs
// must lie in 0 to 255 for the result to fit a byte.
static uint8_t Blend(int32_t fresh, int32_t old, int32_t m)
{
    return (uint8_t)((m * fresh + (255 - m) * old) / 255);
}

// Writes one channel through the selection mask and returns the value from before the write.
// Stored channels change one byte; hue, saturation and luma go through HSL and can change red,
// green and blue together, leaving alpha alone.
static ScriptValue* WritePixel(int32_t count, ScriptValue* arguments, int32_t channel, ScriptValue* result)
{
    int32_t x, y;
    if (!ReadCoordinates(count, arguments, 3, &x, &y)) return nullptr;
    int32_t v = ScriptTruncToInt(VariableAsDouble(&arguments[2]));
    ImageRecord* image = ScriptTargetImage;
    if (!image || ImageLock(image)) return ScriptResultDouble(result, 0);
    x = AxisOrZero(x, image->Width);
    y = AxisOrZero(y, image->Height);
    uint8_t* p = ImagePixel(image, x, y);
    // The mask is looked up with the already limited coordinates, so the level belongs to the
    // pixel that is really written.
    int32_t m = MaskLevelAt(image, x, y);
    double old;
    if (channel <= CH_ALPHA) {
        // The old value is saved before the byte is replaced. The new one keeps just its low 8
        // bits, so 256 writes 0 and -1 writes 255, where the derived channels below limit the
        // converted colour instead.
        old = p[channel];
        p[channel] = Blend(v & 0xFF, p[channel], m);
    } else {
        HueColor c = {p[0], p[1], p[2], 0, 0, 0};
        RgbToHsl(&c);
        // Hue and saturation are stored as given, narrowed to 16 bits. Luma sets the HSL lightness
        // and is scaled from 0..255 to 0..100 first: 128 * 100 / 255 gives 50.
        if (channel == CH_HUE) old = c.Hue, c.Hue = (int16_t)v;
        else if (channel == CH_SAT) old = c.Saturation, c.Saturation = (int16_t)v;
        else old = c.Lightness, c.Lightness = (int16_t)(v * 100 / 255);
        HslToRgb(&c);
        const int16_t fresh[3] = {c.Red, c.Green, c.Blue};
        // The converted components are signed 16-bit values, so each is held to 0..255 before
        // Blend, whose cast to a byte would otherwise wrap it. The mask is applied to the
        // resulting RGB, not to the hue, saturation or lightness.
        for (int k = 0; k < 3; k++) {
            int32_t f = fresh[k] < 0 ? 0 : fresh[k] > 255 ? 255 : fresh[k];
            p[k] = Blend(f, p[k], m);
        }
    }
    ImageUnlock(image);
    return ScriptResultDouble(result, old);
}

// Each expansion has its own static result, so the returned pointer stays valid after the call and
// two different functions don't overwrite each other. A second call of the same function reuses
// the slot and replaces the earlier value.
#define PIXEL_FUNCTION(name, form, channel)                                                                            \
    ScriptValue* name(int32_t count, ScriptValue* arguments)                                                           \
    {                                                                                                                  \
        static ScriptValue result;                                                                                     \
        return form(count, arguments, channel, &result);                                                              \
    }
PIXEL_FUNCTION(GetRedFunction, ReadPixel, CH_RED)
PIXEL_FUNCTION(GetGreenFunction, ReadPixel, CH_GREEN)
PIXEL_FUNCTION(GetBlueFunction, ReadPixel, CH_BLUE)
PIXEL_FUNCTION(GetAlphaFunction, ReadPixel, CH_ALPHA)
PIXEL_FUNCTION(GetLumaFunction, ReadPixel, CH_LUMA)
PIXEL_FUNCTION(GetHueFunction, ReadPixel, CH_HUE)
PIXEL_FUNCTION(GetSatFunction, ReadPixel, CH_SAT)
PIXEL_FUNCTION(GetRedUFunction, ReadUndoPixel, CH_RED)
PIXEL_FUNCTION(GetGreenUFunction, ReadUndoPixel, CH_GREEN)
PIXEL_FUNCTION(GetBlueUFunction, ReadUndoPixel, CH_BLUE)
PIXEL_FUNCTION(GetAlphaUFunction, ReadUndoPixel, CH_ALPHA)
PIXEL_FUNCTION(GetLumaUFunction, ReadUndoPixel, CH_LUMA)
PIXEL_FUNCTION(GetHueUFunction, ReadUndoPixel, CH_HUE)
PIXEL_FUNCTION(GetSatUFunction, ReadUndoPixel, CH_SAT)
PIXEL_FUNCTION(PutRedFunction, WritePixel, CH_RED)
PIXEL_FUNCTION(PutGreenFunction, WritePixel, CH_GREEN)
PIXEL_FUNCTION(PutBlueFunction, WritePixel, CH_BLUE)
PIXEL_FUNCTION(PutAlphaFunction, WritePixel, CH_ALPHA)
PIXEL_FUNCTION(PutHueFunction, WritePixel, CH_HUE)
PIXEL_FUNCTION(PutSatFunction, WritePixel, CH_SAT)
PIXEL_FUNCTION(PutLumaFunction, WritePixel, CH_LUMA)

// ---- The mask byte by byte ----

// The mask byte the coordinates name (clamped like pixels), or null without a mask.
static uint8_t* MaskByte(int32_t x, int32_t y)
{
    // The size test is needed because AxisOrZero returns 0 even for a size of 0, and index 0 would
    // lie outside an empty mask. Coordinates are limited by the mask's own size here, not by the
    // image's.
    if (!SelectionMask || MaskWidth <= 0 || MaskHeight <= 0) return nullptr;
    return &SelectionMask[(size_t)AxisOrZero(y, MaskHeight) * (size_t)MaskWidth + (size_t)AxisOrZero(x, MaskWidth)];
}

ScriptValue* GetMFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t x, y;
    if (!ReadCoordinates(count, arguments, 2, &x, &y)) return nullptr;
    const uint8_t* m = MaskByte(x, y);
    // A missing mask reads as 0 here, although the pixel writers treat the same state as fully
    // selected.
    return ScriptResultDouble(&result, m ? *m : 0);
}

// Stores the mask byte directly, without blending, and returns the previous one. The mask bounds
// aren't recomputed here; the MASKCHANGED statement does that, so a script can write many bytes
// and update once.
ScriptValue* PutMFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t x, y;
    if (!ReadCoordinates(count, arguments, 3, &x, &y)) return nullptr;
    // Only the low byte is stored, so 256 becomes 0. SetMask and SetSel limit their level instead.
    int32_t v = ScriptTruncToInt(VariableAsDouble(&arguments[2]));
    uint8_t* m = MaskByte(x, y);
    if (!m) return ScriptResultDouble(&result, 0);
    // Read before the store, because m points into the mask itself.
    uint8_t old = *m;
    *m = (uint8_t)v;
    return ScriptResultDouble(&result, old);
}

// ---- The mask services ----

// The integer arguments of an exact count into v; 0 after "Syntax error".
static int Integers(int32_t count, ScriptValue* arguments, int32_t n, int32_t* v)
{
    // The count is checked before anything is converted, so on failure v stays unset and must not
    // be read.
    if (CheckExactArgCount(count, arguments, n)) return 0;
    for (int32_t i = 0; i < n; i++) v[i] = ScriptTruncToInt(VariableAsDouble(&arguments[i]));
    return 1;
}

// Goes to the nearest limit, unlike AxisOrZero: Clamp(300, 0, 255) is 255 and Clamp(-5, 0, 255) is
// 0.
static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// The call text is expanded inside the function body, so it can name v[0] up to v[n - 1]. It runs
// only after all n arguments have been converted, and the script gets 0 whatever the service did.
#define MASK_FUNCTION(name, n, call)                                                                                   \
    ScriptValue* name(int32_t count, ScriptValue* arguments)                                                           \
    {                                                                                                                  \
        static ScriptValue result;                                                                                     \
        int32_t v[n];                                                                                                  \
        if (!Integers(count, arguments, n, v)) return nullptr;                                                         \
        call;                                                                                                          \
        return ScriptResultDouble(&result, 0);                                                                         \
    }
// Fill levels are limited to a byte's range and the feather amount to 1..200. The rectangle, grow
// and shrink arguments are handed on exactly as the script gave them.
MASK_FUNCTION(SetMaskFunction, 1, MaskFill(Clamp(v[0], 0, 255)))
MASK_FUNCTION(SetSelFunction, 1, MaskFillInside(Clamp(v[0], 0, 255)))
MASK_FUNCTION(FeatherMaskFunction, 1, FeatherMask(Clamp(v[0], 1, 200)))
MASK_FUNCTION(MaskRectFunction, 5, FillMaskRect(v[0], v[1], v[2], v[3], v[4]))
MASK_FUNCTION(ExpandFunction, 2, MaskGrow(v[0], v[1]))
MASK_FUNCTION(ContractFunction, 2, MaskShrink(v[0], v[1]))

// The statements PUSHMASK .. MASKCHANGED, by keyword.
ScriptLine* MaskStatement(ScriptLine* line)
{
    // DELMASK and DROPMASK are two names for the same service. A new statement needs just a row
    // here, provided its service takes no arguments.
    static const struct {
        const char* Keyword;
        void (*Service)(void);
    } services[] = {
        {"PUSHMASK", MaskPush},        {"POPMASK", MaskPop},         {"DELMASK", MaskDrop},
        {"DROPMASK", MaskDrop},        {"EXGMASK", MaskSwap},        {"HFMASK", MaskHarden},
        {"NFMASK", MaskKeepSolid},     {"INVERTMASK", MaskInvert},   {"INVERTSEL", MaskInvertInside},
        {"SMASKCOMBINE", MaskIntersect}, {"MASKCHANGED", MaskChangedUpdateBounds},
    };
    const ScriptStatementRow* statement = ScriptStatementAt(line->StatementIndex);
    const char* keyword = statement ? statement->Keyword : "";
    // The loop has no break; since the keywords in the table differ, at most one service runs. A
    // keyword that isn't listed runs nothing, and the script still goes on to the next line.
    for (const auto& s : services)
        if (strcmp(s.Keyword, keyword) == 0) s.Service();
    return ScriptSuccessor(line);
}

void MaskChangedUpdateBounds(void)
{
    // The target pointer can outlast its image, so bounds are computed only while the image is
    // still in the list.
    if (!ScriptTargetImage || ImageCount <= 0 || ImageListIndexOf(ScriptTargetImage) < 0) return;
    ComputeMaskBounds(ScriptTargetImage, -1);
}

// Receives mask events from the area code. An edit is handled for ScriptTargetImage, not for the
// image passed in; the two agree after a feathering event, which makes the passed image the
// target. That change of target isn't undone here.
void ScriptMaskChanged(ImageRecord* image, int32_t event)
{
    switch (event) {
    case MASK_FEATHERING: ScriptTargetImage = image; break;
    case MASK_EDITED: MaskChangedUpdateBounds(); break;
    case MASK_STACKS_FREED: ImageStackClear(); break;
    default: break;
    }
}

void ScriptMaskEventsInstall(void)
{
    // The hook holds a single handler, so this assignment replaces whichever was set before. Mask
    // events reach the script code only once this has run.
    AreaHooks.MaskChanged = ScriptMaskChanged;
}

// ---- Selections and regions ----

// The mask builders unlock the mask when they finish; a script goes on working under it.
static void KeepMaskLocked(const ImageRecord* image)
{
    // A handle without a pointer means a mask exists but is unlocked. Without this step, MaskByte
    // and MaskLevelAt would act as if there were no selection. When there is no handle, nothing is
    // done, so a failed build doesn't lead to a mask being requested here.
    if (SelectionMaskHandle && !SelectionMask) EnsureSelectionMask(image->Width, image->Height);
}

static ScriptValue* ImageSize(int32_t count, ScriptValue* arguments, int height, ScriptValue* result)
{
    // One argument must be present, but its value isn't used.
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    const ImageRecord* image = ScriptTargetImage;
    return ScriptResultDouble(result, !image ? 0 : height ? image->Height : image->Width);
}

ScriptValue* GetXWFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return ImageSize(count, arguments, 0, &result);
}

ScriptValue* GetYWFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return ImageSize(count, arguments, 1, &result);
}

// The bound comes as an address, so it is read at the time of the call and follows later changes
// of OpRegion. The single argument is required but its value is ignored.
static ScriptValue* RegionBound(int32_t count, ScriptValue* arguments, const int32_t* bound, ScriptValue* result)
{
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    return ScriptResultDouble(result, ScriptTargetImage ? *bound : 0);
}

ScriptValue* GetX1Function(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RegionBound(count, arguments, &OpRegion.Left, &result);
}

ScriptValue* GetY1Function(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RegionBound(count, arguments, &OpRegion.Top, &result);
}

ScriptValue* GetX2Function(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RegionBound(count, arguments, &OpRegion.Right, &result);
}

ScriptValue* GetY2Function(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RegionBound(count, arguments, &OpRegion.Bottom, &result);
}

// OpRegion from a box, each bound held inside the image.
static void PresetRegion(const ImageRecord* image, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Bounds are inclusive, hence the limit of width - 1: on an image 100 wide, -20..150 becomes
    // 0..99. A box wholly outside doesn't become empty but shrinks to the nearest edge, so
    // 120..150 becomes 99..99.
    OpRegion.Left = Clamp(left, 0, image->Width - 1);
    OpRegion.Top = Clamp(top, 0, image->Height - 1);
    OpRegion.Right = Clamp(right, 0, image->Width - 1);
    OpRegion.Bottom = Clamp(bottom, 0, image->Height - 1);
}

ScriptValue* SelOvalFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t v[4];
    if (!Integers(count, arguments, 4, v)) return nullptr;
    ImageRecord* image = ScriptTargetImage;
    if (!image) return ScriptResultDouble(&result, 0);
    // The arguments are centre x, centre y, horizontal radius and vertical radius, and they must
    // be in these shared settings before the mask is built.
    SelectionCentre[0] = v[0], SelectionCentre[1] = v[1];
    SelectionRadii[0] = v[2], SelectionRadii[1] = v[3];
    BuildEllipseMask(image);
    KeepMaskLocked(image);
    // The region is the ellipse's bounding box: centre 50 with radius 20 gives 30..70. It is set
    // after the build, so it holds whatever the builder did to OpRegion, and RegionPreset then
    // marks it as given.
    PresetRegion(image, v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3]);
    RegionPreset = 1;
    return ScriptResultDouble(&result, 0);
}

ScriptValue* SelRectFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t v[4];
    if (!Integers(count, arguments, 4, v)) return nullptr;
    ImageRecord* image = ScriptTargetImage;
    if (!image) return ScriptResultDouble(&result, 0);
    // The two corners may come in any order; they are sorted so that the sizes below aren't
    // negative.
    int32_t x0 = v[0] < v[2] ? v[0] : v[2], x1 = v[0] < v[2] ? v[2] : v[0];
    int32_t y0 = v[1] < v[3] ? v[1] : v[3], y1 = v[1] < v[3] ? v[3] : v[1];
    // Halves are rounded down: 10..15 gives radius 2 and centre 12. Both come from the corners as
    // given, before they are limited to the image.
    SelectionRadii[0] = (x1 - x0) / 2, SelectionRadii[1] = (y1 - y0) / 2;
    SelectionCentre[0] = x0 + SelectionRadii[0], SelectionCentre[1] = y0 + SelectionRadii[1];
    // This first call serves to limit the box, whose bounds are then copied to SelectionBox for
    // the builder.
    PresetRegion(image, x0, y0, x1, y1);
    SelectionBox[0] = OpRegion.Left, SelectionBox[1] = OpRegion.Top;
    SelectionBox[2] = OpRegion.Right, SelectionBox[3] = OpRegion.Bottom;
    BuildRectMask(image);
    KeepMaskLocked(image);
    // Set again, so that the region matches the box even if building or relocking the mask changed
    // OpRegion.
    PresetRegion(image, x0, y0, x1, y1);
    RegionPreset = 1;
    return ScriptResultDouble(&result, 0);
}

// The largest column with a nonzero mask byte in any row; 0 for an empty mask.
static int32_t RightmostMaskColumn(void)
{
    if (!SelectionMask) return 0;
    int32_t right = 0;
    for (int32_t y = 0; y < MaskHeight; y++) {
        const uint8_t* row = SelectionMask + (size_t)y * (size_t)MaskWidth;
        // Each row is scanned from the right and only down to the best column so far. With right
        // at 40, the next row stops after column 41, since anything further left can't raise the
        // result.
        for (int32_t x = MaskWidth - 1; x > right; x--)
            if (row[x]) {
                right = x;
                break;
            }
    }
    return right;
}

// Borrows the area tools' font settings for one build, then restores them. Between saving and
// restoring there must be no early return, or the user would be left with the script's font.
ScriptValue* TextSelFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 11)) return nullptr;
    char text[SCRIPT_TEXT_SIZE], face[SCRIPT_TEXT_SIZE];
    ScriptStringToText(text, VariableAsString(&arguments[0]));
    ScriptStringToText(face, VariableAsString(&arguments[1]));
    double size = VariableAsDouble(&arguments[2]);
    int32_t weight = ScriptTruncToInt(VariableAsDouble(&arguments[3]));
    int32_t x = ScriptTruncToInt(VariableAsDouble(&arguments[4])), y = ScriptTruncToInt(VariableAsDouble(&arguments[5]));
    float xmag = (float)VariableAsDouble(&arguments[6]), ymag = (float)VariableAsDouble(&arguments[7]);
    float rot = (float)VariableAsDouble(&arguments[8]), shear = (float)VariableAsDouble(&arguments[9]);
    int32_t italic = ScriptTruncToInt(VariableAsDouble(&arguments[10]));
    ImageRecord* image = ScriptTargetImage;
    if (!image) return ScriptResultDouble(&result, 0);
    // The area tools' settings are the user's: kept whole and put back, with the font's weight
    // and slant and the text's anchor, which no area object carries.
    AreaToolStateRecord kept = AreaToolState;
    const int32_t savedWeight = AreaFontWeight, savedX = FontPosX, savedY = FontPosY;
    const uint8_t savedItalic = AreaFontItalic;
    // The precision cuts a long face name to fit with its terminator, and passing the name as an
    // argument keeps percent signs in it from being read as formatting.
    snprintf(AreaFontFace, sizeof AreaFontFace, "%.*s", (int)sizeof AreaFontFace - 1, face);
    // The sign of the script's size is ignored and the stored height is negative or zero: both
    // 12.5 and -12.5 give -13.
    AreaFontHeight = -(int32_t)std::lround(std::fabs(size));
    AreaFontWeight = weight;
    AreaFontItalic = italic != 0;
    FontPosX = x, FontPosY = y;
    FontW = xmag, FontH = ymag, FontRot = rot, FontShear = shear;
    int failed = BuildFontMask(image, x, y, text) != 0;
    KeepMaskLocked(image);
    // The I-shape's outline in place stays: the copy's pointers may name a list freed meanwhile.
    kept.ShapeTemplate = AreaToolState.ShapeTemplate;
    AreaToolState = kept;
    AreaFontWeight = savedWeight, AreaFontItalic = savedItalic;
    FontPosX = savedX, FontPosY = savedY;
    // Done with the user's settings back in place, so the bounds describe the newly built mask.
    MaskChangedUpdateBounds();
    // Failure, empty text and an empty mask all give 0, as does a mask that occupies just column
    // 0.
    return ScriptResultDouble(&result, failed || !text[0] ? 0 : RightmostMaskColumn());
}

// The argument picks one coordinate of a line: 0 and 1 are x and y of its start, 2 is x of its
// end, and any other value is y of its end.
ScriptValue* GetLIFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t n;
    if (!Integers(count, arguments, 1, &n)) return nullptr;
    if (AreaToolMode == TOOL_FREEHAND) {
        const OutlinePointList& l = ImagePointList;
        if (l.Count < 1 || !l.X || !l.Y) return ScriptResultDouble(&result, 0);
        // The end is the last point but one: 5 points give index 3, and a single point serves as
        // both start and end.
        int32_t k = (n == 0 || n == 1) ? 0 : l.Count >= 2 ? l.Count - 2 : 0;
        return ScriptResultDouble(&result, (n == 0 || n == 2) ? l.X[k] : l.Y[k]);
    }
    const ImageRecord* image = ScriptTargetImage;
    int32_t w = image ? image->Width : 0, h = image ? image->Height : 0;
    // Without a freehand outline the line runs between the quarter points of the image. The start
    // keeps its fraction while the end divides as integers first: a width of 102 gives 25.5 and
    // 75. With no image, all four are 0.
    double v = n == 0 ? w / 4.0 : n == 1 ? h / 4.0 : n == 2 ? (w / 4) * 3 : (h / 4) * 3;
    return ScriptResultDouble(&result, v);
}

ScriptValue* ProgressFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    int32_t n;
    if (!Integers(count, arguments, 1, &n)) return nullptr;
    // Any nonzero answer from StepProgress reaches the script as exactly 1.
    return ScriptResultDouble(&result, StepProgress(n) ? 1 : 0);
}
