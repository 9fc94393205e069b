// Transition and its control files: the unit square at three times and priorities, repeats,
// a rotated outline against ImageMagick's polygon, the line rules on files made by printf
// and unix2dos, hostile files, and the user's selection surviving the run.
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "ops/geometry/transitiontime.h"
#include "services/progress.h"
#include "tests/ops/filtertest.h"

static const uint32_t Red = 0xFF0000FFu, Black = 0xFF000000u;

class TransitionTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        AreaAntialias = 0;
        AreaAutoFill = 1;
        TransitionTime = 0.5f, TransitionPriority = 0, ScaleToTransition = 0;
        TransitionFolder[0] = 0;
    }
    void TearDown() override
    {
        SourceImage = nullptr;
        FilterTest::TearDown();
    }
    // The control file from the text; the operation's file name is set to it.
    void Control(const std::string& text)
    {
        std::string path = WriteBytes(text, ".tcf");
        snprintf(TransitionFileName, sizeof TransitionFileName, "%s", path.c_str());
    }
    // A black w x h view with a red source, the box l..r, t..b selected (the rest unselected).
    int32_t SetupView(int32_t w, int32_t h, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        int32_t view = MakeView(w, h, [](int32_t, int32_t) { return Black; });
        SourceImage = ImageOf(MakeView(5, 5, [](int32_t, int32_t) { return Red; }));
        SetMask(view, [=](int32_t x, int32_t y) { return (uint8_t)(x >= l && x <= r && y >= t && y <= b ? 255 : 0); });
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
        return view;
    }
    int RunOn(int32_t view)
    {
        CurrentOpId = 3231;
        return RunOperationOnView(nullptr, view);
    }
    // The resampled source is red give or take the resampling's rounding.
    static bool IsRed(uint32_t v) { return (v & 0xFF) > 200 && (v >> 8 & 0xFF) < 50; }
    // The red pixels as a string of '#' and '.' rows.
    static std::string Picture(ImageRecord* image)
    {
        std::string s;
        for (int32_t y = 0; y < image->Height; y++) {
            for (int32_t x = 0; x < image->Width; x++) s += IsRed(At(image, x, y)) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // '#' inside x0..x1, y0..y1 of a w x h picture.
    static std::string Box(int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        std::string s;
        for (int32_t y = 0; y < h; y++) {
            for (int32_t x = 0; x < w; x++) s += x >= x0 && x <= x1 && y >= y0 && y <= y1 ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

static const char* UnitSquare = "xscales 0 1\nyscales 0 1\nrepeats 1 1\n"
                                "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n";

TEST_F(TransitionTest, TheUnitSquareAtThreeTimesAndPriorities)
{
    struct Case {
        float Time;
        int32_t Priority;
        int32_t X0, Y0, X1, Y1;   // the red box, or X1 < X0 for none
    } cases[] = {
        {0.0f, 2, 0, 0, -1, -1},      // scale 0 draws nothing
        {1.0f, 2, 2, 3, 21, 12},      // the whole selection box
        {0.5f, 2, 2, 3, 11, 7},       // its top-left quarter: 0.5 x 19 = 9, 0.5 x 9 = 4
        {1.0f, 0, 2, 3, 21, 12},      // X on a wide box: a square of side 19, cut by the selection
        {1.0f, 1, 2, 3, 11, 12},      // Y: a square of side 9
        {1.5f, 2, 2, 3, 21, 12},      // extrapolated beyond the box, held by the selection
    };
    for (const Case& c : cases) {
        int32_t view = SetupView(26, 16, 2, 3, 21, 12);
        Control(UnitSquare);
        TransitionTime = c.Time, TransitionPriority = c.Priority;
        ASSERT_EQ(RunOn(view), 0);
        EXPECT_EQ(Picture(ImageOf(view)), Box(26, 16, c.X0, c.Y0, c.X1, c.Y1)) << c.Time << " " << c.Priority;
    }
}

TEST_F(TransitionTest, RepeatsAcrossAndDown)
{
    struct Case {
        const char* Repeats;
        int32_t Copies;
    } cases[] = {{"repeats 3 2\noffsets 0.33 0.5\n", 6}, {"repeats 2.9 1\noffsets 0.5 0\n", 2},
                 {"repeats 0 1\n", 0}, {"repeats 1 0\n", 0}, {"repeats 1e20 0\n", 0}};
    for (const Case& c : cases) {
        int32_t view = SetupView(61, 41, 0, 0, 60, 40);
        Control(std::string("xscales 0.1 0.1\nyscales 0.1 0.1\n") + c.Repeats +
                "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n");
        TransitionPriority = 2;
        ASSERT_EQ(RunOn(view), 0);
        ImageRecord* image = ImageOf(view);
        // Count the copies by their top-left corners.
        int32_t corners = 0;
        for (int32_t y = 0; y < 41; y++)
            for (int32_t x = 0; x < 61; x++)
                corners += IsRed(At(image, x, y)) && (x == 0 || !IsRed(At(image, x - 1, y))) &&
                           (y == 0 || !IsRed(At(image, x, y - 1)));
        EXPECT_EQ(corners, c.Copies) << c.Repeats;
    }
}

// More repeats than the selection box has pixels are all drawn: 20 x 20 small squares stepped
// across a 15 x 15 box cover it whole, and so do 20 x 20 copies of one square in one place.
TEST_F(TransitionTest, MoreRepeatsThanTheBoxHasPixelsAreAllDrawn)
{
    const char* const cases[] = {
        "xscales 0.25 0.25\nyscales 0.25 0.25\nrepeats 20 20\noffsets 0.05 0.05\n",
        "xscales 1 1\nyscales 1 1\nrepeats 20 20\n",
        "xscales 1 1\nyscales 1 1\nrepeats 2000000000 2000000000\n",   // the same square every time
        "xscales 1 1\nyscales 1 1\nrepeats 3000000 3000000\noffsets 1 1\n",   // the rest lie past the image
    };
    for (const char* c : cases) {
        int32_t view = SetupView(20, 20, 2, 2, 16, 16);
        Control(std::string(c) + "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n");
        TransitionTime = 1.0f, TransitionPriority = 2;
        ASSERT_EQ(RunOn(view), 0) << c;
        EXPECT_EQ(Picture(ImageOf(view)), Box(20, 20, 2, 2, 16, 16)) << c;
    }
}

TEST_F(TransitionTest, ARotatedOutlineMatchesImageMagicksPolygon)
{
    if (Shell("convert -version")) GTEST_SKIP() << "ImageMagick is not installed";
    // A triangle about the unit origin, turned by 30 degrees at t = 1 and placed in the middle.
    const int32_t w = 81, h = 81;
    int32_t view = SetupView(w, h, 0, 0, w - 1, h - 1);
    Control("rotate 0 30\ninitxy 0.5 0.5\nxscales 1 1\nyscales 1 1\nrepeats 1 1\n"
            "line -0.3 -0.3 0.35 -0.1\nline 0.35 -0.1 -0.1 0.4\nline -0.1 0.4 -0.3 -0.3\n");
    TransitionTime = 1.0f, TransitionPriority = 2;
    ASSERT_EQ(RunOn(view), 0);
    // The same points worked out independently.
    const double a = 30 * 3.14159265358979 / 180, pts[3][2] = {{-0.3, -0.3}, {0.35, -0.1}, {-0.1, 0.4}};
    std::string polygon;
    for (auto& p : pts) {
        double x = p[0] * cos(a) - p[1] * sin(a), y = p[0] * sin(a) + p[1] * cos(a);
        polygon += std::to_string((int)((x + 0.5) * (w - 1))) + "," + std::to_string((int)((y + 0.5) * (h - 1))) + " ";
    }
    std::string theirs = Temp(".pgm");
    ASSERT_EQ(Shell("convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                    " xc:black +antialias -fill white -draw \"polygon " + polygon + "\" -depth 8 " + theirs),
              0);
    std::string magick = FileText(theirs);
    magick = magick.substr(magick.size() - (size_t)w * h);
    ImageRecord* image = ImageOf(view);
    auto ours = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h && IsRed(At(image, x, y)); };
    auto its = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && (uint8_t)magick[(size_t)y * w + x] > 127;
    };
    auto near = [](const std::function<bool(int32_t, int32_t)>& f, int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; dy++)
            for (int32_t dx = -1; dx <= 1; dx++)
                if (f(x + dx, y + dy)) return true;
        return false;
    };
    int32_t differ = 0, inside = 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            inside += its(x, y);
            if (ours(x, y) == its(x, y)) continue;
            differ++;
            // The two rasterisers may part only along the edge, by a pixel.
            EXPECT_TRUE(ours(x, y) ? near(its, x, y) : near(ours, x, y)) << x << "," << y;
        }
    EXPECT_GT(inside, 500);
    EXPECT_LT(differ, 100) << differ << " of " << inside;   // the perimeter is about 150 pixels
}

TEST_F(TransitionTest, LineRulesOnPrintfAndUnix2dosFiles)
{
    struct Case {
        const char* Printf;
        int Dos;
        float XScaleEnd;
        int32_t Lines;
    } cases[] = {
        {"xscales 0 7\\nline 0 0 1 1\\n", 1, 7, 1},              // CR LF
        {"xscales 0 7\\rline 0 0 1 1\\r", 0, 7, 1},              // lone CR
        {"xscales 0 7\\nline 0 0 1 1", 0, 7, 0},                 // no final break: the line is ignored
        {"XSCALES 0 7\\nLINE 0 0 1 1\\n", 0, 7, 1},              // capitals
        {"x 1\\nxscales 0 7 ; seven\\n;line 0 0 1 1\\n", 0, 7, 0},   // "x 1" skipped, comments
        {"xscales\\t0 7\\n", 0, 0, 0},                           // a tab after the keyword: values after the first blank
        {"\\txscales 0 7\\n", 0, 0, 0},                          // indented: no keyword
        {"xscales 0\\t7\\n", 0, 7, 0},                           // tabs between values
        {"xscales 0\\n", 0, 0, 0},                               // a missing value is 0
    };
    for (const Case& c : cases) {
        std::string path = Temp(".tcf");
        ASSERT_EQ(Shell(std::string("printf '") + c.Printf + "' | tee " + path), 0);
        if (c.Dos && Shell("unix2dos " + path)) GTEST_SKIP() << "unix2dos is not installed";
        snprintf(TransitionFileName, sizeof TransitionFileName, "%s", path.c_str());
        ASSERT_EQ(ParseTransitionControlFile(), TCF_OK) << c.Printf;
        EXPECT_EQ(TransitionSettings.XScaleEnd, c.XScaleEnd) << c.Printf;
        EXPECT_EQ(TransitionLineCount, c.Lines) << c.Printf;
        ReleaseTransitionLines();
    }
    // 251 characters: the 251st is not read.
    std::string longLine = "xscales 0 " + std::string(239, '0') + "12\n";
    ASSERT_EQ(longLine.size(), 252u);
    Control(longLine);
    ASSERT_EQ(ParseTransitionControlFile(), TCF_OK);
    EXPECT_EQ(TransitionSettings.XScaleEnd, 1.0f);
    // A "!" expression reads the time.
    TransitionTime = 0.25f;
    Control("xscales !ttime(0)*4 2\n");
    ASSERT_EQ(ParseTransitionControlFile(), TCF_OK);
    EXPECT_FLOAT_EQ(TransitionSettings.XScaleStart, 1.0f);
}

TEST_F(TransitionTest, HostileFilesAreRefusedOrHeld)
{
    struct Case {
        const char* Text;
        int Changed;   // the image shows the source somewhere; else the run is refused
    } cases[] = {
        {"xscales 1e999 1\nyscales 1 1\nrepeats 1 1\nline 0 0 1 0\nline 1 0 1 1\n", 0},   // not finite
        {"xscales 1 1\nyscales 1 1\nrepeats 1 1\nline 0 0 1 0\nline 1 0 -1e999 1\n", 0},
        // Steps that move the position without ever leaving the box: too many repeats to visit.
        {"xscales 1 1\nyscales 1 1\nrepeats 2000000000 2000000000\noffsets 1e-30 1e-30\nline 0 0 1 0\nline 1 0 1 1\n", 0},
        {"xscales 1 1\nyscales 1 1\nrepeats 1 1\nline 0 0 3e30 0\nline 3e30 0 0 1e30\nline 0 1e30 0 0\n", 1},
        {"xscales 1 1\nyscales 1 1\nrepeats 1 1\n", 0},   // no line
    };
    for (const Case& c : cases) {
        int32_t view = SetupView(20, 12, 0, 0, 19, 11);
        Control(c.Text);
        TransitionTime = 1.0f;
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        EXPECT_EQ(RunOn(view), c.Changed ? 0 : 1) << c.Text;   // the driver rolls a refused run back
        EXPECT_EQ(Pixels(image) != before, c.Changed != 0) << c.Text;
    }
    // A path that does not fit its buffer is refused, never cut.
    memset(TransitionFolder, 'a', 300);
    TransitionFolder[300] = 0;
    memset(TransitionFileName, 'b', 300);
    TransitionFileName[300] = 0;
    EXPECT_EQ(ParseTransitionControlFile(), TCF_PATH_TOO_LONG);
    TransitionFolder[0] = 0;
    // A missing file.
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s", "/nonexistent/none.tcf");
    EXPECT_EQ(ParseTransitionControlFile(), TCF_CANNOT_OPEN);
}

// Every refused file is refused in a box that says why, names the line as an editor numbers
// it (a CR LF pair ends one line; comments and short lines count) and names the file.
TEST_F(TransitionTest, EveryRefusedFileSaysWhyNamingTheLineAndTheFile)
{
    static const std::string Square = "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n";
    static const char* const NotFinite = " of the transition control file holds a value that is not a finite number.";
    struct Case {
        std::string Text;
        std::string Why;   // before the file's path
    };
    std::vector<Case> cases = {
        {"xscales 1 1\nyscales 1 1\nrepeats 1e39 1\n" + Square, std::string("Line 3") + NotFinite},
        {"xscales 1 1\r\nyscales 1 1\r\nrepeats 1 1\r\nline 0 0 1e39 0\r\n", std::string("Line 4") + NotFinite},
        {"xscales 1 1\ryscales 1 1\rrepeats 1 -1e39\r", std::string("Line 3") + NotFinite},
        {"; a comment\n\nxs\nxscales 1 1 ; scale\nyscales 1 1\nrepeats 1 1\nrotate 0 1e39\n" + Square,
         std::string("Line 7") + NotFinite},
        {"xscales 1 1\nyscales 1 1\nrepeats 1 1\n",
         "The transition control file has no \"line\" entry: there is no outline to draw."},
        {"", "The transition control file has no \"line\" entry: there is no outline to draw."},
    };
    // One "line" entry more than a file may hold (2^20), after two lines of settings.
    std::string many = "xscales 1 1\nyscales 1 1\n";
    for (int32_t i = 0; i <= (1 << 20); i++) many += "line 0 0 1 1\n";
    cases.push_back({many, "Line 1048579 of the transition control file is one \"line\" entry more than a file may hold."});
    for (const Case& c : cases) {
        const std::string shown = c.Text.substr(0, 80);
        int32_t view = SetupView(20, 12, 0, 0, 19, 11);
        Control(c.Text);
        TransitionTime = 1.0f;
        ImageRecord* image = ImageOf(view);
        const std::string before = Pixels(image);
        Recorded.Boxes.clear();
        EXPECT_EQ(RunOn(view), 1) << shown;
        EXPECT_EQ(Pixels(image), before) << shown;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << shown;
        EXPECT_EQ(Recorded.Boxes[0], c.Why + "\n" + TransitionFileName) << shown;
    }

    // A file that is not there, in a folder and by name.
    int32_t view = SetupView(20, 12, 0, 0, 19, 11);
    snprintf(TransitionFolder, sizeof TransitionFolder, "%s", "/nonexistent");
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s", "wipe.tcf");
    Recorded.Boxes.clear();
    EXPECT_EQ(RunOn(view), 1);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "The transition control file cannot be opened.\n/nonexistent\\wipe.tcf");

    // A path longer than a path may be: the box keeps the end of it, the file's name.
    memset(TransitionFolder, 'a', 300);
    TransitionFolder[300] = 0;
    memset(TransitionFileName, 'b', 296);
    snprintf(TransitionFileName + 296, 5, "%s", ".tcf");
    Recorded.Boxes.clear();
    EXPECT_EQ(RunOn(view), 1);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    const std::string why = "The transition control file's folder and name are too long for a path.";
    const std::string& box = Recorded.Boxes[0];
    EXPECT_EQ(box.substr(0, why.size() + 4), why + "\n...");
    EXPECT_EQ(box.size(), 199u);
    EXPECT_EQ(box.substr(box.size() - 10), "bbbbbb.tcf");
    TransitionFolder[0] = 0;
}

// More repeats to draw than one run draws (2^22 = 4194304) are refused before any is drawn,
// in a box that names the file's counts, their line and the limit. The offsets are too small to leave the
// first pixel and too large to be lost, so every repeat moves, stays in the box and would be
// drawn. Visiting 2^22 repeats took over ten seconds in this build; counting them takes a
// fraction of one.
TEST_F(TransitionTest, TooManyRepeatsAreRefusedAtOnceNamingTheirCountAndTheLimit)
{
    static const char* const Square = "xscales 1 1\nyscales 1 1\noffsets 1e-30 1e-30\n"
                                      "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n";
    struct Case {
        const char* Repeats;
        const char* Box;   // before the file's path
    } cases[] = {
        {"repeats 2000000000 2000000000\n",
         "Too many repeats: line 1 of the control file asks for 2000000000 x 2000000000, and Transition draws at most 4194304."},
        {"repeats 2048 2049\n",
         "Too many repeats: line 1 of the control file asks for 2048 x 2049, and Transition draws at most 4194304."},
        {"repeats 4194305.7 1\n",   // a float: 4194305.5, taken as 4194305
         "Too many repeats: line 1 of the control file asks for 4194305 x 1, and Transition draws at most 4194304."},
        {"repeats 1 5000000\n",
         "Too many repeats: line 1 of the control file asks for 1 x 5000000, and Transition draws at most 4194304."},
    };
    for (const Case& c : cases) {
        int32_t view = SetupView(20, 12, 0, 0, 19, 11);
        Control(std::string(c.Repeats) + Square);
        TransitionTime = 1.0f;
        ImageRecord* image = ImageOf(view);
        std::string before = Pixels(image);
        Recorded.Boxes.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunOn(view), 1) << c.Repeats;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 3.0) << c.Repeats;
        EXPECT_EQ(Pixels(image), before) << c.Repeats;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Repeats;
        EXPECT_EQ(Recorded.Boxes[0], std::string(c.Box) + "\n" + TransitionFileName);
    }
    // As many as the limit are drawn: the run goes on until the user stops it at its first
    // progress step (after 4194 repeats), with no box and the square in the mask.
    int32_t view = SetupView(20, 12, 0, 0, 19, 11);
    Control(std::string("repeats 2048 2048\n") + Square);
    TransitionTime = 1.0f;
    TransitionImage = ImageOf(view);
    ASSERT_EQ(ParseTransitionControlFile(), TCF_OK);
    std::vector<uint8_t> mask((size_t)20 * 12);
    Recorded.Boxes.clear();
    ProgressStopRequested = 1;
    EXPECT_EQ(DrawTransitionMask(mask.data(), 20, 12, 0, 0), 1);
    ProgressStopRequested = 0;
    ReleaseTransitionLines();
    EXPECT_TRUE(Recorded.Boxes.empty());
    EXPECT_EQ(mask[0], 255);
    EXPECT_EQ(mask[(size_t)11 * 20 + 19], 255);
}

TEST_F(TransitionTest, TheSelectionMaskAndPointListsSurvive)
{
    int32_t view = SetupView(30, 20, 3, 2, 25, 17);
    for (int32_t i = 0; i < 4; i++) AddImagePoint(3 + i * 5, 2 + i * 4, i ? 255 : 0);
    std::string points((const char*)ImagePointList.X, (size_t)ImagePointList.Count * 4);
    const int32_t count = ImagePointList.Count;
    ImageRecord* image = ImageOf(view);
    ASSERT_EQ(EnsureSelectionMask(image->Width, image->Height), 0);
    std::string mask((const char*)SelectionMask, (size_t)30 * 20);
    ReleaseSelectionMask();
    Control("xscales 0 1\nyscales 0 1\nrepeats 2 2\noffsets 0.5 0.5\nline 0 0 0.4 0\nline 0.4 0 0 0.4\n");
    TransitionTime = 1.0f;
    ASSERT_EQ(RunOn(view), 0);
    EXPECT_NE(Picture(image), Box(30, 20, 0, 0, -1, -1));
    ASSERT_EQ(EnsureSelectionMask(image->Width, image->Height), 0);
    EXPECT_EQ(std::string((const char*)SelectionMask, (size_t)30 * 20), mask);
    ReleaseSelectionMask();
    ASSERT_EQ(ImagePointList.Count, count);
    EXPECT_EQ(std::string((const char*)ImagePointList.X, (size_t)count * 4), points);
    EXPECT_EQ(SelectionBox[0], 3);
    EXPECT_EQ(SelectionBox[3], 17);
}
