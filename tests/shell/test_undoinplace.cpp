// The undo capture of the operations that change their image's size in place (Enlarge, Reduce,
// SPixel, SPercent with their "in place" settings), as the program tells the views which
// operation that is: the level then holds the whole image.
#include "display/undo.h"

#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "ops/geometry/geometryops.h"
#include "services/currentop.h"
#include "services/settings.h"
#include "tests/testutil.h"

namespace {

class UndoTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ViewTablesReset();
        ASSERT_EQ(ViewTablesAlloc(), 0);
        UndoReset();
        CurrentOpId = 0;
        UndoLevels = 20;
    }
    void TearDown() override
    {
        UndoFreeAll();
        UndoReset();
        ImageCount = 0;
        for (int i = 0; i < IMAGE_REGISTRY_SLOTS;) {
            if (ImageRegistry[i])
                ImageDestroy(ImageRegistry[i]);
            else
                i++;
        }
        ViewTablesFree();
        ViewTablesReset();
        EnlPlace = RedPlace = 0;
        QvTest::TearDown();
    }
};

// An image in the image list whose pixel (x, y) is (x, y, 0, 255).
ImageRecord* Listed(int32_t width, int32_t height, const char* name)
{
    ImageRecord* image = ImageCreate(width, height, name);
    ImageLock(image);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = 0, p[3] = 255;
        }
    ImageUnlock(image);
    ImageListAppend(image);
    return image;
}

}  // namespace

TEST_F(UndoTest, OperationsThatResizeInPlaceSaveTheWholeImage)
{
    ImageRecord* image = Listed(6, 5, "resize");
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
