// The lower floors' entries into the execution driver, the scripts and the trends as the
// program fills them, seen by what they do: a finished shape runs the current operation as the
// menu does, a generated frame runs it on the action view, a feathered area is the shape drawn
// whoever hears of its feathering, an area setting's Trend button opens its trend, a project
// opened as a file is read, and a closed image is let go by the script that worked on it. Each
// floor's own entry does none of it; and the plug-in's own strings are shorter text rows.
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animhooks.h"
#include "animation/animhost.h"
#include "animation/trends.h"
#include "areas/areahooks.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/views.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/plugstruct.h"
#include "ops/generators/generatorops.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "scripting/opkeywords.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/recent.h"
#include "services/shellstate.h"
#include "shell/programhooks.h"
#include "tests/ops/runfixture.h"

namespace {

// What the test operation saw of each run: the views' busy state and whether a run applied.
struct Seen {
    int32_t ViewsBusy, Applying;
};
std::vector<Seen> Runs;

// Darkens the region's red and records the run.
int RecordingWorker(uint8_t*, uint8_t*)
{
    Runs.push_back({ViewOperationBusy, OperationApplying});
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++)
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) ImagePixel(ActionImage, x, y)[0] -= 10;
    return 0;
}

const OpSpec RecordingOp = {3186, "ColorDlg", 0,
                            {nullptr, nullptr, ApplyWholeImage, RecordingWorker, nullptr, nullptr, nullptr}, {},
                            nullptr};

class OpHooksTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Runs.clear();
        Substitute(RecordingOp);
    }
    void TearDown() override
    {
        SetScriptTarget(nullptr);
        ScriptRunCapture = nullptr;
        OperationRunning = 0;
        RunTest::TearDown();
    }
    // The floors' own entries, or the program's.
    static void Entries(int program)
    {
        OpHooksReset();
        AreaHooksReset();
        AnimationHooksReset();
        ImageFileHooksReset();
        if (program) ProgramHooksInstall();
    }
    static uint32_t Grey(int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 20 + y) * 0x010101u; }
};

TEST_F(OpHooksTest, AFinishedShapeRunsTheCurrentOperationAsTheMenuDoes)
{
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        int32_t view = MakeView(12, 8, Grey);
        AreaToolMode = AREA_RECT;
        Feathering = 0;
        WindowBox[0] = 2, WindowBox[1] = 1, WindowBox[2] = 6, WindowBox[3] = 4;
        WindowCentre[0] = 4, WindowCentre[1] = 2;
        const std::string before = Pixels(ImageOf(view));
        EXPECT_EQ(StartAreaSelection(ViewTable[view].Window, view, 1), program ? 0 : 1) << program;
        if (!program) {
            EXPECT_TRUE(Runs.empty());
            EXPECT_TRUE(Pixels(ImageOf(view)) == before);
            continue;
        }
        ASSERT_EQ(Runs.size(), 1u);
        EXPECT_EQ(Runs[0].ViewsBusy, 1);
        EXPECT_EQ(Runs[0].Applying, 1);
        EXPECT_EQ(At(ImageOf(view), 4, 2), Grey(4, 2) - 10);
        EXPECT_EQ(At(ImageOf(view), 8, 6), Grey(8, 6));
        EXPECT_EQ(ImageOf(view)->ChangeCount, 1);
        EXPECT_EQ(ViewOperationBusy, 0);
        EXPECT_EQ(OperationApplying, 0);
    }
}

TEST_F(OpHooksTest, AGeneratedFrameRunsTheCurrentOperationOnTheActionView)
{
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        MakeView(5, 5, Grey);
        int32_t view = MakeView(6, 4, Grey);
        SelectAll(view);
        ActionView = view;
        AppliedOpCount = 0;
        AnimationHooks.RunCurrentOperation();
        EXPECT_EQ(Runs.size(), (size_t)program) << program;
        EXPECT_EQ(ImageOf(view)->ChangeCount, program);
        EXPECT_EQ(AppliedOpCount, program);
        EXPECT_EQ(OperationRunning, program);   // the sequence goes on
        if (program) EXPECT_EQ(At(ImageOf(view), 5, 3), Grey(5, 3) - 10);
    }
}

// Draw First builds the area again for every operation chosen; the scripts hear of its
// feathering when the program's entries are in. Either way the ellipse drawn (radius 30 about
// 80,60, feathered by 6.0) is the one Negative runs on, run after run with Undo between: the
// same pixels each time, every pixel of its soft edge changed and none beyond it.
TEST_F(OpHooksTest, AFeatheredAreaIsTheShapeDrawnAtEveryRun)
{
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        SCOPED_TRACE(program);
        const uint32_t grey = 0xFF404040u, negated = 0xFFBFBFBFu;
        int32_t view = MakeView(160, 120, [&](int32_t, int32_t) { return grey; });
        ImageRecord* image = ImageOf(view);
        ASSERT_EQ(ImageListAppend(image), 0);
        HostWindow window = ViewTable[view].Window;
        CurrentOpId = OP_NEGATIVE;
        AreaToolMode = AREA_ELLIPSE;
        AreaAntialias = 1;
        Feathering = 60;
        WindowBox[0] = 50, WindowBox[1] = 30, WindowBox[2] = 110, WindowBox[3] = 90;
        WindowCentre[0] = 80, WindowCentre[1] = 60;
        ASSERT_EQ(StartAreaSelection(window, view, 0), 0);
        std::string first;
        for (int run = 0; run < 3; run++) {
            SCOPED_TRACE(run);
            ASSERT_EQ(StartAreaSelection(window, view, 0), 0);
            ASSERT_EQ(RunOperationOnView(window, view), 0);
            EXPECT_EQ(SelectionCentre[0], 80);
            EXPECT_EQ(SelectionCentre[1], 60);
            EXPECT_EQ(SelectionRadii[0], 30);
            EXPECT_EQ(SelectionRadii[1], 30);
            int locked = 0;
            const uint8_t* mask = MaskBytes(&locked);
            ASSERT_NE(mask, nullptr);
            int32_t wrong = 0, soft = 0;
            for (int32_t y = 0; y < 120; y++)
                for (int32_t x = 0; x < 160; x++) {
                    uint8_t m = mask[y * 160 + x];
                    uint32_t v = At(image, x, y);
                    soft += m && (x < 50 || x > 110 || y < 30 || y > 90);
                    wrong += m == 0 ? v != grey : m == 255 ? v != negated : m >= 3 && v == grey;
                }
            MaskRelease(locked);
            EXPECT_GT(soft, 0);
            EXPECT_EQ(wrong, 0);
            if (run == 0) first = Pixels(image);
            EXPECT_TRUE(Pixels(image) == first);
            ASSERT_EQ(UndoImage(image), 0);
            EXPECT_EQ(At(image, 80, 60), grey);
        }
        ImageListRemove(image);
    }
}

// What the trend windows were asked to show.
TrendRecord* ShownTrend;
int32_t ShownForOp;
int RecordTrendWindow(TrendRecord* trend, int32_t opId)
{
    ShownTrend = trend;
    ShownForOp = opId;
    return 0;
}

// The Trend buttons of the area settings' dialogs open the setting's trend over its whole range,
// its window named for the current operation; the areas' own entry opens none.
TEST_F(OpHooksTest, AnAreaSettingsTrendButtonOpensItsTrend)
{
    const struct {
        int32_t* Setting;
        uint32_t Caption;
        int32_t Upper;
    } settings[] = {{&TranLevel, TREND_ID_TRAN_LEVEL, 255},
                    {&TranGrow, TREND_ID_TRAN_GROW, 100},
                    {&Feathering, TREND_ID_FEATHER, 255}};
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        AnimHostReset();
        AnimHost.TrendWindowShow = RecordTrendWindow;
        CurrentOpId = OP_NEGATIVE;
        for (const auto& s : settings) {
            SCOPED_TRACE(s.Caption);
            ShownTrend = nullptr;
            ShownForOp = 0;
            AreaHooks.SettingTrendAsked(s.Setting, s.Caption, s.Upper);
            TrendRecord* trend = TrendFindForVariable(s.Setting);
            if (!program) {
                EXPECT_EQ(trend, nullptr);
                EXPECT_EQ(ShownTrend, nullptr);
                continue;
            }
            ASSERT_NE(trend, nullptr);
            EXPECT_EQ(trend->ParamId, s.Caption);
            EXPECT_EQ(trend->Lower, 0);
            EXPECT_EQ(trend->Upper, s.Upper);
            EXPECT_EQ(ShownTrend, trend);
            EXPECT_EQ(ShownForOp, OP_NEGATIVE);
        }
        TrendsFreeAll();
        AnimHostReset();
    }
}

TEST_F(OpHooksTest, AProjectOpenedAsAFileIsRead)
{
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        RecentReset();
        const std::string path = TempPath(".qvp");
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("ZAVIVE\nShine: 9\n", f);
        fclose(f);
        const int32_t width = ShineWidth;
        ShineWidth = 1;
        ProjectChanged = 1;
        EXPECT_EQ(OpenAnyFile(path.c_str()), 0);
        EXPECT_EQ(ShineWidth, program ? 9 : 1) << program;
        ShineWidth = width;
        EXPECT_STREQ(RecentFiles[0], program ? path.c_str() : "") << program;
        EXPECT_EQ(ProjectChanged, program ? 0 : 1);
        remove(path.c_str());
    }
}

TEST_F(OpHooksTest, AClosedImageIsLetGoByTheScriptThatWorkedOnIt)
{
    for (int program : {0, 1}) {
        SetUp();
        Entries(program);
        MakeView(5, 5, Grey);
        int32_t view = MakeView(6, 4, Grey);
        ImageRecord* image = ImageOf(view);
        SetScriptTarget(image);
        ASSERT_EQ(ViewClose(ViewTable[view].Window), 0);
        EXPECT_EQ(ScriptTargetImage == nullptr, program == 1) << program;
    }
}

TEST_F(OpHooksTest, OnlyThePluginsOwnStringsAreShorterTextRows)
{
    char other[OP_TEXT_PARAM_SIZE] = "";
    EXPECT_EQ(PlugStructTextSize(CurrentPlugStruct.Str1), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(PlugStructTextSize(CurrentPlugStruct.Str2), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(PlugStructTextSize(other), 0u);
}

}   // namespace
