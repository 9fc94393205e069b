// The core's hooks as the program installs them: destroyed images leave the current
// operation's images, new images take the save settings, messages reach the log file and
// only beep while thumbnails are made, resampled images obey the loaders' cap, and combines
// see whether the action image has alpha.
#include "shell/programhooks.h"

#include "core/hooks.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/resample.h"
#include "display/imagelist.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "opframework/opstate.h"
#include "tests/testutil.h"

class CoreHooksTest : public QvTest {
protected:
    // The list is cleared before the base class tears down, because ImageList may still point at
    // an array local to the finished test. The pixel cap goes back to 0 as well, so the 100 set by
    // one test does not limit images made in the next.
    void TearDown() override
    {
        ImageList = nullptr;
        ImageCount = 0;
        SourceImage = ActionImage = BrushImage = nullptr;
        LoaderMaxPixels = 0;
        QvTest::TearDown();
    }
};

TEST_F(CoreHooksTest, DestroyReplacesCurrentImagesByFirstOpenImage)
{
    ImageRecord* a = ImageCreate(2, 2, "a");
    ImageRecord* b = ImageCreate(2, 2, "b");
    ImageRecord* list[2] = {a, b};
    ImageList = list;
    ImageCount = 2;
    SourceImage = ActionImage = b;
    BrushImage = a;
    // Both pointers to b must move to a, the first entry of the list, while the brush already
    // points at a and stays there.
    ImageDestroy(b);
    EXPECT_EQ(SourceImage, a);
    EXPECT_EQ(ActionImage, a);
    EXPECT_EQ(BrushImage, a);
    // A count of 0 makes the list empty although ImageList still points at the array, so there is
    // no image to fall back on and the pointer becomes null.
    ImageCount = 0;
    SourceImage = a;
    ImageDestroy(a);
    EXPECT_EQ(SourceImage, nullptr);
}

TEST_F(CoreHooksTest, NewImagesTakeTheSaveSettings)
{
    SaveCompress = 0;
    JPEGQuality = 42;
    ImageRecord* image = ImageCreate(3, 3, "new");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Compression, 0);
    EXPECT_EQ(image->Quality, 42);
    ImageDestroy(image);
}

TEST_F(CoreHooksTest, MessagesReachTheLogFileAndOnlyBeepWhileThumbing)
{
    InstallHostRecorder();
    LogToTempFile();
    ShowNumberedMessage(11, 0);
    EXPECT_NE(LogText().find("MESSAGE(011): \"No images loaded.\"\n"), std::string::npos);
    Thumbing = 1;
    MessageCallback(6, 0, "x");
    EXPECT_EQ(Recorded.Beeps, 1);
    // The one dialog is message 11 from before Thumbing was set; message 6 added a beep and no
    // dialog.
    EXPECT_EQ(Recorded.Dialogs.size(), 1u);
}

TEST_F(CoreHooksTest, ResampledImagesObeyTheLoadersCap)
{
    ImageRecord* source = ImageCreate(4, 4, "src");
    ASSERT_NE(source, nullptr);
    LoaderMaxPixels = 100;
    // 20 x 20 is 400 pixels, over the cap of 100, and gives null; 8 x 8 is 64 and passes.
    EXPECT_EQ(ResampleImage(source, 20, 20, 0), nullptr);
    ImageRecord* small = ResampleImage(source, 8, 8, 0);
    ASSERT_NE(small, nullptr);
    ImageDestroy(small);
    ImageDestroy(source);
}

TEST_F(CoreHooksTest, CombinesSeeWhetherTheActionImageHasAlpha)
{
    EXPECT_EQ(CoreHooks.TargetIsOpaque(), 0);
    ImageRecord* image = ImageCreate(2, 2, "act");
    ActionImage = image;
    EXPECT_EQ(CoreHooks.TargetIsOpaque(), 1);
    image->HasAlpha = 1;
    EXPECT_EQ(CoreHooks.TargetIsOpaque(), 0);
    ActionImage = nullptr;
    ImageDestroy(image);
}
