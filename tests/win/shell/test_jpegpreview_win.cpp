// "JPEG Save Quality Preview" in a started program, with the real JPEG module: the live
// compression at the quality kept from last time, the read-out, the quality bar, Test, an arrow
// and the gain; Cancel puts the save quality back and removes the temporary file; Save goes on
// to Save Image As with JPEG chosen.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/image.h"
#include "display/imagelist.h"
#include "imagefiles/jpegpreview.h"
#include "imagefiles/loadimage.h"
#include "qv_res.h"
#include "imagefiles/filesettings.h"
#include "services/settings.h"
#include "display/views.h"
#include "imagefiles/win/filedlg.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

// Drives the quality preview dialog inside a program started afresh for each test. A test adds a
// generated picture, points JpegPreview.TempName into the test folder, queues handlers by dialog
// title, and then opens the preview through the menu command or a direct call. The handlers copy
// texts and state into locals while the dialog is up, and the expectations run after
// ExpectScriptDone. The tests share the globals JpegPreview, JPEGQuality, SaveType and
// PreferenceTable, so what a test needs from them must be set before the dialog opens.
class JpegPreviewDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvjpgprev")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        ASSERT_TRUE(StartProgramInTestFolder("[LumQv]\n"));
        // Comes after the start, so a test begins from the reset state whatever the start left.
        // The Cancel test relies on it: it sets no PreviewQuality and expects the read-out to say
        // 100.
        JpegPreviewReset();
    }
    void TearDown() override
    {
        JpegPreviewReset();
        StopProgramInTestFolder();
    }
};

// Returns null when creation fails and an unfilled image when locking fails, since ImageLock gives
// 0 on success. At three colour bytes a pixel, 300 x 200 makes the 180000 bytes the tests expect
// as the original size.
ImageRecord* Picture(void)
{
    ImageRecord* image = ImageCreate(300, 200, "photo");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < 200; y++)
        for (int32_t x = 0; x < 300; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            // The casts keep the low eight bits, so the values wrap: at x = 40, y = 0 the first
            // channel is 280, stored as 24.
            p[0] = (uint8_t)(x * 7 ^ y * 3), p[1] = (uint8_t)(y * 5), p[2] = (uint8_t)(x + y), p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST_F(JpegPreviewDialogTest, CancelKeepsTheChosenQualityForNextTimeAndCleansUp)
{
    ImageRecord* image = Picture();
    ASSERT_EQ(ImageAddAndView(image, 1), 0);
    // Counted after the picture was added, so an image the preview leaves behind shows up as a
    // difference at the end.
    int32_t images = ImageCount;
    // Differs from both the 100 the dialog opens with and the 70 chosen in it, so a save quality
    // that was not put back cannot pass unnoticed.
    JPEGQuality = 75;
    std::string temp = InProgramTestFolder("preview");
    snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", temp.c_str());
    std::string atOpen, quality, afterScroll, time;
    int32_t compressedAt100 = 0, compressedAt70 = 0, scrolled = 0;
    bool fileWhileOpen = false;
    int deltaBlack = 0;
    // The same title twice makes two steps on one open dialog: the first handler leaves it open
    // and the second one closes it.
    ScriptDialogs({{"JPEG Save Quality Preview",
                    [&](HWND d) {
                        atOpen = DialogText(d, IDC_JPEGLIVE_SIZES);
                        quality = DialogText(d, IDC_JPEGLIVE_QUALITY_VALUE);
                        compressedAt100 = (int32_t)JpegPreview.CompressedSize;
                        HWND bar = GetDlgItem(d, IDC_JPEGLIVE_QUALITY);
                        // Each page step takes 10 off, so three lead from 100 to 70. The messages
                        // are sent, not posted, so the text and size read next already belong to
                        // the new quality.
                        for (int i = 0; i < 3; i++) SendMessageA(d, WM_HSCROLL, SB_PAGELEFT, (LPARAM)bar);
                        afterScroll = DialogText(d, IDC_JPEGLIVE_QUALITY_VALUE);
                        compressedAt70 = (int32_t)JpegPreview.CompressedSize;
                        time = DialogText(d, IDC_JPEGLIVE_TIME);
                    }},
                   // The three frames at quality 70, pictured when pictures are wanted.
                   {"JPEG Save Quality Preview",
                    [&](HWND d) {
                        ShotWindow(d, "jpeglive");
                        Command(d, IDC_JPEGLIVE_TEST);
                        // Has to be looked at before Cancel, which removes the file.
                        fileWhileOpen = Exists(temp + ".jpg");
                        Command(d, IDC_JPEGLIVE_RIGHT);
                        scrolled = JpegPreview.ScrollX;
                        SetDlgItemTextA(d, IDC_JPEGLIVE_GAIN, "0");
                        if (JpegPreview.Delta && ImageLock(JpegPreview.Delta) == 0) {
                            // Three outcomes: 1 for black, -1 for a difference picture that is not
                            // black, and the initial 0 when Delta is missing or cannot be locked.
                            deltaBlack = ImagePixel(JpegPreview.Delta, 10, 10)[0] == 0 ? 1 : -1;
                            ImageUnlock(JpegPreview.Delta);
                        }
                        // Posted, so this handler returns before the dialog starts to close.
                        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                    },
                    UpFor(ShotsWanted() ? 800 : 0)}});
    // File > JPEG Save Quality Preview with the one image open.
    SendMessageA(FrameWindow, WM_COMMAND, 40023, 0);
    ExpectScriptDone();
    EXPECT_EQ(quality, "100");
    char want[128];
    // Size / 1800.0 is the percentage of the original that is left, cut to a whole number before
    // the subtraction: 45500 bytes give 25.27, then 25, and so "75% compressed".
    snprintf(want, sizeof want, "Orig: 180000 bytes -- Comp: %d bytes (%d%% compressed)", (int)compressedAt100,
             100 - (int)(compressedAt100 / 1800.0));
    EXPECT_EQ(atOpen, want);
    EXPECT_EQ(afterScroll, "70");
    EXPECT_GT(compressedAt70, 0);
    EXPECT_LT(compressedAt70, compressedAt100);
    // Counts 5600 bytes a second and drops the fraction: 11500 bytes read "2 secs.", and anything
    // under 5600 reads "0 secs.".
    EXPECT_EQ(time, std::to_string((int)(compressedAt70 / 5600.0)) + " secs. at 56k baud");
    EXPECT_TRUE(fileWhileOpen);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(deltaBlack, 1);
    EXPECT_EQ(JpegPreview.Gain, 0);
    // Cancel: the save quality as before, the chosen one kept for the next opening.
    EXPECT_EQ(JPEGQuality, 75);
    EXPECT_EQ(JpegPreview.PreviewQuality, 70);
    EXPECT_FALSE(Exists(temp + ".jpg"));
    EXPECT_EQ(ImageCount, images);
    EXPECT_EQ(image->ChangeCount, 0);
    // The picture was written to the temporary file, yet that path must not stay with the image as
    // its file name.
    EXPECT_STREQ(image->FileName, "");
}

// "JPEG Preview Autotest" off: the preview opens uncompressed and changes of quality wait
// for Test.
TEST_F(JpegPreviewDialogTest, WithoutAutotestOnlyTestCompresses)
{
    ImageRecord* image = Picture();
    ASSERT_EQ(ImageAddAndView(image, 1), 0);
    PreferenceTable[PREF_JPEG_PREVIEW_AUTOTEST].Value = 0;
    snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", InProgramTestFolder("preview").c_str());
    std::string atOpen, afterScroll;
    int64_t compressedAfterTest = 0;
    ScriptDialogs({{"JPEG Save Quality Preview", [&](HWND d) {
                        atOpen = DialogText(d, IDC_JPEGLIVE_SIZES);
                        SendMessageA(d, WM_HSCROLL, SB_PAGELEFT, (LPARAM)GetDlgItem(d, IDC_JPEGLIVE_QUALITY));
                        afterScroll = DialogText(d, IDC_JPEGLIVE_SIZES);
                        Command(d, IDC_JPEGLIVE_TEST);
                        compressedAfterTest = JpegPreview.CompressedSize;
                        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40023, 0);
    ExpectScriptDone();
    // Put back before the expectations, because the table is global and other tests count on live
    // compression.
    PreferenceTable[PREF_JPEG_PREVIEW_AUTOTEST].Value = 1;
    EXPECT_EQ(atOpen, "Orig: 180000 bytes");
    EXPECT_EQ(afterScroll, "Orig: 180000 bytes");
    EXPECT_GT(compressedAfterTest, 0);
}

TEST_F(JpegPreviewDialogTest, SaveGoesOnToSaveImageAsWithJpegChosen)
{
    ImageRecord* image = Picture();
    ASSERT_EQ(ImageAddAndView(image, 1), 0);
    JPEGQuality = 75;
    SaveType = FILETYPE_PNG;
    // Unlike JPEGQuality above, so the final 55 there can only have come from the preview.
    JpegPreview.PreviewQuality = 55;
    std::string temp = InProgramTestFolder("other.jpg");
    // A file the preview did not make: it asks, and "No" leaves it as it was.
    FILE* f = fopen(temp.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("keep", f);
    fclose(f);
    snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", temp.c_str());
    std::string quality, sizes, saveAs;
    ScriptDialogs({
        // The live compression at the opening asks first.
        {"JPEG Preview", [&](HWND d) { PostMessageA(d, WM_COMMAND, IDNO, 0); }},
        {"JPEG Save Quality Preview",
         [&](HWND d) {
             quality = DialogText(d, IDC_JPEGLIVE_QUALITY_VALUE);
             sizes = DialogText(d, IDC_JPEGLIVE_SIZES);
             // Accepting the preview brings up Save Image As, which the third step cancels; the
             // quality and file type taken over by then are expected to stay.
             PostMessageA(d, WM_COMMAND, IDOK, 0);
         }},
        {"Save Image As...", [&](HWND d) {
             saveAs = WindowCaption(d);
             PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
         }},
    });
    EXPECT_EQ(JpegQualityPreview(image), 0);
    ExpectScriptDone();
    EXPECT_EQ(quality, "55");
    // With the overwrite refused nothing was compressed, so the text has no "Comp" part.
    EXPECT_EQ(sizes, "Orig: 180000 bytes");
    EXPECT_EQ(saveAs, "Save Image As...");
    EXPECT_EQ(image->FileType, FILETYPE_JPEG);
    EXPECT_EQ(SaveType, FILETYPE_JPEG);
    EXPECT_EQ(JPEGQuality, 55);
    f = fopen(temp.c_str(), "rb");
    // Starts empty because fgets leaves the buffer alone at an immediate end of file; a file cut
    // to nothing then fails the comparison.
    char kept[8] = "";
    ASSERT_NE(f, nullptr);
    fgets(kept, sizeof kept, f);
    fclose(f);
    EXPECT_STREQ(kept, "keep");
}
