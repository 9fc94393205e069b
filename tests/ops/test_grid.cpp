// Grid: line weights and image edges, tick marks, number places, the selection mask against the
// border, transparent pixels, the refusals with their texts (and what sequence generation lets
// through), and the new "grid_n" image with its painting orders and its layer.
#include <gtest/gtest.h>

#include <string>

#include "core/host.h"
#include "core/lists.h"
#include "display/newimage.h"
#include "ops/generators/generatorops.h"
#include "services/generationstate.h"
#include "tests/ops/runfixture.h"

namespace {

const uint32_t White = 0xFFFFFFFFu, Black = 0xFF000000u;

int Answer;
std::string Asked;
int AskRecorded(const char* text, const char* caption)
{
    Asked = std::string(caption) + ": " + text;
    return Answer;
}

void SetColour(uint8_t* colour, uint32_t rgba)
{
    for (int k = 0; k < 4; k++) colour[k] = (uint8_t)(rgba >> (8 * k));
}

class GridTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        NewImageReset();
        GridXSpacing = GridYSpacing = 50;
        GridPriority = GridStart = GridTickMarks = GridNewImage = GridEveryIntersection = 0;
        GridLineWeight = 1, GridNumberPriority = 1, GridImageCounter = 0;
        // Only the lines show unless a test asks for more.
        SetColour(GridLineColor, Black);
        SetColour(GridNumberColor, 0);
        SetColour(GridBackgroundColor, 0);
        SetColour(GridBorderColor, 0);
        SequenceGenerating = 0;
        Host.AskYesNo = AskRecorded;
        Asked.clear();
    }
    void TearDown() override
    {
        SequenceGenerating = 0;
        RunTest::TearDown();
    }
    int32_t WhiteView(int32_t w, int32_t h, uint32_t fill = White)
    {
        return MakeView(w, h, [fill](int32_t, int32_t) { return fill; });
    }
    int Run(int32_t view)
    {
        SelectAll(view);
        CurrentOpId = 3253;
        return RunOperationOnView(nullptr, view);
    }
    // Columns of row y from `first` on, 'x' painted black and '.' white.
    static std::string Row(ImageRecord* image, int32_t y, int32_t first, int32_t count)
    {
        std::string s;
        for (int32_t x = first; x < first + count; x++) s += At(image, x, y) == Black ? 'x' : At(image, x, y) == White ? '.' : '?';
        return s;
    }
};

TEST_F(GridTest, LineWeightsAndImageEdges)
{
    const struct {
        int32_t Weight;
        const char* Around50;   // columns 47..53 of a row between horizontal lines
        const char* Around0;    // columns 0..2
        const char* Around100;  // rows 47..53 of a column between vertical lines, y spacing 50
    } cases[] = {
        {1, "...x...", "x..", "...x..."},
        {2, "..xx...", "x..", "..xx..."},
        {3, "..xxx..", "xx.", "..xxx.."},
        {4, ".xxxx..", "xx.", ".xxxx.."},
    };
    for (const auto& c : cases) {
        GridLineWeight = c.Weight;
        int32_t view = WhiteView(100, 80);
        ASSERT_EQ(Run(view), 0) << c.Weight;
        ImageRecord* image = ImageOf(view);
        EXPECT_EQ(Row(image, 20, 47, 7), c.Around50) << c.Weight;
        EXPECT_EQ(Row(image, 20, 0, 3), c.Around0) << c.Weight;
        std::string column;
        for (int32_t y = 47; y < 54; y++) column += At(image, 20, y) == Black ? 'x' : '.';
        EXPECT_EQ(column, c.Around100) << c.Weight;
        EXPECT_EQ(At(image, 20, 0), Black) << "the line at y = 0";
        // The line at x = 0 drops its pixels left of the image instead of wrapping them.
        EXPECT_EQ(At(image, 99, 20), White) << c.Weight;
        EXPECT_EQ(At(image, 99, 19), White) << c.Weight;
    }
}

TEST_F(GridTest, TickMarksBesideTheLines)
{
    GridXSpacing = 20;
    GridTickMarks = 1;
    int32_t view = WhiteView(60, 60);
    ASSERT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    // Rows within 2 of a horizontal line carry ticks on even columns; rows further away none.
    EXPECT_EQ(Row(image, 1, 4, 6), "x.x.x.");
    EXPECT_EQ(Row(image, 18, 4, 6), "x.x.x.");
    EXPECT_EQ(Row(image, 10, 4, 6), "......");
    EXPECT_EQ(Row(image, 10, 20, 1), "x");
    // And the same down columns near the vertical lines.
    EXPECT_EQ(At(image, 2, 10), Black);
    EXPECT_EQ(At(image, 2, 11), White);
    EXPECT_EQ(At(image, 10, 12), White);
}

TEST_F(GridTest, NumbersInTheFirstCellRowAndColumn)
{
    SetColour(GridLineColor, 0);
    SetColour(GridNumberColor, Black);
    GridStart = 7;
    int32_t view = WhiteView(100, 100);
    ASSERT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    // x numbers: "7" at (4, 3) (top row 1111), "57" from (54, 3), "5" top row 1111.
    EXPECT_EQ(Row(image, 3, 4, 4), "xxxx");
    EXPECT_EQ(Row(image, 3, 54, 9), "xxxx.xxxx");
    // y numbers: "57" from (3, 53).
    EXPECT_EQ(Row(image, 53, 3, 9), "xxxx.xxxx");
    // Nothing in the second cell row without Every Intersection.
    EXPECT_EQ(Row(image, 53, 54, 9), ".........");

    // Every Intersection: the x number moves to the cell's left middle (oy + 50 / 2 - 3), in
    // every cell row; the y number near the top centre (ox + 50 / 2 - 8), in every column.
    GridEveryIntersection = 1;
    view = WhiteView(100, 100);
    ASSERT_EQ(Run(view), 0);
    image = ImageOf(view);
    EXPECT_EQ(Row(image, 3 + 22, 4, 4), "xxxx");
    EXPECT_EQ(Row(image, 53 + 22, 54, 9), "xxxx.xxxx");
    EXPECT_EQ(Row(image, 53, 3 + 17, 9), "xxxx.xxxx");
    EXPECT_EQ(Row(image, 53, 53 + 17, 9), "xxxx.xxxx");
}

TEST_F(GridTest, SelectionMaskLimitsAllButTheBorder)
{
    SetColour(GridBorderColor, 0xFF0000FFu);
    SetColour(GridBackgroundColor, 0x800000FFu);   // red at half alpha
    int32_t view = WhiteView(100, 80);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 50 ? 255 : 0); });
    ASSERT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(At(image, 50, 20), White) << "the line at x = 50 lies outside the mask";
    EXPECT_EQ(At(image, 70, 0), 0xFF0000FFu) << "border on the unselected edge";
    EXPECT_EQ(At(image, 99, 20), 0xFF0000FFu);
    EXPECT_EQ(At(image, 70, 20), White) << "no background outside the mask";
    // (255 * 128 + 255 * 127) / 255 and (0 * 128 + 255 * 127) / 255; alpha held at 255.
    EXPECT_EQ(At(image, 20, 20), 0xFF7F7FFFu);
}

TEST_F(GridTest, TransparentPixelsTakeTheLineColourAndAlpha)
{
    SetColour(GridLineColor, 0x80FF0000u);   // blue at alpha 128
    int32_t view = MakeView(100, 80, [](int32_t x, int32_t) { return x < 50 ? 0x00FFFFFFu : 0xFFFFFFFFu; }, 1);
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)128; });
    ASSERT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    // mix = (255 * 128 + 255 * 127) / 255 = 255 for blue, (0 + 255 * 127) / 255 = 127 for red, green.
    EXPECT_EQ(At(image, 0, 20), 0x80FF7F7Fu) << "transparent: the mix and the line's alpha";
    // Opaque: the mix laid in at mask 128: (127 * 128 + 255 * 127) / 255 = 190; alpha grows to 255.
    EXPECT_EQ(At(image, 50, 20), 0xFFFFBEBEu);
}

TEST_F(GridTest, RefusalsAndWhatGenerationLetsThrough)
{
    const struct {
        int32_t X, Y, Priority, Weight, Generating;
        const char* Box;   // null: drawn
    } cases[] = {
        {0, 50, 0, 1, 0, "Operation will produce no change."},
        {50, 0, 0, 1, 1, "Operation will produce no change."},
        {-50, 50, 0, 1, 0, "Operation will produce no change."},
        {50, 50, 0, 0, 0, "Operation will produce no change."},
        {50, 50, 0, 0, 1, nullptr},
        {50, 50, 3, 1, 0, "Operation will produce no change."},
        {50, 50, -1, 1, 1, "Operation will produce no change."},
        {50, 20, 2, 20, 0, "Line Weight disfunctionally large."},
        {50, 20, 2, 20, 1, nullptr},
        {50, 20, 2, 50, 1, "Line Weight disfunctionally large."},
        {20, 50, 0, 20, 1, "Line Weight disfunctionally large."},
        {20, 50, 1, 20, 0, nullptr},
        {20, 50, 1, 49, 0, nullptr},
    };
    for (const auto& c : cases) {
        GridXSpacing = c.X, GridYSpacing = c.Y, GridPriority = c.Priority, GridLineWeight = c.Weight;
        SequenceGenerating = c.Generating;
        Recorded.Boxes.clear(), Recorded.Captions.clear();
        int32_t view = WhiteView(100, 80);
        const std::string before = Pixels(ImageOf(view));
        const int result = Run(view);
        const std::string where = std::to_string(c.X) + "," + std::to_string(c.Y) + " p" + std::to_string(c.Priority) +
                                  " w" + std::to_string(c.Weight) + " g" + std::to_string(c.Generating);
        if (c.Box) {
            EXPECT_NE(result, 0) << where;
            EXPECT_EQ(Pixels(ImageOf(view)), before) << where;
            ASSERT_EQ(Recorded.Captions.size(), 1u) << where;
            EXPECT_EQ(Recorded.Captions[0], "Grid Error") << where;
            EXPECT_EQ(Recorded.Boxes[0], c.Box) << where;
        } else {
            EXPECT_EQ(result, 0) << where;
            EXPECT_TRUE(Recorded.Boxes.empty()) << where;
            EXPECT_EQ(At(ImageOf(view), 0, 10), c.Weight ? Black : White) << where;
        }
    }
}

TEST_F(GridTest, NewImageOrdersAndLayer)
{
    GridNewImage = 1;
    SetColour(GridBorderColor, 0xFF0000FFu);
    int32_t view = WhiteView(120, 90);
    const std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(view), 0);
    ASSERT_NE(LastNewImage, nullptr);
    ImageRecord* grid = LastNewImage;
    EXPECT_STREQ(grid->Name, "grid_1");
    EXPECT_EQ(grid->Width, 120);
    EXPECT_EQ(grid->Height, 90);
    EXPECT_EQ(grid->ChangeCount, 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    EXPECT_TRUE(Asked.empty());
    // Number Priority: the lines are laid last, over the border; the rest stays transparent.
    EXPECT_EQ(At(grid, 0, 10), Black);
    EXPECT_EQ(At(grid, 10, 10) >> 24, 0u);
    // Otherwise the border is last.
    GridNumberPriority = 0;
    ASSERT_EQ(Run(view), 0);
    EXPECT_STREQ(LastNewImage->Name, "grid_2");
    EXPECT_EQ(At(LastNewImage, 0, 10), 0xFF0000FFu);
    GridNumberPriority = 1;

    // On a master, answered Yes: its layer at offset 0.
    ImageRecord* master = ImageOf(view);
    master->IsMaster = 1;
    ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
    master->LayerNumber = 2;
    Answer = 1;
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(Asked.find("Option: Auto-insert grid into layered image ?"), 0u) << Asked;
    ImageRecord* layer = LastNewImage;
    EXPECT_STREQ(layer->Name, "grid_3");
    EXPECT_EQ(layer->IsLayer, 1);
    EXPECT_EQ(layer->Master, master);
    EXPECT_EQ(layer->LayerNumber, 3);
    EXPECT_EQ(layer->OffsetX, 0);
    EXPECT_EQ(layer->OffsetY, 0);
    EXPECT_EQ(layer->Opacity, 100);
    EXPECT_EQ(ListIndexOfData(master->Layers, (uintptr_t)layer), 0);

    // While a sequence is generated the grid goes into the frame.
    SequenceGenerating = 1;
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(LastNewImage, layer);
    EXPECT_EQ(At(master, 50, 10), Black);
}

}   // namespace
