// The builders' clearing of only where they last drew: every rectangle, ellipse and rounded
// rectangle built after another with the caller's vouch gives the bytes of the same shape built on
// a mask the test zeroed whole, over shapes at the edges, partly or wholly off the image, one
// pixel and the whole image; whatever else wrote the mask in between makes the next build clear
// it whole; and Splatter's blobs are the same whether or not the pass's operation lets it vouch.
#include <cstring>
#include <vector>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/outline.h"
#include "display/undo.h"
#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"
#include "opframework/runsettings.h"
#include "services/currentop.h"
#include "tests/areas/areatest.h"

namespace {

enum { RECT, ELLIPSE, ROUNDRECT };

struct Shape {
    int Kind;
    int32_t Left, Top, Right, Bottom;
    int32_t Antialias, AutoFill;
};

const int32_t W = 64, H = 48;

// At the edges, partly and wholly off the image, one pixel, the whole image; each shape
// filled and as an outline, with and without antialiasing.
const Shape Shapes[] = {
    // kind      left top right bottom  aa fill
    {ELLIPSE,    0,   0,  63,  47,      0, 1},   // the whole image
    {ELLIPSE,    -10, -8, 6,   5,       0, 1},   // off the top-left corner
    {ELLIPSE,    58,  42, 75,  60,      1, 1},   // off the bottom-right corner
    {ELLIPSE,    20,  20, 20,  20,      0, 1},   // one pixel
    {ELLIPSE,    -30, -30, -20, -20,    1, 1},   // wholly off
    {ELLIPSE,    30,  -5, 45,  12,      1, 0},   // outline off the top edge
    {RECT,       20,  20, 20,  20,      0, 1},   // one pixel
    {RECT,       50,  10, 63,  30,      0, 1},   // on the right edge
    {RECT,       -4,  40, 12,  52,      0, 0},   // outline off the bottom-left corner
    {RECT,       70,  10, 90,  20,      0, 1},   // wholly off
    {RECT,       0,   0,  63,  47,      0, 1},   // the whole image
    {ROUNDRECT,  5,   6,  40,  30,      1, 1},
    {ROUNDRECT,  40,  30, 70,  55,      0, 0},   // outline off the bottom-right corner
};

class MaskClearTest : public AreaTest {
protected:
    ImageRecord* Image = nullptr;
    void SetUp() override
    {
        AreaTest::SetUp();
        Image = ViewImage(AddView(W, H));
        RoundRectPercent = 40;
    }
    void TearDown() override
    {
        AreaAntialias = 0, AreaAutoFill = 1;
        AreaTest::TearDown();
    }
    static void Place(const Shape& s)
    {
        SelectionBox[BOX_LEFT] = s.Left, SelectionBox[BOX_TOP] = s.Top;
        SelectionBox[BOX_RIGHT] = s.Right, SelectionBox[BOX_BOTTOM] = s.Bottom;
        SelectionCentre[0] = Midpoint(s.Left, s.Right), SelectionCentre[1] = Midpoint(s.Top, s.Bottom);
        UpdateSelectionRadii();
        AreaAntialias = s.Antialias, AreaAutoFill = (int16_t)s.AutoFill;
    }
    void Build(const Shape& s)
    {
        Place(s);
        int rc = s.Kind == RECT ? BuildRectMask(Image) : s.Kind == ELLIPSE ? BuildEllipseMask(Image) : BuildRoundRectMask(Image);
        ASSERT_EQ(rc, 0);
    }
    // The shape drawn on a mask zeroed whole here.
    Plane Model(const Shape& s)
    {
        SetMask(MakePlane(W, H));
        Build(s);
        return MaskPlane();
    }
    // The shape built after the vouch.
    Plane Vouched(const Shape& s)
    {
        MaskTrustBuiltBox();
        Build(s);
        return MaskPlane();
    }
};

}  // namespace

// The filled rectangles the model draws are the boxes cut to the image: the model itself
// checked against plain loops.
TEST_F(MaskClearTest, ModelOfFilledRectanglesIsTheBoxCutToTheImage)
{
    for (const Shape& s : Shapes) {
        if (s.Kind != RECT || !s.AutoFill) continue;
        Plane want = MakePlane(W, H);
        for (int32_t y = s.Top < 0 ? 0 : s.Top; y <= s.Bottom && y < H; y++)
            for (int32_t x = s.Left < 0 ? 0 : s.Left; x <= s.Right && x < W; x++) want.Ref(x, y) = 255;
        EXPECT_EQ(Model(s).Bytes, want.Bytes) << s.Left << "," << s.Top;
    }
}

// Every shape after every other: nothing of the earlier one shows.
TEST_F(MaskClearTest, EveryShapeAfterEveryOtherIsAsOnAClearMask)
{
    for (const Shape& first : Shapes) {
        for (const Shape& second : Shapes) {
            Plane want = Model(second);
            Model(first);
            EXPECT_EQ(Vouched(second).Bytes, want.Bytes)
                << first.Kind << " " << first.Left << "," << first.Top << " then " << second.Kind << " " << second.Left
                << "," << second.Top;
        }
    }
}

// The whole table in one run of vouched builds, as Splatter's blobs follow one another.
TEST_F(MaskClearTest, ARunOfVouchedBuildsGivesEachShapeAlone)
{
    std::vector<Plane> want;
    for (const Shape& s : Shapes) want.push_back(Model(s));
    SetMask(MakePlane(W, H));
    Build(Shapes[0]);
    for (int round = 0; round < 2; round++)
        for (size_t i = 0; i < sizeof Shapes / sizeof Shapes[0]; i++)
            EXPECT_EQ(Vouched(Shapes[i]).Bytes, want[i].Bytes) << round << " " << i;
}

// Writers other than the shape builders between two builds: the vouch then clears the mask
// whole. Each leaves 255 outside the first shape's box.
TEST_F(MaskClearTest, AnyOtherWriterMakesTheNextBuildClearWhole)
{
    const Shape small = {ELLIPSE, 20, 20, 24, 23, 0, 1}, other = {RECT, 40, 5, 44, 9, 0, 1};
    struct Writer {
        const char* Name;
        void (*Write)(ImageRecord* image);
    };
    static const Writer writers[] = {
        {"a builder that does not say where it drew",
         [](ImageRecord* image) {
             int locked = 0;
             uint8_t* mask = PrepareMask(image, &locked);
             memset(mask, 255, (size_t)W * H);
             FinishMask(image, locked);
         }},
        {"a mask set from elsewhere", [](ImageRecord*) { SetMask(MakePlane(W, H, 255)); }},
        {"a span drawn into the mask",
         [](ImageRecord*) {
             int locked = 0;
             uint8_t* mask = MaskBytes(&locked);
             DrawMaskSpan(mask, W, H, 0, 2, W - 1, 2);
             MaskRelease(locked);
         }},
        {"a supersampled reduction into the mask",
         [](ImageRecord*) {
             std::vector<uint8_t> buffer((size_t)16 * W * H, 255);
             int locked = 0;
             uint8_t* mask = MaskBytes(&locked);
             ReduceSupersampledMask(mask, buffer.data(), W, H);
             MaskRelease(locked);
         }},
        {"a mask of another size and back",
         [](ImageRecord*) {
             SetMask(MakePlane(W / 2, H / 2, 255));
             RescaleSelectionMask(W, H);
         }},
        {"the whole image selected",
         [](ImageRecord*) {
             AreaAutoFill = 1;
             ASSERT_EQ(SelectEntireImage(0), 0);
         }},
    };
    for (const Writer& w : writers) {
        Plane want = Model(other);
        Model(small);
        w.Write(Image);
        EXPECT_EQ(Vouched(other).Bytes, want.Bytes) << w.Name;
    }
    // Without a writer in between the vouch clears only the box: what was left outside it
    // behind the builders' back stays (which is why only a caller that knows may vouch).
    Model(small);
    int locked = 0;
    MaskBytes(&locked)[(size_t)40 * W + 60] = 7;
    MaskRelease(locked);
    EXPECT_EQ(Vouched(other).At(60, 40), 7);
    Model(small);
    EXPECT_EQ(MaskPlane().At(60, 40), 0);
}

namespace {

enum { BANDED_OP = 3901, ONE_THREAD_OP = 3902 };

int32_t FillSplatterOperations(OperationDescriptor*, int32_t index)
{
    index = RegisterOp(index, 3110, {BANDED_OP, "TestDlg", OPF_BANDS, {}, {}, nullptr, 0});
    return RegisterOp(index, 3110, {ONE_THREAD_OP, "TestDlg", 0, {}, {}, nullptr, 0});
}

class SplatterMaskTest : public AreaTest {
protected:
    int32_t View = -1;
    void SetUp() override
    {
        AreaTest::SetUp();
        static const OpGroupFiller fillers[] = {FillSplatterOperations};
        OpCatalogue.Groups = fillers;
        OpCatalogue.GroupCount = 1;
        ASSERT_EQ(BuildOpTable(), 0);
        UndoReset();
        View = AddView(W, H);
        SplatterNumber = 12, SplatterSeed = 5, SplatterSizing = 300;
        SplatterHoldSquare = 0, SplatterInFromEdge = 0;
        AreaAutoFill = 1, AreaAntialias = 0;
        Plane m = MakePlane(W, H);
        for (int32_t y = 4; y < H - 4; y++)
            for (int32_t x = 6; x < W - 2; x++) m.Ref(x, y) = 255;
        SetMask(m);
        SelectionBox[BOX_LEFT] = 6, SelectionBox[BOX_TOP] = 4, SelectionBox[BOX_RIGHT] = W - 3, SelectionBox[BOX_BOTTOM] = H - 5;
        SelectionCentre[0] = (6 + W - 3) / 2, SelectionCentre[1] = (4 + H - 5) / 2;
    }
    void TearDown() override
    {
        SplatterReset();
        UndoFreeAll();
        UndoReset();
        OpTableFree();
        OpCatalogueReset();
        CurrentOpId = 0;
        AreaAntialias = 0;
        AreaTest::TearDown();
    }
    // Each blob's mask; `scribble`: the pass writes 255 over the whole mask after each blob.
    std::vector<Plane> Blobs(int32_t op, bool forgetEach, bool scribble)
    {
        CurrentOpId = op;
        std::vector<Plane> out;
        EXPECT_EQ(SplatterBegin(View), 0);
        for (int32_t k = 0; k < SplatterNumber; k++) {
            if (forgetEach) MaskBuiltForget();
            EXPECT_EQ(SplatterBlob(View, k), 0);
            out.push_back(MaskPlane());
            if (scribble) {
                int locked = 0;
                memset(MaskBytes(&locked), 255, (size_t)W * H);
                MaskRelease(locked);
            }
        }
        EXPECT_EQ(SplatterEnd(View), 0);
        return out;
    }
};

}  // namespace

// Blobs cleared whole each time are the model; an operation that writes only its own pixels
// lets Splatter clear only the last blob's box, one that may write the mask does not.
TEST_F(SplatterMaskTest, BlobsAreTheSameWhateverTheClearing)
{
    struct Case {
        int32_t Op;
        bool Scribble;
        int32_t Rects, Antialias;
    };
    const Case cases[] = {
        {BANDED_OP, false, 0, 0},     {BANDED_OP, false, 1, 0},     {BANDED_OP, false, 0, 1},
        {ONE_THREAD_OP, false, 0, 0}, {ONE_THREAD_OP, true, 0, 0},  {ONE_THREAD_OP, true, 1, 1},
    };
    for (const Case& c : cases) {
        SplatterRects = (int16_t)c.Rects, AreaAntialias = c.Antialias;
        std::vector<Plane> want = Blobs(c.Op, true, false);
        std::vector<Plane> got = Blobs(c.Op, false, c.Scribble);
        ASSERT_EQ(got.size(), want.size());
        int32_t drawn = 0;
        for (size_t k = 0; k < want.size(); k++) {
            EXPECT_EQ(got[k].Bytes, want[k].Bytes) << c.Op << " " << c.Scribble << " " << c.Rects << " blob " << k;
            for (uint8_t v : want[k].Bytes) drawn += v != 0;
        }
        EXPECT_GT(drawn, 0) << "the blobs draw something";
    }
}
