// The framework's hook table: the quiet defaults that run before start-up and in anything that
// links the framework alone. The entries the program installs are checked with the shell's tests.
#include "core/safefile.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "tests/testutil.h"

namespace {

class OpHooksTest : public QvTest {};

const char* NoLine(void*)
{
    return nullptr;
}

TEST_F(OpHooksTest, DefaultsDoNothingAndSayNothingWasDone)
{
    OpHooksReset();
    char path[] = "nothing.bmp";
    int32_t variable = 5;
    // No plug-in stands below the scripts: any text row, the plug-in's strings too, is a full one.
    char pluginText[OP_TEXT_PARAM_SIZE] = "";
    EXPECT_EQ(OpHooks.SampleColours(), 1);
    EXPECT_EQ(OpHooks.GenerateSequence(), 1);
    EXPECT_EQ(OpHooks.FilmStripTake(nullptr), 1);
    EXPECT_EQ(OpHooks.BuildColourMap(), 1);
    EXPECT_EQ(OpHooks.LoadImage(path), nullptr);
    EXPECT_EQ(OpHooks.TimeLineRead(path), 1);
    EXPECT_EQ(OpHooks.TrendRead("Trend[1] 2 0 255 0", &variable, NoLine, nullptr), 1);
    EXPECT_EQ(OpHooks.TrendForget(&variable), 1);
    // Without the area tools nothing narrows a run: no mask step, no splatter, no fill.
    EXPECT_EQ(OpHooks.MaskBeforeRun(HostWindow(), 0), 0);
    EXPECT_EQ(OpHooks.IsFillOrGeneratorOp(), 0);
    EXPECT_EQ(OpHooks.ResizesInPlace(), 0);
    EXPECT_EQ(OpHooks.HistogramMapsColours(), 0);
    EXPECT_EQ(OpHooks.RollScrollsWarps(), 0);
    EXPECT_EQ(OpHooks.PluginTextSize(pluginText), 0u);
    EXPECT_EQ(variable, 5);
}

}   // namespace
