// The exposure sheet window's arithmetic: pages, the mouse selection over cells and headers,
// scroll commands, status and box texts, drops into a selection, desktop files spread over
// it, the dialogs' value rules, the opening place and the button column.
#include <cstring>
#include <string>

#include "animation/cellcopy.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/tmlnames.h"
#include "areas/areaobject.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "tests/animation/animmodel.h"

// Checks the sheet window's arithmetic by calling its functions with client points, scroll codes
// and drops, without opening a window. SetUp fixes the cell size and the layout, and X and Y turn
// a cell into a point at its middle, so the expected numbers can be worked out by hand. The
// functions share the scroll position, the selection, the repeat counts and the frame count as
// globals. X and Y read the scroll position, so it must be set before they are called.
class SheetGridTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        CellSize[0] = 36, CellSize[1] = 32;   // cells step 37 across and 33 down
        // The client is 300 by 300; the frame-number column is 40 wide and the column-number row
        // 16 high, the same offsets that X and Y add.
        SheetLayout = {300, 300, 40, 16};
    }
    // The middle of a cell of the view.
    static int32_t X(int32_t column) { return 40 + (column - SheetFirstColumn) * 37 + 18; }
    // Unscrolled, frame 2 gives 16 + 2 * 33 + 16 = 98, well inside the row that starts at 82.
    static int32_t Y(int32_t frame) { return 16 + (frame - SheetFirstFrame) * 33 + 16; }
    static std::string Selection()
    {
        const SheetSelectionRecord& s = SheetSelection;
        return std::to_string(s.FirstColumn) + "," + std::to_string(s.FirstFrame) + " - " +
               std::to_string(s.LastColumn) + "," + std::to_string(s.LastFrame);
    }
    // The names of a column's cells from frame 0, "." for an empty one.
    static std::string Column(int32_t c)
    {
        std::string out;
        for (int32_t f = 0; f < TimeLineModel.FrameCount; f++) {
            const ImageCellRecord* cell = (const ImageCellRecord*)SheetCellAt(c, f);
            if (f) out += ' ';
            out += !cell ? "." : cell->Kind == CELL_IMAGE ? cell->FileName : cell->Kind == CELL_OP ? "op" : "area";
        }
        return out;
    }
};

TEST_F(SheetGridTest, PagesFollowTheClientAndNeverDropBelowOne)
{
    // Adding a cell size less the header before dividing by the step rounds a partly shown cell
    // up: 78 wide gives (78 + 36 - 40) / 37 = 2. A page is one cell less than what is visible, so
    // that one stays in view after paging, and it is held at 1 when nothing fits.
    const struct {
        int32_t W, H, Columns, Rows, ColumnPage, RowPage;
    } cases[] = {
        {300, 300, 8, 9, 7, 8},      // (300 + 36 - 40) / 37, (300 + 32 - 16) / 33
        {40, 16, 0, 0, 1, 1},        // only the headers
        {78, 50, 2, 2, 1, 1},        // a part of a second cell counts
        {1000, 700, 26, 21, 25, 20},
    };
    for (const auto& c : cases) {
        SheetLayout.ClientWidth = c.W, SheetLayout.ClientHeight = c.H;
        EXPECT_EQ(SheetVisibleColumns(), c.Columns) << c.W;
        EXPECT_EQ(SheetVisibleRows(), c.Rows) << c.H;
        EXPECT_EQ(SheetColumnPage(), c.ColumnPage) << c.W;
        EXPECT_EQ(SheetRowPage(), c.RowPage) << c.H;
    }
}

TEST_F(SheetGridTest, HeaderPressesSelectRowsAndColumnsAndDragsExtendThem)
{
    // The frame-number column selects columns 1 to 101 of a frame; a drag down adds frames.
    EXPECT_EQ(SheetMouseSelect(10, Y(2), SHEET_PRESS), 1);
    // Selections hold indices from 0, so 0 to 100 are the 101 columns.
    EXPECT_EQ(Selection(), "0,2 - 100,2");
    SheetMouseSelect(10, Y(4), SHEET_DRAG);
    SheetMouseSelect(10, Y(4), SHEET_RELEASE);
    EXPECT_EQ(Selection(), "0,2 - 100,4");
    // The column-number row selects every frame of a column.
    SheetMouseSelect(X(3), 5, SHEET_PRESS);
    SheetMouseSelect(X(3), 5, SHEET_RELEASE);
    EXPECT_EQ(Selection(), "3,0 - 3,6");
    // The corner selects everything.
    SheetMouseSelect(5, 5, SHEET_PRESS);
    EXPECT_EQ(Selection(), "0,0 - 100,6");
    // A drag ending above and left of its start is put in order on release.
    SheetMouseSelect(X(4), Y(5), SHEET_PRESS);
    EXPECT_EQ(Selection(), "4,5 - 4,5");
    // The start cell stays the first corner during the drag, even when the pointer passes above or
    // left of it; code that reads the selection before the release can meet first values larger
    // than last ones.
    SheetMouseSelect(X(1), Y(2), SHEET_DRAG);
    EXPECT_EQ(Selection(), "4,5 - 1,2") << "while dragging the far corner follows";
    EXPECT_EQ(SheetMouseSelect(X(1), Y(2), SHEET_DRAG), 0) << "the same cell again is no change";
    SheetMouseSelect(X(1), Y(2), SHEET_RELEASE);
    EXPECT_EQ(Selection(), "1,2 - 4,5");
    // Below the last frame the frame is the last one; a scrolled view counts from its first cell.
    SheetMouseSelect(X(0), 299, SHEET_PRESS);
    // The point falls in row (299 - 16) / 33 = 8, past the seven frames, and is held at index 6.
    EXPECT_EQ(Selection(), "0,6 - 0,6");
    SheetFirstColumn = 10, SheetFirstFrame = 3;
    // This point is one pixel inside the top left cell, so it must give exactly the scroll
    // position.
    SheetMouseSelect(41, 17, SHEET_PRESS);
    EXPECT_EQ(Selection(), "10,3 - 10,3");
    int32_t column = 0, frame = 0;
    // One pixel outside the cells on both axes must give 9 and 2. Division that rounds toward zero
    // would give the first shown cell, 10 and 3, instead.
    SheetPointCell(39, 15, &column, &frame);
    // Column and frame are packed into one number, so that one comparison covers both.
    EXPECT_EQ(column * 100 + frame, 9 * 100 + 2) << "left of and above the cells is before the first shown";
}

TEST_F(SheetGridTest, ScrollCommandsStayInRangeAndTheEndsReachTheLastCells)
{
    TimeLineModel.FrameCount = 50;
    // Line, page and thumb moves may go on to 99 across and to the last frame, 49, down, while
    // SHEET_BOTTOM stops where the last cell just fits: 101 - 8 = 93 columns and 50 - 9 = 41
    // frames. Position counts for the thumb codes; the other rows pass 0.
    const struct {
        int Horizontal;
        int32_t Code, Position, Now, Expected;
    } cases[] = {
        {1, SHEET_LINE_UP, 0, 0, 0},          {1, SHEET_LINE_DOWN, 0, 98, 99},   {1, SHEET_LINE_DOWN, 0, 99, 99},
        {1, SHEET_PAGE_DOWN, 0, 90, 97},      {1, SHEET_PAGE_DOWN, 0, 95, 99},   {1, SHEET_PAGE_UP, 0, 3, 0},
        {1, SHEET_THUMB_POSITION, 120, 0, 99}, {1, SHEET_THUMB_TRACK, 40, 5, 5}, {1, SHEET_TOP, 0, 50, 0},
        {1, SHEET_BOTTOM, 0, 0, 93},          // columns 93..100 shown
        {0, SHEET_LINE_DOWN, 0, 49, 49},      {0, SHEET_PAGE_DOWN, 0, 10, 18},   {0, SHEET_THUMB_POSITION, 30, 0, 30},
        {0, SHEET_BOTTOM, 0, 0, 41},          // frames 42..50 shown, the last in the bottom row
        {0, SHEET_TOP, 0, 41, 0},
    };
    for (const auto& c : cases) {
        (c.Horizontal ? SheetFirstColumn : SheetFirstFrame) = c.Now;
        EXPECT_EQ(SheetScrollTo(c.Horizontal, c.Code, c.Position), c.Expected) << c.Horizontal << " " << c.Code;
    }
    TimeLineModel.FrameCount = 5;
    SheetFirstFrame = 2;
    // 5 frames less 9 visible rows would be -4, which is held at 0.
    EXPECT_EQ(SheetScrollTo(0, SHEET_BOTTOM, 0), 0) << "a sheet shorter than the view has nothing to reach";
}

TEST_F(SheetGridTest, StatusAndBoxTextsNameThePlaceAndTheCurrentCell)
{
    char text[400];
    // The texts count from 1 while the cells count from 0: column 1, frame 2 reads as A:2 and F:3.
    // A point in a header names just the axis that the header numbers.
    const struct {
        int32_t X, Y;
        const char* Expected;
    } places[] = {{10, Y(2), "Exp Frame:3"}, {X(1), Y(2), "Exp F:3 A:2"}, {X(1), 4, "Exp Action:2"}};
    for (const auto& p : places) {
        SheetStatusText(p.X, p.Y, text, sizeof text);
        EXPECT_STREQ(text, p.Expected);
    }
    // The frame comes first here and the column second, the reverse of SheetPutCell: the current
    // cell is column 2, frame 1, the one filled below.
    SheetSetCursorCell(1, 2);
    SheetCurrentCellText(text, sizeof text);
    EXPECT_STREQ(text, "(empty)");
    ASSERT_EQ(SheetPutCell(2, 1, LOAD_ACT, (uintptr_t)ImageCell("walk01.bmp")), 0);
    SheetCurrentCellText(text, sizeof text);
    EXPECT_STREQ(text, "File: walk01.bmp");
    // A non-null start value shows that the call itself sets the pointer to null.
    void* stamp = (void*)1;
    EXPECT_EQ(SheetCellPicture(2, 1, &stamp), SHEET_PICTURE_IMAGE);
    EXPECT_EQ(stamp, nullptr) << "no postage stamp: the generic picture";
    // Storing into an occupied cell replaces what it held, so the same cell goes from image to
    // operation to area.
    ASSERT_EQ(SheetPutCell(2, 1, LOAD_OP, (uintptr_t)GlowRecord(3)), 0);
    SheetCurrentCellText(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("Op: ") + TimeLineIdText(TEST_OP_GLOW));
    EXPECT_EQ(SheetCellPicture(2, 1, &stamp), TEST_OP_GLOW);
    EXPECT_EQ(SheetDropAt(AREA_TOOL_RECT, 2, 1, 1), 0);
    SheetCurrentCellText(text, sizeof text);
    EXPECT_STREQ(text, "Area: Rectangle");
    EXPECT_EQ(SheetCellPicture(2, 1, &stamp), AREA_TOOL_RECT);
    EXPECT_EQ(SheetCellPicture(5, 5, &stamp), 0);
}

TEST_F(SheetGridTest, DropsFillTheSelectionWhenTheyLandInItAndTransitionCountsOn)
{
    TimeLineModel.FrameCount = 10;
    SheetSetSelection(1, 2, 3, 5);   // 3 columns x 4 frames
    SheetChanged = 0;
    int32_t column = 0, frame = 0;
    // The target, column 2, frame 3, lies within the selection, so the drop below fills all 12
    // selected cells and not just this one.
    SheetDropTarget(X(2), Y(3), &column, &frame);
    EXPECT_EQ(column * 100 + frame, 203);
    EXPECT_EQ(SheetDropAt(TEST_OP_GLOW, column, frame, 0), 0);
    for (int32_t c = 1; c <= 3; c++) EXPECT_EQ(Column(c), ". . op op op op . . . .") << c;
    EXPECT_EQ(SheetChanged, 1);
    EXPECT_NE(SheetCellAt(1, 2), SheetCellAt(1, 3)) << "every cell has its own record";
    // Outside the selection only the target cell.
    SheetDropTarget(X(6), Y(0), &column, &frame);
    EXPECT_EQ(SheetDropAt(TEST_OP_GLOW, column, frame, 0), 0);
    EXPECT_EQ(Column(6), "op . . . . . . . . .");
    // (9999, 9999) is the current cell, which lies in the selection.
    SheetSetSelection(8, 4, 8, 7);
    SheetDropTarget(SHEET_DROP_CURRENT, SHEET_DROP_CURRENT, &column, &frame);
    // Setting the selection made its first cell, column 8, frame 4, the current one.
    EXPECT_EQ(column * 100 + frame, 804);
    OpSettingsRecord* transition = GlowRecord(0);
    transition->OpId = 3198;
    transition->SlotValue[0] = 10;
    // The return value counts the cells filled. For this OpId the first slot rises by one per
    // frame from the record's own value: 10, 11, 12, 13 over frames 4 to 7.
    EXPECT_EQ(SheetDropRecord(transition, column, frame), 4);
    for (int32_t f = 4; f <= 7; f++)
        EXPECT_EQ(((OpSettingsRecord*)SheetCellAt(8, f))->SlotValue[0], (uint32_t)(10 + f - 4)) << f;
    EXPECT_EQ(transition->SlotValue[0], 10u) << "the caller's record is not changed";
    // SheetDropRecord stores copies, so the caller still owns the record and must free it.
    FreeCellRecord(transition);
}

TEST_F(SheetGridTest, DesktopFilesSpreadByTheRepeatCountsAndAreAChange)
{
    const char* files[] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    SheetSetSelection(0, 0, 0, 5);
    BackgroundRepeat = 2;
    SheetChanged = 0;
    // The result counts files placed, not cells: six frames at two per file take three files.
    EXPECT_EQ(SheetPlaceDroppedFiles(files, 4), 3);
    EXPECT_EQ(Column(0), "a.bmp a.bmp b.bmp b.bmp c.bmp c.bmp .") << "the fourth finds no room";
    EXPECT_EQ(SheetChanged, 1);
    // Over two columns the next column starts at the first frame with the next file.
    SheetSetSelection(1, 1, 2, 2);
    ActorRepeat = 1;
    // Two frames per column take a.bmp and b.bmp, then c.bmp opens column 2; with no file left,
    // its second selected frame stays empty.
    EXPECT_EQ(SheetPlaceDroppedFiles(files, 3), 3);
    EXPECT_EQ(Column(1), ". a.bmp b.bmp . . . .");
    EXPECT_EQ(Column(2), ". c.bmp . . . . .");
    // A stop request ends the filling after the current file.
    SheetSetSelection(3, 0, 3, 6);
    // The request is already set before the call, yet one file is still placed: the stop takes
    // effect after a file, not before it. The call also resets the request, so the next filling
    // isn't cut short.
    ProgressStopRequested = 1;
    EXPECT_EQ(SheetPlaceDroppedFiles(files, 4), 1);
    EXPECT_EQ(Column(3), "a.bmp . . . . . .");
    EXPECT_EQ(ProgressStopRequested, 0);
    EXPECT_EQ(SheetPlaceDroppedFiles(files, 0), 0);
}

TEST_F(SheetGridTest, DialogValuesKeepTheirRanges)
{
    // Sizes stay within 24 to 64. A line moves by 1 and a page by 10, so 50 goes to 60, while 60
    // stops at 64 and 30 stops at 24; a thumb position replaces the value before the limits apply.
    const struct {
        int32_t Code, Position, Value, Expected;
    } sizes[] = {
        {SHEET_LINE_UP, 0, 24, 24},          {SHEET_LINE_DOWN, 0, 36, 37}, {SHEET_PAGE_UP, 0, 30, 24},
        {SHEET_PAGE_DOWN, 0, 50, 60},         {SHEET_PAGE_DOWN, 0, 60, 64}, {SHEET_THUMB_TRACK, 10, 36, 24},
        {SHEET_THUMB_POSITION, 90, 36, 64},   {SHEET_THUMB_POSITION, 40, 36, 40},
    };
    for (const auto& s : sizes) EXPECT_EQ(CellSizeScroll(s.Code, s.Position, s.Value), s.Expected) << s.Code;
    EXPECT_EQ(CellSizeClamp(0), 24);
    EXPECT_EQ(CellSizeClamp(-5), 24);
    EXPECT_EQ(CellSizeClamp(1000), 64);
    // Line up raises a repeat count, whereas it lowers a cell size; the count never drops below 1.
    EXPECT_EQ(SheetRepeatScroll(SHEET_LINE_UP, 1), 2);
    EXPECT_EQ(SheetRepeatScroll(SHEET_LINE_DOWN, 2), 1);
    EXPECT_EQ(SheetRepeatScroll(SHEET_LINE_DOWN, 1), 1);
}

TEST_F(SheetGridTest, TheWindowOpensOnTheClientAndItsButtonsStandInAColumn)
{
    // Given the default place, the window is sized from the client. A place kept from before is
    // returned as it is if it lies inside the client; in the far one, left 900 is beyond the 800
    // width and top -3 is negative, and both become 4.
    const int32_t defaults[4] = {20, 20, 300, 300}, far[4] = {900, -3, 250, 200}, kept[4] = {100, 50, 250, 200};
    int32_t at[4];
    SheetOpenPlacement(defaults, 1000, 700, at);
    EXPECT_EQ(std::to_string(at[0]) + " " + std::to_string(at[1]) + " " + std::to_string(at[2]) + " " +
                  std::to_string(at[3]),
              "80 20 820 540");
    SheetOpenPlacement(defaults, 300, 250, at);
    EXPECT_EQ(at[2] * 1000 + at[3], 200160) << "at least 200 x 160";
    SheetOpenPlacement(far, 800, 600, at);
    EXPECT_EQ(at[0] * 1000 + at[1], 4004);
    SheetOpenPlacement(kept, 800, 600, at);
    EXPECT_EQ(at[0] * 1000 + at[1], 100050);

    SheetButtonPlace b[SHEET_BUTTON_COUNT];
    SheetLayoutButtons(400, 300, 70, 20, 24, 40, 44, b);
    // Entries are compared by index, so their order matters as well as their places. Buttons of
    // one group step by the height plus one, 0, 21, and a new group leaves a wider gap, 41 to 47.
    // The first ten are 68 wide from 400 - 70 + 1 = 331; the next five are 60 wide and centred
    // under them. The last pair stands side by side, ending 2 above the client's bottom.
    const struct {
        int32_t Id;
        const char* Caption;
        int32_t Left, Top, Right, Bottom;
    } expected[SHEET_BUTTON_COUNT] = {
        {6422, "Load", 331, 0, 399, 20},      {6424, "Save", 331, 21, 399, 41},     {6426, "Cut", 331, 47, 399, 67},
        {6428, "Copy", 331, 68, 399, 88},     {6430, "Paste", 331, 89, 399, 109},   {6432, "Clear", 331, 110, 399, 130},
        {6434, "Import", 331, 136, 399, 156}, {6436, "Run", 331, 162, 399, 182},    {6437, "Help", 331, 183, 399, 203},
        {6438, "Close", 331, 204, 399, 224},  {6439, "Merge", 335, 236, 395, 256},  {6440, "Export", 335, 257, 395, 277},
        {6441, "1's 2's", 335, 278, 395, 298}, {6442, "Frames", 335, 299, 395, 319}, {6445, "Sizing", 335, 320, 395, 340},
        {6443, "Perform", 288, 279, 340, 298}, {6444, "Preview", 344, 279, 396, 298},
    };
    for (int32_t i = 0; i < SHEET_BUTTON_COUNT; i++) {
        EXPECT_EQ(b[i].Id, expected[i].Id) << i;
        EXPECT_STREQ(b[i].Caption, expected[i].Caption) << i;
        EXPECT_EQ(std::to_string(b[i].Left) + " " + std::to_string(b[i].Top) + " " + std::to_string(b[i].Right) +
                      " " + std::to_string(b[i].Bottom),
                  std::to_string(expected[i].Left) + " " + std::to_string(expected[i].Top) + " " +
                      std::to_string(expected[i].Right) + " " + std::to_string(expected[i].Bottom))
            << expected[i].Caption;
    }
}
