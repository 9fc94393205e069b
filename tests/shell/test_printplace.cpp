// Printing arithmetic: the placed rectangle, the preview and its drags, the half-page size
// and the pixel-at-a-time steps, with the zero resolution and the narrow printer.
#include <gtest/gtest.h>

#include "shell/printplace.h"

namespace {

class PrintPlaceTest : public ::testing::Test {
protected:
    void SetUp() override { PrintPlacementReset(); }
    void TearDown() override { PrintPlacementReset(); }
};

TEST_F(PrintPlaceTest, TheDestinationFollowsCentreSizeAndAspect)
{
    EXPECT_EQ(PrintAspect(100, 100), 1.0f);
    EXPECT_EQ(PrintAspect(200, 100), 0.5f);
    EXPECT_EQ(PrintAspect(0, 7), 1.0f);
    struct Case {
        float CenterX, CenterY, Size, Aspect;
        int32_t W, H;
        PrintRect Want;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 4800, 6400, {1200, 2600, 3600, 3800}},
        {0.5f, 0.5f, 1.0f, 1.0f, 4800, 6400, {0, 800, 4800, 5600}},
        {0.0f, 1.0f, 0.1f, 2.0f, 4800, 6400, {-240, 5920, 240, 6880}},
        {0.25f, 0.75f, 0.5f, 1.0f, 101, 99, {0, 49, 50, 99}},
    };
    for (const Case& c : cases) {
        PrintPlacement = PrintPlacementRecord{c.CenterX, c.CenterY, c.Size};
        PrintRect r = PrintDestination(c.W, c.H, c.Aspect);
        EXPECT_EQ(r.Left, c.Want.Left) << c.W;
        EXPECT_EQ(r.Top, c.Want.Top) << c.W;
        EXPECT_EQ(r.Right, c.Want.Right) << c.W;
        EXPECT_EQ(r.Bottom, c.Want.Bottom) << c.W;
    }
    // 2400 x 1200 printer pixels for a 200 x 100 image at size 0.5 on 4800 pixels.
    PrintPlacementReset();
    PrintRect r = PrintDestination(4800, 6400, PrintAspect(200, 100));
    EXPECT_EQ(r.Right - r.Left, 2400);
    EXPECT_EQ(r.Bottom - r.Top, 1200);
}

TEST_F(PrintPlaceTest, ThePreviewPageAndItsDrags)
{
    PrintPreviewLayout portrait = PrintPreviewMake(300, 300, 4800, 6400, 5100, 6600);
    EXPECT_EQ(portrait.PageHalfWidth, 77);
    EXPECT_EQ(portrait.PageHalfHeight, 100);
    EXPECT_EQ(portrait.CenterX, 150);
    EXPECT_EQ(portrait.CenterY, 130);
    EXPECT_EQ(portrait.PrintableHalfWidth, 72);    // 4800 / 5100 * 77
    EXPECT_EQ(portrait.PrintableHalfHeight, 96);   // 6400 / 6600 * 100
    EXPECT_EQ(portrait.Printable.Left, 78);
    EXPECT_EQ(portrait.Page.Bottom, 230);
    PrintPreviewLayout landscape = PrintPreviewMake(300, 300, 6400, 4800, 6600, 5100);
    EXPECT_EQ(landscape.PageHalfWidth, 100);
    EXPECT_EQ(landscape.PageHalfHeight, 77);
    PrintRect image = PrintPreviewImage(portrait, 0.5f);
    EXPECT_EQ(image.Left, 78 + 77 - 36);
    EXPECT_EQ(image.Right, 78 + 77 + 36);
    EXPECT_EQ(image.Top, 34 + 100 - 18);

    // Moving right and down by one printable half-size moves the centre a quarter.
    PrintDragMove(portrait, -portrait.PrintableHalfWidth, -portrait.PrintableHalfHeight);
    EXPECT_FLOAT_EQ(PrintPlacement.CenterX, 0.75f);
    EXPECT_FLOAT_EQ(PrintPlacement.CenterY, 0.75f);
    PrintDragMove(portrait, -10 * portrait.PrintableHalfWidth, 10 * portrait.PrintableHalfHeight);
    EXPECT_EQ(PrintPlacement.CenterX, 1.0f);
    EXPECT_EQ(PrintPlacement.CenterY, 0.0f);
    // Sizing right or down enlarges, left or up shrinks, within a tenth and the whole width.
    PrintDragSize(portrait, -portrait.PrintableHalfWidth, 0);
    EXPECT_FLOAT_EQ(PrintPlacement.Size, 0.75f);
    PrintDragSize(portrait, 0, -10 * portrait.PrintableHalfWidth);
    EXPECT_EQ(PrintPlacement.Size, 1.0f);
    PrintDragSize(portrait, 10 * portrait.PrintableHalfWidth, 10 * portrait.PrintableHalfWidth);
    EXPECT_FLOAT_EQ(PrintPlacement.Size, 0.1f);
    // A device without a physical size does not divide by zero.
    PrintPreviewLayout odd = PrintPreviewMake(300, 300, 4800, 6400, 0, 0);
    EXPECT_EQ(odd.PrintableHalfWidth, 77);
}

TEST_F(PrintPlaceTest, HalfPageSizes)
{
    struct Case {
        int32_t W, H, ImageW, ImageH, WantW, WantH;
    } cases[] = {
        {4800, 6400, 1000, 4000, 1600, 6400},
        {4800, 6400, 200, 100, 2400, 1200},
        {4800, 6400, 100, 100, 2400, 2400},
        {4800, 6400, 0, 100, 0, 0},
        {4800, 6400, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t w = -1, h = -1;
        PrintHalfPageSize(c.W, c.H, c.ImageW, c.ImageH, &w, &h);
        EXPECT_EQ(w, c.WantW) << c.ImageW << "x" << c.ImageH;
        EXPECT_EQ(h, c.WantH) << c.ImageW << "x" << c.ImageH;
    }
}

TEST_F(PrintPlaceTest, PixelAtATimeStepsAndTheirGuards)
{
    // 4800 printable: 600 columns; a 300 x 200 image at 2:1 pixel aspect (y resolution twice x).
    PrintPixelPlan plan = PrintPixelPlanMake(4800, 300, 200, 100, 1, 200, 1);
    EXPECT_EQ(plan.Width, 600);
    EXPECT_FLOAT_EQ(plan.StepX, 0.5f);
    EXPECT_FLOAT_EQ(plan.StepY, 1.0f);
    EXPECT_EQ(plan.Rows, 200);
    EXPECT_EQ(PrintPixelSource(plan, 300, 3, 5), 3 * 300 + 2);
    EXPECT_EQ(PrintPixelSource(plan, 300, plan.Rows - 1, plan.Width - 1), 199 * 300 + 299);
    // A y resolution of 0 counts as 1, as does a denominator of 0.
    plan = PrintPixelPlanMake(4800, 300, 200, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(plan.StepY, 0.5f);
    EXPECT_EQ(plan.Rows, 400);
    // A printer under 8 pixels wide prints nothing.
    plan = PrintPixelPlanMake(7, 300, 200, 72, 1, 72, 1);
    EXPECT_EQ(plan.Width, 0);
    EXPECT_EQ(plan.Rows, 0);
    plan = PrintPixelPlanMake(4800, 0, 0, 72, 1, 72, 1);
    EXPECT_EQ(plan.Width, 0);
}

}  // namespace
