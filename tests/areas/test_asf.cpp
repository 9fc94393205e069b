// Area-selection files: the bytes written, the reader's tolerance (case, bare line feeds,
// long lines in pieces), values kept within their ranges, files of earlier versions, the
// failures, and every mode saved, loaded into a clean state and built again.
#include <cstdio>
#include <string>

#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/wand.h"
#include "core/image.h"
#include "display/colorutil.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "services/log.h"
#include "services/shellstate.h"
#include "tests/areas/areatest.h"

namespace {

class AsfTest : public AreaTest {};

std::string Format(void)
{
    size_t n = FormatAreaSelection(nullptr, 0);
    std::string text(n + 1, '\0');
    FormatAreaSelection(&text[0], text.size());
    text.resize(n);
    return text;
}

int Read(const std::string& text)
{
    return ReadAreaSelectionText(text.data(), text.size());
}

const std::string Header = "AREASELECT Lumivexor:Q/v File\n\n";

}  // namespace

TEST_F(AsfTest, TheRectangleExampleInBytes)
{
    LastBuiltMode = AREA_RECT;
    LastBuiltWidth = 640, LastBuiltHeight = 480;
    BuiltCentre[0] = 320, BuiltCentre[1] = 240, BuiltRadii[0] = 100, BuiltRadii[1] = 50;
    BuiltBox[BOX_LEFT] = 220, BuiltBox[BOX_TOP] = 190, BuiltBox[BOX_RIGHT] = 420, BuiltBox[BOX_BOTTOM] = 290;
    Feathering = 15;
    EXPECT_EQ(Format(), "AREASELECT Lumivexor:Q/v File\r\n"
                        "\r\n"
                        "TranLevel:  255\r\n"
                        "TranEdge:     0\r\n"
                        "TranGrow:   100\r\n"
                        "\r\n"
                        "Mode: RECT\r\n"
                        "Size:  640  480\r\n"
                        "Pos:  320  240\r\n"
                        "Rad:  100   50\r\n"
                        "Box:  220  190  420  290\r\n"
                        "Feather:   15    0\r\n");
    // The writer puts exactly those bytes into the file named by AreaPath.
    std::string path = TempPath(".asf");
    snprintf(AreaPath, sizeof AreaPath, "%s", path.c_str());
    ASSERT_EQ(WriteAreaSelectionFile(), 0);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[512];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    remove(path.c_str());
    EXPECT_EQ(std::string(buf, n), Format());
}

TEST_F(AsfTest, ReadingIsTolerantOfCaseLineEndsAndLongLines)
{
    std::string longLine(ASF_PIECE, 'x');
    std::string text = "areaselect file\nmode: rect\nsize: 64 48\npos: 10 20\nrad: 3 4\r\n" + longLine +
                       "P: 5 6 7\ntext: hello world\n";
    ASSERT_EQ(Read(text), 0);
    EXPECT_EQ(LastBuiltMode, AREA_RECT);
    EXPECT_EQ(LastBuiltWidth, 64);
    EXPECT_EQ(SelectionCentre[1], 20);
    EXPECT_EQ(SelectionRadii[1], 4);
    // The piece after 197 characters is a line of its own.
    ASSERT_EQ(ShapePoints.Count, 1);
    EXPECT_EQ(ShapePoints.X[0], 5);
    EXPECT_EQ(ShapePoints.Stroke[0], 7);
    EXPECT_STREQ(TypedText, "hello");   // the first word only
    ASSERT_EQ(Read(Header + "Text: \"hello world\"\n"), 0);
    EXPECT_STREQ(TypedText, "hello world");
    EXPECT_EQ(SelectionFromRecord, 1);
    const char* words[][2] = {{"ISH", "9752"}, {"ISHAPE", "9752"}, {"roundrect", "9754"}, {"FLOOD", "9760"},
                              {"key", "9765"}, {"entire", "9761"}, {"bogus", "9761"}};
    for (const auto& w : words) {
        ASSERT_EQ(Read(Header + "Mode: " + w[0] + "\n"), 0);
        EXPECT_EQ(LastBuiltMode, atoi(w[1])) << w[0];
    }
}

TEST_F(AsfTest, ValuesAreKeptWithinTheDialogsRanges)
{
    ASSERT_EQ(Read(Header + "TranLevel: 999\nTranEdge: -3\nTranGrow: 250\nRoundness: -5\nFeather: 100000\n"
                            "Rad: -7 9\nPos: 99999999 -99999999\nRange: 300 -1 7\nColor: 256 0 1\nSize: 0 -4\n"
                            "Rot: nan\nMag: inf 2.5\nP: 1 2 999\n"),
              0);
    EXPECT_EQ(TranLevel, 255);
    EXPECT_EQ(TranEdge, 0);
    EXPECT_EQ(TranGrow, 100);
    EXPECT_EQ(RoundRectPercent, 0);
    EXPECT_EQ(Feathering, 200);
    EXPECT_EQ(SelectionRadii[0], 0);
    EXPECT_EQ(SelectionCentre[0], ASF_COORD_LIMIT);
    EXPECT_EQ(SelectionCentre[1], -ASF_COORD_LIMIT);
    EXPECT_EQ(KeyRgbRange[0], 255);
    EXPECT_EQ(KeyRgbRange[1], 0);
    EXPECT_EQ(KeyColor[0], 255);
    EXPECT_EQ(LastBuiltWidth, 1);
    EXPECT_EQ(FontRot, 0.0f);   // not finite: unchanged
    EXPECT_EQ(FontW, 1.0f);
    EXPECT_EQ(FontH, 2.5f);
    EXPECT_EQ(ShapePoints.Stroke[0], 999 & 255);
    // A word that is no number leaves the value; in point lines it counts as 0.
    ASSERT_EQ(Read(Header + "TranLevel: lots\nP: x 4\n"), 0);
    EXPECT_EQ(TranLevel, 255);
    EXPECT_EQ(ShapePoints.X[0], 0);
    EXPECT_EQ(ShapePoints.Y[0], 4);
}

TEST_F(AsfTest, TheSizeLineIsOnlyAReference)
{
    int32_t view = AddView(60, 40);
    SetMask(MakePlane(60, 40, 9));
    ASSERT_EQ(Read(Header + "Mode: ELLIPSE\nSize: 800 600\nPos: 400 300\nRad: 200 100\n"), 0);
    EXPECT_EQ(MaskWidth, 60);
    EXPECT_EQ(MaskHeight, 40);
    AreaAntialias = 0;
    Feathering = 0;
    ASSERT_EQ(ApplySelectionMask(ViewWindow(view), view), 0);
    Plane p = MaskPlane();
    EXPECT_EQ(p.Width, 60);
    EXPECT_EQ(p.At(30, 20), 255);   // carried from 800 x 600 to the view's 60 x 40
    EXPECT_EQ(p.At(0, 0), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 15);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 45);
}

TEST_F(AsfTest, FilesOfEarlierVersions)
{
    // The wand's seed was written as its "Pos".
    ASSERT_EQ(Read(Header + "Mode: FLOOD\nSize: 64 48\nPos: 12 34\nRange: 20 20 20\n"), 0);
    EXPECT_EQ(WandSeed[0], 12);
    EXPECT_EQ(WandSeed[1], 34);
    // Only window points: they stand for the shape.
    ASSERT_EQ(Read(Header + "Mode: POLYGON\nP: 1 2 0\nP: 30 2 255\nP: 30 20 255\n"), 0);
    ASSERT_EQ(ImagePointList.Count, 3);
    EXPECT_EQ(ImagePointList.X[2], 30);
    // One flag for both keys: a file mixing P and S lines empties only the first list.
    CurvePoints.Count = 0;
    AddControlPoint(9, 9, 0);
    ASSERT_EQ(Read(Header + "Mode: SPLINE\nP: 1 1 0\nS: 5 5 0\n"), 0);
    EXPECT_EQ(CurvePoints.Count, 2);
}

TEST_F(AsfTest, FailuresChangeNothing)
{
    SelectionCentre[0] = 5;
    EXPECT_EQ(Read("SELECTION\nPos: 1 1\n"), 1);
    EXPECT_EQ(Read(""), 1);
    EXPECT_EQ(SelectionCentre[0], 5);
    EXPECT_EQ(SelectionFromRecord, 0);
    ASSERT_EQ(Recorded.Texts.size(), 2u);
    EXPECT_EQ(Recorded.Texts[0], "File does not match the type requested.");
    snprintf(AreaPath, sizeof AreaPath, "%s", "/nonexistent/folder/a.asf");
    EXPECT_EQ(ReadAreaSelectionFile(), 0);
    EXPECT_EQ(WriteAreaSelectionFile(), 0);
    ASSERT_EQ(Recorded.Texts.size(), 4u);
    EXPECT_EQ(Recorded.Texts[2], "Could not open the requested file.");
    EXPECT_EQ(Recorded.Texts[3], "Could not open the requested file.");
}

TEST_F(AsfTest, ReadLinesGoToTheLog)
{
    LogToTempFile();
    ASSERT_EQ(Read(Header + "TranLevel: 200\nMode: Ellipse\nSize: 64 48\nP: 5 6 7\n"), 0);
    std::string log = LogText();
    EXPECT_NE(log.find("TranLevel:  200\n"), std::string::npos);
    EXPECT_NE(log.find("Mode: Ellipse\n"), std::string::npos);
    EXPECT_NE(log.find("Size:   64   48\n"), std::string::npos);
    EXPECT_NE(log.find("X:    5 \nY:    6 \nM:    7 \n"), std::string::npos);
}

TEST_F(AsfTest, EveryModeComesBackAsTheSameMask)
{
    struct Case {
        int32_t Mode;
        int Antialias;
    } cases[] = {{AREA_RECT, 0},    {AREA_ROUNDRECT, 1}, {AREA_ELLIPSE, 1}, {AREA_NUMRECT, 0}, {AREA_FREEHAND, 1},
                 {AREA_POLYGON, 0}, {AREA_ISHAPE, 1},    {AREA_POLYARC, 1}, {AREA_SPLINE, 1},  {AREA_ENTIRE, 0}};
    const char* const shapeNames[3] = {"xshape", "yshape", "mshape"};
    for (const Case& c : cases) {
        SelectionReset();
        int32_t view = AddView(64, 48);
        AreaAntialias = c.Antialias;
        Feathering = 15;
        TranLevel = 200;
        RoundRectPercent = 35;
        AreaToolMode = (int16_t)c.Mode;
        int32_t* b = WindowBox;
        b[BOX_LEFT] = 9, b[BOX_TOP] = 6, b[BOX_RIGHT] = 50, b[BOX_BOTTOM] = 37;
        WindowCentre[0] = 29, WindowCentre[1] = 21;
        const int32_t pts[5][2] = {{8, 5}, {55, 9}, {44, 40}, {12, 33}, {8, 5}};
        for (int i = 0; i < 5; i++) {
            AddWindowPoint(pts[i][0], pts[i][1], i ? 255 : 0);
            if (i < 4) AddControlPoint(pts[i][0], pts[i][1], i ? 255 : 0);
        }
        const int32_t tri[4][3] = {{500, 0, 0}, {0, 1000, 255}, {1000, 1000, 255}, {500, 0, 255}};
        for (const auto& p : tri) PointListAppend(&IShapeTemplate, shapeNames, p[0], p[1], p[2]);
        ShapeFrame[BOX_LEFT] = 50, ShapeFrame[BOX_TOP] = 4, ShapeFrame[BOX_RIGHT] = 10, ShapeFrame[BOX_BOTTOM] = 40;
        ASSERT_EQ(FinishAreaShape(ViewWindow(view), view), 0);
        Plane built = MaskPlane();
        ASSERT_EQ(built.Width, 64) << c.Mode;
        std::string text = Format();
        // A clean state: nothing but the file and a view of the same size.
        SelectionReset();
        view = AddView(64, 48);
        AreaAntialias = c.Antialias;
        ASSERT_EQ(Read(text), 0);
        ASSERT_EQ(ApplySelectionMask(ViewWindow(view), view), 0);
        Plane loaded = MaskPlane();
        EXPECT_EQ(loaded.Bytes, built.Bytes) << "mode " << c.Mode;
        EXPECT_EQ(Format(), text) << "mode " << c.Mode;
    }
}

// A wand selection comes back under the wand settings it was made with, whatever the current
// ones: the same mask, and the same settings again on the next save.
TEST_F(AsfTest, AWandSelectionKeepsItsTestRangesAndOptions)
{
    auto paint = [](int32_t view) {
        ImageRecord* image = ViewImage(view);
        ImageLock(image);
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = (uint8_t)(3 * x), p[1] = (uint8_t)(2 * y), p[2] = (uint8_t)((x + y) % 7 * 20);
            }
        ImageUnlock(image);
    };
    int32_t view = AddView(64, 48);
    paint(view);
    WandMode = WAND_RGB;
    WandRgbRange[0] = 30, WandRgbRange[1] = 25, WandRgbRange[2] = 60;
    WandHsbRange[0] = 11, WandHsbRange[1] = 22, WandHsbRange[2] = 33;
    TOLRange = 44;
    WandResample = 0, WandSoft = 1, WandEightWay = 1;
    AreaToolMode = AREA_WAND;
    WindowCentre[0] = 20, WindowCentre[1] = 15;
    ASSERT_EQ(FinishAreaShape(ViewWindow(view), view), 0);
    Plane built = MaskPlane();
    ASSERT_EQ(built.Width, 64);
    const std::string text = Format();
    EXPECT_NE(text.find("Flood: 1   30  25  60   11  22  33   44  0 1 1\r\n"), std::string::npos) << text;

    SelectionReset();
    view = AddView(64, 48);
    paint(view);
    WandMode = WAND_TOLERANCE;
    WandRgbRange[0] = WandRgbRange[1] = WandRgbRange[2] = 2;
    TOLRange = 1;
    WandResample = 1, WandSoft = 0, WandEightWay = 0;
    ASSERT_EQ(Read(text), 0);
    ASSERT_EQ(ApplySelectionMask(ViewWindow(view), view), 0);
    EXPECT_EQ(MaskPlane().Bytes, built.Bytes);
    EXPECT_EQ(Format(), text);
    // Values outside the dialog's ranges are kept within them.
    ASSERT_EQ(Read(Header + "Mode: FLOOD\nFlood: 7 300 -1 20 999 20 20 900 5 -3 2\n"), 0);
    EXPECT_EQ(WandMode, WAND_TOLERANCE);
    EXPECT_EQ(WandRgbRange[0], 255);
    EXPECT_EQ(WandRgbRange[1], 0);
    EXPECT_EQ(WandHsbRange[0], 180);
    EXPECT_EQ(TOLRange, 255);
    EXPECT_EQ(WandResample, 1);
    EXPECT_EQ(WandSoft, 0);
    EXPECT_EQ(WandEightWay, 1);
}

// Feathering softens the mask's edge, never the shape: under Draw First every operation chosen
// builds the area again, and the ellipse drawn (radius 30 about 80,60) is the one built, saved
// and loaded however many runs use it; the box the runs cover reaches the whole soft edge.
TEST_F(AsfTest, AFeatheredAreaKeepsTheShapeDrawnRunAfterRun)
{
    const char* const shape = "Pos:   80   60\r\nRad:   30   30\r\nBox:   50   30  110   90\r\n";
    Plane first;
    std::string text;
    for (int loaded : {0, 1}) {
        SCOPED_TRACE(loaded ? "loaded from its file" : "drawn");
        SelectionReset();
        int32_t view = AddView(160, 120);
        AreaAntialias = 1;
        Feathering = 60;
        WorkMethod = 1;
        AreaToolMode = AREA_ELLIPSE;
        if (!loaded) {
            WindowBox[BOX_LEFT] = 50, WindowBox[BOX_TOP] = 30, WindowBox[BOX_RIGHT] = 110, WindowBox[BOX_BOTTOM] = 90;
            WindowCentre[0] = 80, WindowCentre[1] = 60;
            ASSERT_EQ(StartAreaSelection(ViewWindow(view), view, 0), 0);
            first = MaskPlane();
            text = Format();
        } else {
            ASSERT_EQ(Read(text), 0);
            ASSERT_EQ(ApplySelectionMask(ViewWindow(view), view), 0);
        }
        for (int run = 0; run < 4; run++) {
            SCOPED_TRACE(run);
            EXPECT_NE(Format().find(shape), std::string::npos) << Format();
            EXPECT_EQ(Format(), text);
            EXPECT_EQ(SelectionCentre[0], 80);
            EXPECT_EQ(SelectionCentre[1], 60);
            EXPECT_EQ(SelectionRadii[0], 30);
            EXPECT_EQ(SelectionRadii[1], 30);
            EXPECT_EQ(WindowBox[BOX_LEFT], 50);
            EXPECT_EQ(WindowBox[BOX_BOTTOM], 90);
            Plane mask = MaskPlane();
            EXPECT_TRUE(mask.Bytes == first.Bytes);
            EXPECT_EQ(mask.At(80, 60), 255);
            // The soft edge lies within the feather's reach of the box (six pixels for 6.0,
            // the sixth with no weight), and the box the operations cover holds all of it.
            const int32_t* b = SelectionBox;
            int32_t reach[4] = {b[BOX_LEFT] - MaskReach[BOX_LEFT], b[BOX_TOP] - MaskReach[BOX_TOP],
                                b[BOX_RIGHT] + MaskReach[BOX_RIGHT], b[BOX_BOTTOM] + MaskReach[BOX_BOTTOM]};
            int32_t outside = 0, beyond = 0, uncovered = 0;
            for (int32_t y = 0; y < 120; y++)
                for (int32_t x = 0; x < 160; x++) {
                    if (!mask.At(x, y)) continue;
                    outside += x < 50 || x > 110 || y < 30 || y > 90;
                    beyond += x < 45 || x > 115 || y < 25 || y > 95;
                    uncovered += x < reach[0] || x > reach[2] || y < reach[1] || y > reach[3];
                }
            EXPECT_GT(outside, 0);
            EXPECT_EQ(beyond, 0);
            EXPECT_EQ(uncovered, 0);
            // Choosing the next operation (Negative, then after Undo again) builds the area again.
            ASSERT_EQ(StartAreaSelection(ViewWindow(view), view, 0), 0);
        }
    }
    WorkMethod = 0;
}
