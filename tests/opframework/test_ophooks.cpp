// The framework's hook table: the run state lets go of a dying image first, then hands it to
// the floors above; with nothing installed above, the quiet default takes it. The entry the
// program installs is checked with the shell's tests.
#include "core/image.h"
#include "opframework/ophooks.h"
#include "opframework/opstate.h"
#include "tests/testutil.h"

namespace {

class OpHooksTest : public QvTest {};

const ImageRecord* Forgotten;
int SourceHeldWhenTold;

void RecordForget(const ImageRecord* image)
{
    Forgotten = image;
    SourceHeldWhenTold = SourceImage == image;
}

TEST_F(OpHooksTest, ADyingImageLeavesTheRunStateBeforeTheFloorsAboveAreTold)
{
    ImageRecord* image = ImageCreate(2, 2, "dying");
    ASSERT_NE(image, nullptr);
    OpHooksReset();
    SourceImage = ActionImage = image;
    OpStateForgetImage(image);   // the default: nothing above holds it
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_EQ(ActionImage, nullptr);

    Forgotten = nullptr;
    SourceHeldWhenTold = 1;
    OpHooks.ForgetImage = RecordForget;
    SourceImage = image;
    OpStateForgetImage(image);
    EXPECT_EQ(Forgotten, image);
    EXPECT_EQ(SourceHeldWhenTold, 0);
    OpHooksReset();
    ImageDestroy(image);
}

}   // namespace
