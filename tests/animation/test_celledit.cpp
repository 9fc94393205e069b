// What the cell editors do to the model: placing one or several chosen files on a track, the
// image cell an editor works on and what is left of it afterwards, the op cell refreshed from
// the operation's values, and the "Specify Loaded Image" choice.
#include <cstring>
#include <string>

#include "animation/celledit.h"
#include "core/image.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

class CellEditTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        CellEditReset();
    }
    void TearDown() override
    {
        CellEditReset();
        AnimModelTest::TearDown();
    }
    static std::string Names(int32_t level, int32_t kind)
    {
        std::string out;
        const TrackCell* t = TimeLineTrack(level, kind);
        for (int32_t f = 0; t && f < TimeLineFrames(); f++)
            if (auto* r = TrackCellRecord<ImageCellRecord>(t[f])) out += (out.empty() ? "" : " ") + std::string(r->FileName);
        return out;
    }
};

// A file list as the multiple-selection dialog returns it: folder, names, an empty name.
static std::string List(std::initializer_list<const char*> parts)
{
    std::string out;
    for (const char* p : parts) out.append(p).push_back('\0');
    out.push_back('\0');
    return out;
}

TEST_F(CellEditTest, PlacersHoldOneFileAndSpreadSeveralOnePerFrame)
{
    struct Case {
        int32_t Frames;
        const char* Before;
        int32_t Frame;
        std::string List;
        const char* After;
        const char* Names;
    } cases[] = {
        // One image at frame 2 of an empty 6-frame track holds through frame 5.
        {6, ". . . . . .", 2, List({"C:\\pics\\a.png"}), ". . R = = ==", "C:\\pics\\a.png"},
        // A record at 4 ends the hold at 3; an "=" before the frame becomes "==".
        {6, "R = . . R ==", 2, List({"C:\\pics\\a.png"}), "R == R == R ==", "b C:\\pics\\a.png c"},
        // Three files at frame 5 of 7 fill 5 and 6; the third is dropped.
        {7, ". . . . . . .", 5, List({"C:\\pics", "x.png", "y.png", "z.png"}), ". . . . . R R",
         "C:\\pics\\x.png C:\\pics\\y.png"},
        // Several files replace the records where they land, with no holds between them.
        {5, ". R = == .", 0, List({"D:\\", "p.bmp", "q.flm"}), "R R = == .", "D:\\p.bmp D:\\q.flm"},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        TimeLineModel.FrameCount = c.Frames;
        std::vector<TrackCell> records;
        for (const char* name : {"b", "c"}) records.push_back(TrackCellOf(ImageCell(name)));
        SetTrack(0, TRACK_SOURCE, c.Before, records);
        for (size_t i = 0; i < records.size(); i++) {
            bool used = false;
            for (int32_t f = 0; f < c.Frames; f++) used |= SrcTracks[0][f] == records[i];
            if (!used) TimeLineFreeCellRecord(records[i]);
        }
        ImageCellRecord* record = TimeLineNewEditRecord();
        ImageCellRecord* kept = TimeLinePlaceSourceFiles(c.List.c_str(), record, 0, c.Frame);
        EXPECT_EQ(kept, record);
        EXPECT_EQ(TrackPattern(0, TRACK_SOURCE), c.After) << c.Before << " at " << c.Frame;
        EXPECT_EQ(Names(0, TRACK_SOURCE), c.Names) << c.Before;
        EXPECT_EQ(TimeLineChanged, 1);
    }
    // A film is a video sequence; a still is not.
    auto* r = TrackCellRecord<ImageCellRecord>(SrcTracks[0][1]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Video, 1);
    EXPECT_EQ(TrackCellRecord<ImageCellRecord>(SrcTracks[0][0])->Video, 0);
}

TEST_F(CellEditTest, AnEditorOnAHoldCellEndsWithNothingThereUnlessItNamedAFile)
{
    TimeLineModel.FrameCount = 6;
    ImageCellRecord* a = ImageCell("a");
    SetTrack(0, TRACK_BRUSH, "R = = = = ==", {TrackCellOf(a)});
    // Cancelled on frame 2: the new unnamed record goes with the holds after it.
    ImageCellRecord* made = TimeLineImageCellForEdit(TRACK_BRUSH, 0, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->StartFrame, 1);
    EXPECT_EQ(made->Increment, 1);
    EXPECT_EQ(TrackPattern(0, TRACK_BRUSH), "R = R = = ==");
    EXPECT_EQ(TimeLineEndImageCellEdit(TRACK_BRUSH, 0, 2, 0), 1);
    EXPECT_EQ(TrackPattern(0, TRACK_BRUSH), "R = . . . .");
    // A named record stays; Remove takes it.
    made = TimeLineImageCellForEdit(TRACK_BRUSH, 0, 3);
    strcpy(made->FileName, "b.png");
    EXPECT_EQ(TimeLineEndImageCellEdit(TRACK_BRUSH, 0, 3, 0), 0);
    EXPECT_EQ(TrackPattern(0, TRACK_BRUSH), "R = . R . .");
    EXPECT_EQ(TimeLineEndImageCellEdit(TRACK_BRUSH, 0, 3, 1), 1);
    EXPECT_EQ(TrackPattern(0, TRACK_BRUSH), "R = . . . .");
    // An editor on a level without the track makes it, and an empty result prunes it again.
    ASSERT_NE(TimeLineImageCellForEdit(TRACK_ACTION, 2, 1), nullptr);
    EXPECT_EQ(TrackPattern(2, TRACK_ACTION), ". R . . . .");
    TimeLineEndImageCellEdit(TRACK_ACTION, 2, 1, 0);
    EXPECT_EQ(TrackPattern(2, TRACK_ACTION), "none");
}

TEST_F(CellEditTest, OpCellsKeepInterpolateThroughRefreshAndThePanelsCapture)
{
    TimeLineModel.FrameCount = 4;
    OpSettingsRecord* glow = GlowRecord(5);
    glow->Interpolate = 1;
    SetTrack(0, TRACK_OP, "R = = ==", {TrackCellOf(glow)});
    Params.Radius = 42;
    CellEditReadCells(0, 0);
    ASSERT_EQ(TimeLineRefreshOpCell(0, 0, 0), 0);
    auto* now = TrackCellRecord<OpSettingsRecord>(OpTracks[0][0]);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->Interpolate, 1);
    EXPECT_EQ(now->SlotValue[0], 42u);
    EXPECT_EQ(EditedOpCell, TrackCellOf(now));

    // Set Current Settings, then the panel closes with other values: they land in the cell.
    TimeLineBeginOpCellEdit();
    EXPECT_EQ(OpCellEditActive, 1);
    Params.Radius = 7;
    TimeLineEndOpCellEdit();
    EXPECT_EQ(OpCellEditActive, 0);
    EXPECT_EQ(TrackCellRecord<OpSettingsRecord>(OpTracks[0][0])->SlotValue[0], 7u);
    EXPECT_EQ(TrackCellRecord<OpSettingsRecord>(OpTracks[0][0])->Interpolate, 1);

    TimeLineRemoveOpCell(0, 0);
    EXPECT_EQ(TrackPattern(0, TRACK_OP), "none");
}

TEST_F(CellEditTest, LoadedImageNamesALowerLevelOrTheOpenImageWithoutForgettingItsChanges)
{
    struct Case {
        int32_t Asked, Level, Held;
    } clamps[] = {{3, 2, 2}, {0, 2, 1}, {1, 2, 1}, {7, 5, 5}};
    for (const Case& c : clamps) EXPECT_EQ(LoadedImageLevelClamp(c.Asked, c.Level), c.Held) << c.Asked;

    ImageCellRecord* r = TimeLineNewEditRecord();
    LoadedImageUseResult = 1, LoadedImageLevel = 4;
    LoadedImageChoose(r, 2, nullptr);
    EXPECT_STREQ(r->FileName, "Level(2)");

    ImageRecord* image = ImageCreate(4, 4, "open");
    ASSERT_NE(image, nullptr);
    strcpy(image->FileName, "C:\\work\\open.png");
    image->ChangeCount = 3;
    // On the first level there is no earlier result: the image in memory is taken.
    LoadedImageUseResult = 1;
    LoadedImageChoose(r, 0, image);
    EXPECT_STREQ(r->FileName, "C:\\work\\open.png");
    EXPECT_EQ(r->OpenImage, 1);
    EXPECT_EQ(image->ChangeCount, 3) << "its unsaved changes are still offered at exit";
    image->FileName[0] = 0;
    strcpy(image->Name, "open");
    LoadedImageUseResult = 0;
    LoadedImageChoose(r, 3, image);
    EXPECT_STREQ(r->FileName, "open");
    ImageDestroy(image);
    TimeLineFreeCellRecord(TrackCellOf(r));
}
