// The Sequence Controls' rules: the entry that shows each type, the depth a type starts at,
// the extensions that name a type, the output name's parts, the frame checks of OK and the
// save settings that stand in for the sequence settings while the dialog is open.
#include <cstring>

#include "animation/seqcontrols.h"
#include "animation/timeline.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "tests/animation/animmodel.h"
#include "tests/imagefiles/savesettingstext.h"

class SeqControlsTest : public AnimModelTest {};

TEST_F(SeqControlsTest, EachTypeIsShownByItsEntryOrJpegOrNone)
{
    // FileTypeCode 0..23: the entry of string 21124 that shows it, -1 none.
    const int32_t shown[FILETYPE_COUNT] = {0, 2, 1, 2, 3, 4, 5, 6, 12, 7, 8, 9, 2, 2, 2, 2, 2, 2, -1, -1, -1, -1, 10, 11};
    for (int32_t type = 0; type < FILETYPE_COUNT; type++) {
        EXPECT_EQ(SeqEntryOfType(type), shown[type]) << type;
        int32_t opening = SeqOpeningType(type);
        EXPECT_EQ(opening, shown[type] < 0 ? FILETYPE_BMP : SeqTypeOfEntry(shown[type])) << type;
    }
    EXPECT_EQ(SeqOpeningType(FILETYPE_FILM), FILETYPE_JPEG);
    EXPECT_EQ(SeqOpeningType(18), FILETYPE_BMP);
    EXPECT_EQ(SeqTypeOfEntry(13), -1);
    EXPECT_EQ(SeqTypeOfEntry(-1), -1);
}

TEST_F(SeqControlsTest, DefaultDepths)
{
    const struct {
        int32_t Type, Depth;
    } cases[] = {
        {FILETYPE_BMP, 2}, {FILETYPE_FLC, 5}, {FILETYPE_IFF, 2}, {FILETYPE_JPEG, 3}, {FILETYPE_PCX, 5},
        {FILETYPE_TGA, 0}, {FILETYPE_TIFF, 2}, {FILETYPE_TRIM, 2}, {FILETYPE_AVI, 2}, {FILETYPE_FS, 4},
        {FILETYPE_GIF, 5}, {FILETYPE_PNG, 0}, {FILETYPE_MNG, 5}, {FILETYPE_GIFANIM, 5}, {FILETYPE_PPM, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(SeqDefaultDepth(c.Type), c.Depth) << c.Type;
}

TEST_F(SeqControlsTest, ExtensionsNameTypes)
{
    const struct {
        const char* Extension;
        int32_t Before, After;
    } cases[] = {
        {"png", FILETYPE_JPEG, FILETYPE_PNG},     {"PNG", FILETYPE_BMP, FILETYPE_PNG},
        {"gif", FILETYPE_GIF, FILETYPE_GIF},      {"gif", FILETYPE_GIFANIM, FILETYPE_GIFANIM},
        {"gif", FILETYPE_PNG, FILETYPE_GIFANIM},  {"tiff", FILETYPE_BMP, FILETYPE_TIFF},
        {"fs", FILETYPE_BMP, FILETYPE_FS},        {"Fsx", FILETYPE_BMP, FILETYPE_FS},
        {"f", FILETYPE_BMP, FILETYPE_BMP},        {"avi", FILETYPE_BMP, FILETYPE_AVI},
        {"mng", FILETYPE_BMP, FILETYPE_MNG},      {"flc", FILETYPE_BMP, FILETYPE_FLC},
        {"jpeg", FILETYPE_BMP, FILETYPE_BMP},     {"xyz", FILETYPE_TGA, FILETYPE_TGA},
        {"", FILETYPE_TGA, FILETYPE_TGA},         {"trm", FILETYPE_BMP, FILETYPE_TRIM},
        {"bm", FILETYPE_TGA, FILETYPE_TGA},       {"iff", FILETYPE_BMP, FILETYPE_IFF},
    };
    for (const auto& c : cases) EXPECT_EQ(SeqTypeOfExtension(c.Extension, c.Before), c.After) << c.Extension;

    // "Timeline: GIF=Animated" off: "gif" names numbered GIF frames; a GIF type chosen stays.
    PreferenceTable[PREF_TIMELINE_GIF_ANIMATED].Value = 0;
    EXPECT_EQ(SeqTypeOfExtension("gif", FILETYPE_PNG), FILETYPE_GIF);
    EXPECT_EQ(SeqTypeOfExtension("gif", FILETYPE_GIFANIM), FILETYPE_GIFANIM);
    PreferenceTable[PREF_TIMELINE_GIF_ANIMATED].Value = 1;

    // A changed type takes its default depth; the same type keeps the depth there is.
    int32_t type = FILETYPE_JPEG, depth = SAVEDEPTH_LOSSY;
    EXPECT_EQ(SeqApplyExtension("png", &type, &depth), 1);
    EXPECT_EQ(type, FILETYPE_PNG);
    EXPECT_EQ(depth, SAVEDEPTH_ALPHA);
    depth = SAVEDEPTH_8;
    EXPECT_EQ(SeqApplyExtension("png", &type, &depth), 0);
    EXPECT_EQ(depth, SAVEDEPTH_8);
}

TEST_F(SeqControlsTest, OutputNameSplitsIntoItsPartsAndNumbersFrames)
{
    SeqTakeOutputName("C:\\anim\\walk", "bmp");
    EXPECT_STREQ(OutPath, "C:\\anim");
    EXPECT_STREQ(OutName, "walk");
    EXPECT_STREQ(OutExtn, "bmp");
    char text[400];
    SeqOutputText(text, sizeof text);
    EXPECT_STREQ(text, "C:\\anim\\walk");
    SeqTakeOutputName("C:\\anim\\walk", ".png");
    EXPECT_STREQ(SequencePath, "C:\\anim\\walk.png");
    EXPECT_STREQ(OutExtn, "png");
    SeqTakeOutputName("walk", "tga");
    SeqOutputText(text, sizeof text);
    EXPECT_STREQ(text, "walk");

    // Counter 1, frames 1 to 3 (indices 0..2): numbers 0001..0003 before the extension.
    SeqTakeOutputName("C:\\anim\\walk", "bmp");
    const char* expected[] = {"C:\\anim\\walk0001.bmp", "C:\\anim\\walk0002.bmp", "C:\\anim\\walk0003.bmp"};
    for (int32_t i = 0; i < 3; i++) {
        char path[QV_MAX_PATH];
        MakePath(OutPath, OutName, OutExtn, path);
        MakeSequenceFileName(path, i + 1, nullptr, FILETYPE_BMP);
        EXPECT_STREQ(path, expected[i]);
    }
    // Over-long fields are cut to 99 characters each.
    std::string longText(150, 'a');
    SeqTakeOutputName(longText.c_str(), "bmp");
    EXPECT_EQ(strlen(OutName), 99u);
}

TEST_F(SeqControlsTest, FrameChecksOfOk)
{
    const struct {
        int32_t Count, Current, Message, CurrentAfter;
    } cases[] = {
        {1, 1, 32, 0}, {0, 1, 32, -1}, {7, 8, 30, 6}, {7, 0, 46, 1}, {7, 4, 0, 4}, {2, 2, 0, 2},
    };
    for (const auto& c : cases) {
        TimeLineModel.FrameCount = c.Count;
        TimeLineModel.CurrentFrame = c.Current;
        EXPECT_EQ(SeqCheckFrames(), c.Message) << c.Count << " " << c.Current;
        EXPECT_EQ(TimeLineModel.CurrentFrame, c.CurrentAfter) << c.Count << " " << c.Current;
    }
}

TEST_F(SeqControlsTest, RangeIsClampedOnClosing)
{
    const struct {
        int32_t Begin, Finish, BeginAfter, FinishAfter;
    } cases[] = {{5, 3, 5, 5}, {0, 4, 1, 4}, {9, 12, 7, 7}, {2, 6, 2, 6}};
    for (const auto& c : cases) {
        TimeLineModel = {7, c.Begin, c.Finish, 4};
        SeqControlsBegin();
        SeqControlsEnd(0);
        EXPECT_EQ(TimeLineModel.FirstFrame, c.BeginAfter) << c.Begin << " " << c.Finish;
        EXPECT_EQ(TimeLineModel.LastFrame, c.FinishAfter) << c.Begin << " " << c.Finish;
    }
}

TEST_F(SeqControlsTest, SaveSettingsStandInWhileOpenAndComeBack)
{
    SaveType = FILETYPE_TGA, SaveDepth = SAVEDEPTH_24, SaveCompress = 1, JPEGQuality = 60, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    SeqType = FILETYPE_JPEG, SeqDepth = SAVEDEPTH_LOSSY, SeqCompress = 0, SeqQuality = 75;
    SequenceSaveSettings.ChromaSS = 55;
    const SaveSettingsRecord sequence = SequenceSaveSettings;
    OutExtn[0] = 0;
    SeqControlsBegin();
    // The dialog works on the sequence's record whole, every field of it.
    EXPECT_EQ(RecordDifferences(SaveSettingsFields, &CurrentSaveSettings, &sequence), "");
    EXPECT_EQ(SaveType, FILETYPE_JPEG);
    EXPECT_EQ(SaveDepth, SAVEDEPTH_LOSSY);
    EXPECT_EQ(JPEGQuality, 75);
    EXPECT_STREQ(OutExtn, "JPG");
    SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_ALPHA, JPEGQuality = 90;
    SeqControlsEnd(1);   // cancelled: the sequence settings stay
    EXPECT_EQ(SeqType, FILETYPE_JPEG);
    EXPECT_EQ(SeqQuality, 75);
    EXPECT_EQ(SaveSettingsText(), users);

    SeqControlsBegin();
    SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_ALPHA, JPEGQuality = 90, JPEGChromaSS = 66, SaveCompress = 1;
    const SaveSettingsRecord left = CurrentSaveSettings;
    SeqControlsEnd(0);
    // What the dialog left is the sequence's record whole.
    EXPECT_EQ(RecordDifferences(SaveSettingsFields, &SequenceSaveSettings, &left), "");
    EXPECT_EQ(SeqType, FILETYPE_PNG);
    EXPECT_EQ(SeqDepth, SAVEDEPTH_ALPHA);
    EXPECT_EQ(SeqQuality, 90);
    EXPECT_EQ(SaveSettingsText(), users);
}

// A count changed while the dialog is open reaches every store when it closes, and the range
// becomes the whole animation whatever was typed into it.
TEST_F(SeqControlsTest, ANewFrameCountGrowsTheStores)
{
    ASSERT_EQ(TimeLineInit(7), 0);
    SetTrack(0, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("a.png"))});
    SeqControlsBegin();
    TimeLineModel.FrameCount = 10;
    TimeLineModel.FirstFrame = 3;
    TimeLineModel.LastFrame = 4;
    SeqControlsEnd(0);
    EXPECT_EQ(TimeLineModel.FrameCount, 10);
    EXPECT_EQ(TimeLineModel.FirstFrame, 1);
    EXPECT_EQ(TimeLineModel.LastFrame, 10);
    EXPECT_EQ(TrackPattern(0, TRACK_SOURCE).size(), std::string("R = = = = = == . . .").size());
    TimeLineFreeAll();
}
