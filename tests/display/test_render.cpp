// The display render on small fixtures: the bitmap block and its header, golden rows at each
// of the nine depths, the alpha backdrop and checkerboard, the pixel grid, whole, zoomed and
// fitted views (pixel aspect and widening of maximised views), derived layer pictures with warp
// vectors, and the failures that return no bitmap.
#include "display/render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/depthconv.h"
#include "display/displaydepth.h"
#include "display/displaysettings.h"
#include "display/mappixel.h"
#include "display/viewhost.h"
#include "display/zoom.h"
#include "tests/display/rendertest.h"
#include "tests/display/viewfake.h"

namespace {

class RenderTest : public RenderFixture<ViewTest> {};

// An image from rows of R, G, B, A quadruples.
ImageRecord* Picture(int32_t width, int32_t height, const std::vector<uint8_t>& rgba, const char* name = "pic")
{
    ImageRecord* image = MakeViewImage(width, height, name);
    ImageLock(image);
    memcpy(image->Pixels, rgba.data(), rgba.size());
    ImageUnlock(image);
    return image;
}

typedef std::vector<uint8_t> Bytes;

// Red, green, blue, white over black, mid grey, near-grey 40 and light grey 192.
const Bytes FixtureRgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                           0, 0, 0, 255, 128, 128, 128, 255, 40, 40, 40, 255, 192, 192, 192, 255};

}  // namespace

TEST_F(RenderTest, HeaderStrideAndColourTableFollowTheDepth)
{
    struct Case {
        int32_t Mode, Bits, Colors, Stride;  // stride of a 5-pixel row
    } cases[] = {
        {0, 24, 0, 16},  {1, 8, 246, 8}, {2, 8, 256, 8}, {3, 4, 16, 4},  {4, 4, 16, 4},
        {5, 1, 2, 4},    {6, 24, 0, 16}, {7, 8, 64, 8},  {8, 32, 0, 20}, {12, 8, 256, 8},
    };
    ImageRecord* image = Picture(5, 3, Bytes(5 * 3 * 4, 200));
    for (const Case& c : cases) {
        Rendered r(RenderImageToDib(image, nullptr, nullptr, c.Mode, 0, 0, -1));
        ASSERT_NE(r.Header, nullptr) << c.Mode;
        const DibHeader& h = *r.Header;
        EXPECT_EQ(h.Size, 40u);
        EXPECT_EQ(h.Width, 5);
        EXPECT_EQ(h.Height, 3);   // window-less: the whole image, whatever rows were asked
        EXPECT_EQ(h.Planes, 1);
        EXPECT_EQ(h.BitCount, c.Bits) << c.Mode;
        EXPECT_EQ(h.Compression, 0u);
        EXPECT_EQ(h.SizeImage, (uint32_t)(c.Stride * 3)) << c.Mode;
        EXPECT_EQ(h.XPelsPerMeter, 1000);
        EXPECT_EQ(h.YPelsPerMeter, 1000);
        EXPECT_EQ(h.ClrUsed, (uint32_t)c.Colors) << c.Mode;
        EXPECT_EQ(h.ClrImportant, (uint32_t)c.Colors) << c.Mode;
        EXPECT_EQ(DibRowStride(5, c.Bits), c.Stride) << c.Mode;
        EXPECT_EQ(MemSizeOf(ColumnMap), 0u);   // the maps live for one render only
    }
    EXPECT_TRUE(Recorded.Boxes.empty());
}

TEST_F(RenderTest, GoldenRowsAtEveryDepth)
{
    struct Case {
        int32_t Mode;
        Bytes Top, Bottom;   // window rows 0 and 1
    } cases[] = {
        {DEPTH_RGB24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}, {0, 0, 0, 128, 128, 128, 40, 40, 40, 192, 192, 192}},
        {DEPTH_COLOR256, {192, 28, 3, 244}, {0, 234, 227, 240}},
        {DEPTH_GRAY256, {85, 105, 65, 255}, {0, 126, 39, 191}},
        {DEPTH_COLOR16, {0x9A, 0xCF}, {0x08, 0x07}},
        {DEPTH_GRAY16, {0x56, 0x4F}, {0x07, 0x2C}},
        {DEPTH_TWO_LEVEL, {0x10}, {0x50}},
        {DEPTH_RGB16, {0, 0, 255, 0, 254, 0, 255, 1, 2, 253, 255, 254}, {0, 0, 0, 128, 128, 128, 38, 39, 38, 194, 193, 194}},
        {DEPTH_GRAY64, {21, 26, 16, 63}, {0, 31, 9, 48}},
        {DEPTH_RGB32, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255},
         {0, 0, 0, 255, 128, 128, 128, 255, 40, 40, 40, 255, 192, 192, 192, 255}},
    };
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    for (const Case& c : cases) {
        Rendered r(RenderImageToDib(image, nullptr, nullptr, c.Mode, 0, 1, -1));
        ASSERT_NE(r.Header, nullptr) << c.Mode;
        EXPECT_EQ(r.Row(0), c.Top) << "mode " << c.Mode;
        EXPECT_EQ(r.Row(1), c.Bottom) << "mode " << c.Mode;
    }
}

// A wider picture than the golden rows' (13 x 7: an odd width, seven rows of serpentine
// diffusion carried from row to row) against the conversions written out again in Python:
// every window row of every depth agrees, and the first row that does not is named.
TEST_F(RenderTest, EveryDepthAgreesWithASeparateModelOnAWiderPicture)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is installed by tools/bootstrap";
    const int32_t w = 13, h = 7;
    Bytes rgba;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t g = (x * 37 + y * 11) % 256;   // near greys and saturated colours
            const Bytes p = y % 3 == 0 ? Bytes{(uint8_t)g, (uint8_t)(g + 3), (uint8_t)(g - 2), 255}
                                       : Bytes{(uint8_t)(x * 19 + y * 7), (uint8_t)(255 - x * 13), (uint8_t)(y * 41), 255};
            rgba.insert(rgba.end(), p.begin(), p.end());
        }
    ImageRecord* image = Picture(w, h, rgba);
    const std::string fixture = TempPath(".rgba");
    FILE* f = fopen(fixture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(rgba.data(), 1, rgba.size(), f);
    fclose(f);
    const std::string model = CommandOutput("/usr/bin/python3 " + SourceDir() + "/tests/display/data/rendermodel.py " +
                                            fixture + " " + std::to_string(w) + " " + std::to_string(h));
    remove(fixture.c_str());
    std::string ours;
    for (int32_t mode = 0; mode < 9; mode++) {
        Rendered r(RenderImageToDib(image, nullptr, nullptr, mode, 0, h - 1, -1));
        ASSERT_NE(r.Header, nullptr) << mode;
        for (int32_t y = 0; y < h; y++) {
            char line[16];
            snprintf(line, sizeof line, "%d %d:", mode, y);
            ours += line;
            for (uint8_t b : r.Row(y)) {
                snprintf(line, sizeof line, " %02x", b);
                ours += line;
            }
            ours += "\n";
        }
    }
    ASSERT_EQ(std::count(model.begin(), model.end(), '\n'), 9 * h) << model;
    for (size_t at = 0, end; (end = ours.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string row = ours.substr(at, end - at + 1);
        if (model.compare(at, row.size(), row) != 0) {
            ADD_FAILURE() << "first differing row (depth, window row): ours " << row << "the model's "
                          << model.substr(at, model.find('\n', at) - at);
            break;
        }
    }
}

TEST_F(RenderTest, ColourTablesOfThePaletteDepths)
{
    struct Case {
        int32_t Mode, Entry;
        Bytes Bgr0;   // blue, green, red, 0
    } cases[] = {
        {DEPTH_COLOR256, 244, {242, 242, 242, 0}}, {DEPTH_GRAY256, 200, {200, 200, 200, 0}},
        {DEPTH_COLOR16, 15, {254, 254, 254, 0}},   {DEPTH_COLOR16, 7, {191, 191, 191, 0}},
        {DEPTH_GRAY16, 3, {51, 51, 51, 0}},        {DEPTH_TWO_LEVEL, 1, {255, 255, 255, 0}},
        {DEPTH_GRAY64, 63, {255, 255, 255, 0}},    {DEPTH_GRAY64, 1, {4, 4, 4, 0}},
    };
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    for (const Case& c : cases) {
        Rendered r(RenderImageToDib(image, nullptr, nullptr, c.Mode, 0, 1, -1));
        const uint8_t* e = r.Table() + 4 * c.Entry;
        EXPECT_EQ(Bytes(e, e + 4), c.Bgr0) << c.Mode << " " << c.Entry;
    }
}

TEST_F(RenderTest, TransparentPixelsShowTheBackdrop)
{
    // 8 x 8 transparent black: the checkerboard's 4 x 4 squares take their phase from the
    // bitmap rows, counted from the bottom, so an 8-row window starts with the backdrop colour.
    struct Case {
        int32_t AlphaBack, CheckerAlpha;
        uint8_t Alpha;
        std::vector<int> TopLeft, TopRight;
    } cases[] = {
        {1, 0, 0, {0, 0, 255}, {127, 127, 127}},
        {1, 1, 0, {0, 0, 255}, {0, 0, 255}},      // plain backdrop
        {0, 0, 0, {0, 0, 0}, {0, 0, 0}},          // backdrop off: the colour as it is
        {1, 0, 255, {0, 0, 0}, {0, 0, 0}},        // opaque pixels are never blended
        {1, 0, 128, {0, 0, 127}, {63, 63, 63}},   // half: (0 x 128 + k x 127) / 255
    };
    ImageRecord* image = MakeViewImage(8, 8, "clear");
    image->HasAlpha = 1;
    for (const Case& c : cases) {
        AlphaBack = c.AlphaBack;
        CheckerAlpha = c.CheckerAlpha;
        FillPicture(image, 0, 0, 0, c.Alpha);
        Rendered r(RenderImageToDib(image, nullptr, nullptr, DEPTH_RGB24, 0, 7, -1));
        EXPECT_EQ(r.Rgb(0, 0), c.TopLeft) << c.AlphaBack << c.CheckerAlpha << " " << (int)c.Alpha;
        EXPECT_EQ(r.Rgb(4, 0), c.TopRight) << c.AlphaBack << c.CheckerAlpha << " " << (int)c.Alpha;
        EXPECT_EQ(r.Rgb(4, 4), c.TopLeft);
    }
    image->HasAlpha = 0;   // without the alpha flag the values show as they are
    FillPicture(image, 10, 20, 30, 0);
    Rendered r(RenderImageToDib(image, nullptr, nullptr, DEPTH_RGB24, 0, 7, -1));
    EXPECT_EQ(r.Rgb(0, 0), (std::vector<int>{10, 20, 30}));
}

TEST_F(RenderTest, AWholeImageIsStretchedOrSampledIntoItsWindow)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    struct Case {
        int32_t Width, Height;
        std::vector<int> Columns;   // image column of each window column (row 0)
    } cases[] = {
        {8, 4, {0, 0, 1, 1, 2, 2, 3, 3}},   // enlarging: c x 4 / 8
        {3, 2, {0, 1, 3}},                  // reducing: c x 3 / 2, the last column kept
        {4, 2, {0, 1, 2, 3}},
    };
    const std::vector<int> colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const Case& c : cases) {
        int32_t view = OpenView(image, c.Width, c.Height, VIEWWIN_MDI_CHILD);
        Rendered r(RenderView(view));
        ASSERT_NE(r.Header, nullptr);
        EXPECT_EQ(r.Header->Width, c.Width);
        EXPECT_EQ(r.Header->Height, c.Height);
        for (int32_t x = 0; x < c.Width; x++) EXPECT_EQ(r.Rgb(x, 0), colours[c.Columns[x]]) << c.Width << " " << x;
        EXPECT_EQ(r.Rgb(0, c.Height - 1), (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(RenderTest, AZoomedViewShowsItsVisibleRectangleAndBackColourBeyond)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    int32_t view = OpenView(image, 4, 2, VIEWWIN_MDI_CHILD);
    ViewTable[view].Zoomed = 1;
    ViewTable[view].X0 = 2, ViewTable[view].X1 = 6;   // c x 4 / 4 from column 2: 2, 3, then outside
    ViewTable[view].Y0 = 1, ViewTable[view].Y1 = 1;
    Rendered r(RenderView(view));
    EXPECT_EQ(r.Rgb(0, 0), (std::vector<int>{40, 40, 40}));
    EXPECT_EQ(r.Rgb(1, 0), (std::vector<int>{192, 192, 192}));
    EXPECT_EQ(r.Rgb(2, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.Rgb(3, 1), (std::vector<int>{1, 2, 3}));
}

TEST_F(RenderTest, FittedViewsKeepThePixelAspectCentredInTheWindow)
{
    struct Case {
        int32_t Width, Height, XResNum, YResNum;
        RenderPlace Expected;
    } cases[] = {
        {10, 4, 1, 1, {1, 0, 8, 3}},   // 4 x 2 at height 4 is 8 wide, centred
        {4, 10, 1, 1, {0, 4, 3, 5}},   // too wide: the width decides, 2 rows high
        {10, 4, 2, 1, {3, 0, 6, 3}},   // pixels twice as tall as wide: half the width
        {10, 4, 0, 1, {1, 0, 8, 3}},   // a resolution of 0 counts as 1
    };
    for (const Case& c : cases) {
        ImageRecord image = {};
        image.Width = 4, image.Height = 2;
        image.XResNum = c.XResNum, image.YResNum = c.YResNum, image.XResDen = image.YResDen = 1;
        RenderPlace p;
        RenderFittedPlace(c.Width, c.Height, 4, 2, &image, &p);
        EXPECT_EQ(p.Left, c.Expected.Left) << c.Width << "x" << c.Height << " " << c.XResNum;
        EXPECT_EQ(p.Top, c.Expected.Top) << c.Width << "x" << c.Height << " " << c.XResNum;
        EXPECT_EQ(p.Right, c.Expected.Right) << c.Width << "x" << c.Height << " " << c.XResNum;
        EXPECT_EQ(p.Bottom, c.Expected.Bottom) << c.Width << "x" << c.Height << " " << c.XResNum;
    }
}

TEST_F(RenderTest, AxisMapsOfFittedZoomedAndWholeViews)
{
    struct Case {
        const char* Kind;   // "fit", "zoom", "whole"
        int32_t Count, V0, V1, Lo, Hi, Size;
        std::vector<int32_t> Expected;
    } cases[] = {
        // Enlarging spreads v1 - v0 + 1 over the span; the quotient truncates toward zero, so
        // the column just left of the picture still shows column 0.
        {"fit", 10, 0, 3, 1, 8, 4, {0, 0, 0, 1, 1, 2, 2, 3, 3, -1}},
        {"fit", 4, 0, 7, 0, 3, 8, {0, 2, 4, 7}},           // reducing keeps both ends
        {"fit", 6, 2, 3, 1, 4, 8, {2, 2, 2, 3, 3, 4}},     // a maximised zoom sees around it
        {"fit", 12, 4, 7, 4, 7, 8, {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1}},
        {"zoom", 4, 1, 5, 0, 0, 4, {1, 2, 3, -1}},
        {"zoom", 4, -2, 2, 0, 0, 4, {-1, -1, 0, 1}},
        {"whole", 3, 0, 0, 0, 0, 4, {0, 1, 3}},
        {"whole", 5, 0, 0, 0, 0, 2, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> map(c.Count, 99);
        std::string kind = c.Kind;
        if (kind == "fit") RenderMapFitted(map.data(), c.Count, c.V0, c.V1, c.Lo, c.Hi, c.Size);
        if (kind == "zoom") RenderMapZoomed(map.data(), c.Count, c.V0, c.V1, c.Size);
        if (kind == "whole") RenderMapWhole(map.data(), c.Count, c.Size);
        EXPECT_EQ(map, c.Expected) << kind << " " << c.Count << " " << c.V0 << ".." << c.V1;
    }
}

TEST_F(RenderTest, AMaximisedFittedViewCentresThePictureAndWidensItsRectangle)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    int32_t view = OpenView(image, 10, 4, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED);
    ZoomStackPush(ViewTable[view].Window, 0, 0, 3, 1, ZOOM_IN);
    Rendered r(RenderView(view));
    ASSERT_NE(r.Header, nullptr);
    EXPECT_EQ(r.Rgb(1, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(r.Rgb(3, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(r.Rgb(8, 3), (std::vector<int>{192, 192, 192}));
    EXPECT_EQ(r.Rgb(9, 3), (std::vector<int>{1, 2, 3}));
    const ViewEntry& v = ViewTable[view];
    // The rectangle shows columns X0 to X1 - 1: 4 columns over the 8 pixels 1..8, so
    // x0 - 1 x 4 / 8 and x1 + (10 - 1 - 8) x 4 / 8; rows fill the height already.
    EXPECT_EQ(v.X0, 0);
    EXPECT_EQ(v.X1, 4);
    EXPECT_EQ(v.Y0, 0);
    EXPECT_EQ(v.Y1, 2);
    ViewTable[view].X0 = 0, ViewTable[view].X1 = 2, ViewTable[view].Zoomed = 1;
    Rendered again(RenderView(view));
    // 2 x 2 visible at height 4 is 4 wide at 3..6: x0 - 3 x 2 / 4, x1 + (10 - 1 - 6) x 2 / 4.
    EXPECT_EQ(again.Rgb(4, 0), (std::vector<int>{255, 0, 0}));   // columns 0 and 1 of the span
    EXPECT_EQ(again.Rgb(5, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(again.Rgb(6, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(ViewTable[view].X0, -1);
    EXPECT_EQ(ViewTable[view].X1, 3);
    EXPECT_EQ(ZoomStack[ZoomStackFindLast(ViewTable[view].Window)].X0, -1);
    EXPECT_EQ(ZoomStack[ZoomStackFindLast(ViewTable[view].Window)].X1, 3);
}

TEST_F(RenderTest, GridAppearsAboveFiveToOne)
{
    GridDisplayMode = 1;
    ImageRecord* image = Picture(2, 1, {200, 0, 0, 255, 0, 200, 0, 255});
    struct Case {
        int32_t Zoom;
        bool Grid;
    } cases[] = {{5, false}, {6, true}};
    for (const Case& c : cases) {
        int32_t view = OpenView(image, 2 * c.Zoom, c.Zoom, VIEWWIN_MDI_CHILD);
        Rendered r(RenderView(view));
        // The grid marks the first window column of each image column after the first run.
        std::vector<int> atSecond = r.Rgb(c.Zoom, 0), inside = r.Rgb(c.Zoom + 1, 0);
        const std::vector<int> grid = {9, 8, 7};
        EXPECT_EQ(atSecond == grid, c.Grid) << c.Zoom;
        EXPECT_EQ(inside, (std::vector<int>{0, 200, 0})) << c.Zoom;
        // Once on, the grid also starts every later row; the first converted row is the bottom.
        EXPECT_EQ(r.Rgb(0, 0) == grid, c.Grid) << c.Zoom;
        EXPECT_EQ(r.Rgb(0, c.Zoom - 1), (std::vector<int>{200, 0, 0})) << c.Zoom;
    }
}

TEST_F(RenderTest, AnAlphaViewOfAnImageWithoutAlphaIsWhite)
{
    ImageRecord* image = Picture(2, 1, {10, 20, 30, 0, 40, 50, 60, 7});
    int32_t view = OpenView(image, 2, 1, VIEWWIN_MDI_CHILD);
    ViewTable[view].ViewKind = 1;
    Rendered r(RenderView(view));
    EXPECT_EQ(r.Rgb(0, 0), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(r.Rgb(1, 0), (std::vector<int>{255, 255, 255}));
    image->HasAlpha = 1;
    FillPicture(image, 10, 20, 30, 77);
    Rendered alpha(RenderView(view));
    EXPECT_EQ(alpha.Rgb(0, 0), (std::vector<int>{77, 77, 77}));
}

TEST_F(RenderTest, AWindowOfNoSizeIsRenderedOnePixelLarge)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    int32_t view = OpenView(image, 0, 0, VIEWWIN_MDI_CHILD);
    Rendered r(RenderImageToDib(image, ViewTable[view].Window, nullptr, DEPTH_RGB24, 0, -1, view));
    ASSERT_NE(r.Header, nullptr);
    EXPECT_EQ(r.Header->Width, 1);
    EXPECT_EQ(r.Header->Height, 1);
}

TEST_F(RenderTest, ABandOfRowsLandsAtTheStartOfThePixels)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    int32_t view = OpenView(image, 4, 4, VIEWWIN_MDI_CHILD);   // rows doubled
    Rendered r(RenderImageToDib(image, ViewTable[view].Window, nullptr, DEPTH_RGB24, 0, 0, view));
    ASSERT_NE(r.Header, nullptr);
    EXPECT_EQ(r.Header->Height, 4);   // the block is for the whole window
    // Window row 0 is bitmap row 3, the only one converted: it comes first.
    const uint8_t* first = r.Table();
    EXPECT_EQ(Bytes(first, first + 3), (Bytes{0, 0, 255}));
}

TEST_F(RenderTest, TheBitmapPassedInIsFreedAndTheNewOneReturned)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    void* first = RenderImageToDib(image, nullptr, nullptr, DEPTH_RGB24, 0, 1, -1);
    ASSERT_NE(first, nullptr);
    static std::vector<void*> freed;
    freed.clear();
    DibMemory.Free = [](void* h) {
        freed.push_back(h);
        free(h);
        return 0;
    };
    void* second = RenderImageToDib(image, nullptr, first, DEPTH_RGB24, 0, 1, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(freed, std::vector<void*>{first});
    DibMemory.Free(second);
}

TEST_F(RenderTest, FailuresReturnNoBitmapAndSayWhy)
{
    ImageRecord* image = Picture(4, 2, FixtureRgba);
    // The bitmap block cannot be had.
    DibMemory.Alloc = [](size_t) -> void* { return nullptr; };
    EXPECT_EQ(RenderImageToDib(image, nullptr, nullptr, DEPTH_RGB24, 0, 1, -1), nullptr);
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "Not enough memory to render.");
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Cannot get display bitmap memory"});
    EXPECT_EQ(Recorded.Captions, std::vector<std::string>{"Error"});
    RenderReset();
    // The maps cannot be had.
    Recorded = HostRecord();
    MemFailAfter = 0;
    EXPECT_EQ(RenderImageToDib(image, nullptr, nullptr, DEPTH_RGB24, 0, 1, -1), nullptr);
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "Not enough memory for operation.");
    EXPECT_EQ(ColumnMap, nullptr);
    // A 256-colour view render stops when its window was resized meanwhile.
    int32_t view = OpenView(image, 4, 2, VIEWWIN_MDI_CHILD);
    ViewTable[view].ViewRenderState = 9;
    EXPECT_EQ(RenderView(view, DEPTH_COLOR256), nullptr);
    EXPECT_EQ(ViewTable[view].ViewRenderState, 1);
    EXPECT_EQ(ViewRenderRestartRequested(ViewTable[view].Window), 0);
    EXPECT_EQ(ViewRenderRestartRequested(nullptr), 0);
}

TEST_F(RenderTest, LayersInTheirOwnViewsShowDerivedPictures)
{
    struct Case {
        int32_t TransferMode;
        std::vector<int> Shown;   // of the pixel (40, 80, 120, alpha 255)
    } cases[] = {
        {6, {255, 255, 255}},  {17, {40, 0, 0}},  {18, {0, 80, 0}},      {19, {0, 0, 120}},
        {55, {100, 255, 255}}, {56, {255, 80, 255}}, {57, {255, 255, 60}}, {0, {40, 80, 120}},
    };
    ImageRecord* master = MakeLayeredImage("layered", 1);
    ImageRecord* layer = LayerOf(master, 0);
    FillPicture(layer, 40, 80, 120, 255);
    int32_t view = OpenView(layer, 40, 30, VIEWWIN_MDI_CHILD);
    for (const Case& c : cases) {
        layer->TransferMode = c.TransferMode;
        Rendered r(RenderView(view));
        EXPECT_EQ(r.Rgb(3, 3), c.Shown) << c.TransferMode;
        EXPECT_EQ(layer->LockCount, 0);
    }
    // The inverted mask shows 255 - A through the alpha backdrop.
    layer->TransferMode = 15;
    layer->HasAlpha = 1;
    FillPicture(layer, 0, 0, 0, 255);
    Rendered inverted(RenderView(view));
    EXPECT_EQ(inverted.Rgb(0, 0), (std::vector<int>{0, 0, 255}));
    // A window-less render shows the layer's own pixels.
    layer->TransferMode = 17;
    Rendered own(RenderImageToDib(layer, nullptr, nullptr, DEPTH_RGB24, 0, 0, -1));
    EXPECT_EQ(own.Rgb(3, 3), (std::vector<int>{0, 0, 0}));
    for (int32_t k = 0; k < LabelTableCount; k++) EXPECT_STRNE(LabelTable[k].Label, "tmp");
}

TEST_F(RenderTest, AWarpLayerShowsItsVectorsWithoutBackdrop)
{
    ImageRecord* master = MakeLayeredImage("warped", 1);
    ImageRecord* layer = LayerOf(master, 0);
    layer->TransferMode = 16;
    layer->HasAlpha = 1;
    ImageLock(layer);
    for (int32_t y = 0; y < layer->Height; y++)
        for (int32_t x = 0; x < layer->Width; x++) {
            EncodeMapPixel(ImagePixel(layer, x, y), 0.0f, 0.0f);
        }
    EncodeMapPixel(ImagePixel(layer, 15, 15), 4.5f, -3.0f);   // to (19, 12)
    ImageUnlock(layer);
    int32_t view = OpenView(layer, 40, 30, VIEWWIN_MDI_CHILD);
    Rendered r(RenderView(view));
    ASSERT_NE(r.Header, nullptr);
    EXPECT_EQ(r.Rgb(15, 15), (std::vector<int>{255, 255, 255}));   // the pixel itself
    EXPECT_EQ(r.Rgb(19, 12), (std::vector<int>{255, 0, 0}));       // where its vector ends
    EXPECT_EQ(r.Rgb(17, 14), (std::vector<int>{0, 255, 0}));       // on the line between
    EXPECT_EQ(r.Rgb(0, 0), (std::vector<int>{0, 0, 0}));           // black, no checkerboard
    EXPECT_EQ(r.Rgb(31, 15), (std::vector<int>{255, 0, 0}));       // a zero vector ends on itself
}
