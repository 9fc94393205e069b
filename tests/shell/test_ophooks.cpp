// The operation framework's hook table as the program fills it: the entries of the area tools,
// the time line, the scripts and the loader, and the plug-in's own strings as shorter text rows.
#include "animation/generation.h"
#include "animation/trends.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/plugstruct.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "scripting/scriptops.h"
#include "shell/programhooks.h"
#include "tests/testutil.h"

namespace {

class OpHooksTest : public QvTest {};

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
