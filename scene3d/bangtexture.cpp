// Bang and Texture: both run the height-field generator with their own settings swapped in and
// restored afterwards. Bang stretches the heights over the region and throws every selected
// pixel towards the centre by a factor its height decides, painting palette colours where they
// land; Texture resizes the generated image to the region and combines it into the selection.
#include "scene3d/terrainops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "display/palette.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "scene3d/terrain.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

// ---- Texture (3245) ----

int32_t TextureType;
// The scroll direction reaches the generator as NoiseMode, and T-Variance below as NoiseRadius;
// SwapIn does the renaming.
int32_t TextureScrollDirection;
int32_t TextureIlluminated;
float TextureTVariance = 0.5f;
// Also a working slot for Bang: during a Bang run it holds BangDetail, and RestoreSettings puts
// Texture's own value back.
float TextureDetail = 0.5f;
// Passed on as the generator's SizeExponent, so it is a size setting and not a pixel count. The
// rows limit it to 4..11; the worker takes 0 as 7.
int32_t TextureResolution = 7;
int32_t TextureSeed = 69;
int32_t TextureDepth = 65;
int32_t TextureTurbulence = 12;
int32_t TextureClass = 1;
int32_t TextureThresholdLo;
int32_t TextureThresholdHi = 255;
int32_t TextureMaxDynamic;
int32_t TextureInversion;
// Has no entry in TextureRows: the TEXTURE keyword writes this variable directly, as its fifteenth
// argument.
int32_t TextureOverwrite = 1;

// The keyword table refers to these rows by position, so inserting or reordering one shifts the
// script arguments. KwReal(3), for example, is T-Variance. The palette row, index 14, has no
// script argument.
static const OpRowSpec TextureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TextureType, nullptr, 17208, 0, 0, 5, 0, 5, 0, ""},   // "Texture Type"
    {&TextureScrollDirection, nullptr, 17223, 0, 0, 4, 0, 4, 0, ""},   // "Scroll Direction"
    {&TextureIlluminated, nullptr, 17209, 0, 0, 1, 0, 1, 0, ""},   // "Illuminated"
    {&TextureTVariance, nullptr, 17221, 1, 0, 1, 0, 1000, 0, ""},   // "T-Variance"
    {&TextureDetail, nullptr, 17222, 1, 0, 1, 0, 1000, 0, ""},   // "Detail"
    {&TextureResolution, nullptr, 17211, 0, 4, 11, 4, 11, 0, ""},   // "Texture Detail"
    {&TextureSeed, nullptr, 17212, 0, 0, 100, 0, 10000, 0, ""},   // "Seed"
    {&TextureDepth, nullptr, 17213, 0, 0, 100, 0, 10000, 0, ""},   // "Depth"
    {&TextureTurbulence, nullptr, 17214, 0, 0, 100, 0, 10000, 0, ""},   // "Turbulance"
    {&TextureClass, nullptr, 17215, 0, 0, 3, 0, 3, 0, ""},   // "Texture Class"
    {&TextureThresholdLo, nullptr, 17216, 0, 0, 255, 0, 255, 0, ""},   // "Lo Threshold"
    {&TextureThresholdHi, nullptr, 17217, 0, 0, 255, 0, 255, 0, ""},   // "Hi Threshold"
    {&TextureMaxDynamic, nullptr, 17218, 0, 0, 1, 0, 1, 0, ""},   // "Max Dynamic"
    {&TextureInversion, nullptr, 17219, 0, 0, 1, 0, 1, 0, ""},   // "Inversion"
    {nullptr, &HeightfieldCustomPalette, 17244, 3, 0, 1, 0, 1, 0, "textpal"},   // "Palette"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char TexturePanel[] = R"panel(caption "Texture"
    row 1094 10103 0 1036 "Resolution"
    row 1095 10104 0 1037 "Seed"
    row 1096 10105 0 1038 "Depth"
    row 1097 10106 0 1039 "Turb."
    text -1 "Threshold"
    row 1098 10107 0 1044 "Lo"
    row 1099 10108 0 1045 "Hi"
    edit 10102 "T-Variance"
    edit 10109 "Detail"
    check 1047 "Illuminated" 1040
    check 1048 "Max Dynamic" 1042
    check 1049 "Inversion" 1043
    check 1051 "Overwrite"
    text -1 "Type"
    radiogroup 1060 "Heightfield" 1041
    radio 1061 "Cloudfield"
    small 1034 "Palette"
    radio 1062 "Vegetation"
    radio 1063 "Sand"
    radio 1064 "Rock"
    radio 1065 "Custom"
    small 1035 "Palette"
    text -1 "Class"
    radiogroup 1066 "Fractal" 1046
    radio 1067 "3dNoise"
    radio 1068 "Cellular"
    text -1 "Scroll Direction"
    radiogroup 1059 "" 1050
    radio 1069 ""
    radio 1070 ""
    radio 1071 ""
    radio 1072 ""
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec TextureKeywords[] = {
    // keyword, count, runs, arguments
    {"TEXTURE", 15, 1, {KwInt(0), KwInt(1), KwFlag(2), KwReal(3), KwReal(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwClass(9), KwInt(10), KwInt(11), KwFlag(12), KwFlag(13), KW_VAR_FLAG(TextureOverwrite)}},
};
// The worker receives only pixels and mask, so the Setup step has to store the image first;
// TextureWorker returns 1 if none was stored.
const OpSpec TextureOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TEXTURE, {"TEXTUREDLG", TexturePanel}, OPF_KEEPS_TO_AREA,
    {StoreTextureOpImage, nullptr, ApplyWholeImage, TextureWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TextureDialogInit), nullptr, nullptr, OP_PANEL(TextureParamLookup), nullptr, OP_PANEL(TextureCommand), nullptr, nullptr},
    TextureRows, TextureKeywords};

int TextureRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TextureOpRow);
}

// ---- Bang (3246) ----

int32_t BangScrollDirection;
// How many times the throw factor is squared, limited to 0..64 in BangThrow. Factors between 0 and
// 1 shrink with each squaring: 0.5 becomes 0.25 at 1 and 0.0625 at 2, while 0 and 1 stay put.
int32_t BangPeaking;
float BangTVariance = 0.5f;
// The two radii are factors on a pixel's distance from the centre, not lengths in pixels: height 0
// gives the minimum and height 255 the maximum, before peaking.
float BangMinRadius;
float BangMaxRadius = 1.0f;
float BangDetail = 0.5f;
int32_t BangResolution = 7;
int32_t BangTransparency;
int32_t BangSeed = 69;
int32_t BangDepth = 100;
int32_t BangTurbulence = 12;
// Any class but 0 makes BangWorker add 128 to the generated heights before they are used.
int32_t BangClass;
int32_t BangThresholdLo;
int32_t BangThresholdHi = 255;
int32_t BangMaxDynamic = 1;
int32_t BangInversion;
// Nonzero picks the colour by the height itself, so changing the radii or the peaking leaves
// colours alone; zero picks it by the final throw factor.
int32_t BangLockPalette = 1;
// Radius in pixels of the disc painted around each landing to close the gaps between them; 0
// paints landings only. The slider stops at 10, typed entry at 50.
int32_t BangOverfill = 2;

// Positions matter here as in TextureRows. The BANG keyword takes its last two arguments out of
// row order: first row 17, Overfill, then row 16, Lock Palette.
static const OpRowSpec BangRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BangScrollDirection, nullptr, 17235, 0, 0, 4, 0, 4, 0, ""},   // "Scroll Direction"
    {&BangPeaking, nullptr, 17242, 0, 0, 5, 0, 5, 0, ""},   // "Peaking"
    {&BangTVariance, nullptr, 17234, 1, 0, 1, 0, 1000, 0, ""},   // "T-Variance"
    {&BangMinRadius, nullptr, 17238, 1, 0, 1, 0, 1, 0, ""},   // "Minimum Radius"
    {&BangMaxRadius, nullptr, 17239, 1, 0, 1, 0, 1, 0, ""},   // "Maximum Radius"
    {&BangDetail, nullptr, 17236, 1, 0, 1, 0, 1000, 0, ""},   // "Detail"
    {&BangResolution, nullptr, 17225, 0, 4, 11, 4, 11, 0, ""},   // "Texture Resolution"
    {&BangTransparency, nullptr, 17237, 0, 0, 255, 0, 255, 0, ""},   // "Transparency"
    {&BangSeed, nullptr, 17226, 0, 0, 100, 0, 10000, 0, ""},   // "Seed"
    {&BangDepth, nullptr, 17227, 0, 0, 100, 0, 10000, 0, ""},   // "Depth"
    {&BangTurbulence, nullptr, 17228, 0, 0, 100, 0, 10000, 0, ""},   // "Turbulance"
    {&BangClass, nullptr, 17229, 0, 0, 3, 0, 3, 0, ""},   // "Class"
    {&BangThresholdLo, nullptr, 17241, 0, 0, 255, 0, 255, 0, ""},   // "Lo Threshold"
    {&BangThresholdHi, nullptr, 17231, 0, 0, 255, 0, 255, 0, ""},   // "Hi Threshold"
    {&BangMaxDynamic, nullptr, 17232, 0, 0, 1, 0, 1, 0, ""},   // "Max Dynamic"
    {&BangInversion, nullptr, 17233, 0, 0, 1, 0, 1, 0, ""},   // "Inversion"
    {&BangLockPalette, nullptr, 17300, 0, 0, 1, 0, 1, 0, ""},   // "Lock Palette"
    {&BangOverfill, nullptr, 17301, 0, 0, 10, 0, 50, 0, ""},   // "Overfill"
    {nullptr, &BangPalette, 17243, 3, 0, 1, 0, 1, 0, "bangpal"},   // "Palette"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BangPanel[] = R"panel(caption "Bang"
    row 1094 10103 0 1036 "Resolution"
    row 1095 10104 0 1037 "Seed"
    row 1096 10105 0 1038 "Depth"
    row 1097 10106 0 1039 "Turb."
    row 1100 1077 0 0 "Overfill"
    text -1 "Threshold"
    row 1098 10107 0 1044 "Lo"
    row 1099 10108 0 1045 "Hi"
    row 1101 1076 0 1040 "Transparency"
    row 1102 1078 0 1041 "Peaking"
    edit 10102 "T-Variance"
    edit 10109 "Detail"
    text -1 "Radius"
    edit 10110 "Minimum"
    edit 10111 "Maximum"
    check 1048 "Max Dynamic" 1042
    check 1049 "Inversion" 1043
    check 1047 "Lock"
    button 1034 "Palette"
    text -1 "Class"
    radiogroup 1066 "Fractal" 1046
    radio 1067 "3dNoise"
    radio 1068 "Cellular"
    text -1 "Scroll Direction"
    radiogroup 1059 "" 1050
    radio 1069 ""
    radio 1070 ""
    radio 1071 ""
    radio 1072 ""
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BangKeywords[] = {
    // keyword, count, runs, arguments
    {"BANG", 18, 1, {KwInt(0), KwInt(1), KwReal(2), KwReal(3), KwReal(4), KwReal(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9), KwInt(10), KwClass(11), KwInt(12), KwInt(13), KwInt(14), KwInt(15), KwInt(17), KwInt(16)}},
};
// Setup differs from Texture's: the image goes into ScanlineOpImage, which is where BangWorker
// looks for it.
const OpSpec BangOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BANG, {"BANGDLG", BangPanel}, OPF_KEEPS_TO_AREA,
    {StoreScanlineOpImage, nullptr, ApplyWholeImage, BangWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(BangDialogInit), nullptr, nullptr, OP_PANEL(BangParamLookup), nullptr, OP_PANEL(BangCommand), nullptr, nullptr},
    BangRows, BangKeywords};

int BangRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, BangOpRow);
}


// ---- The generator's settings, swapped in for one run ----

// The generator's members as they were before the swap (one run at a time).
static struct {
    // A copy of the whole record, so that settings the generator changes during the run are undone
    // as well, not just those SwapIn assigns.
    HeightfieldSettingsRecord Settings;
    // TextureDetail lies outside the settings record and needs its own place.
    float Detail;
} HeightfieldParamsSaved;

// The members Bang and Texture both set; Detail is Texture's own variable, which the generator's
// noise offset follows.
static void SwapIn(int32_t type, int32_t illuminated, int32_t size, int32_t depth, int32_t seed, int32_t lo, int32_t hi,
                   int32_t cls, int32_t maxDynamic, int32_t inversion, float tVariance, int32_t turbulence,
                   int32_t scroll, float detail)
{
    // Everything is saved before the first assignment. There is one save slot, so a second swap
    // before the restore would overwrite the user's settings with those of the running operation.
    HeightfieldSettingsRecord& hs = HeightfieldSettings;
    HeightfieldParamsSaved.Settings = hs;
    HeightfieldParamsSaved.Detail = TextureDetail;
    hs.Type = type, hs.Illuminated = illuminated, hs.SizeExponent = size, hs.Depth = depth, hs.Seed = seed;
    hs.LowThreshold = lo, hs.HighThreshold = hi, hs.Class = cls, hs.MaxDynamic = maxDynamic, hs.Inversion = inversion;
    hs.NoiseRadius = tVariance, hs.Turbulence = turbulence, hs.NoiseMode = scroll;
    // For Texture this assigns the variable to itself; for Bang it lends the variable to
    // BangDetail until the restore.
    TextureDetail = detail;
    hs.NoiseOffset = detail;
}

static void RestoreSettings(void)
{
    // The run's own flags are put back by the callers; everything else as it was.
    const int32_t keep = HeightfieldSettings.KeepArray, show = HeightfieldSettings.Show;
    // This assignment overwrites the two run flags too, which is why they were read out first and
    // are written back after it.
    HeightfieldSettings = HeightfieldParamsSaved.Settings;
    HeightfieldSettings.KeepArray = keep, HeightfieldSettings.Show = show;
    TextureDetail = HeightfieldParamsSaved.Detail;
}

void BangSwapInParams(void)
{
    // Type and Illuminated are fixed at 0, as Bang has no settings for them and uses the heights,
    // not the rendered image.
    SwapIn(0, 0, BangResolution, BangDepth, BangSeed, BangThresholdLo, BangThresholdHi, BangClass, BangMaxDynamic,
           BangInversion, BangTVariance, BangTurbulence, BangScrollDirection, BangDetail);
    // Must follow SwapIn, which saves the record as it was. The flag is 0 for the length of a Bang
    // run, in which the worker reads HeightfieldArray after the generator has returned and then
    // frees it itself.
    HeightfieldSettings.KeepArray = 0;
}

void BangRestoreParams(void)
{
    RestoreSettings();
    // Has to come after RestoreSettings, which carries the run's 0 over into the restored record.
    HeightfieldSettings.KeepArray = 1;
}

void TextureSwapInParams(void)
{
    SwapIn(TextureType, TextureIlluminated, TextureResolution, TextureDepth, TextureSeed, TextureThresholdLo,
           TextureThresholdHi, TextureClass, TextureMaxDynamic, TextureInversion, TextureTVariance, TextureTurbulence,
           TextureScrollDirection, TextureDetail);
}

void TextureRestoreParams(void)
{
    RestoreSettings();
}

// ---- Bang ----

// The palette colour for position f in 0..1.
static uint32_t BangColour(float f)
{
    // Packs red into the lowest byte, then green and blue, the byte order in which BangThrow
    // writes pixels. Without a palette the colour is black.
    const PaletteRecord* palette = BangPalette;
    if (!palette) return 0;
    // At most the first 1024 entries are used, however many the palette claims.
    const int64_t count = palette->Count > 1024 ? 1024 : palette->Count;
    int64_t index = 0;
    if (count > 0) {
        const double scaled = (double)count * (double)f;
        // The position is scaled by the count and truncated: with 256 entries 0.5 gives entry 128
        // and 0.999 gives 255. A position of 1 or more takes the last entry, which matters because
        // throw factors can exceed 1; zero, negative and NaN positions take entry 0. The tests
        // come before the cast, which would be undefined for NaN or a value out of range.
        index = scaled >= (double)count ? count - 1 : scaled <= 0.0 || scaled != scaled ? 0 : (int64_t)scaled;
        if (index > count - 1) index = count - 1;
    }
    return (uint32_t)palette->Red[index] | (uint32_t)palette->Green[index] << 8 | (uint32_t)palette->Blue[index] << 16;
}

// Heights, zbuffer and flags each hold one cell per region pixel, row by row from the region's top
// left, while pixels and mask are indexed by image position through RowOffsets. Colours come from
// the palette and never from the source pixel, so drawing in place cannot spoil pixels still to be
// thrown. Returns 0 when finished or when the region is empty, 1 when progress was stopped, with
// the pixels drawn so far left in the buffer.
int BangThrow(ImageRecord* image, uint8_t* pixels, const uint8_t* mask, const OpRegionRect& region,
              const float* heights, float* zbuffer, uint8_t* flags)
{
    const int32_t x0 = region.Left, y0 = region.Top, w = region.Right - region.Left + 1, h = region.Bottom - region.Top + 1;
    if (w < 1 || h < 1) return 0;
    // The zbuffer holds the distance of the source pixel that painted a cell; the large start
    // value lets the first arrival win. A flag of 1 means that no pixel has landed directly on the
    // cell.
    for (int64_t k = 0; k < (int64_t)w * h; k++) zbuffer[k] = 1000000.0f, flags[k] = 1;
    // For an even size the centre is the pixel just past the middle: a width of 4 starting at 0
    // gives 2.
    const int32_t cx = x0 + w / 2, cy = y0 + h / 2;
    const int32_t r = BangOverfill < 0 ? 0 : BangOverfill;
    const int32_t peaking = BangPeaking < 0 ? 0 : BangPeaking > 64 ? 64 : BangPeaking;
    const int32_t t0 = BangTransparency & 255;
    // RowOffsets counts pixels, so the sum is multiplied by 4 for bytes; the mask has one byte per
    // pixel and uses the same sum as it is.
    auto pixelAt = [&](int32_t x, int32_t y) { return pixels + ((size_t)image->RowOffsets[y] + (size_t)x) * 4; };
    for (int32_t i = 0; i < h; i++) {
        // Rows run from the centre up to the top edge, then from below the centre down to the
        // bottom. With h = 5 the offsets from y0 are 2, 1, 0, 3, 4, so each row is visited once.
        // Columns follow the same pattern.
        const int32_t y = i <= h / 2 ? cy - i : cy + (i - h / 2);
        if (StepProgress(i)) return 1;
        for (int32_t j = 0; j < w; j++) {
            const int32_t x = j <= w / 2 ? cx - j : cx + (j - w / 2);
            // The mask decides which pixels are thrown; where they may land is limited by the
            // region's rectangle.
            const int32_t m = mask[(size_t)image->RowOffsets[y] + (size_t)x];
            if (!m) continue;
            // The weights of old pixel and new colour add up to 255: a mask of 255 and a
            // transparency of 100 give t = 100 and u = 155.
            const int32_t t = m * t0 / 255, u = 255 - t;
            const int32_t dx = x - cx, dy = y - cy;
            // Corrects the setting itself, not a local copy, so a maximum below the minimum stays
            // raised after the run. The restore does not touch Bang's own variables.
            if (BangMaxRadius < BangMinRadius) BangMaxRadius = BangMinRadius;
            const float hval = heights[(size_t)(y - y0) * w + (size_t)(x - x0)] / 255.0f;
            // With radii 0 and 1 a height of 127.5 gives 0.5. A pixel 40 to the left of a centre
            // at 100 then lands at 80, or at 90 with a peaking of 1, where the factor is 0.25.
            float s = hval * (BangMaxRadius - BangMinRadius) + BangMinRadius;
            // Clamped before squaring, which would otherwise turn a negative factor into a
            // positive one.
            if (s < 0.0f) s = 0.0f;
            for (int32_t k = 0; k < peaking; k++) s = s * s;
            const float fx = (float)dx * s + (float)cx, fy = (float)dy * s + (float)cy;
            // Factors above 1 come only from scripts: a landing off the region is not drawn.
            if (!(fx > -1.0e9f && fx < 1.0e9f && fy > -1.0e9f && fy < 1.0e9f)) continue;
            // The 1.0e9 limit above keeps these casts within the range of int32_t, and its negated
            // form also turns NaN away, since every comparison with NaN is false.
            const int32_t px = (int32_t)fx, py = (int32_t)fy, zx = px - x0, zy = py - y0;
            // Measured from the centre to where the pixel started, not to where it lands. When
            // several pixels reach the same cell, the one that started nearest the centre wins.
            const float dist = sqrtf((float)(dx * dx + dy * dy));
            const uint32_t colour = BangColour(BangLockPalette ? hval : s);
            if (zx >= 0 && zy >= 0 && zx < w && zy < h) {
                const size_t cell = (size_t)zy * w + (size_t)zx;
                // Strictly greater, so of two sources at equal distance the first one visited
                // keeps the cell.
                if (zbuffer[cell] > dist) {
                    // Closes the cell to the disc fill below; a later direct landing from nearer
                    // the centre can still replace it.
                    flags[cell] = 0;
                    zbuffer[cell] = dist;
                    uint8_t* p = pixelAt(px, py);
                    // Mixes with whatever the cell holds now, which may be an earlier landing.
                    // Only three bytes are written; the fourth keeps its value.
                    for (int k = 0; k < 3; k++) p[k] = (uint8_t)(((int32_t)((colour >> (8 * k)) & 255) * u + p[k] * t) / 255);
                }
            }
            // Reached for landings outside the region too, since their disc may extend into it: a
            // landing one column left of the edge with radius 2 still paints columns 0 and 1 of
            // its row.
            if (r == 0) continue;
            for (int32_t yy = zy - r; yy <= zy + r; yy++) {
                if (yy < 0 || yy >= h) continue;
                for (int32_t xx = zx - r; xx <= zx + r; xx++) {
                    // Keeps to a round disc: at radius 2 the offset (1, 1) passes with 2 <= 4,
                    // while (2, 1) is left out with 5 > 4.
                    if (xx < 0 || xx >= w || (xx - zx) * (xx - zx) + (yy - zy) * (yy - zy) > r * r) continue;
                    const size_t cell = (size_t)yy * w + (size_t)xx;
                    // Fill colour never covers a direct landing, however near its source. Among
                    // fills the nearest source wins, by the same distance test.
                    if (flags[cell] != 1 || !(zbuffer[cell] > dist)) continue;
                    zbuffer[cell] = dist;
                    uint8_t* p = pixelAt(x0 + xx, y0 + yy);
                    const uint32_t old = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
                    // Unlike a direct landing, the fill goes through the shared combine function
                    // with u as its weight, and all four bytes are stored.
                    const uint32_t v = CombineResultPixel(old, colour | 0xFF000000u, u);
                    for (int k = 0; k < 4; k++) p[k] = (uint8_t)(v >> (8 * k));
                }
            }
        }
    }
    return 0;
}

// Returns 1 if there is nothing to work on, if memory or the height field cannot be had, or if the
// throw is stopped; an empty region returns 0. These first checks come before the swap, so their
// early returns leave no settings to restore.
int BangWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ScanlineOpImage;
    if (!image || !pixels || !mask) return 1;
    const OpRegionRect region = OpRegion;
    const int32_t w = region.Right - region.Left + 1, h = region.Bottom - region.Top + 1;
    if (w < 1 || h < 1) return 0;
    // There is no return between here and the end of the function: every failure falls through to
    // the clean-up, which puts the settings back.
    BangSwapInParams();
    HeightfieldSettings.Show = 0;
    // Failure is assumed until BangThrow reports otherwise, so a skipped step needs no result of
    // its own.
    int result = 1;
    float* foo = nullptr;
    float* heights = nullptr;
    ImageRecord* field = nullptr;
    const uint64_t cells = (uint64_t)w * h;
    // MemAlloc takes a 32-bit size, so the product is checked in 64 bits first. A region of 40000
    // by 30000 would need 4.8 billion bytes and ends the run with 1 instead of getting a truncated
    // buffer.
    float* zbuffer = cells * sizeof(float) < 0xFFFFFFF0u ? (float*)MemAlloc((uint32_t)(cells * sizeof(float)), "zbuffer") : nullptr;
    uint8_t* flags = zbuffer ? (uint8_t*)MemAlloc((uint32_t)cells, "flags") : nullptr;
    // The exponent is read from the swapped-in settings, where it equals BangResolution.
    if (zbuffer && flags) field = CreateHeightfield(HeightfieldSettings.SizeExponent);
    if (field && HeightfieldArray) {
        // The array's rows may be longer than the image is wide, so the two sizes are kept apart.
        const int32_t n = field->Width, stride = HeightfieldArrayStride;
        if (BangClass != 0)
            for (int64_t k = 0; k < (int64_t)stride * stride; k++) HeightfieldArray[k] += 128.0f;
        // Holds the heights packed n to a row, without the array's extra columns, because the
        // resampler is given only the width and height.
        foo = (float*)MemAlloc((uint32_t)((uint64_t)n * n * sizeof(float)), "foo");
        if (foo) {
            for (int32_t y = 0; y < n; y++)
                for (int32_t x = 0; x < n; x++) foo[(size_t)y * n + x] = HeightfieldArray[(size_t)y * stride + x];
            // Stretches the field to one height per region pixel, which is the layout BangThrow
            // indexes.
            heights = ResampleFloatPlane(n, n, w, h, foo);
            if (heights) {
                result = BangThrow(image, pixels, mask, region, heights, zbuffer, flags);
            } else {
                // Nothing can be drawn: not a change to keep.
                ShowNumberedMessage(22, 0);
            }
        }
    }
    if (foo) MemFree(foo);
    // The array belongs to the generator's globals and is released separately from the field
    // image.
    HeightfieldFreeArray();
    if (heights) MemFree(heights);
    if (field) ImageDestroy(field);
    // Set before the restore, which carries the current Show over instead of the saved one.
    HeightfieldSettings.Show = 1;
    BangRestoreParams();
    if (zbuffer) MemFree(zbuffer);
    if (flags) MemFree(flags);
    return result;
}

// ---- Texture ----

static ImageRecord* TextureImage;

int StoreTextureOpImage(ImageRecord* image, int32_t)
{
    // Keeps the pointer only; the image is neither copied nor owned here.
    TextureImage = image;
    return 0;
}

int TextureWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = TextureImage;
    if (!image || !pixels || !mask) return 1;
    // May precede the swap, because RestoreSettings never brings back the saved Show.
    HeightfieldSettings.Show = 0;
    TextureSwapInParams();
    // Copied before the generator runs; the drawing loop and the final restore both rely on this
    // copy.
    const OpRegionRect bounds = OpRegion;
    const int32_t w = bounds.Right - bounds.Left + 1, h = bounds.Bottom - bounds.Top + 1;
    // Changes the swapped-in record alone, so TextureResolution keeps its 0.
    if (HeightfieldSettings.SizeExponent == 0) HeightfieldSettings.SizeExponent = 7;
    int result = 0;
    // The lit rendering captures and undoes on the field: this run's capture stays the current one.
    ImageRecord* capture = CurrentUndoCapture;
    // Only the pointers and the box are remembered, not the buffers' contents.
    uint8_t* copyPixels = UndoCopyPixels;
    uint32_t* copyRows = UndoCopyRows;
    const int32_t copyBox[6] = {UndoX0, UndoY0, UndoWidth, UndoHeight, UndoImageWidth, UndoImageHeight};
    ImageRecord* field = w > 0 && h > 0 ? CreateHeightfield(HeightfieldSettings.SizeExponent) : nullptr;
    // The field is dropped from undo before this run's capture is put back and before the image is
    // destroyed, so that undo does not go on referring to it.
    if (field) UndoDropImage(field);
    CurrentUndoCapture = capture;
    UndoCopyPixels = copyPixels, UndoCopyRows = copyRows;
    UndoX0 = copyBox[0], UndoY0 = copyBox[1], UndoWidth = copyBox[2], UndoHeight = copyBox[3];
    UndoImageWidth = copyBox[4], UndoImageHeight = copyBox[5];
    if (!field) {
        result = 1;
    } else {
        ImageRecord* tex = nullptr;
        // ImageLock returns 0 on success. If it fails, tex stays null and the run ends in the
        // message branch below.
        if (ImageLock(field) == 0) {
            tex = ResampleImage(field, w, h, 0);
            ImageUnlock(field);
        }
        // The resampled copy is all that is needed from here on, so the field goes whether or not
        // resampling worked.
        ImageDestroy(field);
        if (tex && ImageLock(tex) == 0) {
            for (int32_t y = bounds.Top; y <= bounds.Bottom; y++)
                for (int32_t x = bounds.Left; x <= bounds.Right; x++) {
                    const size_t at = (size_t)image->RowOffsets[y] + (size_t)x;
                    const int32_t m = mask[at];
                    if (!m) continue;
                    uint8_t* p = pixels + at * 4;
                    // The texture is exactly as large as the region, so its coordinates start at 0
                    // at the region's top left: with Left = 30, x = 35 reads column 5.
                    const uint8_t* q = ImagePixel(tex, x - bounds.Left, y - bounds.Top);
                    const uint32_t old = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
                    const uint32_t texel = (uint32_t)q[0] | (uint32_t)q[1] << 8 | (uint32_t)q[2] << 16 | 0xFF000000u;
                    // The mask value is the weight, so partly selected pixels take on the texture
                    // partly.
                    const uint32_t v = CombineResultPixel(old, texel, m);
                    for (int k = 0; k < 4; k++) p[k] = (uint8_t)(v >> (8 * k));
                }
            ImageUnlock(tex);
        } else {
            // Nothing can be drawn: not a change to keep.
            ShowNumberedMessage(22, 0);
            // Marks the run as failed even though no pixel was touched.
            result = 1;
        }
        if (tex) ImageDestroy(tex);
    }
    // The lit rendering may have moved the region.
    OpRegion = bounds;
    // Show, the settings and the region are put back on success and failure alike, as nothing
    // returns after the swap before this point.
    HeightfieldSettings.Show = 1;
    TextureRestoreParams();
    return result;
}
