// The lower floors' entries into the execution driver and the framework as the program fills
// them: the scripts let go of a dying image, a finished shape, a generated frame and an opened
// project reach the driver; and the plug-in's own strings are shorter text rows.
#include "animation/animhooks.h"
#include "areas/areahooks.h"
#include "execution/execute.h"
#include "execution/opsettings.h"
#include "imagefiles/filehooks.h"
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
    AreaHooksReset();
    AnimationHooksReset();
    ImageFileHooksReset();
    ProgramHooksInstall();
    EXPECT_EQ(OpHooks.ForgetImage, &ScriptForgetImage);
    EXPECT_EQ(AreaHooks.RunOperation, &RunOperationOnView);
    EXPECT_EQ(AnimationHooks.RunCurrentOperation, &ExecuteCurrentOperation);
    EXPECT_EQ(ImageFileHooks.OpenProject, &LoadSettingsFile);
}

TEST_F(OpHooksTest, OnlyThePluginsOwnStringsAreShorterTextRows)
{
    char other[OP_TEXT_PARAM_SIZE] = "";
    EXPECT_EQ(PlugStructTextSize(CurrentPlugStruct.Str1), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(PlugStructTextSize(CurrentPlugStruct.Str2), (size_t)PLUGIN_STRING_SIZE);
    EXPECT_EQ(PlugStructTextSize(other), 0u);
}

}   // namespace
