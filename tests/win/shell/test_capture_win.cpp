// Screen capture under Xvfb: F9 writes the numbered file, equal to what ImageMagick's import
// takes of the same screen; in-memory captures are named with consecutive numbers; the
// dialog's typed extension chooses the format that Capture Now saves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/image.h"
#include "display/imagelist.h"
#include "qv_res.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "shell/shellsettings.h"
#include "services/shellstate.h"
#include "shell/win/capturewin.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/imagefiles/savesettingstext.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvcapture")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        ASSERT_TRUE(StartProgramInTestFolder(settings.c_str()));
        // Nothing of ours over the screen while it is taken twice: no panel with a blinking caret.
        CloseOpPanel();
        ShowWindow(FrameWindow, SW_HIDE);
        Settle();
    }
    void TearDown() override { StopProgramInTestFolder(); }
    // Lets the windows finish their activation and painting, so the screen holds still.
    static void Settle(void)
    {
        for (int i = 0; i < 20; i++) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(25);
        }
    }
    static std::string Unix(const std::string& command) { return UnixOutput(InProgramTestFolder(""), command); }
};

TEST_F(CaptureTest, F9WritesTheNumberedFileThatImportSees)
{
    snprintf(CapFile, sizeof CapFile, "%s", InProgramTestFolder("shot.bmp").c_str());
    CapMem = 0, CapType = 0, CapDepth = 24, CapCounter = 7, CapCompress = 1, CapQuality = 75;
    SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_ALPHA, SaveCompress = 0, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    int32_t images = ImageCount;
    KeystrokeDispatch(0, VK_F9, FrameWindow);
    std::string diff = Unix("import -window root root.png && compare -metric AE shot0007.bmp root.png diff.png 2>&1; echo");
    EXPECT_EQ(CapCounter, 8);
    EXPECT_EQ(ImageCount, images);
    EXPECT_NE(GetFileAttributesA(InProgramTestFolder("shot0007.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(diff, "0\n");
    EXPECT_EQ(Unix("identify -format '%m' shot0007.bmp").substr(0, 3), "BMP");
    EXPECT_EQ(SaveSettingsText(), users) << "the general save settings are put back";
}

TEST_F(CaptureTest, CapturesInMemoryAreNamedWithConsecutiveNumbers)
{
    CapMem = 1;
    int32_t images = ImageCount;
    ASSERT_EQ(CaptureScreen(), 0);
    ASSERT_EQ(CaptureScreen(), 0);
    ASSERT_EQ(ImageCount, images + 2);
    ImageRecord* first = ImageList[images];
    ImageRecord* second = ImageList[images + 1];
    char want[32];
    snprintf(want, sizeof want, "Capture_%d", (int)NewImageNumber - 1);
    EXPECT_STREQ(first->Name, want);
    snprintf(want, sizeof want, "Capture_%d", (int)NewImageNumber);
    EXPECT_STREQ(second->Name, want);
    EXPECT_EQ(first->Width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(first->Height, GetSystemMetrics(SM_CYSCREEN));
    ASSERT_EQ(ImageLock(first), 0);
    int opaque = 1;
    for (int64_t i = 0; i < (int64_t)first->Width * first->Height; i++) opaque &= first->Pixels[i * 4 + 3] == 255;
    ImageUnlock(first);
    EXPECT_TRUE(opaque);
    RECT empty = {10, 10, 10, 40};
    EXPECT_EQ(CaptureScreenBitmap(empty), nullptr);
}

TEST_F(CaptureTest, TheDialogsTypedExtensionChoosesTheFormatOfCaptureNow)
{
    snprintf(CapFile, sizeof CapFile, "%s", InProgramTestFolder("dlg.bmp").c_str());
    // The capture's record as its BMP panel shows it (24-bit, no compression), so that the one
    // the dialog works on is that record whole.
    CapMem = 1, CapType = 0, CapDepth = SAVEDEPTH_24, CapCounter = 3, CapDelay = 2, CapCompress = 0, CapQuality = 75;
    SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_ALPHA, SaveCompress = 0, JPEGQuality = 33, JPEGChromaSS = 44;
    CaptureSaveSettings.ChromaSS = 55;
    const SaveSettingsRecord capture = CaptureSaveSettings;
    const std::string users = SaveSettingsText();
    std::string counter, path, extension, lent;
    SaveSettingsRecord left = {};
    int typeShown = -2;
    WhenShown("Screen Capture Control", [&](HWND d) {
        lent = RecordDifferences(SaveSettingsFields, &CurrentSaveSettings, &capture);
        counter = DialogText(d, IDC_CAP_COUNTER);
        path = DialogText(d, IDC_CAP_PATH);
        extension = DialogText(d, IDC_CAP_EXTENSION);
        typeShown = (int)SendDlgItemMessageA(d, IDC_CAP_TYPES, CB_GETCURSEL, 0, 0);
        ClickCheck(d, IDC_CAP_FILE);
        TypeAndLeave(d, IDC_CAP_EXTENSION, "tga", IDC_CAP_COUNTER);
        Command(d, IDC_CAP_COUNTER);
        // The delay scroll bar to 0, so Capture Now captures at once.
        for (int i = 0; i < 5; i++) SendMessageA(d, WM_HSCROLL, SB_PAGELEFT, (LPARAM)GetDlgItem(d, IDC_CAP_DELAY));
        JPEGChromaSS = 66;
        left = CurrentSaveSettings;
        Command(d, IDC_CAP_NOW);
    });
    ASSERT_EQ(CaptureCommand(), 0);
    EXPECT_EQ(Driven, 1);
    // The dialog works on the capture's record whole, and what it left is that record whole.
    EXPECT_EQ(lent, "");
    EXPECT_EQ(RecordDifferences(SaveSettingsFields, &CaptureSaveSettings, &left), "");
    EXPECT_EQ(counter, "0003");
    EXPECT_EQ(path, InProgramTestFolder("dlg"));
    EXPECT_EQ(extension, "bmp");
    EXPECT_EQ(typeShown, 0);
    EXPECT_EQ(CapType, 5);
    EXPECT_EQ(CapDepth, 0);
    EXPECT_EQ(CapMem, 0);
    EXPECT_EQ(CapDelay, 0);
    EXPECT_EQ(CapCounter, 4);
    EXPECT_EQ(SaveSettingsText(), users);
    EXPECT_EQ(std::string(CapFile), InProgramTestFolder("dlg.tga"));
    EXPECT_EQ(Unix("identify -format '%m' dlg0003.tga"), "TGA");
    // Cancel keeps the settings as they were.
    WhenShown("Screen Capture Control", [&](HWND d) {
        TypeAndLeave(d, IDC_CAP_EXTENSION, "png", IDC_CAP_COUNTER);
        Command(d, IDC_CANCEL_BUTTON);
    });
    ASSERT_EQ(CaptureCommand(), 0);
    EXPECT_EQ(CapType, 5);
    EXPECT_EQ(CapCounter, 4);
    EXPECT_EQ(SaveSettingsText(), users);
}

}  // namespace
