// The framework's hook table: the quiet defaults that run before start-up and in anything that
// links the framework alone, and the program's entries that start-up and every test install.
#include "animation/sequencestate.h"
#include "animation/trends.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "core/safefile.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/plugstruct.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "scripting/scriptops.h"
#include "shell/programhooks.h"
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
    EXPECT_EQ(OpHooks.PluginTextSize(CurrentPlugStruct.Str1), 0u);
    EXPECT_EQ(variable, 5);
}

TEST_F(OpHooksTest, TheProgramInstallsItsSubsystems)
{
    OpHooksReset();
    ProgramHooksInstall();
    EXPECT_EQ(OpHooks.MaskBeforeRun, &ApplySelectionMask);
    EXPECT_EQ(OpHooks.SplatterBegin, &SplatterBegin);
    EXPECT_EQ(OpHooks.SplatterBlob, &SplatterBlob);
    EXPECT_EQ(OpHooks.SplatterEnd, &SplatterEnd);
    EXPECT_EQ(OpHooks.GenerateSequence, &TimeLineGenerate);
    EXPECT_EQ(OpHooks.IsFillOrGeneratorOp, &IsFillOrGeneratorOp);
    EXPECT_EQ(OpHooks.ScriptForgetImage, &ScriptForgetImage);
    EXPECT_EQ(OpHooks.TrendForget, &TrendDelete);
    EXPECT_EQ(OpHooks.LoadImage, &LoadImageFile);
}

TEST_F(OpHooksTest, OnlyThePluginsOwnStringsAreShorterTextRows)
{
    char other[OP_TEXT_PARAM_SIZE] = "";
    EXPECT_EQ(OpHooks.PluginTextSize(CurrentPlugStruct.Str1), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(OpHooks.PluginTextSize(CurrentPlugStruct.Str2), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(OpHooks.PluginTextSize(other), 0u);
}

}   // namespace
