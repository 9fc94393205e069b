// Script functions on program-wide state: the transfer mode by name and its menu hook, the
// grey offset's clamp, mask with alpha, the named profiles and palettes (case, the end row,
// absent profiles, the stored entry count, the channel letter), the version numbers and the
// script image's file name.
#include <cstring>
#include <string>

#include "core/image.h"
#include "core/transfer.h"
#include "display/palette.h"
#include "ops/colour/colormap.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptops.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "areas/areasettings.h"
#include "tests/scripting/scripttest.h"

namespace {

// The hook lambdas set in SetUp capture nothing, so their counts sit at namespace scope. SetUp
// zeroes them for each test.
int ModeChecks, AlphaChecks;

class ScriptInfoTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Tests below overwrite profiles and palettes in place, so each one starts from newly
        // built tables. If building fails, the ASSERT ends SetUp and googletest skips the test
        // body, but TearDown still runs.
        GlobalTablesReset();
        ASSERT_EQ(InitGlobalTables(), 0);
        // The first expectations rest on these values: a setter that returns the old state prints
        // matte or 128 on its first call.
        PixelTransferMode = TRANSFER_MATTE;
        TransferGrayLevel = 128;
        WithAlpha = 0;
        ModeChecks = AlphaChecks = 0;
        ScriptMenus.TransferModeChanged = [] { ModeChecks++; };
        ScriptMenus.MaskWithAlphaChanged = [] { AlphaChecks++; };
        ScriptTargetImage = nullptr;
    }
    void TearDown() override
    {
        ScriptMenus = {};
        // ProgramAndFileName leaves this pointing at a record local to its body, which is gone by
        // now.
        ScriptTargetImage = nullptr;
        PixelTransferMode = TRANSFER_MATTE;
        TransferGrayLevel = 128;
        FreeGlobalTables();
        ScriptTest::TearDown();
    }
    // PRINT of one expression: the box text.
    std::string Value(const std::string& expression) { return Boxes("10 PRINT " + expression + "\n"); }
};

// A mode without a row gives "?", so a comparison fails with readable text instead of building a
// string from null.
const char* NameOf(int32_t mode)
{
    for (const TransferModeName& row : TransferModeNameTable)
        if (row.Mode == mode) return row.Name;
    return "?";
}

TEST_F(ScriptInfoTest, TransferModeByNameReturnsTheCurrentName)
{
    // The call returns the name of the mode it replaces, here the one from SetUp, and matches
    // names without regard to case.
    EXPECT_EQ(Value("SETPTM(\"AdDiTiVe\")"), NameOf(TRANSFER_MATTE));
    EXPECT_EQ(PixelTransferMode, TRANSFER_ADDITIVE);
    EXPECT_EQ(ModeChecks, 1);
    // An unknown name changes nothing and does not run the menu hook, so the name returned is that
    // of the mode still in force.
    EXPECT_EQ(Value("SETPTM(\"no such mode\")"), "additive");
    EXPECT_EQ(PixelTransferMode, TRANSFER_ADDITIVE);
    EXPECT_EQ(ModeChecks, 1);
    // SETCTM works on the same mode variable as SETPTM, so it returns what SETPTM left.
    EXPECT_EQ(Value("SETCTM(\"multiply\")"), "additive");
    EXPECT_EQ(PixelTransferMode, TRANSFER_MULTIPLY);
    // Every name sets its own mode and is then the one given back.
    for (const TransferModeName& row : TransferModeNameTable) {
        Value(std::string("SETPTM(\"") + row.Name + "\")");
        EXPECT_EQ(PixelTransferMode, row.Mode) << row.Name;
        EXPECT_EQ(Value("SETPTM(\"\")"), NameOf(row.Mode)) << row.Name;
    }
    EXPECT_EQ(Value("SETPTM()"), ErrorReport(10, "Syntax error"));
    EXPECT_EQ(Value("SETPTM(\"matte\", 1)"), ErrorReport(10, "Syntax error"));
}

TEST_F(ScriptInfoTest, OffsetIsClampedAndAlphaMaskIsAFlag)
{
    const struct {
        const char* Call;
        const char* Printed;
        int32_t Stored;
    } offsets[] = {
        {"SETOFFSET(300)", " 128", 255}, {"SETOFFSET(-4)", " 255", 0}, {"SETOFFSET(77.9)", " 0", 77},
    };
    // The rows depend on their order, as each call prints what the one before stored: 300 prints
    // 128 from SetUp and stores 255, -4 prints that 255 and stores 0, and 77.9 prints 0 and stores
    // 77, its fraction dropped.
    for (const auto& c : offsets) {
        EXPECT_EQ(Value(c.Call), c.Printed) << c.Call;
        EXPECT_EQ(TransferGrayLevel, c.Stored) << c.Call;
    }
    // Unlike SETOFFSET this returns the new state: the flag was 0, and 5 is stored and printed as
    // 1.
    EXPECT_EQ(Value("SETALPHAMASK(5)"), " 1");
    EXPECT_EQ(WithAlpha, 1);
    EXPECT_EQ(Value("SETALPHAMASK(0)"), " 0");
    EXPECT_EQ(WithAlpha, 0);
    EXPECT_EQ(AlphaChecks, 2);
    EXPECT_EQ(Value("SETOFFSET(1, 2)"), ErrorReport(10, "Syntax error"));
}

TEST_F(ScriptInfoTest, ProfilesByName)
{
    // The two fills differ in sign and offset, so a printed value tells both the profile and the
    // index: entry 10 is 11 in one and -10 in the other.
    for (int i = 0; i < CRATER_PROFILE_SIZE; i++) CraterProfile[i] = (int16_t)(i + 1), EjectaProfile[i] = (int16_t)-i;
    EXPECT_EQ(Value("GETPROF(\"CRATER\", 10)"), " 11");
    EXPECT_EQ(Value("GETPROF(\"crater\", 200)"), " 201");
    // Index 200 is the last one scripts reach. The arrays go further, and entry 201 was filled
    // above, so this 0 comes from the range check and not from the memory.
    EXPECT_EQ(Value("GETPROF(\"crater\", 201)"), " 0");
    EXPECT_EQ(Value("GETPROF(\"crater\", -1)"), " 0");
    EXPECT_EQ(Value("GETPROF(\"plundered\", 1)"), " 0");
    EXPECT_EQ(Value("GETPROF(\"nosuch\", 1)"), " 0");
    // SETPROF gives the old value and changes only the profile named.
    EXPECT_EQ(Value("SETPROF(\"Ejecta\", 5, 77)"), " -5");
    EXPECT_EQ(EjectaProfile[5], 77);
    EXPECT_EQ(CraterProfile[5], 6);
    // A refused write returns 0 and leaves the filled value in place.
    EXPECT_EQ(Value("SETPROF(\"ejecta\", 201, 9)"), " 0");
    EXPECT_EQ(EjectaProfile[201], -201);
    // The twelve Refract curves in their order, and the Plugin operation's.
    ASSERT_NE(RefractProfiles[11], nullptr);
    // The expected text has to be built before the call, which overwrites the entry.
    std::string old = " " + std::to_string(RefractProfiles[11][200]);
    EXPECT_EQ(Value("SETPROF(\"rlpprof\", 200, -3)"), old);
    EXPECT_EQ(RefractProfiles[11][200], -3);
    EXPECT_EQ(Value("GETPROF(\"RLPprof\", 200)"), " -3");
    RefractProfiles[1][7] = 1234;
    EXPECT_EQ(Value("GETPROF(\"CSprof\", 7)"), " 1234");
    old = " " + std::to_string(CurrentPlugStruct.Profile[11][0]);
    // Script names count from 1 and the array from 0, so piprof12 is Profile[11].
    EXPECT_EQ(Value("SETPROF(\"piprof12\", 0, 65)"), old);
    EXPECT_EQ(CurrentPlugStruct.Profile[11][0], 65);
}

TEST_F(ScriptInfoTest, AnAbsentProfileReadsAsNothing)
{
    HistogramProfileFree();
    EXPECT_EQ(Value("GETPROF(\"histo\", 3)"), " 0");
    EXPECT_EQ(Value("SETPROF(\"histo\", 3, 9)"), " 0");
    // Histogram's curve is unsigned.
    uint16_t curve[201] = {};
    // 40000 is above the signed 16-bit maximum of 32767; read as signed it would print -25536.
    curve[3] = 40000;
    HistogramProfile = curve;
    EXPECT_EQ(Value("GETPROF(\"histo\", 3)"), " 40000");
    EXPECT_EQ(Value("SETPROF(\"histo\", 3, 9)"), " 40000");
    EXPECT_EQ(curve[3], 9);
    // The curve is a local array, so the global pointer must let go of it before the test returns.
    HistogramProfile = nullptr;
}

TEST_F(ScriptInfoTest, PalettesByNameAndChannel)
{
    ASSERT_NE(BangPalette, nullptr);
    BangPalette->Red[4] = 9, BangPalette->Green[4] = 8, BangPalette->Blue[4] = 7;
    // Each channel holds a different value, so the result shows which was read: a name that is
    // neither red nor green falls to blue, as "x" does. Indexes stop at the stored count: remap1
    // has 3 entries, so 2 reads 255 and 3 reads 0.
    const struct {
        const char* Call;
        const char* Printed;
    } reads[] = {
        {"GETPALETTE(\"bang\", 4, \"r\")", " 9"},     {"GETPALETTE(\"BANG\", 4, \"Red\")", " 9"},
        {"GETPALETTE(\"bang\", 4, \"green\")", " 8"}, {"GETPALETTE(\"bang\", 4, \"blue\")", " 7"},
        {"GETPALETTE(\"bang\", 4, \"x\")", " 7"},     {"GETPALETTE(\"bang\", 4, \"\")", " 7"},
        {"GETPALETTE(\"bang\", 256, \"r\")", " 0"},   {"GETPALETTE(\"bang\", -1, \"r\")", " 0"},
        {"GETPALETTE(\"plundered\", 0, \"r\")", " 0"}, {"GETPALSIZE(\"bang\")", " 256"},
        {"GETPALSIZE(\"remap1\")", " 3"},             {"GETPALSIZE(\"nosuch\")", " 0"},
        {"GETPALETTE(\"remap1\", 2, \"b\")", " 255"}, {"GETPALETTE(\"remap1\", 3, \"b\")", " 0"},
    };
    for (const auto& c : reads) EXPECT_EQ(Value(c.Call), c.Printed) << c.Call;
    // A stored count of 0 reads nothing, while SETPALETTE writes any of the 1024 entries.
    CurrentPlugStruct.Palette[0].Count = 0;
    CurrentPlugStruct.Palette[0].Red[1023] = 5;
    EXPECT_EQ(Value("GETPALETTE(\"pip1\", 0, \"r\")"), " 0");
    EXPECT_EQ(Value("SETPALETTE(\"pip1\", 1023, \"r\", 258)"), " 5");
    // Only the low byte is kept: 258 - 256 = 2.
    EXPECT_EQ(CurrentPlugStruct.Palette[0].Red[1023], 2);
    EXPECT_EQ(Value("SETPALETTE(\"pip1\", 1024, \"r\", 1)"), " 0");
    const std::string old = " " + std::to_string(ElevationPalette->Green[0]);
    EXPECT_EQ(Value("SETPALETTE(\"geog\", 0, \"G\", 17)"), old);
    EXPECT_EQ(ElevationPalette->Green[0], 17);
    CurrentPlugStruct.Palette[1].Green[3] = 0;
    EXPECT_EQ(Value("SETPALETTE(\"pip2\", 3, \"g\", 4)"), " 0");
    EXPECT_EQ(CurrentPlugStruct.Palette[1].Green[3], 4);
    EXPECT_EQ(Value("GETPALETTE(\"bang\", 1)"), ErrorReport(10, "Syntax error"));
}

TEST_F(ScriptInfoTest, ProgramAndFileName)
{
    EXPECT_EQ(Value("VERSION; REVISION"), " 7 50");
    EXPECT_EQ(Value("LEVEL"), "S");
    // Without a target image the name is empty, and the brackets make that visible in the box
    // text.
    EXPECT_EQ(Value("\"[\" + FILENAME + \"]\""), "[]");
    ImageRecord master = {}, layer = {};
    strcpy(master.FileName, "C:\\pictures\\master.png");
    strcpy(layer.FileName, "layer");
    layer.IsLayer = 1;
    layer.Master = &master;
    ScriptTargetImage = &master;
    EXPECT_EQ(Value("FILENAME"), "C:\\pictures\\master.png");
    ScriptTargetImage = &layer;
    EXPECT_EQ(Value("FILENAME"), "C:\\pictures\\master.png");
    // Master is still set here, so it is the IsLayer flag that decides whose name is given.
    layer.IsLayer = 0;
    EXPECT_EQ(Value("FILENAME"), "layer");
}

}   // namespace
