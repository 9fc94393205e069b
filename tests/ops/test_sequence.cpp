// The operations that work across a generated sequence, run through a stand-in of the time
// line's generation loop: Frame Rates, Stabilize and the Attrib group.
#include "tests/ops/filtertest.h"

#include <cstring>

#include "core/messages.h"
#include "display/imagelist.h"
#include "imagefiles/readers.h"
#include "services/generationstate.h"

// What the generation loop does per frame: the frame's image on a view, the sequence state
// set, the operations run in order, the frame written out, and the newest undo level written
// as an extra frame when an operation asked for it.
class SequenceTest : public FilterTest {
protected:
    std::vector<std::string> Written;   // the frames' pixels in the order they were written
    std::function<uint32_t(int32_t, int32_t, int32_t)> FramePixel;   // (frame, x, y)
    int32_t Width = 4, Height = 6;
    std::function<void(int32_t, ImageRecord*)> Prepare;   // the frame's image before the run
    std::function<void(int32_t, ImageRecord*)> Written_;  // sees each written frame

    void TearDown() override
    {
        SequenceGenerating = GenerateFrameIndex = CurrentFrameNumber = 0;
        FrameRepeatRequest = 0;
        FilterTest::TearDown();
    }
    int32_t FrameView(int32_t f)
    {
        int32_t view = MakeView(Width, Height, [&](int32_t x, int32_t y) { return FramePixel(f, x, y); });
        if (Prepare) Prepare(f, ImageOf(view));
        return view;
    }
    // Generates frames 0 .. count - 1 with the ops; the previous frame's image is the source.
    void Generate(int32_t count, std::vector<int32_t> ops)
    {
        SequenceGenerating = 1;
        for (int32_t f = 0; f < count; f++) {
            GenerateFrameIndex = CurrentFrameNumber = f;
            int32_t view = FrameView(f);
            SourceImage = ImageOf(f > 0 ? FrameView(f - 1) : view);
            SelectAll(view);
            for (int32_t op : ops) {
                CurrentOpId = op;
                ActionView = view;
                const int32_t applied = AppliedOpCount;
                ASSERT_EQ(ExecuteCurrentOperation(), 0);
                ASSERT_EQ(AppliedOpCount, applied + 1) << "op " << op << " frame " << f;
            }
            Written.push_back(Pixels(ImageOf(view)));
            if (Written_) Written_(f, ImageOf(view));
            if (FrameRepeatRequest && UndoStack && UndoStack[0]) {
                Written.push_back(Pixels(UndoStack[0]));
                FrameRepeatRequest = 0;
            }
        }
        SequenceGenerating = 0;
        OperationRunning = 0;   // the generation's end
    }
    // Frame f as made, with its even rows from frame f - 1 (row y + shift of it).
    std::string Mixed(int32_t f, int32_t shift = 0)
    {
        std::string s;
        for (int32_t y = 0; y < Height; y++)
            for (int32_t x = 0; x < Width; x++) {
                int32_t row = y % 2 == 0 ? std::min(y + shift, Height - 1) : y;
                uint32_t v = FramePixel(y % 2 == 0 ? f - 1 : f, x, row);
                for (int k = 0; k < 4; k++) s += (char)(v >> (8 * k));
            }
        return s;
    }
    std::string Frame(int32_t f)
    {
        std::string s;
        for (int32_t y = 0; y < Height; y++)
            for (int32_t x = 0; x < Width; x++) {
                uint32_t v = FramePixel(f, x, y);
                for (int k = 0; k < 4; k++) s += (char)(v >> (8 * k));
            }
        return s;
    }
    void SetUp() override
    {
        FilterTest::SetUp();
        FramePixel = [](int32_t f, int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(f * 20 + x) | (uint32_t)y << 8; };
    }
};

// ---- Frame Rates ----

TEST_F(SequenceTest, FrameRatesNtscMixesTwoOfFourAndRepeatsTheFourth)
{
    const struct {
        int32_t Method, Interlace, Shift;
        const char* Plan;   // per written frame: "P" plain, "M" mixed, "R" repeat of the last frame as made
    } cases[] = {
        {0, 0, 0, "PPMMRPPMMR"},
        {0, 1, 1, "PPMMRPPMMR"},
        {0, 2, 0, "PPPMRPPPMR"},   // only frames 3 and 7 mix; 2 and 6 still fetch the previous frame
        {1, 0, 0, "PPPPRPPPPR"},   // frame repeat: nothing mixed
    };
    for (const auto& c : cases) {
        Written.clear();
        FrameRateMethod = c.Method;
        FrameRateTarget = 0;
        FrameRateInterlace = c.Interlace;
        Generate(8, {3752});
        ASSERT_EQ(Written.size(), strlen(c.Plan)) << c.Plan;
        int32_t f = 0;
        for (size_t i = 0; i < Written.size(); i++) {
            char kind = c.Plan[i];
            if (kind == 'R') {
                EXPECT_EQ(Written[i], Frame(f - 1)) << c.Plan << " written " << i;
                continue;
            }
            EXPECT_EQ(Written[i], kind == 'M' ? Mixed(f, c.Shift) : Frame(f)) << c.Plan << " written " << i;
            f++;
        }
    }
}

TEST_F(SequenceTest, FrameRatesPalWritesTwentyFiveForTwentyFour)
{
    Width = 2, Height = 4;
    FrameRateMethod = 0;
    FrameRateTarget = 1;
    FrameRateInterlace = 0;
    Generate(24, {3752});
    ASSERT_EQ(Written.size(), 25u);
    for (int32_t f = 0; f < 24; f++) EXPECT_EQ(Written[(size_t)f], f >= 12 ? Mixed(f) : Frame(f)) << f;
    EXPECT_EQ(Written[24], Frame(23));
}

TEST_F(SequenceTest, FrameRatesRefusesOutsideASequenceAndFailsWithoutThePreviousFrame)
{
    int32_t view = FrameView(2);
    CurrentOpId = 3752;
    SelectAll(view);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    EXPECT_EQ(MessagesShown(), std::vector<int>({104}));
    EXPECT_STREQ(MsgBuf.Detail, "Operation: Frame Rates");
    // Frame 2 needs frame 1; with no source image the run fails and asks for no extra frame.
    SequenceGenerating = 1;
    GenerateFrameIndex = CurrentFrameNumber = 3;
    FrameRateMethod = 0;
    FrameRateTarget = 0;
    SourceImage = nullptr;
    std::string before = Pixels(ImageOf(view));
    EXPECT_NE(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    EXPECT_EQ(FrameRepeatRequest, 0);
}

// ---- Stabilize ----

TEST_F(SequenceTest, StabilizeGathersTheSelectionCentreOutsideASequence)
{
    const struct {
        int32_t Gather;
        int32_t Point[2];
        float Displacement[2];
    } cases[] = {{2, {20, 30}, {20.0f, 30.5f}}, {0, {20, 30}, {-1, -1}}, {1, {-1, -1}, {20.0f, 30.5f}}};
    for (const auto& c : cases) {
        int32_t view = NoiseView(40, 50, 1);
        StabilizePoint[0] = StabilizePoint[1] = -1;
        StabilizeDisplacement[0] = StabilizeDisplacement[1] = -1;
        StabilizeGather = c.Gather;
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        SelectionBox[0] = 10, SelectionBox[1] = 20, SelectionBox[2] = 30, SelectionBox[3] = 41;
        CurrentOpId = 3257;
        std::string before = Pixels(ImageOf(view));
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(StabilizePoint[0], c.Point[0]);
        EXPECT_EQ(StabilizePoint[1], c.Point[1]);
        EXPECT_EQ(StabilizeDisplacement[0], c.Displacement[0]);
        EXPECT_EQ(StabilizeDisplacement[1], c.Displacement[1]);
        EXPECT_EQ(Pixels(ImageOf(view)), before);
    }
}

TEST_F(SequenceTest, StabilizeShiftsByTheTrackAndFillsTheEdge)
{
    Width = 12, Height = 5;
    FramePixel = [](int32_t, int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 10) | (uint32_t)(y * 40) << 8; };
    StabilizeEdgeType = 0;
    StabilizeEdgeColor[0] = 1, StabilizeEdgeColor[1] = 2, StabilizeEdgeColor[2] = 3, StabilizeEdgeColor[3] = 300;
    const struct {
        int32_t Point[2];
        float Displacement[2];
        std::function<uint32_t(int32_t, int32_t)> Want;
    } cases[] = {
        // The track equal to the point: unchanged.
        {{4, 2}, {4.0f, 2.0f}, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 10) | (uint32_t)(y * 40) << 8; }},
        // Tracked 3 left of the point: the content moves 3 right, the edge colour on the left.
        {{5, 1}, {2.0f, 1.0f}, [](int32_t x, int32_t y) {
             return x < 3 ? 0xFF030201u : 0xFF000000u | (uint32_t)((x - 3) * 10) | (uint32_t)(y * 40) << 8; }},
        // Tracked one row down: the content moves up; the last row is the edge.
        {{0, 0}, {0.0f, 1.0f}, [](int32_t x, int32_t y) {
             return y == 4 ? 0xFF030201u : 0xFF000000u | (uint32_t)(x * 10) | (uint32_t)((y + 1) * 40) << 8; }},
        // Half a pixel right: the mean of two neighbours, the last column's neighbour being the
        // next row's first; pixels whose lower right neighbour lies past the end are copied.
        {{0, 0}, {0.5f, 0.0f}, [](int32_t x, int32_t y) {
             bool copied = y == 4 || (y == 3 && x == 11);
             uint32_t r = copied ? (uint32_t)(x * 10) : x < 11 ? (uint32_t)(x * 10 + 5) : 55u;
             uint32_t g = copied || x < 11 ? (uint32_t)(y * 40) : (uint32_t)(y * 40 + 20);
             return 0xFF000000u | r | g << 8; }},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const auto& c = cases[i];
        StabilizePoint[0] = c.Point[0], StabilizePoint[1] = c.Point[1];
        StabilizeDisplacement[0] = c.Displacement[0], StabilizeDisplacement[1] = c.Displacement[1];
        Written.clear();
        Generate(1, {3257});
        ASSERT_EQ(Written.size(), 1u);
        for (int32_t y = 0; y < Height; y++)
            for (int32_t x = 0; x < Width; x++) {
                const uint8_t* p = (const uint8_t*)Written[0].data() + ((size_t)y * Width + x) * 4;
                uint32_t got = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
                EXPECT_EQ(got, c.Want(x, y)) << "case " << i << " at " << x << "," << y;
            }
    }
}

TEST_F(SequenceTest, StabilizeSplicesLikeImageMagickAndTilesTheSource)
{
    if (std::system("convert -version >/dev/null 2>&1")) GTEST_SKIP() << "ImageMagick missing";
    Width = 30, Height = 8;
    FramePixel = [](int32_t, int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 7) | (uint32_t)(y * 30) << 8 | 0x400000u; };
    StabilizeEdgeType = 0;
    StabilizeEdgeColor[0] = 10, StabilizeEdgeColor[1] = 200, StabilizeEdgeColor[2] = 30, StabilizeEdgeColor[3] = 255;
    StabilizePoint[0] = 20, StabilizePoint[1] = 5;
    StabilizeDisplacement[0] = 10.0f, StabilizeDisplacement[1] = 5.0f;   // dx = -10
    Generate(1, {3257});
    int32_t view = FrameView(0);
    std::string in = Temp(".pam"), out = Temp(".pam");
    ASSERT_EQ(headless::WritePam(ImageOf(view), in.c_str()), 0);
    ASSERT_EQ(std::system(("convert " + in + " -background 'rgba(10,200,30,1)' -splice 10x0 -crop 30x8+0+0 +repage " + out).c_str()), 0);
    headless::Raster r;
    ASSERT_EQ(headless::ReadNetpbm(out.c_str(), r), 0);
    ASSERT_EQ(r.Depth, 4);
    EXPECT_EQ(Written[0], std::string(r.Bytes.begin(), r.Bytes.end()));

    // A textured edge tiles the source image from the frame's corner.
    Written.clear();
    StabilizeEdgeType = 1;
    StabilizeStretch = 0;
    ImageRecord* source = ImageOf(MakeView(3, 2, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(100 + x + 10 * y) << 16; }));
    SequenceGenerating = 1;
    view = FrameView(0);
    SourceImage = source;
    SelectAll(view);
    CurrentOpId = 3257;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    SequenceGenerating = 0;
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 10; x++) EXPECT_EQ(At(ImageOf(view), x, y), 0xFF000000u | (uint32_t)(100 + x % 3 + 10 * (y % 2)) << 16);
    EXPECT_EQ(At(ImageOf(view), 10, 3), FramePixel(0, 0, 3));
}

// ---- The Attrib group ----

TEST_F(SequenceTest, AttributesRefuseOutsideASequence)
{
    for (int32_t op : {3757, 3756, 3754, 3755, 3758}) {
        Recorded = HostRecord{};
        int32_t view = FrameView(0);
        ImageRecord* image = ImageOf(view);
        snprintf(image->Author, sizeof image->Author, "someone");
        CurrentOpId = op;
        SelectAll(view);
        EXPECT_EQ(RunOperationOnView(nullptr, view), 2) << op;
        EXPECT_EQ(MessagesShown(), std::vector<int>({107})) << op;
        EXPECT_EQ(image->ChangeCount, 0);
        EXPECT_STREQ(image->Author, "someone");
    }
}

TEST_F(SequenceTest, TheFirstFramesAttributesReachEveryFrameAsSaved)
{
    const bool tools = std::system("exiftool -ver >/dev/null 2>&1") == 0 && std::system("identify -version >/dev/null 2>&1") == 0;
    Prepare = [](int32_t f, ImageRecord* image) {
        snprintf(image->Author, sizeof image->Author, "author %d", f);
        image->XResNum = f == 0 ? 300 : 72, image->XResDen = f == 0 ? 2 : 1;
        image->YResNum = f == 0 ? 600 : 72, image->YResDen = f == 0 ? 0 : 1;   // a denominator of 0 counts as 1
        if (f == 0 && ImageAllocAnnotation(image, 64) == 0) snprintf(image->Annotation, 64, "first frame");
        if (f == 3 && ImageAllocAnnotation(image, 64) == 0) snprintf(image->Annotation, 64, "three");
    };
    std::vector<std::string> files;
    Written_ = [&](int32_t f, ImageRecord* image) {
        EXPECT_STREQ(image->Author, "author 0") << f;
        EXPECT_EQ(image->XResNum, 150);
        EXPECT_EQ(image->XResDen, 1);
        EXPECT_EQ(image->YResNum, 600);
        EXPECT_EQ(image->YResDen, 1);
        ASSERT_NE(image->Annotation, nullptr);
        EXPECT_STREQ(image->Annotation, "first frame") << f;
        files.push_back(Temp(".png"));
        EXPECT_EQ(WritePng(image, files.back().c_str(), 32, 6), 0);
    };
    Generate(8, {3754, 3756, 3755});
    ASSERT_EQ(files.size(), 8u);
    if (!tools) GTEST_SKIP() << "exiftool or identify missing";
    for (const std::string& file : files) {
        EXPECT_EQ(CommandOutput("exiftool -s3 -Author -Description " + file), "author 0\nfirst frame\n") << file;
        // pHYs holds whole pixels per metre: the inches come back within a hundredth.
        double x = 0, y = 0;
        EXPECT_EQ(sscanf(CommandOutput("identify -units PixelsPerInch -format '%x %y' " + file).c_str(), "%lf %lf", &x, &y), 2);
        EXPECT_NEAR(x, 150.0, 0.02) << file;
        EXPECT_NEAR(y, 600.0, 0.02) << file;
    }
}

TEST_F(SequenceTest, AuthorAndCopyrightShareTheKeptTextAndLongAnnotationsAreBounded)
{
    std::string longText(400, 'a');
    for (size_t i = 0; i < longText.size(); i++) longText[i] = (char)('a' + i % 26);
    Prepare = [&](int32_t f, ImageRecord* image) {
        snprintf(image->Author, sizeof image->Author, "author %d", f);
        snprintf(image->Copyright, sizeof image->Copyright, "copyright %d", f);
        if (f == 0 && ImageAllocAnnotation(image, 401) == 0) memcpy(image->Annotation, longText.c_str(), 401);
    };
    std::vector<std::string> authors, copyrights, annotations;
    Written_ = [&](int32_t, ImageRecord* image) {
        authors.push_back(image->Author);
        copyrights.push_back(image->Copyright);
        annotations.push_back(image->Annotation ? image->Annotation : "(none)");
    };
    Generate(3, {3754, 3758, 3755});
    // At frame 0 Copyright runs later and decides the text both write from then on.
    EXPECT_EQ(authors, std::vector<std::string>({"author 0", "copyright 0", "copyright 0"}));
    EXPECT_EQ(copyrights, std::vector<std::string>({"copyright 0", "copyright 0", "copyright 0"}));
    EXPECT_EQ(annotations[0], longText);   // the first frame keeps its own text whole
    EXPECT_EQ(annotations[1], longText.substr(0, 303));
    EXPECT_EQ(annotations[2], longText.substr(0, 303));
    EXPECT_EQ(strlen(AnnotationKept), 303u);
}
