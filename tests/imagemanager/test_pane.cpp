// The pane's grid without windows: how many cells fit, which entry each cell shows (removed
// entries leave no gap), the scroll range by rows, the cell cache that a one-row scroll keeps,
// and the hit test of clicks.
#include <string>
#include <vector>

#include "imagemanager/pane.h"
#include "tests/imagemanager/imtest.h"

namespace {

int DeletedBitmaps;
void CountDeleted(void*)
{
    DeletedBitmaps++;
}

}  // namespace

class PaneTest : public ImageManagerTest {
protected:
    void SetUp() override
    {
        ImageManagerTest::SetUp();
        DeletedBitmaps = 0;
        ImageManagerHook.DeleteBitmap = CountDeleted;
        State->CellWidth = State->CellHeight = 128;
    }
    // Entries n0.png .. in list order.
    void Entries(int count)
    {
        ASSERT_EQ(ThumbListNew(State), 0);
        for (int i = 0; i < count; i++) {
            std::string thumb = "/p/vozavevo/n" + std::to_string(i) + ".png.jpg";
            ASSERT_EQ(AddThumbEntry(State, thumb.c_str(), 0, 0, 0, 0), 0);
        }
        NumberThumbEntries(State);
        State->EntryCount = count;
    }
    void Grid(int32_t columns, int32_t rows)
    {
        State->Columns = columns, State->Rows = rows;
        ThumbCellsAlloc(State, 1);
        PaneScrollValues(State, 0, PaneScrollMaximum(State), rows, State->TopRow);
    }
    // The names the cells show, "" for empty ones.
    std::vector<std::string> Shown()
    {
        std::vector<PaneSlot> slots((size_t)State->CellCount);
        PaneLayout(State, slots.data());
        std::vector<std::string> names;
        for (const PaneSlot& s : slots) names.push_back(s.Entry ? s.Entry->Name : "");
        return names;
    }
    // Paints as the pane does: cells whose key no longer matches get a new bitmap. Returns how many.
    int Paint()
    {
        std::vector<PaneSlot> slots((size_t)State->CellCount);
        PaneLayout(State, slots.data());
        int loads = 0;
        for (int32_t k = 0; k < State->CellCount; k++) {
            ThumbCell* cell = &State->Cells[k];
            if (!slots[(size_t)k].Entry || (cell->Key == slots[(size_t)k].Key && cell->Bitmap)) continue;
            if (cell->Bitmap) CountDeleted(cell->Bitmap);
            cell->Bitmap = &cell->Key;   // any non-null handle
            cell->Key = slots[(size_t)k].Key;
            loads++;
        }
        return loads;
    }
};

TEST_F(PaneTest, ColumnsAndRowsThatFitAreAtLeastOne)
{
    struct Case {
        int32_t Width, Height, Cell, Columns, Rows;
    } cases[] = {
        {840, 560, 128, 6, 4}, {100, 100, 128, 1, 1}, {0, 0, 128, 1, 1}, {138, 137, 128, 1, 0 + 1},
        {276, 276, 128, 2, 2}, {600, 300, 64, 8, 4},
    };
    for (const Case& c : cases) {
        State->CellWidth = State->CellHeight = c.Cell;
        EXPECT_EQ(ImageManagerColumnsFor(State, c.Width), c.Columns) << c.Width;
        EXPECT_EQ(ImageManagerRowsFor(State, c.Height), c.Rows) << c.Height;
    }
    State->CellWidth = State->CellHeight = 128;
    State->Columns = 6;
    CellRect r = PaneCellRect(State, 7, 0, 0);   // row 1, column 1
    EXPECT_EQ(r.X0, 10 + 138);
    EXPECT_EQ(r.X1, 10 + 138 + 128);
    EXPECT_EQ(r.Y0, 10 + 138);
    EXPECT_EQ(r.Y1, 10 + 138 + 128);
}

TEST_F(PaneTest, TheLastRowCanBeScrolledToTheTop)
{
    Entries(25);
    Grid(4, 3);
    EXPECT_EQ(State->Scroll.Maximum, 6);
    EXPECT_EQ(PaneScrollTo(State, 9), 1);
    EXPECT_EQ(State->TopRow, 6);
    EXPECT_EQ(State->ScrollDelta, 0);
    std::vector<std::string> shown = Shown();
    EXPECT_EQ(shown[0], "n24.png");
    for (size_t k = 1; k < shown.size(); k++) EXPECT_EQ(shown[k], "") << k;
    EXPECT_EQ(PaneScrollTo(State, 6), 0);
    EXPECT_EQ(PaneScrollTo(State, 5), 1);
    EXPECT_EQ(State->ScrollDelta, -1);
    EXPECT_EQ(PaneScrollTo(State, -3), 1);
    EXPECT_EQ(State->TopRow, 0);
    EXPECT_EQ(State->Scroll.Position, 0);
}

TEST_F(PaneTest, ARemovedEntryLeavesNoGap)
{
    Entries(10);
    Grid(3, 2);
    Entry("n1.png")->Removed = 1;
    Entry("n4.png")->Removed = 1;
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n0.png", "n2.png", "n3.png", "n5.png", "n6.png", "n7.png"}));
    State->Scroll.Position = 1;   // the second row of what is shown
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n5.png", "n6.png", "n7.png", "n8.png", "n9.png", ""}));
    Entry("n0.png")->Removed = 1;
    State->Scroll.Position = 0;
    EXPECT_EQ(Shown()[0], "n2.png");
}

TEST_F(PaneTest, ScrollingOneRowLoadsOnlyTheNewRow)
{
    Entries(40);
    Grid(4, 3);
    EXPECT_EQ(Paint(), 12);
    EXPECT_EQ(Paint(), 0);                       // everything cached
    ASSERT_EQ(PaneScrollTo(State, 1), 1);
    ASSERT_EQ(State->ScrollDelta, 1);
    ThumbCellsScroll(State);
    EXPECT_EQ(DeletedBitmaps, 4);                // the row that went out
    EXPECT_EQ(Paint(), 4);                       // the row that came in
    ASSERT_EQ(PaneScrollTo(State, 0), 1);
    ThumbCellsScroll(State);
    EXPECT_EQ(Paint(), 4);
    // A page is no single row: nothing moves and every cell is loaded again.
    ASSERT_EQ(PaneScrollTo(State, 3), 1);
    EXPECT_EQ(State->ScrollDelta, 0);
    ThumbCellsScroll(State);
    EXPECT_EQ(Paint(), 12);
    ThumbCellsInvalidate(State);
    EXPECT_EQ(Paint(), 12);
}

TEST_F(PaneTest, TheCellCacheIsRemadeOnlyWhenItsSizeChangesOrWhenForced)
{
    Entries(5);
    Grid(2, 2);
    Paint();
    ThumbCell* cells = State->Cells;
    ThumbCellsAlloc(State, 0);
    EXPECT_EQ(State->Cells, cells);
    EXPECT_EQ(DeletedBitmaps, 0);
    State->Rows = 3;
    ThumbCellsAlloc(State, 0);
    EXPECT_EQ(State->CellCount, 6);
    EXPECT_EQ(DeletedBitmaps, 4);
    for (int32_t k = 0; k < State->CellCount; k++) {
        EXPECT_EQ(State->Cells[k].Bitmap, nullptr);
        EXPECT_EQ(State->Cells[k].Key, -1);
    }
}

TEST_F(PaneTest, RescalingKeepsAboutTheSameEntriesInView)
{
    State->TopRow = 8;
    State->Columns = 4;
    EXPECT_EQ(RescaleTopRow(State, 5), 10);
    State->Columns = 7;
    EXPECT_EQ(RescaleTopRow(State, 4), 5);
}

TEST_F(PaneTest, ClicksHitCellsWithEntriesOnly)
{
    Entries(5);
    Grid(3, 2);
    Shown();
    struct Case {
        int32_t X, Y, Cell;
    } cases[] = {
        {10, 10, 0},      {138, 138, 0},    {139, 50, -1},   // edges belong to the cell, the gap to none
        {148, 10, 1},     {300, 100, 2},    {160, 200, 4},
        {300, 200, -1},                                      // below the last entry
        {5, 5, -1},       {1000, 1000, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ThumbHitTest(State, c.X, c.Y), c.Cell) << c.X << "," << c.Y;
    Entry("n1.png")->Removed = 1;   // until the next paint its cell still holds it
    EXPECT_EQ(ThumbHitTest(State, 148, 10), -1);
    State->EntryCount = 0;
    EXPECT_EQ(ThumbHitTest(State, 10, 10), -1);
}
