// Time-line and sheet files: the lines written for the forms the format has, generated time
// lines and sheets written, read and written again to the same bytes, and a reader table
// keyed by line form (frame counts, level names, places outside the model, unknown names,
// lines of any length, quoted texts, the sheet's columns).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "areas/areaobject.h"
#include "areas/wand.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

namespace {

// Binary mode keeps the text byte for byte, so CR LF pairs and deliberately cut ends reach the
// reader as built. An older file of that name is replaced, which lets one Path serve case after
// case.
void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Lines joined with CR LF, as the writers end them.
std::string Lines(const std::vector<std::string>& lines)
{
    // The last line gets its break too: {"a", "b"} gives "a\r\nb\r\n". ReadBody's cut counts on
    // those two final characters.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Fixture for reading and writing through one temporary file per test. The helpers count levels
// and frames from 0, while cell lines count both from 1, so a cell written as "L:1 F:2" is found
// with OpAt(0, 1).
class TmlTest : public AnimModelTest {
protected:
    std::string Path = TempPath(".tml");
    void TearDown() override
    {
        // The result is ignored, as a test may end without having made the file.
        remove(Path.c_str());
        AnimModelTest::TearDown();
    }
    // Reads a file made of these lines after "TIMELINE" and "Frames:7"; cut: the file ends
    // without the last line's break.
    int ReadBody(const std::vector<std::string>& body, int sheet = 0, bool cut = false)
    {
        std::vector<std::string> lines = {"TIMELINE - test", "Frames:7"};
        lines.insert(lines.end(), body.begin(), body.end());
        std::string text = Lines(lines);
        // Drops the CR LF of the last line and leaves its words whole. A case that wants the line
        // itself broken gives it already shortened.
        if (cut) text.resize(text.size() - 2);
        WriteText(Path, text);
        return sheet ? SheetRead(Path.c_str()) : TimeLineRead(Path.c_str());
    }
    // Takes the level first, while TimeLineCellAt wants the frame first; the swap happens here.
    // The result is null where no record is stored, which callers check before they use it.
    static OpSettingsRecord* OpAt(int32_t level, int32_t frame)
    {
        return TrackCellRecord<OpSettingsRecord>(TimeLineCellAt(frame, level, TRACK_OP));
    }
    // The record type is fixed here and not derived from kind, so kind has to name a track of
    // image cells, such as action, source or brush.
    static ImageCellRecord* ImageAt(int32_t level, int32_t frame, int32_t kind)
    {
        return TrackCellRecord<ImageCellRecord>(TimeLineCellAt(frame, level, kind));
    }
};

}  // namespace

// Checks the whole file, byte for byte, for the simplest time line: one op record on the first
// frame, "=" on frames 2 to 6 and "==" on frame 7, which closes the hold.
TEST_F(TmlTest, AnOperationHeldOverTheWholeAnimation)
{
    // Operation and parameters have to be set before TimeLineInit, which builds the first level's
    // op record from them. Red 200 and Depth -3 then come out as the two Var lines.
    CurrentOpId = TEST_OP_GLOWING;
    Params.OtherRed = 200;
    Params.Depth = -3;
    TimeLineInit(7);
    // Raised by hand so that the check after the write can see it cleared.
    TimeLineChanged = 1;
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    // The header carries the file's name without its folder, hence the part of Path after the last
    // slash.
    EXPECT_EQ(FileText(Path), Lines({"TIMELINE - " + Path.substr(Path.rfind('/') + 1), "Frames:7",
                                     "OP L:1 F:1 \"Glowing\"", "- Interpolate:1", "- Var:\"Red\",200",
                                     "- Var:\"Depth\",-3", "OP L:1 F:2 =", "OP L:1 F:3 =", "OP L:1 F:4 =",
                                     "OP L:1 F:5 =", "OP L:1 F:6 =", "OP L:1 F:7 =="}));
    EXPECT_EQ(TimeLineChanged, 0) << "written: nothing left to save";
}

TEST_F(TmlTest, AnEmptyTimeLineAndTheCellAndTrendLines)
{
    // Nothing has been put on a track yet, so the writer gives the frame count and a remark in
    // place of cells.
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    EXPECT_NE(FileText(Path).find("Frames:7\r\n* Empty TimeLine\r\n"), std::string::npos);

    TimeLineInit(7);
    // TimeLineInit leaves an op track on the first level. Clearing it makes the file hold just the
    // cells set below.
    TimeLineClearTracks();
    SetTrack(1, TRACK_SOURCE, ". . R = == . .", {TrackCellOf(ImageCell("C:\\My Pictures\\a b.avi", 10, 2))});
    ImageCellRecord* video = TrackCellRecord<ImageCellRecord>(SrcTracks[1][2]);
    video->Video = 1;
    SetTrack(1, TRACK_OP, "R . . . . . .", {TrackCellOf(NewOpSettingsRecord(TEST_OP_GLOWING, 0))});
    // TrendCreate puts a new trend on the cursor's level, so the cursor has to be moved first.
    // Trend lines count levels from 0 and cell lines from 1: this level is "Level:1" in the trend
    // line and "L:2" in the cells.
    TimeLineCursor.Level = 1;
    TrendRecord* level = TrendCreate(&TranLevel, 14710, 0, 255, 0);
    TrendSetPoint(level, 0, 255);
    TrendSetPoint(level, 6, 0);
    TrendRecord* depth = TrendCreate(&Params.Depth, CAP_DEPTH, 0, 50, 0);
    // A trend has two written forms. One on a transparency variable stands on its own line with
    // its level, while one on an operation's parameter is a detail line under the op cell and
    // takes its level from there. This one also covers Splined:1.
    depth->Splined = 1;
    TrendSetPoint(depth, 0, 5);
    TrendSetPoint(depth, 6, 40);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    std::string text = FileText(Path);
    // Fragments are searched for one by one, so their order in the file is left open. Within a
    // fragment the order counts: details directly follow their cell, and the parameter's trend
    // comes after its values.
    for (const char* line : {
             "Trend Var:\"Transparency: Level\" Splined:0 Level:1 0,255 6,0\r\n",
             "SRC L:2 F:3 V:1 S:10 I:2 \"C:\\My Pictures\\a b.avi\"\r\nSRC L:2 F:4 =\r\nSRC L:2 F:5 ==\r\n",
             "OP L:2 F:1 \"Glowing\"\r\n- Interpolate:1\r\n- Var:\"Red\",0\r\n- Var:\"Depth\",0\r\n"
             "- Trend Var:\"Depth\" Splined:1 0,5 6,40\r\n\r\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

// A time line with every kind of cell and parameter, trends of both forms, names with blanks
// and level results: read back it writes the same bytes, and the cells hold what they held.
TEST_F(TmlTest, GeneratedTimeLinesReadBackToTheSameBytes)
{
    TimeLineModel.FrameCount = 9;
    TimeLineInit(9);
    TimeLineClearTracks();
    OpSettingsRecord* a = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    a->SlotValue[0] = 17;
    // The slot is an integer, so the float's bits are copied in unchanged. An assignment would
    // convert -2.5 to a whole number; the check after the read compares the four bytes for the
    // same reason.
    float amount = -2.5f;
    memcpy(&a->SlotValue[1], &amount, 4);
    a->SlotValue[2] = 0x80FF0102;
    // The top bit is set, so a reader that limits values to the positive signed range would lose
    // it.
    a->PaletteA.Count = 3;
    a->PaletteA.Red[2] = 0xAB, a->PaletteA.Blue[0] = 0x01;
    a->PaletteB.Count = 0;   // 256 entries
    // The last of the 256 entries, which is lost if a count of 0 is taken to mean an empty
    // palette.
    a->PaletteB.Green[255] = 7;
    // Runs from -3000 at k = 0 to 200 * 37 - 3000 = 4400, so both signs occur and every value fits
    // 16 bits.
    for (int k = 0; k < 201; k++) a->Profiles[0][k] = (int16_t)(k * 37 - 3000);
    // A line break, a caret, quotes and a tab in one text. Written raw, the break would end the
    // line in the middle of the text, so this shows that the writer's escapes and the reader's
    // agree.
    snprintf(a->TextA, sizeof a->TextA, "two\r\nlines ^ with \"quotes\"\tand a tab");
    snprintf(a->TextB, sizeof a->TextB, "C:\\Program Files\\x.psy");
    a->TextC[0] = 0;
    a->SlotValue[8] = 0xFFFFFFFF;
    a->Interpolate = 0;
    OpSettingsRecord* b = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    b->SlotValue[0] = 90;
    snprintf(b->ParamFile, sizeof b->ParamFile, "D:\\params dir\\t.tcf");
    SetTrack(0, TRACK_OP, "R = = R = = = = ==", {TrackCellOf(a), TrackCellOf(b)});
    SetTrack(0, TRACK_ACTION, "R = = = = = = = ==", {TrackCellOf(ImageCell("C:\\Program Files\\pic one.bmp", 1, 0))});
    // Two runs side by side on one track: the second record starts right behind the first one's
    // "==". The name "Level(1)" is the form for a level's result and has to come back as the same
    // text.
    SetTrack(1, TRACK_SOURCE, "R = == R == . . . .", {TrackCellOf(ImageCell("Level(1)")), TrackCellOf(ImageCell("n"))});
    SetTrack(1, TRACK_BRUSH, ". . . . . . . . R", {TrackCellOf(ImageCell("brush.tga", 4, 3))});
    SetTrack(2, TRACK_OP, ". R == . . . . . .", {TrackCellOf(NewOpSettingsRecord(TEST_OP_GLOWING, 0))});
    TimeLineCursor.Level = 0;
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    // The squares 0, 1, 4 to 64 differ at every frame and stay under the limit of 100, so a point
    // that is lost or moved changes the file.
    for (int32_t f = 0; f < 9; f++) TrendSetPoint(t, f, f * f);
    TimeLineCursor.Level = 2;
    // No points are set by hand, so the trend is written with what TrendCreate gave it.
    TrendCreate(&TranGrow, 14730, 0, 100, 0);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    std::string first = FileText(Path);

    // Cells, trends and the frame count are all changed before the read, so whatever the checks
    // find has come from the file. The count of 3 has to become 9 again, or the later frames would
    // have no place.
    TimeLineFreeAll();
    TrendsFreeAll();
    TimeLineModel.FrameCount = 3;
    Params.Caption[0] = 0;
    ASSERT_EQ(TimeLineRead(Path.c_str()), 0);
    EXPECT_EQ(TimeLineModel.FrameCount, 9);
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_TRUE(Recorded.Boxes.empty()) << (Recorded.Boxes.empty() ? "" : Recorded.Boxes[0]);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    EXPECT_EQ(FileText(Path), first);

    OpSettingsRecord* back = OpAt(0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Interpolate, 0);
    EXPECT_EQ(back->SlotValue[0], 17u);
    EXPECT_EQ(memcmp(&back->SlotValue[1], &amount, 4), 0);
    EXPECT_EQ(back->SlotValue[2], 0x80FF0102u);
    EXPECT_EQ(back->SlotValue[8], 0xFFFFFFFFu);
    EXPECT_EQ(back->PaletteA.Count, 3u);
    EXPECT_EQ(back->PaletteA.Red[2], 0xAB);
    EXPECT_EQ(back->PaletteB.Count, 0u);
    EXPECT_EQ(back->PaletteB.Green[255], 7);
    EXPECT_EQ(back->Profiles[0][200], 200 * 37 - 3000);
    EXPECT_STREQ(back->TextA, "two\r\nlines ^ with \"quotes\"\tand a tab");
    EXPECT_STREQ(back->TextB, "C:\\Program Files\\x.psy");
    EXPECT_STREQ(OpAt(0, 3)->ParamFile, "D:\\params dir\\t.tcf");
    EXPECT_STREQ(ImageAt(0, 0, TRACK_ACTION)->FileName, "C:\\Program Files\\pic one.bmp");
    EXPECT_STREQ(ImageAt(1, 0, TRACK_SOURCE)->FileName, "Level(1)");
    EXPECT_EQ(TrackCellRecord<ImageCellRecord>(TimeLineTrack(1, TRACK_BRUSH)[8])->Increment, 3);
    ASSERT_EQ(TrendCount, 2);
    // All nine points survive, and the last is 8 * 8 = 64.
    EXPECT_EQ(TrendTable[0]->PointCount, 9);
    EXPECT_EQ(TrendTable[0]->PointValues[8], 64);
    EXPECT_EQ(TrendTable[1]->Var, &TranGrow);
    EXPECT_EQ(TrendTable[1]->Level, 2);
}

// A written time line of three levels cut in the middle of any of its lines is refused at
// that line (111), and the time line the user had is kept: written again it is the same bytes
// (but for the header's own name).
TEST_F(TmlTest, AWrittenTimeLineCutInsideAnyLineIsRefusedThere)
{
    TimeLineModel.FrameCount = 5;
    TimeLineInit(5);
    TimeLineClearTracks();
    OpSettingsRecord* op = NewOpSettingsRecord(TEST_OP_GLOW, 0);
    op->SlotValue[0] = 31;
    snprintf(op->TextA, sizeof op->TextA, "a \"quoted\" text");
    SetTrack(0, TRACK_SOURCE, "R = = = ==", {TrackCellOf(ImageCell("C:\\pictures\\one.bmp", 0, 1))});
    SetTrack(0, TRACK_OP, "R = = = ==", {TrackCellOf(op)});
    SetTrack(1, TRACK_SOURCE, "R == . . .", {TrackCellOf(ImageCell("Level(1)"))});
    SetTrack(2, TRACK_ACTION, ". . R = ==", {TrackCellOf(ImageCell("Level(2)"))});
    TimeLineCursor.Level = 1;
    TrendSetPoint(TrendCreate(&TranEdge, 14720, 0, 100, 0), 4, 80);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    const std::string whole = FileText(Path), again = TempPath(".tml");
    std::vector<size_t> starts = {0};
    // Collects the offset at which each line starts. As the file ends with a break, the last entry
    // is the end of the file, so line n runs from starts[n] to starts[n + 1] - 2, without its CR
    // LF.
    for (size_t at = whole.find("\r\n"); at != std::string::npos; at = whole.find("\r\n", at + 1)) starts.push_back(at + 2);
    const std::string name = Path.substr(Path.rfind('/') + 1);
    int cuts = 0;
    // n counts from 0 and the messages count from 1, hence n + 1 below. The header is left out
    // because a header without a line end is accepted.
    for (size_t n = 1; n + 1 < starts.size(); n++) {   // every line after the header
        size_t length = starts[n + 1] - 2 - starts[n];
        // Half of a length of 1 is 0, so the cut would fall between two lines and not inside one.
        // Blank lines are passed over for the same reason.
        if (length < 2) continue;
        // "Frames:5" has 8 characters, so 4 are kept and the file ends in "Fram".
        std::string cut = whole.substr(0, starts[n] + length / 2);
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + cut.substr(starts[n]));
        WriteText(Path, cut);
        // Cleared for each cut, so that the single message and the single detail expected below
        // belong to this read.
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(TimeLineRead(Path.c_str()), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>{111});
        ASSERT_EQ(Recorded.Details.size(), 1u);
        // Searching backwards from position 0 can match at 0 alone, so this tests that the detail
        // begins with the file's name and the line's number.
        EXPECT_EQ(Recorded.Details[0].rfind(name + ", line " + std::to_string(n + 1) + ": ", 0), 0u) << Recorded.Details[0];
        // Memory still holds the time line built before the loop, because each read so far was
        // refused. If one cut were accepted, the comparisons of the later cuts would fail with it.
        ASSERT_EQ(TimeLineWrite(again.c_str()), 0);
        std::string kept = FileText(again);
        // Both texts are compared from their first CR LF on, since the header lines name two
        // different files. starts[1] - 2 is where that break stands in whole.
        EXPECT_TRUE(kept.substr(kept.find("\r\n")) == whole.substr(starts[1] - 2)) << "the time line the user had";
        cuts++;
    }
    // Fails the test if the loop passed over nearly all lines and so proved little.
    EXPECT_GT(cuts, 10);
    remove(again.c_str());
}

// Two levels that trend the same parameter and the same transparency keep their own trends
// through a read, whatever windows are open (the sheet's selection on another column, the time
// line's cursor on another level, or no window at all as the command-line tools read): written
// again, the file is the same bytes.
TEST_F(TmlTest, TwoLevelsTrendingOneParameterKeepTheirOwnTrends)
{
    TimeLineModel.FrameCount = 7;
    TimeLineInit(7);
    TimeLineClearTracks();
    SetTrack(0, TRACK_OP, "R = = = = = ==", {TrackCellOf(NewOpSettingsRecord(TEST_OP_GLOWING, 0))});
    SetTrack(1, TRACK_OP, "R = = = = = ==", {TrackCellOf(NewOpSettingsRecord(TEST_OP_GLOWING, 0))});
    // Values at frames 0, 3 and 6. One level rises and the other falls, and they end on 20 and 40,
    // so the last point alone tells whose trend was read. The transparency trends use the same
    // values plus 100.
    const int32_t points[2][3] = {{0, 10, 20}, {50, 45, 40}};
    // A handle that is not null but has no window behind it, enough to make the time line or the
    // sheet look open to code that asks.
    const HostWindow shown = (HostWindow)(uintptr_t)0x1234;
    TimeLineWindow = shown;   // as the user makes them: on the level the cursor is on
    for (int32_t level = 0; level < 2; level++) {
        TimeLineCursor.Level = level;
        TrendRecord* depth = TrendCreate(&Params.Depth, CAP_DEPTH, 0, 50, 0);
        TrendRecord* tran = TrendCreate(&TranLevel, 14710, 0, 255, 0);
        ASSERT_TRUE(depth && tran && depth->Level == level && tran->Level == level);
        for (int32_t k = 0; k < 3; k++) {
            TrendSetPoint(depth, 3 * k, points[level][k]);
            TrendSetPoint(tran, 3 * k, 100 + points[level][k]);
        }
    }
    TimeLineWindow = nullptr;
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    const std::string first = FileText(Path);
    // Both halves are checked before anything is read back: the transparency trend names its level
    // in the line (50 + 100 = 150 at frame 0), and the parameter's trend sits under its own op
    // cell.
    ASSERT_NE(first.find("Level:1 0,150 3,145 6,140"), std::string::npos) << first;
    ASSERT_NE(first.find("Depth\" Splined:0 0,0 3,10 6,20\r\n"), std::string::npos) << first;
    // CursorLevel and SheetColumn count from 0, the names from 1. The last case selects a column
    // to which no level of this file belongs.
    struct Case {
        const char* Name;
        HostWindow Line, Sheet;
        int32_t CursorLevel, SheetColumn;
    } cases[] = {{"no window", nullptr, nullptr, 0, 0},
                 {"time line on level 1", shown, nullptr, 0, 0},
                 {"time line on level 2", shown, nullptr, 1, 0},
                 {"sheet on column 1", nullptr, shown, 0, 0},
                 {"sheet on column 2", nullptr, shown, 0, 1},
                 {"both, sheet on column 5", shown, shown, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, trends left by the case before could make up the expected count of four.
        TimeLineFreeAll();
        TrendsFreeAll();
        TimeLineWindow = c.Line, SheetWindow = c.Sheet;
        TimeLineCursor.Level = c.CursorLevel;
        SheetSelection.FirstColumn = c.SheetColumn;
        const int rc = TimeLineRead(Path.c_str());
        // Set back before the assertion, which leaves the test when it fails. The made-up handles
        // would otherwise stay in the globals for whatever runs next.
        TimeLineWindow = SheetWindow = nullptr;
        ASSERT_EQ(rc, 0);
        // Two levels with two trends each. Fewer would mean that one level's trend had taken the
        // place of the other's.
        ASSERT_EQ(TrendCount, 4);
        for (int32_t level = 0; level < 2; level++) {
            const TrendRecord* depth = TrendFind(&Params.Depth, level);
            ASSERT_NE(depth, nullptr) << level;
            EXPECT_EQ(depth->PointValues[depth->PointCount - 1], points[level][2]) << level;
            ASSERT_NE(TrendFind(&TranLevel, level), nullptr) << level;
        }
        ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
        EXPECT_EQ(FileText(Path), first);
    }
}

// An image cell chosen from memory keeps that choice through a save and a read (a mark after
// the name); a cell without it is written as before.
TEST_F(TmlTest, ACellTakenFromMemoryStaysSo)
{
    TimeLineModel.FrameCount = 7;
    TimeLineInit(7);
    TimeLineClearTracks();
    ImageCellRecord* open = ImageCell("Untitled 3");
    open->OpenImage = 1;
    SetTrack(0, TRACK_ACTION, "R = = = = = ==", {TrackCellOf(open)});
    SetTrack(1, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("C:\\pics\\a b.bmp"))});
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    const std::string first = FileText(Path);
    // The mark U:1 stands after the quoted name. The other cell's line has to end right at its
    // closing quote, so files without such cells look as they did without the mark.
    EXPECT_NE(first.find("ACT L:1 F:1 V:0 S:1 I:1 \"Untitled 3\" U:1\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("SRC L:2 F:1 V:0 S:1 I:1 \"C:\\pics\\a b.bmp\"\r\n"), std::string::npos) << first;
    TimeLineFreeAll();
    ASSERT_EQ(TimeLineRead(Path.c_str()), 0);
    ASSERT_NE(ImageAt(0, 0, TRACK_ACTION), nullptr);
    EXPECT_EQ(ImageAt(0, 0, TRACK_ACTION)->OpenImage, 1);
    EXPECT_STREQ(ImageAt(0, 0, TRACK_ACTION)->FileName, "Untitled 3");
    EXPECT_EQ(ImageAt(1, 0, TRACK_SOURCE)->OpenImage, 0);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    EXPECT_EQ(FileText(Path), first);
}

// One case per line form; each starts from a 7-frame time line.
TEST_F(TmlTest, ReaderTableByLineForm)
{
    // ReadBody has already written "Frames:7", so a Frames line in a body is a second one and
    // replaces the count, while one without a number leaves it at 7. In the case with the word x,
    // the level stays the 1 of the lines before and "b" lands on frame 6.
    struct Case {
        const char* Name;
        std::vector<std::string> Body;
        int32_t Frames;        // the frame count afterwards
        const char* Source;    // the source track of level 1 afterwards
        const char* FileName;  // of the first source record, when there is one
    } cases[] = {
        {"Frames 1 gives 2", {"Frames:1"}, 2, "none", nullptr},
        {"Frames 12", {"Frames:12"}, 12, "none", nullptr},
        {"Frames without a number", {"Frames:"}, 7, "none", nullptr},
        {"Level(3) quoted", {"SRC L:1 F:2 V:0 S:1 I:0 \"Level(3)\""}, 7, ". R . . . . .", "Level(3)"},
        {"Level(3) bare", {"SRC L:1 F:2 V:0 S:1 I:0 Level(3)"}, 7, ". R . . . . .", "Level(3)"},
        {"Level 3 in two words", {"SRC L:1 F:2 Level 3"}, 7, ". R . . . . .", "Level(3)"},
        {"a drive named like a key", {"SRC L:1 F:1 V:1 S:4 I:2 \"V:\\clips\\a.avi\""}, 7, "R . . . . . .", "V:\\clips\\a.avi"},
        {"frame 0 lands on frame 1", {"SRC L:1 F:0 \"a\""}, 7, "R . . . . . .", "a"},
        {"a word that is no L or F keeps the last", {"SRC L:1 F:3 \"a\"", "SRC L:1 F:4 ==", "SRC x F:6 \"b\""}, 7,
         ". . R == . R .", "a"},
        {"blank lines", {"", "  ", "SRC L:1 F:1 \"a\"", ""}, 7, "R . . . . . .", "a"},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        // The model has to be reset for each case, or the 2 or 12 frames of an earlier one would
        // still be there.
        TimeLineModel = {7, 1, 7, 4};
        ASSERT_EQ(ReadBody(c.Body), 0) << c.Name;
        EXPECT_EQ(TimeLineModel.FrameCount, c.Frames) << c.Name;
        EXPECT_EQ(TimeLineModel.LastFrame, c.Frames) << c.Name;
        EXPECT_EQ(TrackPattern(0, TRACK_SOURCE), c.Source) << c.Name;
        // The pattern has a blank between cells, so character 0 is the first frame and character 2
        // the second; otherwise the record is taken from the third. For ". . R == . R ." that
        // gives index 2, the cell named "a".
        if (c.FileName) EXPECT_STREQ(TrackCellRecord<ImageCellRecord>(SrcTracks[0][c.Source[0] == 'R' ? 0 : c.Source[2] == 'R' ? 1 : 2])->FileName, c.FileName) << c.Name;
        EXPECT_TRUE(MessagesShown().empty()) << c.Name;
    }
}

// A file that does not read whole is refused at its first line not understood (message 111)
// and the time line, its trends and the frame count stay as they were; a file that reads
// whole but holds lines of things this program does not know is read and says so once (112).
TEST_F(TmlTest, TimeLineFilesAreReadWholeOrRefused)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Body;   // after "TIMELINE - test" and "Frames:7"
        int Result;
        const char* Detail;              // after the file's name; "" no message
        const char* Source = "";         // level 1's source track after a read
        bool Cut = false;                // the file ends inside its last line
    } cases[] = {
        {"header then garbage", {"zz garbage", "more garbage"}, 1, ", line 3: zz garbage"},
        {"a bad line in the middle", {"SRC L:1 F:1 \"a\"", "zz garbage", "SRC L:1 F:2 \"b\""}, 1, ", line 4: zz garbage"},
        {"a frame count that lies", {"SRC L:1 F:1 \"a\"", "SRC L:1 F:8 \"b\""}, 1, ", line 4: SRC L:1 F:8 \"b\""},
        {"a level beyond the last", {"SRC L:101 F:1 \"a\""}, 1, ", line 3: SRC L:101 F:1 \"a\""},
        {"a frame count the program cannot take", {"Frames:99999999", "SRC L:1 F:1 \"a\""}, 1, ", line 3: Frames:99999999"},
        {"an unknown line inside a cell", {"OP L:1 F:1 \"Glowing\"", "- Var:\"Depth\",9", "zz", "- Trend Var:\"Depth\" Splined:0 0,5 6,40"},
         1, ", line 5: zz"},
        {"a detail line outside a cell", {"SRC L:1 F:1 \"a\"", "- Var:\"Radius\",3"}, 1, ", line 4: - Var:\"Radius\",3"},
        {"a track this format lacks", {"XYZ L:1 F:1"}, 1, ", line 3: XYZ L:1 F:1"},
        {"a remark", {"* written by hand", "SRC L:1 F:1 \"a\""}, 0, ", line 3: * written by hand", "R . . . . . ."},
        {"a detail key this program lacks", {"OP L:1 F:1 \"Glowing\"", "- Colour:3", "- Var:\"Depth\",9"}, 0,
         ", line 4: - Colour:3", "none"},
        {"an operation and a parameter this program lacks",
         {"OP L:1 F:1 \"Nope\"", "- Var:\"Depth\",9", "OP L:1 F:2 \"Glowing\"", "- Var:\"Nope\",1"}, 0,
         ", line 3 and 1 more: OP L:1 F:1 \"Nope\"", "none"},
        {"whole", {"SRC L:1 F:1 \"a\"", "OP L:1 F:2 \"Glowing\"", "- Var:\"Depth\",9"}, 0, "", "R . . . . . ."},
        // A line the reader cannot complete: the file ends inside it, or its quoted name runs on.
        {"cut inside a cell line", {"SRC L:1 F:1 \"a\"", "OP L:1 F:2 \"Glo"}, 1, ", line 4: OP L:1 F:2 \"Glo", "", true},
        {"cut inside a cell line after its quote", {"SRC L:1 F:1 \"a\"", "SRC L:1 F:2 V:0 S:1"}, 1,
         ", line 4: SRC L:1 F:2 V:0 S:1", "", true},
        {"cut inside a detail key", {"OP L:1 F:1 \"Glowing\"", "- Interp"}, 1, ", line 4: - Interp", "", true},
        {"cut inside a level trend's points", {"Trend Var:\"Transparency: Level\" Splined:0 Level:0 0,255 6,"}, 1,
         ", line 3: Trend Var:\"Transparency: Level\" Splined:0 Level:0 0,255 6,", "", true},
        {"a cell line's quote not closed", {"SRC L:1 F:1 \"a", "SRC L:1 F:2 \"b\""}, 1, ", line 3: SRC L:1 F:1 \"a"},
        {"an op cell's quote not closed", {"OP L:1 F:1 \"Glowing", "- Var:\"Depth\",9"}, 1, ", line 3: OP L:1 F:1 \"Glowing"},
        {"a parameter's quote not closed", {"OP L:1 F:1 \"Glowing\"", "- Var:\"Depth,9", "SRC L:1 F:1 \"a\""}, 1,
         ", line 4: - Var:\"Depth,9"},
        {"a free text may hold a quote", {"SRC L:1 F:1 \"a\"", "OP L:1 F:2 \"Glowing\"", "- TextA:\"5\" tall\""}, 0, "",
         "R . . . . . ."},
        {"a free text without its quotes", {"SRC L:1 F:1 \"a\"", "OP L:1 F:2 \"Glowing\"", "- TextA:bare words"}, 1,
         ", line 5: - TextA:bare words"},
        {"a free text with one quote", {"OP L:1 F:2 \"Glowing\"", "- TextC:\"C:\\cut", "- Var:\"Depth\",9"}, 1,
         ", line 4: - TextC:\"C:\\cut"},
        {"blanks without a line break after the last line", {"SRC L:1 F:1 \"a\"", "  "}, 0, "", "R . . . . . .", true},
    };
    const std::string name = Path.substr(Path.rfind('/') + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TimeLineFreeAll();
        TrendsFreeAll();
        TimeLineModel = {7, 1, 7, 4};
        TimeLineInit(7);
        TimeLineClearTracks();
        // The time line the user had, with one trend. A refused file has to leave both in place,
        // and a file that is read has to replace both, so each case can tell the two outcomes
        // apart.
        SetTrack(0, TRACK_SOURCE, ". . R = == . .", {TrackCellOf(ImageCell("kept"))});
        TimeLineCursor.Level = 0;
        TrendSetPoint(TrendCreate(&TranLevel, 14710, 0, 255, 0), 3, 100);
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(ReadBody(c.Body, 0, c.Cut), c.Result);
        EXPECT_EQ(MessagesShown(), c.Detail[0] ? std::vector<int>{c.Result ? 111 : 112} : std::vector<int>{});
        EXPECT_EQ(Recorded.Details, c.Detail[0] ? std::vector<std::string>{name + c.Detail} : std::vector<std::string>{});
        // Holds for either outcome: the files that are read say 7 themselves, and the one that
        // asks for 99999999 is refused before the count changes.
        EXPECT_EQ(TimeLineModel.FrameCount, 7);
        if (c.Result) {
            EXPECT_EQ(TrackPattern(0, TRACK_SOURCE), ". . R = == . .");
            const ImageCellRecord* kept = ImageAt(0, 2, TRACK_SOURCE);
            ASSERT_NE(kept, nullptr);
            EXPECT_STREQ(kept->FileName, "kept");
            ASSERT_EQ(TrendCount, 1);
            EXPECT_EQ(TrendTable[0]->Var, &TranLevel);
        } else {
            EXPECT_EQ(TrackPattern(0, TRACK_SOURCE), c.Source);
            // No body that is read here contains a trend, so the one made above must be gone.
            EXPECT_EQ(TrendCount, 0);
        }
    }
}

TEST_F(TmlTest, HeadersAndFilesThatCannotBeRead)
{
    // The header's word matches without regard to case, and it may lack a line end, unlike the
    // lines that follow it. A shortened word and an empty file are told apart by their messages,
    // 17 and 14; 0 means no message.
    struct Case {
        const char* Text;
        int Result, Message;
    } cases[] = {
        {"timeline\r\nFrames:9\r\n", 0, 0},
        {"TIMELIN\r\n", 1, 17},
        {"", 1, 14},
        {"TIMELINE - no line end", 0, 0},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        WriteText(Path, c.Text);
        // Set again for each case, as the first file changes it to 9. The last file has no Frames
        // line, so the 7 must still be there after the loop.
        TimeLineModel.FrameCount = 7;
        EXPECT_EQ(TimeLineRead(Path.c_str()), c.Result) << c.Text;
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>({c.Message}) : std::vector<int>()) << c.Text;
    }
    EXPECT_EQ(TimeLineModel.FrameCount, 7);
    Recorded = HostRecord();
    EXPECT_EQ(TimeLineRead((Path + ".missing").c_str()), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({71}));
    // A file that cannot be created: 84, and the time line stays changed.
    TimeLineChanged = 1;
    Recorded = HostRecord();
    EXPECT_EQ(TimeLineWrite("/no/such/folder/x.tml"), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({84}));
    // A failed write must not clear the flag, or the user could lose the changes without being
    // asked.
    EXPECT_EQ(TimeLineChanged, 1);
    // Reading leaves the changed flag as it was.
    WriteText(Path, "TIMELINE\r\n");
    TimeLineRead(Path.c_str());
    EXPECT_EQ(TimeLineChanged, 1);
}

TEST_F(TmlTest, NamesMatchWholeAndUnknownOnesAreSkippedAndTold)
{
    // A name has to match from end to end, though case is ignored: "glow test" finds its
    // operation, while "Glow", which is just the start of two names, finds none.
    struct Case {
        const char* Line;
        int32_t OpId;   // of the cell read, 0: none stored
    } cases[] = {
        {"OP L:1 F:1 \"Glowing\"", TEST_OP_GLOWING},
        {"OP L:1 F:1 \"glow test\"", TEST_OP_GLOW},
        {"OP L:1 F:1 \"Glow\"", 0},
        {"OP L:1 F:1 \"Glowing Bright\"", 0},
        {"OP L:1 F:1 \"\"", 0},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        Recorded = HostRecord();
        ASSERT_EQ(ReadBody({c.Line, "- Interpolate:0", "- Var:\"Depth\",9"}), 0);
        OpSettingsRecord* op = OpAt(0, 0);
        EXPECT_EQ(op ? (int32_t)op->OpId : 0, c.OpId) << c.Line;
        // "glow test" is found and still gives 112, because the Depth line below it names no
        // parameter of that operation. Glowing has one, so its case is silent.
        EXPECT_EQ(MessagesShown(), c.OpId == TEST_OP_GLOWING ? std::vector<int>{} : std::vector<int>{112}) << c.Line;
        if (op) EXPECT_EQ(op->Interpolate, 0) << "the details belong to the cell";
    }
    // "Depth" is a caption of Glowing only: in a Glow Test cell it binds nothing.
    TimeLineFreeAll();
    // A value other than the 9 in the file, so that a wrongly bound Depth would show after the
    // record is applied.
    Params.Depth = 1;
    ReadBody({"OP L:1 F:1 \"Glow Test\"", "- Var:\"Depth\",9", "- Var:\"radius\",44"});
    OpSettingsRecord* glow = OpAt(0, 0);
    ASSERT_NE(glow, nullptr);
    // Applying the record copies its values into Params, where the effect of each line can be
    // seen: Radius becomes 44 and Depth keeps its 1.
    ApplyOpSettingsRecord(glow, 0);
    EXPECT_EQ(Params.Depth, 1);
    EXPECT_EQ(Params.Radius, 44) << "captions match without regard to case";
}

TEST_F(TmlTest, LinesOfAnyLength)
{
    TimeLineModel.FrameCount = 400;
    // One point on every second frame, 0 to 398, makes 200 points on a single line.
    std::string trend = "- Trend Var:\"Depth\" Splined:0";
    for (int32_t f = 0; f < 400; f += 2) trend += " " + std::to_string(f) + "," + std::to_string(f % 50);
    // Makes sure the line really is longer than 1023 characters, or the test would say nothing
    // about long lines.
    ASSERT_GT(trend.size(), 1023u);
    std::string path = "C:\\" + std::string(280, 'p') + ".bmp";
    std::vector<std::string> lines = {"TIMELINE", "Frames:400", "OP L:1 F:1 \"Glowing\"", "- Var:\"Red\",1", trend,
                                      "- Var:\"Depth\",7", "ACT L:1 F:1 \"" + path + "\""};
    WriteText(Path, Lines(lines));
    ASSERT_EQ(TimeLineRead(Path.c_str()), 0);
    ASSERT_EQ(TrendCount, 1);
    // The file's last point is on frame 398. The reader adds one on frame 399, so the trend
    // reaches the end of the animation.
    EXPECT_EQ(TrendTable[0]->PointCount, 201) << "200 points and the last frame";
    // Slot 1 is Depth, as Glowing's parameters are Red and then Depth. If the rest of the long
    // line were taken as a new line, this one would be misread or the file refused.
    EXPECT_EQ(OpAt(0, 0)->SlotValue[1], 7u) << "the line after the long one is read";
    EXPECT_EQ(std::string(ImageAt(0, 0, TRACK_ACTION)->FileName), path);
}

TEST_F(TmlTest, AreaCellsRoundTripWithTheirPointsTextsAndSeed)
{
    // Tries out whether area objects can be made at all. The probe is freed at once, and without
    // one the test is skipped, not failed.
    AreaObject* probe = CreateAreaObject(9762);
    if (!probe) GTEST_SKIP() << "area objects are not built yet";
    FreeAreaObject(probe);
    // Other values than the file's 123,45, so the check below proves that the read has set the
    // seed.
    WandSeed[0] = 5, WandSeed[1] = 6;
    // In a quoted text "^J" is a line feed and "^^" a caret, and inner quotes need no mark. The
    // empty FontW line must not spoil the cell, and the one after it is read in spite of its
    // blanks.
    std::vector<std::string> body = {"AREA L:1 F:1", "- Mode:Color Wand", "- Image:640,480", "- Center:10,20",
                                     "- PosF:123,45", "- Key Space:1", "- Key:1,2,3", "- Range:4,5,6",
                                     "AREA L:1 F:2", "- Mode:Font", "- Pos:1,2,3,4", "- FontText:\"say \"hi\"^J^^\"",
                                     "- FontW:", "- FontW:   2.500"};
    // Enough points to outgrow a small fixed table. The third number is Y, the same 7 in every
    // line.
    for (int32_t i = 0; i < 600; i++) body.push_back("- Point:" + std::to_string(i) + "," + std::to_string(i) + ",7,1");
    ASSERT_EQ(ReadBody(body), 0);
    AreaObject* wand = TrackCellRecord<AreaObject>(TimeLineCellAt(0, 0, TRACK_AREA));
    AreaObject* font = TrackCellRecord<AreaObject>(TimeLineCellAt(1, 0, TRACK_AREA));
    ASSERT_NE(wand, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(wand->Mode, 9760);
    EXPECT_EQ(WandSeed[0], 123) << "a PosF line restores the wand's seed";
    EXPECT_EQ(WandSeed[1], 45);
    EXPECT_NE(wand->Left, 123) << "and leaves the box alone";
    EXPECT_EQ(wand->KeySpace, 1);
    EXPECT_EQ(wand->RangeBlue, 6);
    // Checks two edges at once: Left 1 and Bottom 4 of "Pos:1,2,3,4" give 1 * 1000 + 4.
    EXPECT_EQ(font->Left * 1000 + font->Bottom, 1004);
    EXPECT_STREQ(font->Text, "say \"hi\"\n^");
    EXPECT_EQ(font->MagX, 2.5f);
    EXPECT_EQ(font->PointCount, 600);
    EXPECT_EQ(font->Points[599].Y, 7);
    // Written and read again: the same bytes.
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    // The comparison starts from the writer's own output, since the text written by hand above is
    // not in its form: it has, for one thing, an empty FontW line.
    std::string first = FileText(Path);
    ASSERT_EQ(TimeLineRead(Path.c_str()), 0);
    ASSERT_EQ(TimeLineWrite(Path.c_str()), 0);
    EXPECT_EQ(FileText(Path), first);
}

// ---- The sheet ----

static void PutImage(int32_t c, int32_t f, const char* name)
{
    // Column first, then frame, both counted from 0.
    SheetPutCell(c, f, LOAD_ACT, (uintptr_t)ImageCell(name));
}

// Gives one word per frame: "." for an empty cell, "op" for an operation, otherwise the image's
// name. Anything that is no operation is read as an image cell, so a column must hold no other
// kind. Blanks in names are kept: "a b b c" can be the three cells "a", "b b" and "c".
static std::string SheetText(int32_t c)
{
    std::string out;
    for (int32_t f = 0; f < TimeLineModel.FrameCount; f++) {
        const void* cell = SheetCellAt(c, f);
        if (f) out += ' ';
        out += !cell ? "." : SheetCellKind(c, f) == CELL_OP ? "op" : ((const ImageCellRecord*)cell)->FileName;
    }
    return out;
}

TEST_F(TmlTest, ASheetComesBackInItsColumnsEvenWhenAColumnMixesKinds)
{
    // Column 2 is left empty and column 3 holds two kinds. Column c is written as L:c+1, and that
    // number alone has to bring each cell back to its column, without closing the gap.
    PutImage(0, 0, "a");
    PutImage(0, 1, "b b");
    PutImage(0, 2, "c");
    SheetPutCell(1, 1, LOAD_OP, (uintptr_t)NewOpSettingsRecord(TEST_OP_GLOWING, 0));
    SheetPutCell(3, 0, LOAD_ACT, (uintptr_t)ImageCell("C:\\Program Files\\mixed.bmp"));
    SheetPutCell(3, 1, LOAD_OP, (uintptr_t)NewOpSettingsRecord(TEST_OP_GLOWING, 0));
    SheetChanged = 1;
    ASSERT_EQ(SheetWrite(Path.c_str()), 0);
    EXPECT_EQ(SheetChanged, 0);
    std::string text = FileText(Path);
    for (const char* line : {"ACT L:1 F:1 V:0 S:1 I:1 \"a\"\r\n", "ACT L:1 F:3 V:0 S:1 I:1 \"c\"\r\n",
                             "OP L:2 F:2 \"Glowing\"\r\n", "ACT L:4 F:1 V:0 S:1 I:1 \"C:\\Program Files\\mixed.bmp\"\r\n",
                             "OP L:4 F:2 \"Glowing\"\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    SheetClearAll();
    ASSERT_EQ(SheetRead(Path.c_str()), 0);
    EXPECT_EQ(SheetText(0), "a b b c . . . .");
    EXPECT_EQ(SheetText(1), ". op . . . . .");
    EXPECT_EQ(SheetText(2), ". . . . . . .");
    EXPECT_EQ(SheetText(3), "C:\\Program Files\\mixed.bmp op . . . . .");
    EXPECT_EQ(SheetChanged, 0) << "reading leaves the flag";
}

TEST_F(TmlTest, ExportAndMergeASection)
{
    // More frames than the section needs, so that it can lie away from the sheet's corner.
    TimeLineModel.FrameCount = 14;
    for (int32_t c = 4; c < 7; c++)
        for (int32_t f = 9; f < 13; f++) PutImage(c, f, (std::to_string(c) + "/" + std::to_string(f)).c_str());
    // Columns 4 to 5 and frames 9 to 11. The cells filled in column 6 and on frame 12 lie just
    // outside, so an export that takes one too many would show as "L:3" or "F:4".
    SheetSetSelection(4, 9, 5, 11);
    // With this mode on, the writer exports the selection and the reader merges at it, instead of
    // handling the whole sheet.
    SheetSectionMode = 1;
    SheetChanged = 1;
    ASSERT_EQ(SheetWrite(Path.c_str()), 0);
    EXPECT_EQ(SheetChanged, 1) << "an export is not a save";
    std::string text = FileText(Path);
    // Places in an export count from the selection's corner: column 4, frame 9 becomes L:1 F:1,
    // and column 5, frame 11 becomes L:2 F:3.
    EXPECT_NE(text.find("ACT L:1 F:1 V:0 S:1 I:1 \"4/9\""), std::string::npos);
    EXPECT_NE(text.find("ACT L:2 F:3 V:0 S:1 I:1 \"5/11\""), std::string::npos);
    EXPECT_EQ(text.find("L:3"), std::string::npos);
    EXPECT_EQ(text.find("F:4"), std::string::npos);
    // Merged with the selection at column 0, frame 0; the frame count stays.
    text.replace(text.find("Frames:14"), 9, "Frames:20");
    WriteText(Path, text);
    // Lies in a merged column but below the three merged frames; the next one lies in a column
    // beside the two merged ones. Both have to survive.
    PutImage(0, 5, "stays");
    PutImage(2, 0, "stays");
    // A single cell is enough for the merge: it gives the corner, and the size comes from the
    // file.
    SheetSetSelection(0, 0, 0, 0);
    ASSERT_EQ(SheetRead(Path.c_str()), 0);
    SheetSectionMode = 0;
    EXPECT_EQ(TimeLineModel.FrameCount, 14);
    // 21 characters reach into the cell on frame 5, so "sta" is the start of "stays".
    EXPECT_EQ(SheetText(0).substr(0, 21), "4/9 4/10 4/11 . . sta");
    EXPECT_EQ(SheetText(1).substr(0, 15), "5/9 5/10 5/11 .");
    EXPECT_EQ(SheetText(2).substr(0, 7), "stays .");
}

// A load or a merge of a file that does not read whole leaves the sheet as it was.
TEST_F(TmlTest, SheetFilesAreReadWholeOrRefused)
{
    // Two rules differ from the time line's reader: frame 0 is refused here and not moved to frame
    // 1, and the remark "* Exposure Sheet" is known, so a whole file with it gives no message.
    struct Case {
        const char* Name;
        int Merge;
        std::vector<std::string> Body;   // after "TIMELINE - test" and "Frames:7"
        int Line;                        // of message 111; 0 read
        bool Cut = false;                // the file ends inside its last line
    } cases[] = {
        {"header then garbage", 0, {"zz garbage"}, 3},
        {"a bad line in the middle of a merge", 1, {"ACT L:1 F:1 \"a\"", "zz garbage", "ACT L:1 F:2 \"b\""}, 4},
        {"a frame count that lies", 0, {"* Exposure Sheet", "ACT L:1 F:1 \"a\"", "ACT L:1 F:9 \"b\""}, 5},
        {"a column beyond the last", 0, {"* Exposure Sheet", "ACT L:201 F:1 \"a\""}, 4},
        {"frame 0", 1, {"* Exposure Sheet", "ACT L:1 F:0 \"a\""}, 4},
        {"a whole file", 0, {"* Exposure Sheet", "ACT L:2 F:1 \"a\""}, 0},
        {"a whole merge", 1, {"* Exposure Sheet", "ACT L:2 F:1 \"a\""}, 0},
        {"cut inside a cell line", 0, {"* Exposure Sheet", "ACT L:2 F:1 \"a\"", "ACT L:2 F:2 \"b"}, 5, true},
        {"cut inside a merge's last cell line", 1, {"* Exposure Sheet", "ACT L:2 F:1 \"a\"", "ACT L:1"}, 5, true},
        {"a cell line's quote not closed", 0, {"* Exposure Sheet", "ACT L:2 F:1 \"a"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SheetClearAll();
        PutImage(0, 0, "kept");
        // The corner for the merge cases, on the third frame. The file's L:2 F:1 therefore lands
        // in column 1 on frame index 2, while a plain load puts it on index 0.
        SheetSetSelection(0, 2, 0, 2);
        SheetSectionMode = (int16_t)c.Merge;
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(ReadBody(c.Body, 1, c.Cut), c.Line ? 1 : 0);
        // Switched off before the checks, so that a failing one cannot leave the mode on for later
        // reads.
        SheetSectionMode = 0;
        EXPECT_EQ(MessagesShown(), c.Line ? std::vector<int>{111} : std::vector<int>{});
        if (c.Line)
            EXPECT_NE(Recorded.Details.at(0).find(", line " + std::to_string(c.Line) + ": "), std::string::npos);
        // "kept" is lost in one case alone, a load that succeeds, since it replaces the whole
        // sheet. A merge adds to it and a refusal changes nothing.
        EXPECT_EQ(SheetText(0), c.Line || c.Merge ? "kept . . . . . ." : ". . . . . . .");
        EXPECT_EQ(SheetText(1), c.Line ? ". . . . . . ." : c.Merge ? ". . a . . . ." : "a . . . . . .");
    }
}

TEST_F(TmlTest, ATimeLineFileReadIntoTheSheetStartsAColumnPerRun)
{
    // Without the remark "* Exposure Sheet" the level numbers do not name columns; each run of
    // cells from one track takes the next column. Level 1's action and op cells fill columns 0 and
    // 1, so level 2's action cell goes to column 2.
    ASSERT_EQ(ReadBody({"ACT L:1 F:1 \"a\"", "ACT L:1 F:2 =", "ACT L:1 F:3 ==", "BRU L:1 F:1 \"brush\"",
                        "OP L:1 F:2 \"Glowing\"", "ACT L:2 F:1 \"b\"", "SRC L:2 F:2 \"Level(1)\""},
                       1),
              0);
    EXPECT_EQ(SheetText(0), "a a a . . . .") << "holds become copies of the cell above";
    EXPECT_EQ(SheetText(1), ". op . . . . .");
    EXPECT_EQ(SheetText(2), "b . . . . . .");
    EXPECT_EQ(SheetUsedColumns(), 3) << "the level result is not stored";
    EXPECT_EQ(MessagesShown(), std::vector<int>{112}) << "the brush cell is skipped and told";
}

// Written time lines and sheets for the fuzz targets' corpora.
TEST_F(TmlTest, SeedsForTheFuzzTargets)
{
    // Kept below the build folder and not removed afterwards, as the files are there for other
    // programs to start from.
    std::string corpus = BuildDir() + "/fuzz-corpus/";
    if (system(("mkdir -p '" + corpus + "fuzz_tml' '" + corpus + "fuzz_sheet'").c_str()) != 0) GTEST_SKIP();
    // The tracks are not cleared this time, so the seed holds op cells on the first level besides
    // the source cells and the trend on the second.
    TimeLineInit(7);
    SetTrack(1, TRACK_SOURCE, "R = = == . R ==", {TrackCellOf(ImageCell("a b")), TrackCellOf(ImageCell("Level(1)"))});
    TimeLineCursor.Level = 1;
    TrendCreate(&TranEdge, 14720, 0, 100, 0);
    ASSERT_EQ(TimeLineWrite((corpus + "fuzz_tml/written.tml").c_str()), 0);
    PutImage(0, 0, "a b");
    SheetPutCell(2, 3, LOAD_OP, (uintptr_t)NewOpSettingsRecord(TEST_OP_GLOW, 0));
    ASSERT_EQ(SheetWrite((corpus + "fuzz_sheet/written.tml").c_str()), 0);
}
