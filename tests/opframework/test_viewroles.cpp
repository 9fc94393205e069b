// Images leaving the views with the current operation's state told of each destroyed image, as
// the program installs it in the core's hook table: a discarded image or one whose last view
// closed is no longer the operations' source, brush, action or result image; its roles pass to
// the first image still open, and with none left the next picture opened takes them.
#include <gtest/gtest.h>

#include "core/hooks.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "opframework/opstate.h"
#include "tests/display/viewfake.h"

namespace {

class ViewRolesTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        CoreHooks.ImageDestroyed = [](ImageRecord* image) { OpStateForgetImage(image); };
    }
    void TearDown() override
    {
        ViewTest::TearDown();
        CoreHooksReset();
        OpResultImage = nullptr;
    }
};

HostWindow Show(ImageRecord* image)
{
    EXPECT_EQ(ImageAddAndView(image, 1), 0);
    return ViewCount > 0 ? ViewTable[ViewCount - 1].Window : nullptr;
}

}  // namespace

TEST_F(ViewRolesTest, DiscardingAnImageClosesAllItsViewsWithoutAsking)
{
    ImageRecord* kept = MakeViewImage(40, 30, "kept");
    ImageRecord* gone = MakeViewImage(40, 30, "gone");
    gone->ChangeCount = 5;
    HostWindow k = Show(kept);
    HostWindow g1 = Show(gone);
    ViewOpenAnother(gone);
    HostWindow g2 = ViewTable[2].Window;
    ViewOpenAnother(kept);
    SourceImage = gone;
    EXPECT_EQ(ImageDiscard(gone), 0);
    EXPECT_TRUE(Fake.Dialogs.empty());
    EXPECT_EQ(ViewCount, 2);
    EXPECT_EQ(ViewIndexFromWindow(g1), -1);
    EXPECT_EQ(ViewIndexFromWindow(g2), -1);
    EXPECT_EQ(FakeOf(g1), nullptr);
    EXPECT_EQ(ViewIndexFromWindow(k), 0);
    EXPECT_EQ(ViewTable[1].Image, kept);
    EXPECT_EQ(ImageCount, 1);
    EXPECT_EQ(SourceImage, kept);
}

// An image closed with its last view is forgotten as the operations' source, brush and action
// image: with no image left the roles are empty, so the next picture opened takes them; a view
// of it that stays keeps them.
TEST_F(ViewRolesTest, ClosingAnImagesLastViewForgetsItsOperationRoles)
{
    ImageRecord* a = MakeViewImage(40, 30, "a");
    HostWindow first = Show(a);
    ViewOpenAnother(a);
    HostWindow second = ViewTable[1].Window;
    ActionImage = OpResultImage = a;
    EXPECT_EQ(ViewClose(first), 0);
    EXPECT_EQ(SourceImage, a);
    EXPECT_EQ(ActionImage, a);
    EXPECT_EQ(ViewClose(second), 0);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_EQ(BrushImage, nullptr);
    EXPECT_EQ(ActionImage, nullptr);
    EXPECT_EQ(OpResultImage, nullptr);
    ImageRecord* b = MakeViewImage(40, 30, "b");
    Show(b);
    EXPECT_EQ(SourceImage, b);
    EXPECT_EQ(BrushImage, b);
}

// The roles of an image whose last view closes pass to the first image still open, whichever
// list position the closed one had; the result image is not passed on.
TEST_F(ViewRolesTest, ClosingAnImagesLastViewPassesItsRolesToTheFirstOpenImage)
{
    ImageRecord* first = MakeViewImage(40, 30, "first");
    ImageRecord* second = MakeViewImage(40, 30, "second");
    ImageRecord* third = MakeViewImage(40, 30, "third");
    HostWindow w1 = Show(first);
    Show(second);
    HostWindow w3 = Show(third);
    SourceImage = BrushImage = third;
    ActionImage = OpResultImage = third;
    EXPECT_EQ(ViewClose(w3), 0);
    EXPECT_EQ(SourceImage, first);
    EXPECT_EQ(BrushImage, first);
    EXPECT_EQ(ActionImage, first);
    EXPECT_EQ(OpResultImage, nullptr);
    BrushImage = second;
    EXPECT_EQ(ViewClose(w1), 0);
    EXPECT_EQ(SourceImage, second);
    EXPECT_EQ(ActionImage, second);
    EXPECT_EQ(BrushImage, second);
}
