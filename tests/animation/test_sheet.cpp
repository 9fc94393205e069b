// The exposure sheet's grid: the clipboard (cut, copy, paste, clear), spreading image files
// over the selection, following the frame count, and the reader's store.
#include <cstring>
#include <string>

#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "core/memory.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

// Drives the sheet's cell store and reads the result back as one line of text per column, so that
// a single comparison checks every frame. Put stores image cells, a selection is set, a command
// runs, and Column walks the frames up to TimeLineModel.FrameCount. The sheet, the selection, the
// clipboard and SheetChanged are shared global state, so a test zeroes the flag just before the
// step it judges. Cells are addressed column first, then frame, both from 0.
class SheetTest : public AnimModelTest {
protected:
    // The image names of a column from frame 0, "." for an empty cell.
    static std::string Column(int32_t c)
    {
        std::string out;
        for (int32_t f = 0; f < TimeLineModel.FrameCount; f++) {
            const ImageCellRecord* cell = (const ImageCellRecord*)SheetCellAt(c, f);
            if (f) out += ' ';
            out += !cell ? "." : cell->Kind == CELL_IMAGE ? cell->FileName : "op";
        }
        return out;
    }
    static void Put(int32_t c, int32_t f, const char* name)
    {
        // A failed ASSERT returns from Put alone, so the calling test goes on without the cell.
        ASSERT_EQ(SheetPutCell(c, f, LOAD_ACT, (uintptr_t)ImageCell(name)), 0);
    }
};

TEST_F(SheetTest, CopyThenPasteFillsOnlyTheClipboardsExtent)
{
    Put(0, 0, "a");
    Put(0, 1, "b");
    Put(3, 2, "keep");
    // Frame 5 lies inside the coming paste selection (columns 2 to 3, frames 4 to 6) but one
    // column past the clipboard, which is 1 column by 2 frames.
    Put(3, 5, "keep2");
    SheetSetSelection(0, 0, 0, 1);
    SheetChanged = 0;
    SheetCopyCells();
    EXPECT_EQ(SheetChanged, 0) << "copying changes nothing";
    SheetSetSelection(2, 4, 3, 6);   // larger than the clipboard
    SheetPasteCells();
    EXPECT_EQ(Column(2), ". . . . a b .");
    EXPECT_EQ(Column(3), ". . keep . . keep2 .") << "outside the clipboard's width the cells stay";
    EXPECT_EQ(SheetChanged, 1);
    EXPECT_NE(SheetCellAt(2, 4), SheetCellAt(0, 0)) << "pasted cells are copies";
}

TEST_F(SheetTest, CutCellsPasteAsIndependentCopiesAgainAndAgain)
{
    Put(1, 0, "x");
    SheetSetSelection(1, 0, 1, 0);
    SheetCutCells();
    EXPECT_EQ(Column(1), ". . . . . . .");
    EXPECT_EQ(SheetChanged, 1);
    SheetSetSelection(2, 0, 2, 0);
    SheetPasteCells();
    SheetSetSelection(2, 3, 2, 3);
    SheetPasteCells();
    EXPECT_EQ(Column(2), "x . . x . . .");
    // Clearing one pasted cell must leave the other, at frame 3, intact; a record shared by both
    // pastes would fail here.
    SheetSetSelection(2, 0, 2, 0);
    SheetClearCells();
    EXPECT_EQ(Column(2), ". . . x . . .");
    SheetChanged = 0;
    SheetSetSelection(2, 3, 2, 3);
    SheetClearCells();
    EXPECT_EQ(SheetChanged, 1) << "clearing is a change to save";
    // An empty clipboard: message 96.
    SheetClipboardAlloc(0);
    SheetPasteCells();
    EXPECT_EQ(MessagesShown(), std::vector<int>({96}));
}

TEST_F(SheetTest, SpreadingFilesOverTheSelection)
{
    TimeLineModel.FrameCount = 10;
    ImageCellRecord blank;
    memset(&blank, 0, sizeof blank);
    blank.Kind = CELL_IMAGE;
    // The folder comes first, then the bare names, each ended by a null; the literal's own
    // terminator adds the second null that closes the list. A single file comes instead as one
    // full path.
    static const char three[] = "C:\\pics\0one.bmp\0two.avi\0three.bmp\0";
    struct Case {
        int32_t C0, F0, C1, F1, Background, Actor;
        const char* List;
        const char* Column0;
        const char* Column1;
    } cases[] = {
        {1, 0, 1, 7, 1, 2, three, ". . . . . . . keep . .",
         "C:\\pics\\one.bmp C:\\pics\\one.bmp C:\\pics\\two.avi C:\\pics\\two.avi C:\\pics\\three.bmp "
         "C:\\pics\\three.bmp keep keep . ."},
        {0, 0, 1, 4, 1, 1, "D:\\only.bmp\0", "D:\\only.bmp D:\\only.bmp D:\\only.bmp D:\\only.bmp D:\\only.bmp . . keep . .",
         "D:\\only.bmp D:\\only.bmp D:\\only.bmp D:\\only.bmp D:\\only.bmp . keep keep . ."},
        {0, 0, 1, 3, 3, 1, three, "C:\\pics\\one.bmp C:\\pics\\one.bmp C:\\pics\\one.bmp C:\\pics\\two.avi . . . keep . .",
         "C:\\pics\\three.bmp . . . . . keep keep . ."},
    };
    for (const Case& c : cases) {
        SheetClearAll();
        Put(0, 7, "keep");
        Put(1, 6, "keep");
        Put(1, 7, "keep");
        SheetSetSelection(c.C0, c.F0, c.C1, c.F1);
        // Column 0 repeats each file by BackgroundRepeat, column 1 by ActorRepeat. In the third
        // case, one.bmp takes frames 0 to 2 and two.avi gets just frame 3 before the selection
        // ends; its other repeats are dropped and column 1 starts with three.bmp. A lone file
        // fills the whole selection whatever the counts.
        BackgroundRepeat = c.Background;
        ActorRepeat = c.Actor;
        EXPECT_EQ(SheetFillWithFiles(c.List, &blank), 0);
        EXPECT_EQ(Column(0), c.Column0) << c.List;
        EXPECT_EQ(Column(1), c.Column1) << c.List;
    }
    EXPECT_EQ(((ImageCellRecord*)SheetCellAt(0, 3))->Video, 1) << "an animation's name marks the cell";
    EXPECT_EQ(SheetFillWithFiles(nullptr, &blank), 1);
    EXPECT_EQ(SheetFillWithFiles("", &blank), 1);
}

TEST_F(SheetTest, TheFrameCountReleasesAndClampsAndGrowsBackEmpty)
{
    TimeLineModel.FrameCount = 10;
    for (int32_t f = 0; f < 10; f++) Put(2, f, "f");
    SheetSetSelection(2, 3, 2, 9);
    int32_t places = MemPlacesInUse;
    TimeLineModel.FrameCount = 6;
    ASSERT_EQ(SheetResizeFrames(10, 6), 0);
    // Frames 6 to 9 are cut off, so their four records must be freed.
    EXPECT_EQ(MemPlacesInUse, places - 4);
    EXPECT_EQ(SheetSelection.LastFrame, 5);
    TimeLineModel.FrameCount = 10;
    ASSERT_EQ(SheetResizeFrames(6, 10), 0);
    EXPECT_EQ(Column(2), "f f f f f f . . . .");
    // Growing without memory keeps the column and its cells.
    MemFailAfter = 0;
    TimeLineModel.FrameCount = 500;
    EXPECT_EQ(SheetResizeFrames(10, 500), 1);
    MemFailAfter = -1;
    // Column reads up to FrameCount, so the count must match the kept 10-frame column again before
    // the cells are read.
    TimeLineModel.FrameCount = 10;
    EXPECT_EQ(Column(2), "f f f f f f . . . .");
}

TEST_F(SheetTest, TheReadersStore)
{
    // The rows run in order on one sheet: the hold at frame 3 of column 5 needs Levels.bmp stored
    // above it first. With 7 frames, frame 6 is the last accepted, and column 199 is the last
    // column.
    struct Case {
        int32_t Column, Frame, Code;
        const char* Name;   // null: a hold mark (2)
        int Result;
    } cases[] = {
        {199, 6, LOAD_ACT, "last", 0}, {200, 0, LOAD_ACT, "beyond", 1}, {0, 7, LOAD_ACT, "late", 1},
        {5, 0, LOAD_SRC, "Level(2)", 1}, {5, 1, LOAD_ACT, "LEVEL(1)", 1}, {5, 2, LOAD_SRC, "Levels.bmp", 0},
        {6, 0, LOAD_ACT, nullptr, 1},   // a hold on the first row copies nothing
        {5, 3, LOAD_ACT, nullptr, 0},   // below a cell: a copy of it
    };
    for (const Case& c : cases) {
        int32_t places = MemPlacesInUse;
        uintptr_t value = c.Name ? (uintptr_t)ImageCell(c.Name) : CELL_HOLD_END;
        EXPECT_EQ(SheetPutCell(c.Column, c.Frame, c.Code, value), c.Result) << (c.Name ? c.Name : "hold");
        if (c.Result && c.Name) EXPECT_LE(MemPlacesInUse, places + 1) << "released: " << c.Name;
    }
    EXPECT_EQ(Column(5), ". . Levels.bmp Levels.bmp . . .");
    // The result is the highest used column plus one, so gaps count: the cell in column 199 gives
    // 200.
    EXPECT_EQ(SheetUsedColumns(), 200);
    SheetClearAll();
    Put(6, 3, "only");
    EXPECT_EQ(SheetUsedColumns(), 7);
    EXPECT_EQ(SheetCellKind(6, 3), CELL_IMAGE);
    EXPECT_EQ(SheetCellKind(6, 4), 0);
}
