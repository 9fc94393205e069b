// The dense view table and image list: allocation, growth to 2 x capacity + 20 with the
// entries kept in order, failed growth, removal that moves the later entries and the indices
// the views keep, and the look-ups.
#include <gtest/gtest.h>

#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "tests/display/viewfake.h"

TEST_F(ViewTest, TablesStartWithRoomForTwentyAndAreAllocatedOnce)
{
    EXPECT_EQ(ViewCapacity, 20);
    EXPECT_EQ(ImageCapacity, 20);
    ViewEntry* table = ViewTable;
    ImageRecord** list = ImageList;
    EXPECT_EQ(ViewTablesAlloc(), 0);
    EXPECT_EQ(ViewTable, table);
    EXPECT_EQ(ImageList, list);
}

TEST_F(ViewTest, BothTablesGrowToTwiceTheirCapacityPlusTwentyKeepingTheirOrder)
{
    struct Case {
        int32_t Added;     // entries appended in all
        int32_t Capacity;  // capacity afterwards
    } cases[] = {{20, 20}, {21, 60}, {60, 60}, {61, 140}};
    for (const Case& c : cases) {
        ViewTablesFree();
        ASSERT_EQ(ViewTablesAlloc(), 0);
        for (int32_t n = 0; n < c.Added; n++) {
            ASSERT_EQ(ViewTableAppend(FakeHandle(n)), n);
            ASSERT_EQ(ImageListAppend((ImageRecord*)(uintptr_t)(0x100 + 16 * n)), 0);
        }
        EXPECT_EQ(ViewCapacity, c.Capacity) << c.Added;
        EXPECT_EQ(ImageCapacity, c.Capacity) << c.Added;
        for (int32_t n = 0; n < c.Added; n++) {
            EXPECT_EQ(ViewTable[n].Window, FakeHandle(n)) << c.Added;
            EXPECT_EQ(ViewTable[n].Image, nullptr) << c.Added;
            EXPECT_EQ(ImageList[n], (ImageRecord*)(uintptr_t)(0x100 + 16 * n)) << c.Added;
        }
        for (int32_t n = c.Added; n < c.Capacity; n++) EXPECT_EQ(ImageList[n], nullptr) << c.Added;
    }
    ImageCount = 0;
}

TEST_F(ViewTest, AFullTableThatCannotGrowAddsNothing)
{
    for (int32_t n = 0; n < 20; n++) ViewTableAppend(FakeHandle(n));
    for (int32_t n = 0; n < 20; n++) ImageListAppend((ImageRecord*)(uintptr_t)(0x100 + 16 * n));
    MemFailAfter = 0;
    EXPECT_EQ(ViewTableAppend(FakeHandle(20)), -1);
    EXPECT_EQ(ImageListAppend((ImageRecord*)(uintptr_t)0x9990), 1);
    MemFailAfter = -1;
    EXPECT_EQ(ViewCount, 20);
    EXPECT_EQ(ViewCapacity, 20);
    EXPECT_EQ(ImageCount, 20);
    EXPECT_EQ(ViewTable[19].Window, FakeHandle(19));
    ImageCount = 0;
}

// Closing a view moves the later ones down; the kept indices move with them or go.
TEST_F(ViewTest, RemovingAnEntryMovesTheLaterOnesAndTheKeptIndices)
{
    struct Case {
        int32_t Removed;
        int32_t ActiveBefore, ActiveAfter;   // -1: no active view
        int32_t AreaBefore, AreaAfter;
        int32_t PerspectiveBefore, PerspectiveAfter;
    } cases[] = {
        {1, 3, 2, 3, 2, 4, 3},     // later entries move down
        {3, 1, 1, 0, 0, 2, 2},     // earlier ones stay
        {2, 2, -1, 2, -1, 2, -1},  // the removed entry's own index goes
    };
    for (const Case& c : cases) {
        ViewCount = 0;
        for (int32_t n = 0; n < 5; n++) ViewTableAppend(FakeHandle(n));
        ActiveViewWindow = FakeHandle(c.ActiveBefore);
        ActiveViewIndex = c.ActiveBefore;
        AreaViewIndex = c.AreaBefore;
        PerspectiveViewIndex = c.PerspectiveBefore;
        ViewTableRemove(c.Removed);
        EXPECT_EQ(ViewCount, 4);
        EXPECT_EQ(ViewIndexFromWindow(FakeHandle(c.Removed)), -1);
        EXPECT_EQ(ViewIndexFromWindow(FakeHandle(4)), 3);
        EXPECT_EQ(ActiveViewIndex, c.ActiveAfter) << c.Removed;
        EXPECT_EQ(ActiveViewWindow, c.ActiveAfter < 0 ? nullptr : FakeHandle(c.ActiveBefore)) << c.Removed;
        EXPECT_EQ(AreaViewIndex, c.AreaAfter) << c.Removed;
        EXPECT_EQ(PerspectiveViewIndex, c.PerspectiveAfter) << c.Removed;
    }
    PerspectiveViewIndex = -1;
}

TEST_F(ViewTest, LookupsFindTheLastWindowAndTheFirstImage)
{
    ImageRecord* a = (ImageRecord*)(uintptr_t)0x500;
    ImageRecord* b = (ImageRecord*)(uintptr_t)0x600;
    EXPECT_EQ(ImageListIndexOf(a), -1);   // also when the list is empty
    EXPECT_EQ(ViewIndexOfImage(a), 0);    // no view: 0 as well
    for (int32_t n = 0; n < 4; n++) ViewTableAppend(FakeHandle(n % 3));
    ViewTable[0].Image = a;
    ViewTable[2].Image = b;
    ViewTable[3].Image = b;
    EXPECT_EQ(ViewIndexFromWindow(FakeHandle(0)), 3);   // the last entry with the window
    EXPECT_EQ(ViewIndexFromWindow(nullptr), -1);
    EXPECT_EQ(ViewIndexOfImage(a), 0);
    EXPECT_EQ(ViewIndexOfImage(b), 2);
    EXPECT_EQ(ViewCountOfImage(b), 2);
    ImageListAppend(a);
    ImageListAppend(b);
    EXPECT_EQ(ImageListIndexOf(b), 1);
    ImageListRemove(a);
    EXPECT_EQ(ImageListIndexOf(b), 0);
    EXPECT_EQ(ImageCount, 1);
    ViewCount = 0;
    ImageCount = 0;
}
