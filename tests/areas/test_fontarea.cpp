// The Font area mode's mask: the 16.16 helpers and the glyph matrix, the decoder of native
// outline records, and texts built through a font engine that packs the records from
// fontTools' glyph data, against Pillow's drawing of the same font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "areas/fontarea.h"
#include "areas/tracker.h"
#include "display/viewtable.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/outline.h"
#include "areas/areasettings.h"
#include "services/settings.h"
#include "tests/areas/areatest.h"
#include "tests/tools/ttengine.h"

namespace {

using namespace ttengine;

const char* const LiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

std::string Oracle(void)
{
    return "/usr/bin/python3 " + SourceDir() + "/tests/areas/fontoracle.py";
}

bool HaveFontTools(void)
{
    return HaveTool(LiberationSans) &&
           RunCommand("/usr/bin/python3 -c 'import fontTools, PIL; print(1)' 2>/dev/null").find('1') != std::string::npos;
}

// Liberation Sans' glyphs of the text as fontTools reads them.
bool LoadLiberation(const char* text)
{
    std::istringstream in(RunCommand(Oracle() + " glyphs " + LiberationSans + " '" + text + "'"));
    return ReadTtGlyphs(in);
}

// Pillow's drawing of the text, pen from (x, y) on the baseline, no antialiasing.
Plane PillowText(const char* text, int32_t pixels, int32_t w, int32_t h, int32_t x, int32_t y)
{
    std::string out = TempPath(".pgm");
    char args[200];
    snprintf(args, sizeof args, " %d '%s' %d %d %d %d ", pixels, text, w, h, x, y);
    RunCommand(Oracle() + " draw " + LiberationSans + args + out);
    Plane p;
    ReadPgm(out, &p);
    remove(out.c_str());
    return p;
}

// A glyph "I": a 10 × 20 rectangle on the baseline, advance 12 (font units = pixels).
void MakeBlockFont(void)
{
    Font = TtFont{};
    Font.Upem = 23;
    TtGlyph& g = Font.Glyphs['I'];
    g.Advance = 12;
    g.Contours.push_back({{0, 0, true}, {10, 0, true}, {10, 20, true}, {0, 20, true}});
    Font.Glyphs['A'] = g;
    Font.Glyphs[' '].Advance = 12;
}

// What the outline's painting was asked to do.
struct OutlineCalls {
    int Begun = 0, Ended = 0, WithFont = 0;
    std::vector<std::pair<int32_t, int32_t>> Glyphs;
    std::vector<std::vector<int32_t>> Lines;   // x0, y0, x1, y1, solid
    std::vector<std::vector<int32_t>> Erased;
} Seen;

void* SeenBegin(HostWindow, int withFont)
{
    Seen.Begun++, Seen.WithFont = withFont;
    return &Seen;
}
void SeenGlyph(void*, const uint8_t*, uint32_t, int32_t x, int32_t y)
{
    Seen.Glyphs.push_back({x, y});
}
void SeenLine(void*, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int solid)
{
    Seen.Lines.push_back({x0, y0, x1, y1, solid});
}
void SeenEnd(void*)
{
    Seen.Ended++;
}
void SeenErase(HostWindow, const int32_t rect[4])
{
    Seen.Erased.push_back({rect[0], rect[1], rect[2], rect[3]});
}
const FontOutlineHost SeenHost = {SeenBegin, SeenGlyph, SeenLine, SeenEnd, SeenErase};

class FontAreaTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaFontEngine = &TtEngine;
        AreaFontHeight = -23;
        snprintf(AreaFontFace, sizeof AreaFontFace, "Liberation Sans");
        FontW = FontH = 1, FontRot = FontShear = 0;
        AreaAntialias = 0;
        OpenCount = CloseCount = 0;
        FontOutlineReset();
        Seen = OutlineCalls{};
    }
    void TearDown() override
    {
        AreaFontEngine = nullptr;
        FontOutlineCalls = nullptr;
        FontOutlineReset();
        AreaTest::TearDown();
    }
};

// Column range of the set bytes of row y; {-1, -1} when none.
std::pair<int32_t, int32_t> RowSpan(const Plane& p, int32_t y)
{
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < p.Width; x++)
        if (p.At(x, y)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// Pixels of ours whose value no reference pixel within r (Chebyshev) has.
int32_t WithinOfEdge(const Plane& ours, const Plane& reference, int32_t r)
{
    int32_t far = 0;
    for (int32_t y = 0; y < ours.Height; y++)
        for (int32_t x = 0; x < ours.Width; x++) {
            bool near = false;
            for (int32_t dy = -r; dy <= r && !near; dy++)
                for (int32_t dx = -r; dx <= r && !near; dx++) {
                    int32_t nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < ours.Width && ny < ours.Height &&
                           (reference.At(nx, ny) != 0) == (ours.At(x, y) != 0);
                }
            far += !near;
        }
    return far;
}

}  // namespace

TEST(FontFixed, ConversionsAndMidpoints)
{
    struct {
        double Value;
        uint32_t Fixed;
    } const toFixed[] = {
        {1.0, 0x00010000}, {0.5, 0x00008000},  {-1.0, 0xFFFF0000}, {-0.5, 0xFFFF8000},
        {2.75, 0x0002C000}, {-2.25, 0xFFFDC000}, {0.0, 0}, {1e9, 0x7FFFFFFF},
    };
    for (const auto& c : toFixed) EXPECT_EQ((uint32_t)DoubleToFixed(c.Value), c.Fixed) << c.Value;
    struct {
        uint32_t Fixed;
        int32_t Rounded;
    } const rounded[] = {{0x00018000, 2}, {0x00017FFF, 1}, {0xFFFF8000, 0}, {0xFFFF7FFF, -1}, {0xFFFE0000, -2}};
    for (const auto& c : rounded) EXPECT_EQ(FixedToIntRound((FixedPoint)c.Fixed), c.Rounded) << std::hex << c.Fixed;
    EXPECT_EQ(FixedMidpoint(-1, 0), 0);   // truncates toward zero
    EXPECT_EQ(FixedMidpoint(3, 6), 4);
    EXPECT_EQ(FixedMidpoint(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(FontFixed, GlyphMatrix)
{
    struct {
        double W, H, Rotation, Shear;
        uint32_t M11, M12, M21, M22;
    } const cases[] = {
        {1, 1, 0, 0, 0x10000, 0, 0, 0x10000},
        {2, 0.5, 0, 0, 0x20000, 0, 0, 0x8000},
        {1, 1, 0, 0.5, 0x10000, 0, 0x8000, 0x10000},   // the top moves right by half the height
    };
    for (const auto& c : cases) {
        GlyphMatrix m = FontGlyphMatrix(c.W, c.H, c.Rotation, c.Shear, nullptr);
        EXPECT_EQ((uint32_t)m.M11, c.M11) << c.W << " " << c.Shear;
        EXPECT_EQ((uint32_t)m.M12, c.M12) << c.W << " " << c.Shear;
        EXPECT_EQ((uint32_t)m.M21, c.M21) << c.W << " " << c.Shear;
        EXPECT_EQ((uint32_t)m.M22, c.M22) << c.W << " " << c.Shear;
    }
    // Quarter and half turns: the entries of −1 are whole part −1 with fraction 0; the
    // cosines and sines next to zero stay within 1/65536 of it.
    double real[4];
    GlyphMatrix quarter = FontGlyphMatrix(1, 1, 90, 0, real);
    EXPECT_EQ((uint32_t)quarter.M12, 0xFFFF0000u);
    EXPECT_EQ((uint32_t)quarter.M21, 0x10000u);
    EXPECT_LE(std::abs(quarter.M11), 1);
    EXPECT_LE(std::abs(quarter.M22), 1);
    EXPECT_DOUBLE_EQ(real[1], -1.0);
    GlyphMatrix half = FontGlyphMatrix(1, 1, 180, 0, nullptr);
    EXPECT_EQ((uint32_t)half.M11, 0xFFFF0000u);
    EXPECT_EQ((uint32_t)half.M22, 0xFFFF0000u);
}

TEST_F(FontAreaTest, DecoderLinesClosingAndSplines)
{
    std::vector<uint8_t> b;
    PackContour(b, Px(2.75, -1.25), {{1, {Px(10, 0), Px(10.5, 10), Px(-0.5, 10)}}});
    PackContour(b, Px(0, 0), {}, 25);   // another record type: passed over
    PackContour(b, Px(0, 0), {{2, {Px(0, 64), Px(64, 64), Px(64, 0)}}});
    GlyphPolygons g;
    ASSERT_EQ(DecodeGlyphOutline(b.data(), (uint32_t)b.size(), &g), 0);
    ASSERT_EQ(g.ContourCount, 2);
    // Rounded points, the start's whole parts (rounded down), then the first point again.
    ASSERT_EQ(g.Counts[0], 5);
    const int32_t lines[5][2] = {{10, 0}, {11, 10}, {0, 10}, {2, -2}, {10, 0}};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(g.Points[k].X, lines[k][0]) << k;
        EXPECT_EQ(g.Points[k].Y, lines[k][1]) << k;
    }
    // Two quadratic pieces through the implied midpoint (32, 64), ending on (64, 0).
    int32_t n = g.Counts[1], base = 5;
    ASSERT_GT(n, 6);
    bool throughMid = false;
    for (int32_t k = 0; k < n; k++) {
        PolyPoint p = g.Points[base + k];
        EXPECT_TRUE(p.X >= 0 && p.X <= 64 && p.Y >= 0 && p.Y <= 64) << p.X << "," << p.Y;
        throughMid |= p.X == 32 && p.Y == 64;
    }
    EXPECT_TRUE(throughMid);
    EXPECT_EQ(g.Points[base + n - 3].X, 64);
    EXPECT_EQ(g.Points[base + n - 3].Y, 0);
    EXPECT_EQ(g.Points[base + n - 2].X, 0);
    EXPECT_EQ(g.Points[base + n - 2].Y, 0);
    GlyphPolygonsFree(&g);
}

TEST_F(FontAreaTest, DecoderRefusesRecordsPastTheirEnds)
{
    std::vector<uint8_t> square;
    PackContour(square, Px(0, 0), {{1, {Px(4, 0), Px(4, 4), Px(0, 4)}}});
    GlyphPolygons g;
    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        uint32_t Size;
        int Rc;
        int32_t Contours;
    } cases[] = {
        {"whole", square, (uint32_t)square.size(), 0, 1},
        {"record past the size", square, (uint32_t)square.size() - 1, 1, 0},
        {"less than a header", square, 15, 0, 0},
        {"record size below a header", {8, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 16, 1, 0},
    };
    std::vector<uint8_t> longCurve = square;
    longCurve[18] = 9;   // the curve claims 9 points
    for (auto& c : cases) {
        int rc = DecodeGlyphOutline(c.Bytes.data(), c.Size, &g);
        EXPECT_EQ(rc, c.Rc) << c.Name;
        if (rc == 0) EXPECT_EQ(g.ContourCount, c.Contours) << c.Name;
        GlyphPolygonsFree(&g);
    }
    EXPECT_EQ(DecodeGlyphOutline(longCurve.data(), (uint32_t)longCurve.size(), &g), 1);
    std::vector<uint8_t> many;
    for (int k = 0; k <= GLYPH_CONTOUR_LIMIT; k++) PackContour(many, Px(k, 0), {});
    EXPECT_EQ(DecodeGlyphOutline(many.data(), (uint32_t)many.size(), &g), 1);
    EXPECT_EQ(g.Points, nullptr);
}

TEST_F(FontAreaTest, GlyphOutlineToBitmapFillsTheBlackBox)
{
    std::vector<uint8_t> b;
    PackContour(b, Px(0, 0), {{1, {Px(8, 0), Px(8, 8), Px(0, 8)}}});
    uint32_t size = (uint32_t)b.size();
    b.resize(size + 8 * 4 + GLYPH_BUFFER_SLACK, 0xCC);
    ShapePoints.Count = 0;
    ASSERT_EQ(GlyphOutlineToBitmap(b.data(), size, 8, 8, 4, 0, 8, 100, 200), 0);
    for (int32_t row = 0; row < 8; row++) {
        EXPECT_EQ(b[(size_t)row * 4], 0xFF) << row;
        EXPECT_EQ(b[(size_t)row * 4 + 1], 0) << row;
    }
    // The first vertex (8, 0) lands on the black box's bottom-right, plus the offset.
    ASSERT_EQ(ShapePoints.Count, 5);
    EXPECT_EQ(ShapePoints.X[0], 108);
    EXPECT_EQ(ShapePoints.Y[0], 207);
    EXPECT_EQ(ShapePoints.Stroke[0], 0);
}

// Differences on edges only: ours samples each row at its top and strokes the edges, so a
// slanted edge may stand two pixels off a drawing sampled at pixel centres; Pillow hints its
// glyphs at the text's size (stems snap to whole pixels), and its drawing at four times the
// size, sampled at pixel centres, is all but unhinted.
TEST_F(FontAreaTest, LiberationAgLikePillow)
{
    if (!HaveFontTools()) GTEST_SKIP() << "no fontTools, Pillow or Liberation Sans";
    ASSERT_TRUE(LoadLiberation("Ag"));
    for (int32_t pixels : {23, 61}) {
        SCOPED_TRACE(pixels);
        AreaFontHeight = -pixels;
        int32_t w = pixels * 3, h = pixels * 2, x = 5, y = pixels * 3 / 2;
        int32_t view = AddView(w, h);
        ASSERT_EQ(BuildFontMask(ViewImage(view), x, y, "Ag"), 0);
        Plane ours = MaskPlane(), hinted = PillowText("Ag", pixels, w, h, x, y);
        Plane large = PillowText("Ag", 4 * pixels, 4 * w, 4 * h, 4 * x, 4 * y), centres = MakePlane(w, h);
        ASSERT_EQ(hinted.Width, w);
        ASSERT_EQ(large.Width, 4 * w);
        for (int32_t j = 0; j < h; j++)
            for (int32_t i = 0; i < w; i++) centres.Ref(i, j) = large.At(4 * i + 2, 4 * j + 2);
        EXPECT_EQ(WithinOfEdge(ours, centres, 2), 0);
        EXPECT_EQ(WithinOfEdge(centres, ours, 2), 0);
        if (pixels == 23) {   // larger hinted stems move further
            EXPECT_EQ(WithinOfEdge(ours, hinted, 2), 0);
            EXPECT_EQ(WithinOfEdge(hinted, ours, 2), 0);
        }
        EXPECT_EQ(Opened.Height, -pixels);
        EXPECT_STREQ(Opened.Face, "Liberation Sans");
        EXPECT_EQ(OpenCount, CloseCount);
        // Antialiased: bytes of 16 sub-pixels, the same twice, on the same shape.
        AreaAntialias = 1;
        ASSERT_EQ(BuildFontMask(ViewImage(view), x, y, "Ag"), 0);
        Plane soft = MaskPlane();
        ASSERT_EQ(BuildFontMask(ViewImage(view), x, y, "Ag"), 0);
        EXPECT_EQ(MaskPlane().Bytes, soft.Bytes);
        for (uint8_t& v : soft.Bytes) {
            EXPECT_EQ(v, (uint8_t)(((v + 1) * 16 / 256) * 255 / 16)) << (int)v;
            v = v >= 128 ? 255 : 0;
        }
        EXPECT_EQ(WithinOfEdge(soft, centres, 2), 0);
        EXPECT_EQ(WithinOfEdge(centres, soft, 2), 0);
        AreaAntialias = 0;
    }
}

TEST_F(FontAreaTest, BlockGlyphsAdvanceShearAndTurn)
{
    MakeBlockFont();
    int32_t view = AddView(80, 60);
    ASSERT_EQ(BuildFontMask(ViewImage(view), 20, 30, "I I"), 0);
    Plane p = MaskPlane();
    // Rows 10..29 (the y − 1 of the black box), two blocks 24 apart.
    EXPECT_EQ(RowSpan(p, 9).first, -1);
    EXPECT_EQ(RowSpan(p, 10), std::make_pair(20, 53));
    EXPECT_EQ(p.At(31, 20), 0);
    EXPECT_EQ(p.At(44, 20), 255);
    EXPECT_EQ(RowSpan(p, 30).first, -1);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 20);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 53);
    EXPECT_EQ(SelectionBox[BOX_TOP], 10);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 29);
    EXPECT_EQ(SelectionCentre[0], 36);
    EXPECT_EQ(SelectionCentre[1], 19);
    // The window list holds the first glyph's contour at the build's coordinates.
    EXPECT_EQ(ShapePoints.X[0], 30);
    EXPECT_EQ(ShapePoints.Y[0], 29);
    // Shear 0.5: the top stands right of the bottom by half the height.
    FontShear = 0.5f;
    ASSERT_EQ(BuildFontMask(ViewImage(view), 20, 30, "I"), 0);
    p = MaskPlane();
    EXPECT_EQ(RowSpan(p, 29).first, 20);
    EXPECT_NEAR(RowSpan(p, 10).first, 29, 1);
    // Turned 90 degrees clockwise: the glyphs' tops face right and the pen goes down.
    FontShear = 0, FontRot = 90;
    ASSERT_EQ(BuildFontMask(ViewImage(view), 40, 10, "II"), 0);
    p = MaskPlane();
    EXPECT_EQ(SelectionBox[BOX_LEFT], 40);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 59);
    EXPECT_EQ(SelectionBox[BOX_TOP], 10);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 31);
    EXPECT_EQ(p.At(45, 20), 0);
    EXPECT_EQ(p.At(45, 22), 255);
}

TEST_F(FontAreaTest, EmptyOutsideAndFailures)
{
    MakeBlockFont();
    int32_t view = AddView(40, 30);
    Plane before = MakePlane(40, 30, 9);
    SetMask(before);
    EXPECT_EQ(BuildFontMask(ViewImage(view), 5, 25, ""), 1);
    EXPECT_EQ(BuildFontMask(ViewImage(view), 5, 25, nullptr), 1);
    EXPECT_EQ(MaskPlane().Bytes, before.Bytes);
    EXPECT_EQ(OpenCount, 0);
    // Entirely outside: an empty mask, box and centre at 0.
    for (int aa : {0, 1}) {
        AreaAntialias = aa;
        ASSERT_EQ(BuildFontMask(ViewImage(view), 500, 25, "II"), 0);
        EXPECT_EQ(MaskPlane().Bytes, MakePlane(40, 30).Bytes);
        for (int k = 0; k < 4; k++) EXPECT_EQ(SelectionBox[k], 0);
        EXPECT_EQ(SelectionCentre[0], 0);
        EXPECT_EQ(SelectionCentre[1], 0);
    }
    // Antialiased block: inside 255, the cut edges between.
    ASSERT_EQ(BuildFontMask(ViewImage(view), 5, 25, "I"), 0);
    Plane soft = MaskPlane();
    EXPECT_EQ(soft.At(9, 15), 255);
    EXPECT_EQ(soft.At(30, 15), 0);
    // No memory for the glyph buffer: nothing built, the engine closed.
    AreaAntialias = 0;
    SetMask(before);
    MemFailAfter = 0;
    EXPECT_EQ(BuildFontMask(ViewImage(view), 5, 25, "I"), 1);
    MemFailAfter = -1;
    EXPECT_EQ(OpenCount, CloseCount);
    // No memory for the supersampled block: message 60.
    AreaAntialias = 1;
    MemFailAfter = 0;
    EXPECT_EQ(BuildFontMask(ViewImage(view), 5, 25, "I"), 1);
    MemFailAfter = -1;
    EXPECT_EQ(MessagesShown().back(), 60);
    // A glyph the engine does not know advances nothing; a space advances and draws nothing.
    AreaAntialias = 0;
    ASSERT_EQ(BuildFontMask(ViewImage(view), 5, 25, "xI"), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 5);
    ASSERT_EQ(BuildFontMask(ViewImage(view), 5, 25, " I"), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 17);
}

TEST_F(FontAreaTest, OutlineGlyphsHandlesAndFrame)
{
    MakeBlockFont();
    FontOutlineCalls = &SeenHost;
    RotationArmExtra = 40;
    int32_t view = AddView(300, 300);
    FontW = 2;   // the first drawing after start-up resets the transform
    ASSERT_EQ(DrawFontOutline(view, ViewImage(view), 100, 200, "II"), 0);
    EXPECT_EQ(FontW, 1.0f);
    EXPECT_EQ(Seen.Glyphs, (std::vector<std::pair<int32_t, int32_t>>{{100, 200}, {112, 200}}));
    EXPECT_EQ(Seen.WithFont, 1);
    // S, E, T, U, H, R with the cap height 16 and the arm 40 beyond E.
    const int32_t handles[6][2] = {{100, 200}, {124, 200}, {100, 184}, {124, 184}, {100, 176}, {164, 200}};
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(FontFrame[k][0], handles[k][0]) << k;
        EXPECT_EQ(FontFrame[k][1], handles[k][1]) << k;
    }
    EXPECT_EQ(FontHandleBox[0], 97);
    EXPECT_EQ(FontHandleBox[1], 173);
    EXPECT_EQ(FontHandleBox[2], 167);
    EXPECT_EQ(FontHandleBox[3], 203);
    ASSERT_FALSE(Seen.Lines.empty());
    EXPECT_EQ(Seen.Lines.front(), (std::vector<int32_t>{100, 200, 164, 200, 0}));
    EXPECT_EQ(Seen.Lines.back(), (std::vector<int32_t>{123, 183, 123, 199, 1}));   // one up and left
    EXPECT_EQ(Seen.Begun, Seen.Ended);
    EXPECT_EQ(OpenCount, CloseCount);
    // The next drawing erases the last handles first; an empty text is framed by "A" alone.
    FontW = 2;
    Seen = OutlineCalls{};
    ASSERT_EQ(DrawFontOutline(view, ViewImage(view), 100, 200, ""), 0);
    EXPECT_EQ(FontW, 2.0f);
    EXPECT_EQ(Seen.Erased, (std::vector<std::vector<int32_t>>{{97, 173, 167, 203}}));
    EXPECT_TRUE(Seen.Glyphs.empty());
    EXPECT_EQ(FontFrame[1][0], 100 + 24);
    // The frame alone: four lines, no font.
    Seen = OutlineCalls{};
    DrawFontFrame(ViewWindow(view));
    EXPECT_EQ(Seen.Lines.size(), 4u);
    EXPECT_EQ(Seen.WithFont, 0);
    EXPECT_EQ(Seen.Erased.size(), 1u);
    // No memory for a glyph buffer.
    MemFailAfter = 0;
    EXPECT_EQ(DrawFontOutline(view, ViewImage(view), 100, 200, "I"), 1);
    MemFailAfter = -1;
    EXPECT_EQ(Seen.Begun, Seen.Ended);
    EXPECT_EQ(OpenCount, CloseCount);
}
