// What the small view dialogs do to the views: the closing question's text, and turning a
// view into an alpha view, which retitles it and renders it again.
#include "display/viewdialogs.h"

#include <string>

#include "core/image.h"
#include "display/views.h"
#include "tests/display/viewfake.h"

TEST_F(ViewTest, TheClosingQuestionNamesTheImage)
{
    ImageRecord* image = MakeViewImage(4, 4, "harbour.png");
    char text[200];
    AskSaveQuestionText(image, text, sizeof text);
    EXPECT_STREQ(text, "Do you want to save changes to:\rharbour.png\rbefore closing?");
    ImageDestroy(image);
}

TEST_F(ViewTest, TickingDisplayAlphaTurnsTheThirdOfFiveViewsIntoAnAlphaView)
{
    // Two images, five views: the third view is the first of three on the second image.
    ImageRecord* one = MakeViewImage(40, 30, "one");
    ImageRecord* two = MakeViewImage(40, 30, "two");
    ASSERT_EQ(ImageAddAndView(one, 1), 0);
    ASSERT_EQ(ViewOpenAnother(one), 0);
    ASSERT_EQ(ImageAddAndView(two, 1), 0);
    ASSERT_EQ(ViewOpenAnother(two), 0);
    ASSERT_EQ(ViewOpenAnother(two), 0);
    ASSERT_EQ(ViewCount, 5);
    ViewTable[2].NeedsRender = 0;
    int invalidated = FakeOf(ViewTable[2].Window)->Invalidated;
    EXPECT_EQ(DisplayAlphaViewSet(2, 1), 0);
    EXPECT_EQ(ViewTable[2].ViewKind, 1);
    EXPECT_EQ(ViewTable[2].NeedsRender, 1);
    EXPECT_GT(FakeOf(ViewTable[2].Window)->Invalidated, invalidated);
    EXPECT_EQ(FakeOf(ViewTable[2].Window)->Title.rfind("Alpha[1] - two", 0), 0u) << FakeOf(ViewTable[2].Window)->Title;
    EXPECT_EQ(FakeOf(ViewTable[3].Window)->Title.rfind("View[2] - two", 0), 0u) << FakeOf(ViewTable[3].Window)->Title;
    EXPECT_EQ(DisplayAlphaViewSet(2, 0), 0);
    EXPECT_EQ(FakeOf(ViewTable[2].Window)->Title.rfind("View[1] - two", 0), 0u);
    EXPECT_EQ(DisplayAlphaViewSet(5, 1), 1);
    EXPECT_EQ(DisplayAlphaViewSet(-1, 1), 1);
}
