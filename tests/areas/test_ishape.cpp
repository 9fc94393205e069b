// I-shapes: the default triangle's file byte for byte, the loader's variants as a table
// (case, blanks, comments, any scale, one vertical line, refusals), a round trip, and a loaded
// shape filled in a frame against ImageMagick.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/ishape.h"
#include "areas/selection.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "tests/areas/areatest.h"

namespace {

class IShapeTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        ASSERT_EQ(InitShapeBuffers(), 0);
    }
    void TearDown() override
    {
        FreeShapeBuffers();
        AreaTest::TearDown();
    }
};

std::string WriteText(const std::string& text)
{
    std::string path = TempPath(".ish");
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

// The shape as x, y, flag triples.
std::vector<int32_t> Points(void)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < IShapeTemplate.Count; i++) v.insert(v.end(), {IShapeTemplate.X[i], IShapeTemplate.Y[i], IShapeTemplate.Stroke[i]});
    return v;
}

}  // namespace

TEST_F(IShapeTest, TheDefaultTriangleSaved)
{
    std::string path = TempPath(".ish");
    ASSERT_EQ(WriteIShapeFile(path.c_str(), "tri.ish"), 0);
    EXPECT_EQ(FileText(path), "ISHAPE\r\ntri.ish\r\n\r\n 500 1000\r\n   0    0\r\n1000    0\r\n 500 1000\r\n");
    // Back again: the same shape.
    std::vector<int32_t> before = Points();
    IShapeTemplate.Count = 0;
    ASSERT_EQ(ReadIShapeFile(path.c_str()), 0);
    EXPECT_EQ(Points(), before);
    remove(path.c_str());
    EXPECT_EQ(WriteIShapeFile("/nonexistent/folder/x.ish", "x"), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{84});
}

TEST_F(IShapeTest, LoaderVariants)
{
    struct Case {
        const char* Name;
        const char* Text;
        int Result;
        int Message;
        std::vector<int32_t> Shape;   // when loaded
    };
    const std::vector<int32_t> triangle = {500, 0, 0, 0, 1000, 255, 1000, 1000, 255, 500, 0, 255};
    // Spans that are doubles, but not once scaled to thousandths (1e308 x 1000).
    const std::string nines(105, '9');
    const std::string largestX = "ishape\n}2\n\n\n\n3\n0\n3\n" + nines + "e203\n";
    const std::string largestY = "ISHAPE\nn\n\n0 -" + nines + "e203\n1 0\n";
    const std::string justFits = "ISHAPE\nn\n\n0 0\n0x1p1013 -0x1p1013\n";   // 2^1013 x 1000 is below 2^1024
    const Case cases[] = {
        {"lower case magic continuing", "ishape and more\nname\n\n500 1000\n0 0\n1000 0\n500 1000\n", 0, 0, triangle},
        {"blanks, tabs and CRs", "ISHAPE \r\nname\t\r\n \t\r\n500 1000 \t\r\n0 0\r\n1000 0  \r\n500 1000\r\n", 0, 0, triangle},
        {"comments anywhere", "ISHAPE\n* c\nname\n*\n\n500 1000\n* mid\n0 0\n1000 0\n500 1000\n", 0, 0, triangle},
        {"any scale and contours", "ISHAPE\nn\n\n-2 0.5\n2 -0.5\n\n0 0\n", 0, 0, {0, 0, 0, 1000, 1000, 255, 500, 500, 0}},
        {"one vertical line", "ISHAPE\nn\n\n7 1\n7 3\n", 0, 0, {0, 1000, 0, 0, 0, 255}},
        {"a missing field keeps the last", "ISHAPE\nn\n\n1 1\n3\n", 0, 0, {0, 1000, 0, 1000, 1000, 255}},
        {"header only: an empty shape", "ISHAPE\nn\n", 0, 0, {}},
        {"comments and empty lines only", "ISHAPE\n* one\n\n* two\n", 1, 42, triangle},
        {"an empty file", "", 1, 42, triangle},
        {"another magic", "ISHAPF\nn\n\n1 1\n", 1, 42, triangle},
        {"not a number", "ISHAPE\nn\n\nnan 1\n2 2\n", 1, 42, triangle},
        {"infinite", "ISHAPE\nn\n\n1 1\n2 inf\n", 1, 42, triangle},
        {"a span past doubles", "ISHAPE\nn\n\n1e308 1\n-1e308 2\n", 1, 42, triangle},
        {"an x near the largest double", largestX.c_str(), 1, 42, triangle},
        {"a y near the largest double", largestY.c_str(), 1, 42, triangle},
        {"spans of 2^1013 still scale", justFits.c_str(), 0, 0, {0, 0, 0, 1000, 1000, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InitShapeBuffers();
        Recorded = HostRecord();
        std::string path = WriteText(c.Text);
        EXPECT_EQ(ReadIShapeFile(path.c_str()), c.Result);
        remove(path.c_str());
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{});
        EXPECT_EQ(Points(), c.Shape);
    }
    EXPECT_EQ(ReadIShapeFile("/nonexistent/folder/x.ish"), 1);
}

// A loaded shape stretched into a dragged frame and filled, against ImageMagick's even-odd
// drawing of the same outline: an outer contour with a hole, in a frame wider than tall and in
// one dragged right to left.
TEST_F(IShapeTest, ALoadedShapeFillsAsImageMagickDrawsIt)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "no ImageMagick";
    // Thousandths in the file, y upward, each contour closed by its first point again (as the
    // saver writes a traced outline); the second contour is a hole.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> contours = {
        {{0, 0}, {1000, 150}, {800, 1000}, {350, 700}, {100, 900}, {0, 0}},
        {{300, 250}, {700, 300}, {500, 550}, {300, 250}},
    };
    std::string text = "ISHAPE\r\nhole\r\n";
    for (const auto& contour : contours) {
        text += "\r\n";
        for (const auto& p : contour) text += std::to_string(p.first) + " " + std::to_string(p.second) + "\r\n";
    }
    std::string path = WriteText(text);
    ASSERT_EQ(ReadIShapeFile(path.c_str()), 0);
    remove(path.c_str());
    AreaAntialias = 0;
    Feathering = 0;
    int32_t view = AddView(120, 90);
    struct Frame {
        int32_t L, T, R, B;
    } frames[] = {{10, 8, 110, 80}, {100, 5, 20, 70}, {30, 20, 60, 85}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(std::to_string(f.L) + "," + std::to_string(f.T) + " " + std::to_string(f.R) + "," + std::to_string(f.B));
        SelectionFreeMasks();
        AreaToolMode = AREA_ISHAPE;
        ShapeFrame[BOX_LEFT] = f.L, ShapeFrame[BOX_TOP] = f.T, ShapeFrame[BOX_RIGHT] = f.R, ShapeFrame[BOX_BOTTOM] = f.B;
        ASSERT_EQ(FinishAreaShape(ViewWindow(view), view), 0);
        // The frame mapping of the selection road, from the file's numbers (y flipped into the
        // downward thousandths of the shape list).
        std::string draw = "-draw 'fill-rule evenodd path \"";
        for (const auto& contour : contours) {
            for (size_t i = 0; i < contour.size(); i++) {
                int64_t nx = contour[i].first, ny = 1000 - contour[i].second;
                int64_t x = f.R - nx * (f.R - f.L) / 1000, y = f.B - (int64_t)(f.B - f.T) * ny / 1000;
                draw += (i ? " L " : " M ") + std::to_string(x) + "," + std::to_string(y);
            }
            draw += " Z";
        }
        draw += "\"'";
        Plane theirs = MagickDraw(120, 90, draw);
        ASSERT_EQ(theirs.Width, 120);
        Plane ours = MaskPlane();
        ASSERT_EQ(ours.Width, 120);
        PlaneDiff d = ComparePlanes(ours, theirs);
        EXPECT_EQ(d.OffEdge, 0) << draw;
        EXPECT_LT(d.Differing, 2 * (abs(f.R - f.L) + abs(f.B - f.T))) << draw;
        // The hole is really open: its centre is unselected, a point of the ring selected.
        int32_t hx = (int32_t)(f.R - 500LL * (f.R - f.L) / 1000), hy = (int32_t)(f.B - (int64_t)(f.B - f.T) * 630 / 1000);
        EXPECT_EQ(ours.At(hx, hy), 0);
        EXPECT_EQ(theirs.At(hx, hy), 0);
        size_t selected = 0;
        for (uint8_t v : ours.Bytes) selected += v == 255;
        EXPECT_GT(selected, 100u);
    }
}
