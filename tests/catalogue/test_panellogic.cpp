// The catalogue's panel bindings and arithmetic: the bars and boxes of each operation, typed
// numbers committed into the bound variable, the Histogram markers, Enlarge and Reduce sizes,
// Remap's strip, the image text and DPI boxes.
#include <cstring>
#include <utility>
#include <vector>

#include "core/image.h"
#include "display/palette.h"
#include "opframework/opregistry.h"
#include "opframework/panellogic.h"
#include "catalogue/panelrows.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "ops/starttables.h"
#include "tests/catalogue/panelboxes.h"
#include "tests/testutil.h"

namespace {

class PanelLogicTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ASSERT_EQ(InitGlobalTables(), 0);
        PanelLogicReset();
    }
    void TearDown() override
    {
        FreeGlobalTables();
        QvTest::TearDown();
    }
};

// Every operation's bar rows, with the operation's id.
std::vector<std::pair<int32_t, OpBarRow>> BarRows(void)
{
    std::vector<std::pair<int32_t, OpBarRow>> rows;
    for (int32_t o = 0; o < OpCount; o++)
        for (int32_t i = 0; i < OpTable[o].PanelBarCount; i++) rows.push_back({OpTable[o].OpId, OpTable[o].PanelBars[i]});
    return rows;
}

TEST_F(PanelLogicTest, SliderTableFindsRowsByOperationAndBar)
{
    PanelBinding b;
    ASSERT_EQ(PanelFindSlider(3145, 6012, &b), 0);   // Lined's Red
    EXPECT_EQ(b.Value, &LinedRed);
    EXPECT_EQ(b.Edit, 6013);
    EXPECT_EQ(b.Min, 0);
    EXPECT_EQ(b.Max, 255);
    ASSERT_EQ(PanelFindSlider(3136, 6074, &b), 0);   // Perspective: the table's range, not the row's
    EXPECT_EQ(b.Value, &PerspectiveMagH);
    EXPECT_EQ(b.Min, -9000);
    EXPECT_EQ(b.Max, 9000);
    ASSERT_EQ(PanelFindSlider(3181, 6099, &b), 0);   // Contrast takes any bar
    EXPECT_EQ(b.Value, &ContrastAmount);
    EXPECT_EQ(b.Bar, 6099);
    EXPECT_EQ(PanelFindSlider(3155, 6012, &b), 1);   // Blur has only 6032
    EXPECT_EQ(b.Value, nullptr);
    EXPECT_EQ(PanelFindSlider(3186, 6204, &b), 1);   // Color Fill brings its own lookup
    // Key In and Key to Alpha step one shared value.
    PanelBinding in, alpha;
    ASSERT_EQ(PanelFindSlider(3177, 6204, &in), 0);
    ASSERT_EQ(PanelFindSlider(3193, 6204, &alpha), 0);
    EXPECT_EQ(in.Value, alpha.Value);
    // Contour's Interval stops at 255 although its row allows more.
    ASSERT_EQ(PanelFindSlider(3159, 6081, &b), 0);
    EXPECT_EQ(b.Max, 255);
    // Motion Blur's Direction stays within 0..360.
    ASSERT_EQ(PanelFindSlider(3121, 6022, &b), 0);
    EXPECT_EQ(b.Min, 0);
    EXPECT_EQ(b.Max, 360);
}

TEST_F(PanelLogicTest, EveryTableRowResolvesToAVariable)
{
    const std::vector<std::pair<int32_t, OpBarRow>> rows = BarRows();
    EXPECT_FALSE(rows.empty());
    for (const auto& [op, row] : rows) {
        SCOPED_TRACE(testing::Message() << op << " bar " << row.Bar);
        PanelBinding b;
        EXPECT_EQ(PanelFindSlider(op, row.Bar ? row.Bar : 6032, &b), 0);
        EXPECT_NE(b.Value, nullptr);
        EXPECT_LE(b.Min, b.Max);
    }
}

// Every box the panels bind takes the typed range the descriptions give it, and no other box
// of a slider row is bound: the list is the whole set of bound boxes.
TEST_F(PanelLogicTest, EveryBoundBoxTakesItsDescribedRange)
{
    for (const PanelBoxRange& box : PanelBoxRanges) {
        SCOPED_TRACE(testing::Message() << box.OpId << " box " << box.Edit);
        PanelBinding b;
        ASSERT_EQ(PanelFindEdit(box.OpId, box.Edit, &b), 0);
        EXPECT_NE(b.Value, nullptr);
        EXPECT_EQ(b.Min, box.Min);
        EXPECT_EQ(b.Max, box.Max);
    }
    for (const auto& [op, row] : BarRows()) {
        PanelBinding b;
        if (!row.Edit || PanelFindEdit(op, row.Edit, &b) != 0) continue;
        bool listed = false;
        for (const PanelBoxRange& box : PanelBoxRanges) listed |= box.OpId == op && box.Edit == row.Edit;
        EXPECT_TRUE(listed) << op << " box " << row.Edit << " is bound but not described";
    }
}

TEST_F(PanelLogicTest, TypedValuesCommitClamped)
{
    PanelBinding b;
    ASSERT_EQ(PanelFindEdit(3145, 6013, &b), 0);   // Lined's Red, 0..255
    LinedRed = 10;
    EXPECT_EQ(PanelCommitTyped(b, 300), 1);
    EXPECT_EQ(LinedRed, 255);
    EXPECT_EQ(b.Bar, 6012);
    EXPECT_EQ(PanelCommitTyped(b, 255), 0);   // the same value again changes nothing
    EXPECT_EQ(PanelCommitTyped(b, -5), 1);
    EXPECT_EQ(LinedRed, 0);

    // Fire's typed Length takes 0..8000 (its entry range); its arrows stop at 1000.
    ASSERT_EQ(PanelFindEdit(3213, 6013, &b), 0);
    EXPECT_EQ(b.Value, &FireLength);
    EXPECT_EQ(PanelCommitTyped(b, 5000), 1);
    EXPECT_EQ(FireLength, 5000);
    PanelBinding bar;
    ASSERT_EQ(PanelFindSlider(3213, 6012, &bar), 0);
    PanelScrollStep(bar, 0, 0);
    EXPECT_EQ(FireLength, bar.Max);
    ASSERT_EQ(PanelFindEdit(3213, 6046, &b), 0);   // the seed box has no bar
    EXPECT_EQ(b.Value, &FireSeed);
    EXPECT_EQ(b.Bar, 0);

    // Seed boxes without a slider row.
    ASSERT_EQ(PanelFindEdit(3129, 6046, &b), 0);
    EXPECT_EQ(b.Max, 1000);
    ASSERT_EQ(PanelFindEdit(3211, 6046, &b), 0);
    EXPECT_EQ(b.Max, 99999);

    // Not bindings: Remap's palette size, Perspective's boxes, unknown boxes.
    EXPECT_EQ(PanelFindEdit(3189, 6032, &b), 1);
    EXPECT_EQ(PanelFindEdit(3136, 6013, &b), 1);
    EXPECT_EQ(PanelFindEdit(3155, 6099, &b), 1);
}

TEST_F(PanelLogicTest, PerspectiveStoresWhatIsTyped)
{
    int32_t* v = PanelPerspectiveValue(6075);
    ASSERT_EQ(v, &PerspectiveMagH);
    *v = 20000;   // the panel stores the typed number unclamped
    EXPECT_EQ(PerspectiveMagH, 20000);
    EXPECT_EQ(PanelPerspectiveValue(6014), nullptr);
}

TEST_F(PanelLogicTest, HistogramMarkers)
{
    struct Case {
        int32_t B, C, Low, High;
    } const cases[] = {{0, 0, 0, 255}, {0, 100, 127, 128}, {50, 0, -128, 127}, {-100, -100, 129, 638}, {10, 20, 1, 204}};
    for (const Case& c : cases) {
        int32_t lo, hi;
        PanelHistogramMarkers(c.B, c.C, &lo, &hi);
        EXPECT_EQ(lo, c.Low) << c.B << "," << c.C;
        EXPECT_EQ(hi, c.High) << c.B << "," << c.C;
    }
}

TEST_F(PanelLogicTest, EnlargeAndReduceSizes)
{
    EXPECT_EQ(PanelSizeFromPercent(150, 640), 960);
    EXPECT_EQ(PanelSizeFromPercent(50, 641), 320);
    EXPECT_EQ(PanelPercentFromSize(300, 100), 300);
    EXPECT_EQ(PanelPercentFromSize(50, 100), 50);
    EXPECT_EQ(PanelPercentFromSize(50, 0), 5000);   // an old size below 1 counts as 1
    // A size typed beside its percentage is kept; one the percentage no longer gives follows it.
    struct Case {
        int32_t Size, Percent, Old, Shown;
    } cases[] = {
        {333, 208, 160, 333},   // 333 of 160 is 208 %, which alone would give 332
        {332, 208, 160, 332},
        {334, 208, 160, 334},
        {335, 208, 160, 332},   // 209 %: the percentage moved on
        {333, 208, 100, 208},   // another old width
        {640, 200, 180, 360},
        {50, 5000, 0, 50},      // an old size below 1 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelSizeForPercent(c.Size, c.Percent, c.Old), c.Shown) << c.Size << " " << c.Percent << " " << c.Old;
}

TEST_F(PanelLogicTest, RemapBlock)
{
    struct Case {
        uint32_t Size;
        int32_t First;
        uint32_t SizeAfter;
        int32_t FirstAfter, N;
    } const cases[] = {{0, 5, 1, 0, 1}, {1, 3, 1, 0, 1}, {3, 2, 3, 2, 2}, {3, 7, 3, 2, 2}, {2000, -4, 1024, 0, 1023}};
    for (const Case& c : cases) {
        RemapFromPalette.Count = c.Size;
        RemapFirstShown = c.First;
        EXPECT_EQ(PanelRemapClamp(), c.N);
        EXPECT_EQ(RemapFromPalette.Count, c.SizeAfter);
        EXPECT_EQ(RemapToPalette.Count, c.SizeAfter);
        EXPECT_EQ(RemapFirstShown, c.FirstAfter);
    }
    PanelBinding strip;
    RemapFromPalette.Count = 5;
    ASSERT_EQ(PanelFindSlider(3189, 6011, &strip), 0);
    EXPECT_EQ(strip.Value, &RemapFirstShown);
    EXPECT_EQ(strip.Max, 4);
}

TEST_F(PanelLogicTest, ImageTextBoxes)
{
    ImageRecord* image = ImageCreate(4, 4, "test");
    ASSERT_NE(image, nullptr);
    std::string longText(150, 'a');
    EXPECT_EQ(PanelStoreAuthor(image, longText.c_str()), 0);
    EXPECT_EQ(strlen(image->Author), 99u);
    EXPECT_EQ(PanelStoreCopyright(image, "(c) us"), 0);
    EXPECT_STREQ(image->Copyright, "(c) us");
    ASSERT_EQ(image->Annotation, nullptr);
    EXPECT_EQ(PanelStoreAnnotation(image, "a note"), 0);   // the image gets a block
    ASSERT_NE(image->Annotation, nullptr);
    EXPECT_STREQ(image->Annotation, "a note");
    std::string huge(400, 'n');
    EXPECT_EQ(PanelStoreAnnotation(image, huge.c_str()), 0);
    EXPECT_EQ(strlen(image->Annotation), 301u);
    EXPECT_EQ(PanelStoreAuthor(nullptr, "x"), 1);
    ImageDestroy(image);
}

// The pair the panel showed for one image must not stop a typed pair from reaching another.
TEST_F(PanelLogicTest, DpiTypedForTheSecondImageIsStored)
{
    ImageRecord* first = ImageCreate(400, 300, "test");
    ImageRecord* second = ImageCreate(400, 300, "test");
    ASSERT_TRUE(first && second);
    first->XResNum = first->YResNum = 200;
    first->XResDen = first->YResDen = 1;
    second->XResNum = second->YResNum = 72;
    second->XResDen = second->YResDen = 1;
    PanelDpiPair[0] = PanelImageDpi(first->XResNum, first->XResDen);   // the panel showed the first
    PanelDpiPair[1] = PanelImageDpi(first->YResNum, first->YResDen);
    EXPECT_EQ(PanelStoreDpi(second, 200, 200), 1);
    EXPECT_EQ(second->XResNum, 200);
    EXPECT_EQ(second->YResNum, 200);
    EXPECT_EQ(PanelStoreDpi(second, 200, 200), 0);   // already its resolution
    EXPECT_EQ(PanelStoreDpi(second, 0, 20000), 1);    // clamped to 1..10000
    EXPECT_EQ(second->XResNum, 1);
    EXPECT_EQ(second->YResNum, 10000);
    EXPECT_EQ(first->XResNum, 200);
    EXPECT_EQ(PanelImageDpi(300, 0), 300);
    ImageDestroy(first);
    ImageDestroy(second);
}

// The boxes show num / den; the value they give back for an axis keeps that axis's fraction.
TEST_F(PanelLogicTest, DpiShownFromAFractionKeepsTheFraction)
{
    ImageRecord* image = ImageCreate(400, 300, "test");
    ASSERT_TRUE(image);
    struct Case {
        int32_t X, Y;           // typed
        int32_t Result;
        int32_t XNum, XDen, YNum, YDen;
    } const cases[] = {
        {72, 72, 0, 7200, 100, 7200, 100},    // shown and given back unchanged
        {150, 72, 1, 150, 1, 7200, 100},      // only the typed axis becomes dpi/1
        {72, 96, 1, 7200, 100, 96, 1},
        {0, 72, 1, 1, 1, 7200, 100},          // clamped to 1..10000
    };
    for (const Case& c : cases) {
        image->XResNum = image->YResNum = 7200;
        image->XResDen = image->YResDen = 100;
        EXPECT_EQ(PanelImageDpi(image->XResNum, image->XResDen), 72);
        EXPECT_EQ(PanelStoreDpi(image, c.X, c.Y), c.Result) << c.X << " " << c.Y;
        EXPECT_EQ(image->XResNum, c.XNum) << c.X;
        EXPECT_EQ(image->XResDen, c.XDen) << c.X;
        EXPECT_EQ(image->YResNum, c.YNum) << c.Y;
        EXPECT_EQ(image->YResDen, c.YDen) << c.Y;
        EXPECT_EQ(PanelDpiPair[0], c.X < 1 ? 1 : c.X);
        EXPECT_EQ(PanelDpiPair[1], c.Y);
    }
    ImageDestroy(image);
}

}   // namespace
