// Start-up tables: the named palettes with their contents, block names and file names, the
// blend tables and the output palette, the free at shut-down, and start-up with allocations
// failing part way.
#include "services/globaltables.h"
#include "ops/starttables.h"

#include <string>

#include "areas/areaobject.h"
#include "core/blend.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "display/displaysettings.h"
#include "tests/testutil.h"

// Runs start-up and shut-down of the program's shared tables and checks what they leave in global
// pointers and in the memory manager's table of places. SetUp clears those globals and TearDown
// frees them, so a test may call InitGlobalTables() and stop at any point. NamedPalettes lists the
// expected palettes; the start-up, shut-down and failure tests walk it, while the sky ramp and the
// remap palettes are checked entry by entry. Failures are provoked through the counters
// MemFailAfter and LabelFailAfter, which must be back at -1 before normal allocation is expected
// again.
class GlobalTablesTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        GlobalTablesReset();
    }
    void TearDown() override
    {
        // Runs even after a test that has freed the tables itself; a second free finds null
        // pointers and returns 0.
        FreeGlobalTables();
        QvTest::TearDown();
    }
    // The first four characters of the block's name, as the memory manager keeps them.
    static std::string TagOf(const void* block)
    {
        // Place 0 is skipped. Only a block's start address matches, and an unknown block gives an
        // empty text, which fails the comparison with a four-letter tag.
        for (int32_t i = 1; i < MemPlaces.Capacity; i++)
            if (MemPlaces.Handle[i] && MemPlaces.Pointer[i] == block) return MemTagText(MemPlaces.Tag[i]);
        return "";
    }
};

struct PaletteCase {
    // The address of the global pointer, not its value: the table is built before start-up runs,
    // and the pointer changes with each start-up and free.
    PaletteRecord** Slot;
    const char* Tag;
    const char* FileName;
    char Fill;   // 'g' grey ramp, 'd' default palette, 's' sky ramp
};

// Sixteen rows. Four of them share GRAY256.pal, so the tag, not the file name, tells the blocks
// apart in failure messages.
static const PaletteCase NamedPalettes[] = {
    {&BangPalette, "t8pa", "BANG256.pal", 'g'},           {&LandPalette, "lpal", "GRAY256.pal", 'g'},
    {&ChannelMapPalette, "cmap", "CMAP.pal", 'g'},        {&CliffingPalette, "rpal", "GRAY256.pal", 'g'},
    {&StrokePalette, "pain", "Paint.pal", 'g'},           {&ElevationPalette, "mpal", "GRAY256.pal", 'g'},
    {&OutlineFillPalette, "outp", "Outline.pal", 'g'},    {&ConcentricFillPalette, "cenp", "Concentric.pal", 'g'},
    {&RadiatingFillPalette, "radp", "Radiating.pal", 'g'}, {&HeightfieldCustomPalette, "tpal", "GRAY256.pal", 'g'},
    {&LinearFillPalette, "linp", "LinearFill.pal", 'g'},  {&JuliaPalette, "jpal", "Julia.pal", 'g'},
    {&MandelbrotPalette, "mapa", "Mandelbrot.pal", 'g'},  {&HtmlGradientPalette, "html", "", 'd'},
    {&ParticlePalette, "part", "", 'd'},                  {&HeightfieldCloudPalette, "cpal", "CLOUD256.pal", 's'},
};

TEST_F(GlobalTablesTest, StartUpMakesTheNamedPalettes)
{
    EXPECT_EQ(InitGlobalTables(), 0);
    uint8_t red[256], green[256], blue[256];
    // The reference for the 'd' rows, computed once and compared plane by plane.
    FillDefaultPalettePlanes(red, green, blue);
    for (const PaletteCase& c : NamedPalettes) {
        const PaletteRecord* p = *c.Slot;
        // Must stop the test here, since the lines below read through the pointer.
        ASSERT_NE(p, nullptr) << c.FileName;
        EXPECT_EQ(TagOf(p), c.Tag);
        EXPECT_STREQ(p->Name, c.FileName);
        EXPECT_EQ(p->Count, 256u) << c.Tag;
        for (int i = 0; i < 256; i++) {
            // The 's' row passes through without a colour check; SkyRampAndRemapPalettes covers
            // it.
            if (c.Fill == 'g') {
                ASSERT_EQ(p->Red[i], i) << c.Tag << " " << i;
                ASSERT_EQ(p->Green[i], i) << c.Tag << " " << i;
                ASSERT_EQ(p->Blue[i], i) << c.Tag << " " << i;
            } else if (c.Fill == 'd') {
                ASSERT_EQ(p->Red[i], red[i]) << c.Tag << " " << i;
                ASSERT_EQ(p->Green[i], green[i]) << c.Tag << " " << i;
                ASSERT_EQ(p->Blue[i], blue[i]) << c.Tag << " " << i;
            }
        }
        // Entries past Count are zero up to the last one, 1023. Joined by OR, the three samples
        // give 0 only if each is 0; 256 is the first entry beyond the count.
        EXPECT_EQ(p->Red[256] | p->Green[1023] | p->Blue[500], 0) << c.Tag;
    }
}

TEST_F(GlobalTablesTest, SkyRampAndRemapPalettes)
{
    InitGlobalTables();
    const PaletteRecord* sky = HeightfieldCloudPalette;
    ASSERT_NE(sky, nullptr);
    // Red stays 0 up to entry 128 and then rises by one per entry, green is 64 plus half the
    // entry, rounded down, and blue is constant. Entry 200 gives 200 - 128 = 72 and 64 + 100 =
    // 164.
    struct Case {
        int Entry;
        uint8_t Red, Green, Blue;
    } cases[] = {{0, 0, 64, 255},     {1, 0, 64, 255},     {2, 0, 65, 255},     {127, 0, 127, 255},
                 {128, 0, 128, 255},  {129, 1, 128, 255},  {200, 72, 164, 255}, {255, 127, 191, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(sky->Red[c.Entry], c.Red) << c.Entry;
        EXPECT_EQ(sky->Green[c.Entry], c.Green) << c.Entry;
        EXPECT_EQ(sky->Blue[c.Entry], c.Blue) << c.Entry;
    }
    EXPECT_EQ(RemapFromPalette.Count, 3u);
    EXPECT_EQ(RemapToPalette.Count, 3u);
    const uint8_t from[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Differs from the source colours only in the third entry, where blue becomes magenta.
    const uint8_t to[3][3] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 255}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(RemapFromPalette.Red[i], from[i][0]) << i;
        EXPECT_EQ(RemapFromPalette.Green[i], from[i][1]) << i;
        EXPECT_EQ(RemapFromPalette.Blue[i], from[i][2]) << i;
        EXPECT_EQ(RemapToPalette.Red[i], to[i][0]) << i;
        EXPECT_EQ(RemapToPalette.Green[i], to[i][1]) << i;
        EXPECT_EQ(RemapToPalette.Blue[i], to[i][2]) << i;
    }
}

TEST_F(GlobalTablesTest, StartUpMakesBlendTablesAndOutputPalette)
{
    InitGlobalTables();
    EXPECT_NE(AlphaUnionTable, nullptr);
    EXPECT_NE(AlphaShareTable, nullptr);
    EXPECT_NE(AlphaSumTable, nullptr);
    EXPECT_NE(Div255Table, nullptr);
    EXPECT_NE(Div100Table, nullptr);
    // Row 128, column 128: 128 + 128 - 128 * 128 / 255 is 191.7, cut to 191.
    EXPECT_EQ(AlphaUnionTable[128 * 256 + 128], 191);
    ASSERT_NE(OutputPalette.Red, nullptr);
    EXPECT_EQ(TagOf(OutputPalette.Red), "palr");
    EXPECT_EQ(TagOf(OutputPalette.Blue), "palb");
    ASSERT_NE(RenderPalette, nullptr);
    EXPECT_STREQ(RenderPalette->Name, "RENDER.pal");
    // A snapshot of the start-up selection in the current tool's mode.
    ASSERT_NE(CurrentAreaObject, nullptr);
    EXPECT_EQ(CurrentAreaObject->RecordKind, 3);
    EXPECT_EQ(CurrentAreaObject->Mode, (uint16_t)AreaToolMode);
}

TEST_F(GlobalTablesTest, ShutDownFreesEverythingOnce)
{
    // Counted before start-up, so blocks that other code already holds do not disturb the
    // comparison.
    int32_t places = MemPlacesInUse;
    InitGlobalTables();
    EXPECT_GT(MemPlacesInUse, places);
    EXPECT_EQ(FreeGlobalTables(), 0);
    EXPECT_EQ(MemPlacesInUse, places);   // the Lighting profiles too: the final sweep finds none
    EXPECT_EQ(AnnularProfile, nullptr);
    EXPECT_EQ(AsterizeProfile, nullptr);
    for (int16_t* p : RefractProfiles) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(LabelTableCount, 0);
    for (const PaletteCase& c : NamedPalettes) EXPECT_EQ(*c.Slot, nullptr) << c.Tag;
    EXPECT_EQ(AlphaUnionTable, nullptr);
    EXPECT_EQ(OutputPalette.Green, nullptr);
    // A repeated shut-down must not release a place twice, so the count stays where the first one
    // left it.
    EXPECT_EQ(FreeGlobalTables(), 0);
    EXPECT_EQ(MemPlacesInUse, places);
}

TEST_F(GlobalTablesTest, FailedBlocksStayNullAndAreReported)
{
    int32_t places = MemPlacesInUse;
    // The number of allocations let through before the rest fail. 17 and 19 exceed the sixteen
    // named palettes, yet start-up must still report the failure.
    for (int32_t allowed : {0, 1, 5, 13, 17, 19}) {
        MemFailAfter = allowed;
        EXPECT_EQ(InitGlobalTables(), 1) << allowed;
        MemFailAfter = -1;
        int made = 0;
        for (const PaletteCase& c : NamedPalettes) made += *c.Slot != nullptr;
        // An upper limit only, as an allowed allocation may go to a block outside NamedPalettes.
        EXPECT_LE(made, allowed) << allowed;
        FreeGlobalTables();
        EXPECT_EQ(MemPlacesInUse, places) << allowed;
    }
    // The label allocator fails on its own here: the blend table is missing while the palettes
    // exist. Nothing is freed before the next start-up, which therefore meets a half-filled set.
    LabelFailAfter = 0;
    EXPECT_EQ(InitGlobalTables(), 1);
    LabelFailAfter = -1;
    EXPECT_EQ(AlphaUnionTable, nullptr);
    EXPECT_NE(BangPalette, nullptr);
    // A second start-up fills in only what is missing.
    EXPECT_EQ(InitGlobalTables(), 0);
    EXPECT_NE(AlphaUnionTable, nullptr);
}

TEST_F(GlobalTablesTest, GrayRampFollowsTheEntryCount)
{
    // Grey is Entry * 255 / (Count - 1), rounded down: entry 512 of 1024 gives 127. Counts 0 and 1
    // give 0 in the first entry, and 5000 is held to the 1024 entries a record has.
    struct Case {
        uint32_t Count;
        int Entry;
        int Grey;
    } cases[] = {
        {256, 0, 0},   {256, 77, 77},  {256, 255, 255}, {3, 1, 127},     {3, 2, 255},   {2, 1, 255},
        {1, 0, 0},     {0, 0, 0},      {1024, 1023, 255}, {1024, 512, 127}, {5000, 1023, 255},
    };
    for (const Case& c : cases) {
        PaletteRecord p = {};
        // Filled with 9 first, so an expected 0 proves that the entry was written.
        for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) p.Red[i] = p.Green[i] = p.Blue[i] = 9;
        p.Count = c.Count;
        FillGrayRamp(&p);
        EXPECT_EQ(p.Red[c.Entry], c.Grey) << c.Count << " " << c.Entry;
        EXPECT_EQ(p.Blue[c.Entry], c.Grey) << c.Count << " " << c.Entry;
    }
}
