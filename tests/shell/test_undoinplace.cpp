// The undo capture of the operations that change their image's size in place (Enlarge, Reduce,
// SPixel, SPercent with their "in place" settings), as the registry tells the views which
// operation that is: the level then holds the whole image.
#include "display/undo.h"

#include "core/image.h"
#include "ops/geometry/geometryops.h"
#include "ops/operationsettings.h"
#include "ops/starttables.h"
#include "services/currentop.h"
#include "tests/display/viewfake.h"

namespace {

class UndoTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_EQ(InitGlobalTables(), 0);   // the operations' rows name their "in place" switches
        CurrentOpId = 0;
        UndoLevels = 20;
    }
    void TearDown() override
    {
        UndoFreeAll();
        UndoReset();
        EnlPlace = RedPlace = 0;
        FreeGlobalTables();
        ViewTest::TearDown();
    }
};

}  // namespace

TEST_F(UndoTest, OperationsThatResizeInPlaceSaveTheWholeImage)
{
    ImageRecord* image = MakeListedImage(6, 5, "resize");
    struct Case {
        int32_t Op, EnlargeInPlace, ReduceInPlace, SPixel, SPercent, Width;
    } cases[] = {
        {3173, 1, 0, 0, 0, 6}, {3173, 0, 0, 0, 0, 1}, {3174, 0, 1, 0, 0, 6},
        {3243, 0, 0, 1, 0, 6}, {3242, 0, 0, 0, 1, 6}, {3242, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CurrentOpId = c.Op;
        EnlPlace = c.EnlargeInPlace, RedPlace = c.ReduceInPlace;
        SPixelInPlace = c.SPixel, SPercentInPlace = c.SPercent;
        ASSERT_EQ(CaptureUndo(2, 2, 2, 2, image), 0);
        EXPECT_EQ(CurrentUndoCapture->Width, c.Width) << c.Op;
    }
    SPixelInPlace = SPercentInPlace = 0;
}
