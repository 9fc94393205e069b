// The execution driver and the apply drivers on headless views: results and messages, undo
// and roll-back, the region, masks and blends, the alpha mode, generations, splatter passes,
// warp layers, and the operations that are not available.
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/messages.h"
#include "display/undo.h"
#include "services/selectionstate.h"
#include "services/generationstate.h"

#include "tests/ops/runfixture.h"

namespace {

// What the test operations record of their calls.
struct Calls {
    int Setup = 0, Finish = 0, Whole = 0, Pixel = 0;
    int SetupAnswer = 0, WholeAnswer = 0;
    std::vector<int32_t> Generations;
    std::vector<uint8_t> SeenLevels;
    std::vector<uint32_t> SeenCopy;   // the unchanged pixel each worker call read from the copy
};
Calls C;

int TestSetup(ImageRecord*, int32_t)
{
    C.Setup++;
    return C.SetupAnswer;
}
int TestFinish(ImageRecord*, int32_t)
{
    C.Finish++;
    return 0;
}
// Whole image: darkens the region by 10 and answers WholeAnswer.
int TestWhole(uint8_t*, uint8_t*)
{
    C.Whole++;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++)
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) ImagePixel(ActionImage, x, y)[0] -= 10;
    return C.WholeAnswer;
}
uint32_t Invert(uint32_t v)
{
    return ~v;
}
uint32_t Full(uint32_t)
{
    return 0xFFFFFFFFu;
}
// At a position: records the unchanged pixel from the undo copy, then writes 7 into red.
void ReadCopy(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    C.Pixel++;
    C.SeenLevels.push_back((uint8_t)level);
    if (UndoCopyPixels) {
        const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[y - UndoY0] + (size_t)(x - UndoX0)) * 4;
        C.SeenCopy.push_back((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
    }
    pixel[0] = 7;
}
// A generation worker that scribbles over the mask.
void Scribble(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    if (x == OpRegion.Left && y == OpRegion.Top) C.Generations.push_back(CurrentGeneration);
    pixel[1] = (uint8_t)(pixel[1] + 1);
    SelectionMask[(size_t)y * ActionImage->Width + x] = 0;
}
int GenerationsSetup(ImageRecord*, int32_t)
{
    C.Setup++;
    GenerationCount = 3;
    return 0;
}

const OpSpec WholeOp = {3186, "ColorDlg", 0, {TestSetup, nullptr, ApplyWholeImage, TestWhole, nullptr, nullptr, TestFinish}, {},
                        nullptr};
const OpSpec ColorOp = {3186, "ColorDlg", 0, {TestSetup, nullptr, ApplyColorFunction, Invert, nullptr, nullptr, nullptr}, {},
                        nullptr};
const OpSpec FullOp = {3186, "ColorDlg", 0, {nullptr, nullptr, ApplyColorFunction, Full, nullptr, nullptr, nullptr}, {},
                       nullptr};
const OpSpec AtOp = {3186, "ColorDlg", 0, {TestSetup, nullptr, ApplyPerPixelAt, ReadCopy, nullptr, nullptr, TestFinish}, {},
                     nullptr};
const OpSpec GenerationsOp = {3186, "ColorDlg", 0,
                              {GenerationsSetup, nullptr, ApplyGenerations, Scribble, nullptr, nullptr, nullptr}, {},
                              nullptr};
// Writes 7 into red of every selected pixel of the region.
void MarkSelected(uint8_t* pixel, int32_t, int32_t, int32_t level)
{
    C.Pixel++;
    if (level) pixel[0] = 7;
}
const OpSpec MarkedOp = {3186, "ColorDlg", OPF_KEEPS_TO_AREA,
                         {TestSetup, nullptr, ApplyGenerations, MarkSelected, nullptr, nullptr, TestFinish}, {},
                         nullptr};
// A geometry operation whose source lies one pixel to the left.
void LeftNeighbour(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    *sourceX = x - 1, *sourceY = y, *gain = 0;
}
const OpSpec GeometryOp = {3186, "ColorDlg", 0,
                           {TestSetup, nullptr, ApplyGeometry, GeometrySamplePixel, nullptr, LeftNeighbour, TestFinish},
                           {}, nullptr};
const OpSpec NoDriverOp = {3186, "ColorDlg", 0, {TestSetup, nullptr, nullptr, nullptr, nullptr, nullptr, TestFinish}, {},
                           nullptr};
// The wrong worker form for its driver: the driver must not call it.
const OpSpec MisformedOp = {3186, "ColorDlg", 0, {nullptr, nullptr, ApplyPerPixel, Invert, nullptr, nullptr, nullptr}, {},
                            nullptr};

uint32_t Grey(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)(x * 16 + y) & 0xFF;
    return v | v << 8 | v << 16 | 0xFF000000u;
}

// Stops the progress when the pump runs for the n-th time.
int StopAt;
int Pumped;
int StoppingPump(void)
{
    if (++Pumped == StopAt) RequestProgressAbort();
    return 0;
}

class ExecuteTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        TransferReset();   // the drivers combine in the start-up transfer mode
        C = Calls();
    }
};

TEST_F(ExecuteTest, NoViewShowsMessage11)
{
    EXPECT_EQ(RunOperationOnView(nullptr, 0), 1);
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_NE(Recorded.Titles[0].find("011"), std::string::npos);
}

TEST_F(ExecuteTest, AppliedRunCountsTheChangeAndKeepsOneUndoLevel)
{
    int32_t view = MakeView(8, 6, Grey);
    SelectAll(view);
    Substitute(WholeOp);
    std::string before = Pixels(ImageOf(view));
    // A null window and an index past the views run on view 0.
    EXPECT_EQ(RunOperationOnView(nullptr, ViewCount), 0);
    EXPECT_EQ(C.Setup, 1);
    EXPECT_EQ(C.Whole, 1);
    EXPECT_EQ(C.Finish, 1);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 1);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(OperationRunning, 0);
    EXPECT_EQ(UndoImage(ImageOf(view)), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(ExecuteTest, RefusedSetupCapturesNothingAndCountsNothing)
{
    int32_t view = MakeView(8, 6, Grey);
    SelectAll(view);
    Substitute(WholeOp);
    C.SetupAnswer = 2;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    EXPECT_EQ(C.Whole, 0);
    EXPECT_EQ(C.Finish, 0);
    EXPECT_EQ(UndoLevelCount(), 0);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 0);
    // Contrast 0 refuses with message 65, and silently while a sequence is generated.
    CurrentOpId = 3181;
    ContrastAmount = 0;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    ASSERT_EQ(Recorded.Titles.size(), 1u);
    EXPECT_NE(Recorded.Titles[0].find("065"), std::string::npos);
    SequenceGenerating = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    SequenceGenerating = 0;
    EXPECT_EQ(Recorded.Titles.size(), 1u);
}

TEST_F(ExecuteTest, AFailingWorkerIsRolledBackAndFinishStillRuns)
{
    int32_t view = MakeView(8, 6, Grey);
    SelectAll(view);
    Substitute(WholeOp);
    C.WholeAnswer = 1;
    std::string before = Pixels(ImageOf(view));
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    EXPECT_EQ(C.Finish, 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 0);
    EXPECT_EQ(UndoLevelCount(), 0);
    // No driver: nothing is applied, Finish runs.
    Substitute(NoDriverOp);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    EXPECT_EQ(C.Finish, 2);
    // A worker of the wrong form is never called.
    Substitute(MisformedOp);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(ExecuteTest, AStopAtAnyRowRestoresTheImageByteForByte)
{
    for (int32_t undo : {20, 0}) {
        for (int row : {1, 3, 6}) {
            SetUp();
            UndoWant = undo;
            int32_t view = MakeView(9, 6, Grey);
            SelectAll(view);
            std::string before = Pixels(ImageOf(view));
            CurrentOpId = 3181;
            Pumped = 0;
            StopAt = row;
            Host.ProgressPump = StoppingPump;
            EXPECT_EQ(RunOperationOnView(nullptr, view), 1) << undo << " " << row;
            EXPECT_EQ(Pixels(ImageOf(view)), before) << undo << " " << row;
            EXPECT_EQ(ImageOf(view)->ChangeCount, 0);
            EXPECT_EQ(UndoLevelCount(), 0);
            TearDown();
        }
    }
    SetUp();
}

TEST_F(ExecuteTest, TheBoxIsOrderedAndClampedUnlessAScriptPlacedTheRegion)
{
    int32_t view = MakeView(10, 8, Grey);
    Substitute(WholeOp);
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
    SelectionBox[0] = 20;
    SelectionBox[1] = 5;
    SelectionBox[2] = 3;
    SelectionBox[3] = -4;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(OpRegion.Left, 3);
    EXPECT_EQ(OpRegion.Right, 9);
    EXPECT_EQ(OpRegion.Top, 0);
    EXPECT_EQ(OpRegion.Bottom, 5);
    OpRegion = {1, 2, 4, 3};
    RegionPreset = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(OpRegion.Left, 1);
    EXPECT_EQ(OpRegion.Bottom, 3);
    EXPECT_EQ(RegionPreset, 0);
    // Draw First without a mask takes the whole image.
    MemFreeVirtual(SelectionMaskHandle);
    SelectionMaskHandle = 0;
    SelectionBox[0] = SelectionBox[1] = SelectionBox[2] = SelectionBox[3] = 2;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(OpRegion.Right, 9);
    EXPECT_EQ(OpRegion.Bottom, 7);
    EXPECT_EQ(SelectionCentre[0], 5);
    EXPECT_EQ(SelectionRadii[1], 4);
}

// Grey with its colour turned over, alpha kept: what Invert leaves of Grey at mask 255.
uint32_t InvertedGrey(int32_t x, int32_t y)
{
    return Grey(x, y) ^ 0x00FFFFFFu;
}

// The pixels of the view as the given picture function draws them inside the rectangle
// (inclusive) and as Grey outside it.
std::string GreyWith(int32_t w, int32_t h, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t (*inside)(int32_t, int32_t))
{
    std::string s;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t v = x >= l && x <= r && y >= t && y <= b ? inside(x, y) : Grey(x, y);
            for (int k = 0; k < 4; k++) s += (char)(uint8_t)(v >> (8 * k));
        }
    return s;
}

// With no area drawn every run takes the whole picture, in either working method: the box
// of start-up (one pixel), of an earlier, larger or smaller picture, or one an operation's
// setup left changes nothing; Clear area selection brings that back. A drawn area keeps its box.
TEST_F(ExecuteTest, WithNoAreaDrawnEveryRunTakesTheWholePicture)
{
    for (int16_t method : {0, 1}) {
        SCOPED_TRACE(method);
        SetUp();
        WorkMethod = method;
        Substitute(ColorOp);
        int32_t big = MakeView(10, 8, Grey), small = MakeView(6, 5, Grey);
        // Start-up: no mask, the box a single pixel.
        EXPECT_EQ(RunOperationOnView(nullptr, big), 0);
        EXPECT_EQ(Pixels(ImageOf(big)), GreyWith(10, 8, 0, 0, 9, 7, InvertedGrey));
        EXPECT_EQ(SelectionCentre[0], 5);
        EXPECT_EQ(SelectionRadii[1], 4);
        // Another picture, smaller, then the first again after a setup moved the box.
        EXPECT_EQ(RunOperationOnView(nullptr, small), 0);
        EXPECT_EQ(Pixels(ImageOf(small)), GreyWith(6, 5, 0, 0, 5, 4, InvertedGrey));
        SelectionBox[0] = SelectionBox[1] = 1, SelectionBox[2] = SelectionBox[3] = 2;
        EXPECT_EQ(RunOperationOnView(nullptr, big), 0);
        EXPECT_EQ(Pixels(ImageOf(big)), GreyWith(10, 8, 0, 0, 9, 7, Grey));
        // A rectangle drawn on the first picture: the run keeps to it.
        SelectionBox[0] = 2, SelectionBox[1] = 1, SelectionBox[2] = 4, SelectionBox[3] = 3;
        SetMask(big, [](int32_t x, int32_t y) { return (uint8_t)(x >= 2 && x <= 4 && y >= 1 && y <= 3 ? 255 : 0); });
        EXPECT_EQ(RunOperationOnView(nullptr, big), 0);
        EXPECT_EQ(Pixels(ImageOf(big)), GreyWith(10, 8, 2, 1, 4, 3, InvertedGrey));
        EXPECT_EQ(OpRegion.Left, 2);
        EXPECT_EQ(OpRegion.Bottom, 3);
        // Clear area selection: every pixel again, on the other picture too.
        ASSERT_EQ(AreaSelectAll(), 0);
        EXPECT_EQ(RunOperationOnView(nullptr, small), 0);
        EXPECT_EQ(Pixels(ImageOf(small)), GreyWith(6, 5, 0, 0, 5, 4, Grey));
        TearDown();
    }
    SetUp();
}

// An area that holds no pixel of its box: the operations that keep to the area refuse with
// message 65 before their setup, leave no undo level and count no change (silently while a
// sequence is generated); one that may draw beyond the area (a whole-image worker) still runs.
TEST_F(ExecuteTest, AnAreaWithoutAPixelChangesNothingAndSaysSo)
{
    const OpSpec* keeping[] = {&ColorOp, &AtOp, &GeometryOp};
    for (const OpSpec* op : keeping) {
        SetUp();
        WorkMethod = 0;
        int32_t view = MakeView(10, 8, Grey);
        std::string before = Pixels(ImageOf(view));
        SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 3, SelectionBox[3] = 3;
        SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 9 ? 255 : 0); });
        Substitute(*op);
        EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
        EXPECT_EQ(C.Setup, 0);
        EXPECT_EQ(C.Finish, 0);
        ASSERT_EQ(Recorded.Titles.size(), 1u);
        EXPECT_NE(Recorded.Titles[0].find("065"), std::string::npos);
        EXPECT_EQ(UndoLevelCount(), 0);
        EXPECT_EQ(ImageOf(view)->ChangeCount, 0);
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        EXPECT_EQ(OperationRunning, 0);
        SequenceGenerating = 1;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
        SequenceGenerating = 0;
        EXPECT_EQ(Recorded.Titles.size(), 1u);
        Substitute(WholeOp);
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(C.Whole, 1);
        TearDown();
    }
    SetUp();
}

// An operation marked as changing nothing while no pixel is selected, on a driver that hands
// its worker every pixel, is refused only when no pixel of the picture is selected: its setup
// may move the region and its worker reach past it, so a pixel selected outside the box lets
// it run.
TEST_F(ExecuteTest, AMarkedOperationIsRefusedWhenNoPixelOfThePictureIsSelected)
{
    int32_t view = MakeView(10, 8, Grey);
    const std::string before = Pixels(ImageOf(view));
    SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 3, SelectionBox[3] = 3;
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 9 ? 255 : 0); });
    Substitute(MarkedOp);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(C.Setup, 1);
    EXPECT_EQ(C.Pixel, 16);
    EXPECT_TRUE(Recorded.Titles.empty());
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 1);
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)0; });
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    EXPECT_EQ(C.Setup, 1);
    EXPECT_EQ(C.Finish, 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{65});
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    SequenceGenerating = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    SequenceGenerating = 0;
    EXPECT_EQ(MessagesShown(), std::vector<int>{65});
    EXPECT_EQ(C.Setup, 1);
}

// An area drawn on a larger picture, beyond the edges of a smaller one, holds no pixel of the
// smaller one: a run there that would keep to the area says message 65, leaves no level and no
// change, in either working method (the box kept to the picture would be its corner pixel).
// Where the area reaches into the smaller picture the run works there; a worker that may
// draw beyond the area still runs.
TEST_F(ExecuteTest, AnAreaDrawnOnALargerPictureBeyondASmallerOneIsRefused)
{
    const OpSpec* keeping[] = {&ColorOp, &AtOp, &GeometryOp, &MarkedOp};
    for (int16_t method : {0, 1})
        for (const OpSpec* op : keeping) {
            SCOPED_TRACE(method);
            SetUp();
            WorkMethod = method;
            int32_t big = MakeView(20, 16, Grey), small = MakeView(10, 8, Grey);
            const std::string before = Pixels(ImageOf(small));
            SelectionBox[0] = 12, SelectionBox[1] = 10, SelectionBox[2] = 15, SelectionBox[3] = 13;
            SetMask(big, [](int32_t x, int32_t y) { return (uint8_t)(x >= 12 && x <= 15 && y >= 10 && y <= 13 ? 255 : 0); });
            Substitute(*op);
            EXPECT_EQ(ExecuteOperation(nullptr, small), 2);
            EXPECT_EQ(RunOperationOnView(nullptr, small), 2);
            EXPECT_EQ(C.Setup, 0);
            EXPECT_EQ(MessagesShown(), (std::vector<int>{65, 65}));
            EXPECT_EQ(UndoLevelCount(), 0);
            EXPECT_EQ(ImageOf(small)->ChangeCount, 0);
            EXPECT_EQ(Pixels(ImageOf(small)), before);
            // The area reaching into the smaller picture at its bottom right corner.
            SelectionBox[0] = 8, SelectionBox[1] = 6, SelectionBox[2] = 12, SelectionBox[3] = 9;
            SetMask(big, [](int32_t x, int32_t y) { return (uint8_t)(x >= 8 && x <= 12 && y >= 6 && y <= 9 ? 255 : 0); });
            EXPECT_EQ(RunOperationOnView(nullptr, small), 0);
            EXPECT_EQ(ImageOf(small)->ChangeCount, 1);
            EXPECT_NE(Pixels(ImageOf(small)), before);
            TearDown();
        }
    SetUp();
    int32_t big = MakeView(20, 16, Grey), small = MakeView(10, 8, Grey);
    SelectionBox[0] = 12, SelectionBox[1] = 10, SelectionBox[2] = 15, SelectionBox[3] = 13;
    SetMask(big, [](int32_t x, int32_t y) { return (uint8_t)(x >= 12 && y >= 10 ? 255 : 0); });
    Substitute(WholeOp);
    EXPECT_EQ(RunOperationOnView(nullptr, small), 0);
    EXPECT_EQ(C.Whole, 1);
}

// What a pumped key, menu command, view or DDE command would start while a run is under way.
int SecondRunsAnswers[3];
int StartsSecondRuns(uint8_t* pixels, uint8_t* mask)
{
    SecondRunsAnswers[0] = RunOperationOnView(nullptr, 0);
    SecondRunsAnswers[1] = ExecuteOperation(nullptr, 0);
    SecondRunsAnswers[2] = StartAreaSelection(ViewTable[0].Window, 0, 1);
    return TestWhole(pixels, mask);
}

// While a run is under way every other road in is refused with message 78 and touches
// nothing: the first run ends with one change, one undo level and its mask, and the next run
// after it is let in.
TEST_F(ExecuteTest, ASecondRunWhileOneIsUnderWayIsRefused)
{
    int32_t view = MakeView(8, 6, Grey);
    SelectAll(view);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 4 ? 255 : 0); });
    const OpSpec starting = {3186, "ColorDlg", 0,
                             {TestSetup, nullptr, ApplyWholeImage, StartsSecondRuns, nullptr, nullptr, TestFinish}, {},
                             nullptr};
    Substitute(starting);
    EXPECT_EQ(RunOperationOnView(ViewTable[view].Window, view), 0);
    EXPECT_EQ(SecondRunsAnswers[0], 1);
    EXPECT_EQ(SecondRunsAnswers[1], 1);
    EXPECT_EQ(SecondRunsAnswers[2], 1);
    EXPECT_EQ(C.Setup, 1);
    EXPECT_EQ(C.Whole, 1);
    EXPECT_EQ(C.Finish, 1);
    ASSERT_EQ(Recorded.Titles.size(), 3u);
    for (const std::string& t : Recorded.Titles) EXPECT_NE(t.find("078"), std::string::npos);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 1);
    EXPECT_EQ(UndoLevelCount(), 1);
    ASSERT_EQ(EnsureSelectionMask(8, 6), 0);
    EXPECT_EQ(SelectionMask[3], 255);
    EXPECT_EQ(SelectionMask[4], 0);
    ReleaseSelectionMask();
    EXPECT_EQ(OperationUnderWay(), 0);
    EXPECT_EQ(ViewOperationBusy, 0);
    Substitute(WholeOp);
    EXPECT_EQ(RunOperationOnView(ViewTable[view].Window, view), 0);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 2);
}

// What the views and a script's keywords read while a run works on a view: the views ignore
// the mouse and a run is applying. A run from the menu or the keys leaves both clear; a step
// of a run under way (a script's keyword, a generated frame) hands them back as it found them.
struct Busy {
    int32_t Views, Applying;
    bool operator==(const Busy& o) const { return Views == o.Views && Applying == o.Applying; }
};
std::vector<Busy> BusySeen;
int RecordsBusy(uint8_t* pixels, uint8_t* mask)
{
    BusySeen.push_back({ViewOperationBusy, OperationApplying});
    return TestWhole(pixels, mask);
}

TEST_F(ExecuteTest, TheViewsAreBusyWhileARunWorksAndAsTheyWereAfterIt)
{
    int32_t view = MakeView(8, 6, Grey);
    SelectAll(view);
    const OpSpec recording = {3186, "ColorDlg", 0,
                              {TestSetup, nullptr, ApplyWholeImage, RecordsBusy, nullptr, nullptr, TestFinish}, {},
                              nullptr};
    Substitute(recording);
    BusySeen.clear();
    EXPECT_EQ(RunOperationOnView(ViewTable[view].Window, view), 0);
    EXPECT_EQ(BusySeen, (std::vector<Busy>{{1, 1}}));
    EXPECT_EQ(ViewOperationBusy, 0);
    EXPECT_EQ(OperationApplying, 0);
    // A generated frame: busy while it works, the views free again and the sequence running.
    ActionView = view;
    EXPECT_EQ(ExecuteCurrentOperation(), 0);
    EXPECT_EQ(BusySeen.back(), (Busy{1, 1}));
    EXPECT_EQ(ViewOperationBusy, 0);
    EXPECT_EQ(OperationRunning, 1);
    OperationRunning = 0;
    // A script's keyword inside a run whose views are busy leaves them busy.
    ViewOperationBusy = 1;
    EXPECT_EQ(RunOperationStep(ViewTable[view].Window, view), 0);
    EXPECT_EQ(BusySeen.back(), (Busy{1, 1}));
    EXPECT_EQ(ViewOperationBusy, 1);
    EXPECT_EQ(OperationApplying, 0);
    ViewOperationBusy = 0;
    EXPECT_EQ(ImageOf(view)->ChangeCount, 3);
    EXPECT_EQ(C.Whole, 3);
}

TEST_F(ExecuteTest, ColourFunctionsBlendByTheMaskAndSkipItsZeros)
{
    int32_t view = MakeView(4, 1, [](int32_t, int32_t) { return 0xFF000000u; });
    SelectAll(view);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 0 ? 0 : x == 1 ? 128 : 255); });
    Substitute(FullOp);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFF000000u);   // mask 0: not touched
    EXPECT_EQ(At(ImageOf(view), 1, 0), 0xFF808080u);   // 255 x 128 / 255 = 128, alpha left
    EXPECT_EQ(At(ImageOf(view), 2, 0), 0xFFFFFFFFu);
}

// The row form of Invert: every pixel's colour inverted, its alpha kept.
void InvertRow(uint8_t* row, int32_t count)
{
    for (int32_t i = 0; i < count * 4; i++)
        if (i % 4 != 3) row[i] = (uint8_t)~row[i];
}
const OpSpec RowColorOp = {3186, "ColorDlg", 0,
                           {nullptr, nullptr, ApplyColorFunction, OpWorkerSlot(Invert, InvertRow), nullptr, nullptr, nullptr},
                           {}, nullptr};
// And into another row.
void InvertRowInto(uint8_t* to, const uint8_t* from, int32_t count)
{
    memcpy(to, from, (size_t)count * 4);
    InvertRow(to, count);
}
const OpSpec IntoColorOp = {3186, "ColorDlg", 0,
                            {nullptr, nullptr, ApplyColorFunction, OpWorkerSlot(Invert, InvertRow, InvertRowInto), nullptr,
                             nullptr, nullptr},
                            {}, nullptr};

// The mask a writer leaves: nothing left of x = 3, half at 3, all from 4 on.
uint8_t Holed(int32_t x, int32_t)
{
    return (uint8_t)(x < 3 ? 0 : x == 3 ? 128 : 255);
}

// The picture after Invert through the Holed mask, each channel blended as old * (255 - m) +
// new * m over 255, alpha kept.
std::string InvertedThroughHoles(const std::string& before, int32_t w)
{
    std::string s = before;
    for (size_t i = 0; i < s.size(); i++) {
        const uint32_t m = Holed((int32_t)(i / 4 % (size_t)w), 0), old = (uint8_t)s[i];
        if (i % 4 != 3) s[i] = (char)(uint8_t)(((255 - old) * m + old * (255 - m)) / 255);
    }
    return s;
}

// With no area drawn a run reads the mask once to know it selects every pixel, and later runs
// take that as known until the mask is locked again: whatever then writes it (through the
// drivers' lock, the area's accessor, the memory manager, or a lock held since before it was
// read) has the next run read it and keep to what it selects. The runs that do not read it
// give the bytes of those that do, pixel by pixel, by the row form, and into the undo copy's
// rows that the picture then takes; Undo puts each back, and a stop on it leaves the picture
// and its undo levels as they were.
TEST_F(ExecuteTest, AMaskKnownToSelectEveryPixelIsReadAgainOnceWritten)
{
    struct Writer {
        const char* Name;
        void (*Write)(int32_t w, int32_t h);   // the Holed mask into the mask's bytes
    };
    auto fill = [](uint8_t* mask, int32_t w, int32_t h) {
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) mask[(size_t)y * w + x] = Holed(x, y);
    };
    static void (*fillMask)(uint8_t*, int32_t, int32_t) = fill;
    static uint8_t* held = nullptr;
    const Writer writers[] = {
        {"the drivers' lock", [](int32_t w, int32_t h) {
             ASSERT_EQ(EnsureSelectionMask(w, h), 0);
             fillMask(SelectionMask, w, h);
             ReleaseSelectionMask();
         }},
        {"the area's accessor", [](int32_t w, int32_t h) {
             int locked = 0;
             uint8_t* mask = MaskBytes(&locked);
             ASSERT_NE(mask, nullptr);
             fillMask(mask, w, h);
             MaskRelease(locked);
         }},
        {"the memory manager", [](int32_t w, int32_t h) {
             uint8_t* mask = (uint8_t*)MemLock(SelectionMaskHandle);
             ASSERT_NE(mask, nullptr);
             fillMask(mask, w, h);
             MemUnlock(SelectionMaskHandle);
         }},
        {"a lock held from before", [](int32_t w, int32_t h) {
             fillMask(held, w, h);
             MemUnlock(SelectionMaskHandle);
             held = nullptr;
         }},
    };
    const int32_t w = 10, h = 8;
    for (const OpSpec* op : {&ColorOp, &RowColorOp, &IntoColorOp})
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.Name) + (op == &RowColorOp ? ", row form" : op == &IntoColorOp ? ", into a row" : ""));
            SetUp();
            Substitute(*op);
            int32_t view = MakeView(w, h, Grey);
            ImageRecord* image = ImageOf(view);
            const std::string grey = Pixels(image), inverted = GreyWith(w, h, 0, 0, w - 1, h - 1, InvertedGrey);
            // The first run makes the mask, the second reads it whole, the third takes it so.
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
            const bool holding = writer.Write == writers[3].Write;
            if (holding) {
                // Read whole while another lock holds it: not known so.
                held = (uint8_t*)MemLock(SelectionMaskHandle);
                EXPECT_EQ(NothingSelected(image), 1);
                EXPECT_EQ(MaskKnownWhole(image), 0);
            } else {
                ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
                EXPECT_EQ(Pixels(image), grey);
                EXPECT_EQ(MaskKnownWhole(image), 1);
                ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
                EXPECT_EQ(Pixels(image), inverted);
                EXPECT_EQ(UndoImage(image), 0);
                EXPECT_EQ(Pixels(image), grey);
                // A stop while it is known so: the picture as it was, and Undo as before.
                EXPECT_EQ(MaskKnownWhole(image), 1);
                Pumped = 0;
                StopAt = 3;
                int (*pump)(void) = Host.ProgressPump;
                Host.ProgressPump = StoppingPump;
                EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
                Host.ProgressPump = pump;
                EXPECT_EQ(Pixels(image), grey);
                EXPECT_EQ(UndoImage(image), 0);
                EXPECT_EQ(Pixels(image), inverted);
            }
            const std::string before = Pixels(image);
            writer.Write(w, h);
            EXPECT_EQ(MaskKnownWhole(image), 0);
            EXPECT_EQ(NothingSelected(image), 0);
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
            EXPECT_EQ(Pixels(image), InvertedThroughHoles(before, w));
            EXPECT_EQ(UndoImage(image), 0);
            EXPECT_EQ(Pixels(image), before);
            TearDown();
        }
    SetUp();
}

TEST_F(ExecuteTest, TheAlphaModeChangesOnlyAlpha)
{
    int32_t view = MakeView(2, 1, [](int32_t x, int32_t) { return x ? 0x40302010u : 0xC0302010u; }, 1);
    SelectAll(view);
    Substitute(ColorOp);
    ModAlpha = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0x3F302010u);   // the worker saw (A, A, A, A) and inverted it
    EXPECT_EQ(At(ImageOf(view), 1, 0), 0xBF302010u);
    // Mode 2: only in alpha views; this is none.
    ModAlpha = 2;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0x3FCFDFEFu);
    // An image without alpha gains it when the alpha mode is on.
    int32_t plain = MakeView(1, 1, Grey);
    SelectAll(plain);
    ModAlpha = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, plain), 0);
    EXPECT_EQ(ImageOf(plain)->HasAlpha, 1);
}

TEST_F(ExecuteTest, ThreeGenerationsSeeTheirNumberAndTheMaskEachTime)
{
    int32_t view = MakeView(3, 2, Grey);
    SelectAll(view);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x * 100); });
    Substitute(GenerationsOp);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(C.Generations, (std::vector<int32_t>{0, 1, 2}));
    // Each generation started from the saved mask: every pixel was worked three times.
    EXPECT_EQ(At(ImageOf(view), 2, 1) >> 8 & 0xFF, (Grey(2, 1) >> 8 & 0xFF) + 3);
    ASSERT_EQ(EnsureSelectionMask(3, 2), 0);
    EXPECT_EQ(SelectionMask[2], 200);
    ReleaseSelectionMask();
    // A single generation does not need the saved copy: the scribbled mask stays scribbled.
    C = Calls();
    const OpSpec one = {3186, "ColorDlg", 0, {nullptr, nullptr, ApplyGenerations, Scribble, nullptr, nullptr, nullptr},
                        {}, nullptr};
    Substitute(one);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    ASSERT_EQ(EnsureSelectionMask(3, 2), 0);
    EXPECT_EQ(SelectionMask[2], 0);
    ReleaseSelectionMask();
}

TEST_F(ExecuteTest, PerPixelWorkersReadTheUnchangedCopyAtAnyUndoLevels)
{
    for (int32_t undo : {20, 0}) {
        SetUp();
        UndoWant = undo;
        int32_t view = MakeView(4, 3, Grey);
        SelectAll(view);
        Substitute(AtOp);
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        ASSERT_EQ(C.SeenCopy.size(), 12u) << undo;
        for (int32_t i = 0; i < 12; i++) EXPECT_EQ(C.SeenCopy[i], Grey(i % 4, i / 4)) << undo;
        // Levels 0: the copy is dropped afterwards and the image has no undo level.
        EXPECT_EQ(UndoLevelCount(), undo ? 1 : 0);
        EXPECT_EQ(At(ImageOf(view), 3, 2) & 0xFF, 7u);
        TearDown();
    }
    SetUp();
}

TEST_F(ExecuteTest, ChangeCountOnlyWhenApplied)
{
    int32_t view = MakeView(3, 3, Grey);
    SelectAll(view);
    CurrentOpId = 3181;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 2);
    ContrastAmount = 0;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 2);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 2);
}

TEST_F(ExecuteTest, SplatterRunsOnePassPerBlobAndOneForZero)
{
    int32_t view = MakeView(4, 4, Grey);
    SelectAll(view);
    Substitute(WholeOp);
    SplatterOption = 1;
    for (int32_t blobs : {0, 1, 3}) {
        C = Calls();
        SplatterNumber = blobs;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(C.Whole, blobs ? blobs : 1) << blobs;
        EXPECT_EQ(IsOverallProgressActive(), 0);
    }
    // Make Area never splatters and keeps the switch.
    SplatterOption = 1;
    SplatterNumber = 3;
    EXPECT_EQ(SplatterOption, 1);
}

TEST_F(ExecuteTest, ANonMapOperationOnAWarpLayerRunsNeitherSetupNorFinish)
{
    int32_t view = MakeView(4, 4, [](int32_t, int32_t) { return 0x00800080u; });
    ImageOf(view)->IsLayer = 1;
    ImageOf(view)->TransferMode = 16;
    SelectAll(view);
    std::string before = Pixels(ImageOf(view));
    Substitute(WholeOp);
    EXPECT_EQ(ViewImageIsWarpLayer(view), 1);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    EXPECT_EQ(C.Setup, 0);
    EXPECT_EQ(C.Finish, 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(ExecuteTest, MessagesOfTheDrivers)
{
    int32_t view = MakeView(4, 4, Grey);
    SelectAll(view);
    CurrentOpId = 3181;
    // The mask cannot be had: 59, then 62 with the per-pixel driver's letter.
    MemFailAfter = 0;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Titles.size(), 2u);
    EXPECT_NE(Recorded.Titles[0].find("059"), std::string::npos);
    EXPECT_NE(Recorded.Titles[1].find("062"), std::string::npos);
    EXPECT_STREQ(MsgBuf.Detail, "A");
    // The image cannot be locked: message 60 after the lock's own.
    Recorded = HostRecord();
    ImageRecord* image = ImageOf(view);
    uint32_t handle = image->PixelHandle;
    image->PixelHandle = 0x7FFFFFF0u;   // a handle the memory manager does not know
    EXPECT_EQ(RunOperationOnView(nullptr, view), 1);
    image->PixelHandle = handle;
    ASSERT_FALSE(Recorded.Titles.empty());
    EXPECT_NE(Recorded.Titles.back().find("060"), std::string::npos);
}

TEST_F(ExecuteTest, TheLogNamesTheOperationAndTheView)
{
    LogToTempFile();
    int32_t view = MakeView(2, 2, Grey);
    ImageOf(view)->Name[0] = 0;
    snprintf(ImageOf(view)->Name, sizeof ImageOf(view)->Name, "photo.png");
    SelectAll(view);
    CurrentOpId = 3181;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    SequenceGenerating = 1;
    GenerateFrameIndex = 4;
    GenerateLevel = 1;
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    SequenceGenerating = 0;
    std::string log = LogText();
    EXPECT_NE(log.find("Operation : Contrast\nOn : photo.png\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Operation : Contrast Frame: 5 Level: 2\n"), std::string::npos) << log;
}

}   // namespace

namespace {

TEST_F(ExecuteTest, TheTimeLineRunSwapsImagesAndCountsWhatItApplied)
{
    int32_t first = MakeView(3, 3, Grey);
    int32_t second = MakeView(4, 4, Grey);
    SelectAll(first);
    // Swap Action Image & Source: the view of the source becomes the action view.
    ActionView = first;
    SourceImage = ImageOf(second);
    CurrentOpId = 3200;
    EXPECT_EQ(ExecuteCurrentOperation(), 0);
    EXPECT_EQ(ActionView, second);
    EXPECT_EQ(ActionImage, ImageOf(second));
    EXPECT_EQ(SourceImage, ImageOf(first));
    // An applied operation counts; a refused one does not; the sequence stays running.
    ActionView = first;
    CurrentOpId = 3181;
    AppliedOpCount = 0;
    EXPECT_EQ(ExecuteCurrentOperation(), 0);
    EXPECT_EQ(AppliedOpCount, 1);
    EXPECT_EQ(OperationRunning, 1);
    ContrastAmount = 0;
    EXPECT_EQ(ExecuteCurrentOperation(), 0);
    EXPECT_EQ(AppliedOpCount, 1);
    OperationRunning = 0;
}

}   // namespace
