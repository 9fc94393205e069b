// Start-up tables: the named palettes, the blend tables, the output palette and the current
// area object, made once before any image exists and freed at shut-down. The palettes are
// table-driven so that making and freeing walk the same rows.
#include "ops/starttables.h"

#include <cstring>

#include "areas/areaobject.h"
#include "core/blend.h"
#include "core/memory.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "services/globaltables.h"

// Builds and releases the program's start-up tables. Each named palette is a row of a static
// table: MakePalettes allocates a block, fills it through the row's function and stores it in the
// global pointer the row names, and FreePalettes and ForgetPalettes walk the same rows.
// InitGlobalTables runs the steps in a fixed order and gathers their failures; FreeGlobalTables
// releases the results. For the palettes and the area object a null pointer means "not made",
// which keeps a repeated call from making or freeing them twice.
AreaObject* CurrentAreaObject;

// Multiplying before dividing makes the last entry exactly 255. With 256 entries, entry i is i;
// with 3 they are 0, 127 and 255.
void FillGrayRamp(PaletteRecord* palette)
{
    int32_t n = palette->Count > PALETTE_MAX_ENTRIES ? PALETTE_MAX_ENTRIES : (int32_t)palette->Count;
    if (n < 2) {
        palette->Red[0] = palette->Green[0] = palette->Blue[0] = 0;
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        uint8_t v = (uint8_t)(int32_t)((double)i * 255.0 / (double)(n - 1));
        palette->Red[i] = palette->Green[i] = palette->Blue[i] = v;
    }
}

static void FillDefault(PaletteRecord* palette)
{
    FillDefaultPalettePlanes(palette->Red, palette->Green, palette->Blue);
}

// Blue sky: (0, 64, 255) to (0, 128, 255) over entries 0..127, then on to (128, 192, 255).
static void FillSkyRamp(PaletteRecord* palette)
{
    // Each half restarts t at 0 and the casts truncate: entry 127 is (0, 127, 255), entry 128 is
    // (0, 128, 255) and entry 255 is (127, 191, 255).
    for (int i = 0; i < 256; i++) {
        float t = (float)(i < 128 ? i : i - 128);
        palette->Red[i] = (uint8_t)(i < 128 ? 0 : (int32_t)t);
        palette->Green[i] = (uint8_t)(int32_t)((i < 128 ? 64.0f : 128.0f) + t / 2.0f);
        palette->Blue[i] = 255;
    }
}

// ORDER: the order in which start-up makes them.
struct NamedPaletteRow {
    // Address of the global pointer that holds the block, not the pointer itself, so that a
    // constant row can fill and clear it.
    PaletteRecord** Slot;
    const char* BlockName;
    const char* FileName;
    void (*Fill)(PaletteRecord* palette);
};

// Rows may share a file name, as the two GRAY256.pal rows here do; each still gets a block of its
// own.
static const NamedPaletteRow EarlyPalettes[] = {
    //  slot                       block       file name          fill
    {&BangPalette,               "t8pal",    "BANG256.pal",     FillGrayRamp},
    {&LandPalette,               "lpal",     "GRAY256.pal",     FillGrayRamp},
    {&ChannelMapPalette,         "cmappal",  "CMAP.pal",        FillGrayRamp},
    {&CliffingPalette,           "rpal",     "GRAY256.pal",     FillGrayRamp},
};

static const NamedPaletteRow MiddlePalettes[] = {
    {&StrokePalette,             "paintpal", "Paint.pal",       FillGrayRamp},
    {&ElevationPalette,          "mpal",     "GRAY256.pal",     FillGrayRamp},
    {&OutlineFillPalette,        "outpal",   "Outline.pal",     FillGrayRamp},
    {&ConcentricFillPalette,     "cenpal",   "Concentric.pal",  FillGrayRamp},
    {&RadiatingFillPalette,      "radpal",   "Radiating.pal",   FillGrayRamp},
    {&HeightfieldCustomPalette,  "tpal",     "GRAY256.pal",     FillGrayRamp},
    {&LinearFillPalette,         "linpal",   "LinearFill.pal",  FillGrayRamp},
    {&JuliaPalette,              "jpal",     "Julia.pal",       FillGrayRamp},
    {&MandelbrotPalette,         "mapal",    "Mandelbrot.pal",  FillGrayRamp},
};

static const NamedPaletteRow LatePalettes[] = {
    {&HtmlGradientPalette,       "html_pal",     "",             FillDefault},
    {&ParticlePalette,           "particle_pal", "",             FillDefault},
    {&HeightfieldCloudPalette,   "cpal",         "CLOUD256.pal", FillSkyRamp},
};

// 0 when every palette of the rows was made.
static int MakePalettes(const NamedPaletteRow* rows, int count)
{
    int failed = 0;
    for (int i = 0; i < count; i++) {
        const NamedPaletteRow& row = rows[i];
        // An existing palette is kept, so a repeated call neither leaks the block nor overwrites
        // its colours.
        if (*row.Slot) continue;
        PaletteRecord* palette = (PaletteRecord*)MemAlloc(sizeof(PaletteRecord), row.BlockName);
        // The slot stays null and the remaining rows are still tried; one failure is enough for
        // the result 1.
        if (!palette) {
            failed = 1;
            continue;
        }
        // Has to be set before Fill runs, because FillGrayRamp takes its number of entries from
        // it.
        palette->Count = 256;
        CopyText(palette->Name, row.FileName, PALETTE_NAME_SIZE - 1);
        row.Fill(palette);
        *row.Slot = palette;
    }
    return failed;
}

// Nulling the slots makes a second pass find nothing to free.
static void FreePalettes(const NamedPaletteRow* rows, int count)
{
    for (int i = 0; i < count; i++) {
        if (*rows[i].Slot) MemFree(*rows[i].Slot);
        *rows[i].Slot = nullptr;
    }
}

// The first palette holds red, green and blue. The second is a copy whose third entry also gets
// full red, so blue (0, 0, 255) stands against magenta (255, 0, 255).
static void SetRemapPalettes(void)
{
    static const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    memset(&RemapFromPalette, 0, sizeof RemapFromPalette);
    for (int i = 0; i < 3; i++) {
        RemapFromPalette.Red[i] = colours[i][0];
        RemapFromPalette.Green[i] = colours[i][1];
        RemapFromPalette.Blue[i] = colours[i][2];
    }
    RemapFromPalette.Count = 3;
    RemapToPalette = RemapFromPalette;
    RemapToPalette.Red[2] = 255;
}

// Works on real arrays only. Inside the functions above, rows is a pointer, which is why the count
// is passed with it.
#define ROW_COUNT(rows) ((int)(sizeof rows / sizeof rows[0]))

// The |= form runs every step even after a failure; || would leave the later tables unmade.
int InitGlobalTables(void)
{
    int failed = MakePalettes(EarlyPalettes, ROW_COUNT(EarlyPalettes));
    SetRemapPalettes();
    failed |= OutputPaletteAlloc();
    failed |= MakePalettes(MiddlePalettes, ROW_COUNT(MiddlePalettes));
    // The Lighting descriptors capture the profiles' addresses: they must exist first.
    AllocColorProfiles();
    AnnularProfileInit();
    AsterizeProfileInit();
    BuildOpTable();   // an empty registry is the registry's own report
    failed |= BlendTablesBuild();
    failed |= MakePalettes(LatePalettes, ROW_COUNT(LatePalettes));
    if (!CurrentAreaObject) CurrentAreaObject = CreateAreaObject(AreaToolMode);
    return failed ? 1 : 0;
}

int FreeGlobalTables(void)
{
    FreePalettes(EarlyPalettes, ROW_COUNT(EarlyPalettes));
    FreePalettes(MiddlePalettes, ROW_COUNT(MiddlePalettes));
    FreePalettes(LatePalettes, ROW_COUNT(LatePalettes));
    OutputPaletteFree();
    BlendTablesFree();
    FreeLightingProfiles();   // made here before the table, so they go with it
    OpTableFree();
    if (CurrentAreaObject) FreeAreaObject(CurrentAreaObject);
    CurrentAreaObject = nullptr;
    return 0;
}

// For slots whose blocks are already gone: FreePalettes would hand those dead pointers to MemFree.
static void ForgetPalettes(const NamedPaletteRow* rows, int count)
{
    for (int i = 0; i < count; i++) *rows[i].Slot = nullptr;
}

// The two Remap palettes are whole records rather than pointers, so they are zeroed in place.
void GlobalTablesReset(void)
{
    ForgetPalettes(EarlyPalettes, ROW_COUNT(EarlyPalettes));
    ForgetPalettes(MiddlePalettes, ROW_COUNT(MiddlePalettes));
    ForgetPalettes(LatePalettes, ROW_COUNT(LatePalettes));
    OutputPaletteReset();
    BlendTablesReset();
    CurrentAreaObject = nullptr;
    OpRegistryReset();
    memset(&RemapFromPalette, 0, sizeof RemapFromPalette);
    memset(&RemapToPalette, 0, sizeof RemapToPalette);
}
