// Plug-in control from scripts: the PU functions' clamps into the current plug-in record, the
// string field's cut, PUCMD's command and panel refresh without a module, PLUGIN running the
// Plugin operation whatever its arguments, and the count checks.
#include <cstring>
#include <string>
#include <vector>

#include "execution/execute.h"
#include "opframework/opstate.h"
#include "scripting/opkeywords.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "tests/scripting/scripttest.h"

namespace {

// Each test runs one-line script programs through Boxes and then compares CurrentPlugStruct with
// the values the calls should have left there. SetUp clears that global record and swaps two
// global hooks, so PLUGIN only appends its operation id to RanOps and a panel refresh only adds to
// Refreshes. TearDown puts the real operation runner back. Within a test the record is not cleared
// between programs, so later checks still see what earlier ones stored.
std::vector<int32_t> RanOps;
int Refreshes;

class ScriptPluginTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        memset(&CurrentPlugStruct, 0, sizeof CurrentPlugStruct);
        CurrentPluginPath[0] = 0;
        RanOps.clear();
        Refreshes = 0;
        // Logging CurrentOpId at the moment of the call shows which operation was chosen without
        // running it.
        OpKeywordRunner = [](HostWindow, int32_t) {
            RanOps.push_back(CurrentOpId);
            return 0;
        };
        PluginPanelRefreshHook = [] { Refreshes++; };
    }
    void TearDown() override
    {
        // The runner is a global, so a logger left here would keep later tests from running real
        // operations.
        OpKeywordRunner = RunOperationStep;
        PluginPanelRefreshHook = nullptr;
        memset(&CurrentPlugStruct, 0, sizeof CurrentPlugStruct);
        ScriptTest::TearDown();
    }
};

TEST_F(ScriptPluginTest, IndexesAndValuesAreClampedIntoTheRecord)
{
    // A nonzero alpha lets the PURGBA check below tell a kept byte from a cleared one.
    CurrentPlugStruct.Color[0][3] = 99;
    // Index 9 ends at 7, -2 at 0 and 3.9 at 3, while the values are stored unclamped. Each call
    // returns 0, printed with a leading blank.
    EXPECT_EQ(Boxes("10 PRINT PUINTEGER(9, 5); PUINTEGER(-2, -7); PUINTEGER(3.9, 1E9)\n"), " 0 0 0");
    EXPECT_EQ(CurrentPlugStruct.Longs[7], 5);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], -7);
    EXPECT_EQ(CurrentPlugStruct.Longs[3], 1000000000);
    // The top value depends on the group: 9 becomes 7 in group 0, 6 becomes 3 in group 1. Group 9
    // ends at 4, where 2 becomes 1 and replaces the earlier write to that group.
    Boxes("10 X = PURADIO(1, 6): X = PURADIO(0, 9): X = PURADIO(4, -2): X = PURADIO(9, 2): X = PURADIO(2, 2)\n");
    const int32_t rads[5] = {7, 3, 2, 0, 1};
    for (int g = 0; g < 5; g++) EXPECT_EQ(CurrentPlugStruct.Rads[g], rads[g]) << g;
    Boxes("10 X = PUCHECK(0, 5): X = PUCHECK(12, -1): X = PUCHECK(6, 1)\n");
    EXPECT_EQ(CurrentPlugStruct.Switches[0], 1);
    EXPECT_EQ(CurrentPlugStruct.Switches[7], 0);
    EXPECT_EQ(CurrentPlugStruct.Switches[6], 1);
    Boxes("10 X = PUFLOAT(-3, 2.5): X = PUFLOAT(8, 0.1)\n");
    EXPECT_EQ(CurrentPlugStruct.Floats[0], 2.5f);
    EXPECT_EQ(CurrentPlugStruct.Floats[7], 0.1f);
    // The colour's alpha stays; the value is taken mod 256.
    Boxes("10 X = PURGBA(0, 256, 257, 258, 300): X = PURGBA(7, 1, 2, 3, 4)\n");
    // The fifth argument goes to ColorValue, where 300 - 256 = 44; colour index 7 ends at 3.
    EXPECT_EQ(CurrentPlugStruct.Color[0][0], 0);
    EXPECT_EQ(CurrentPlugStruct.Color[0][1], 1);
    EXPECT_EQ(CurrentPlugStruct.Color[0][2], 2);
    EXPECT_EQ(CurrentPlugStruct.Color[0][3], 99);
    EXPECT_EQ(CurrentPlugStruct.ColorValue[0], 44);
    EXPECT_EQ(CurrentPlugStruct.Color[3][2], 3);
    EXPECT_EQ(CurrentPlugStruct.ColorValue[3], 4);
    Boxes("10 X = PUPALNC(0, 1): X = PUPALNC(5, 5000)\n");
    // Counts stay within 2 to 1024, so 1 is raised and 5000 lowered.
    EXPECT_EQ(CurrentPlugStruct.Palette[0].Count, 2u);
    EXPECT_EQ(CurrentPlugStruct.Palette[1].Count, 1024u);
    Boxes("10 X = PUPALRGB(3, 2000, 1, 2, 259): X = PUPALRGB(-1, -1, 9, 8, 7)\n");
    EXPECT_EQ(CurrentPlugStruct.Palette[1].Red[1023], 1);
    EXPECT_EQ(CurrentPlugStruct.Palette[1].Blue[1023], 3);
    EXPECT_EQ(CurrentPlugStruct.Palette[0].Green[0], 8);
    Boxes("10 X = PUPROFILE(5, 300, 258): X = PUPROFILE(0, -4, 17)\n");
    // Position 300 ends at 200, the last one reached, so 201 must still be 0.
    EXPECT_EQ(CurrentPlugStruct.Profile[1][200], 2);
    EXPECT_EQ(CurrentPlugStruct.Profile[1][201], 0);
    EXPECT_EQ(CurrentPlugStruct.Profile[0][0], 17);
}

TEST_F(ScriptPluginTest, StringsAreCutToTheirField)
{
    // The final byte is still zero from SetUp, making Str1 a full string that the long write to
    // Str2 must not disturb.
    memset(CurrentPlugStruct.Str1, 'k', sizeof CurrentPlugStruct.Str1 - 1);
    Boxes("10 X = PUSTRING(1, STRING$(250, \"w\"))\n");
    EXPECT_EQ(std::string(CurrentPlugStruct.Str2), std::string(199, 'w'));
    EXPECT_EQ(std::string(CurrentPlugStruct.Str1), std::string(199, 'k'));
    Boxes("10 X = PUSTRING(-5, \"first\")\n");
    EXPECT_STREQ(CurrentPlugStruct.Str1, "first");
}

TEST_F(ScriptPluginTest, CommandsRefreshThePanelAndPluginRunsTheOperation)
{
    EXPECT_EQ(Boxes("10 PRINT PUCMD(45)\n"), " 0");
    EXPECT_EQ(CurrentPlugStruct.Command, 29);
    EXPECT_EQ(Refreshes, 1);
    Boxes("10 X = PUCMD(-3)\n");
    EXPECT_EQ(CurrentPlugStruct.Command, 0);
    EXPECT_EQ(Boxes("10 PRINT PLUGIN; PLUGIN(1, \"two\", 3)\n"), " 0 0");
    EXPECT_EQ(RanOps, (std::vector<int32_t>{3731, 3731}));
    // A path that names no module leaves the record as it was.
    CurrentPlugStruct.Longs[2] = 12;
    Boxes("10 X = LOADPLUG(\"" + File("none.lvp") + "\")\n");
    EXPECT_EQ(CurrentPlugStruct.Longs[2], 12);
    EXPECT_EQ(CurrentPluginPath[0], 0);
}

TEST_F(ScriptPluginTest, CountsAreExact)
{
    // Each call has one argument too few or one too many.
    const char* calls[] = {
        "LOADPLUG()",        "PUCMD(1, 2)",          "PURGBA(0, 1, 2, 3)", "PUINTEGER(1)",   "PUFLOAT(1, 2, 3)",
        "PUCHECK(1)",        "PURADIO(1)",           "PUSTRING(1)",        "PUPALNC(1)",     "PUPALRGB(1, 2, 3, 4)",
        "PUPROFILE(1, 2)",
    };
    for (const char* call : calls)
        EXPECT_EQ(Boxes(std::string("10 PRINT ") + call + "\n"), ErrorReport(10, "Syntax error")) << call;
}

}   // namespace
