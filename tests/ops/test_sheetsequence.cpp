// The exposure sheet run through the operations on headless views: a lone background saved
// unchanged frame by frame, an operation column over the whole image, actors merged or worked
// by the next column, an area column before an operation, the range's numbers, an empty sheet
// declined, and Perform saving each row's last image after one "Yes to All".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "animation/animsettings.h"
#include "animation/generation.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "display/zoom.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "tests/animation/imagecells.h"
#include "tests/ops/runfixture.h"

namespace {

uint32_t Ramp(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)(60 + 5 * x + 3 * y);
    return v | (v / 2) << 8 | 40u << 16 | 0xFF000000u;
}

// An actor half see-through, so that merging it shows both pictures.
uint32_t Actor(int32_t x, int32_t y)
{
    return (uint32_t)(200 - 10 * x) | (uint32_t)(30 + 20 * y) << 8 | 220u << 16 | 0x80000000u;
}

int OverwriteAsks;
int YesToAll(const char*)
{
    OverwriteAsks++;
    return 2;
}

// Cells load their files into new views, as the program's windows would hold them.
HostWindow NewHeadlessView(const ViewPlace*, int)
{
    return headless::WindowOf(ViewCount);
}

class SheetSequenceTest : public RunTest {
protected:
    std::string Folder;
    char Here[4096] = "";
    void SetUp() override
    {
        RunTest::SetUp();
        TransferReset();   // the frames are combined in the start-up transfer mode
        SequenceReset();
        LoadCommandsReset();
        SheetReset();
        ViewHost.CreateView = NewHeadlessView;
        ZoomStackReset();   // the last test's stack went with its memory
        Folder = TempPath("-sheet");
        ASSERT_EQ(mkdir(Folder.c_str(), 0777), 0);
        ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
        ASSERT_EQ(chdir(Folder.c_str()), 0);
        TimeLineModel = {3, 1, 3, 1};
        ASSERT_EQ(TimeLineInit(3), 0);
        SaveResult = 1;
        WithAlpha = 0;   // the operations work the actors' pixels unmasked by their alpha
        SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24, SeqCompress = 0;
        snprintf(OutPath, sizeof OutPath, "seq");
        snprintf(OutName, sizeof OutName, "f");
        snprintf(OutExtn, sizeof OutExtn, "png");
        ASSERT_EQ(mkdir("seq", 0777), 0);
        SequenceCounter = 1;
        Background = WritePicture("bg.png", Ramp);
    }
    void TearDown() override
    {
        SheetFreeGrid();
        TimeLineFreeAll();
        while (ImageCount > 0) ImageListRemove(ImageList[ImageCount - 1]);
        EXPECT_EQ(chdir(Here), 0);
        Shell("rm -rf '" + Folder + "'");
        // The areas' point lists and the zoom stack go with the memory: later tests start clean.
        SelectionReset();
        ZoomStackReset();
        RunTest::TearDown();
    }
    // A PNG of 8 x 6 from f; its pixels as written.
    std::string WritePicture(const char* name, uint32_t (*f)(int32_t, int32_t), int alpha = 0)
    {
        ImageRecord* image = ImageCreate(8, 6, "pic");
        ImageLock(image);
        for (int32_t y = 0; y < 6; y++)
            for (int32_t x = 0; x < 8; x++) Store(image, x, y, f(x, y));
        ImageUnlock(image);
        image->HasAlpha = (int16_t)alpha;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", name);
        SaveType = FILETYPE_PNG, SaveDepth = alpha ? SAVEDEPTH_ALPHA : SAVEDEPTH_24;
        EXPECT_EQ(SaveImageFile(image, path), 0);
        std::string rgb = Rgb(image);
        ImageDestroy(image);
        return rgb;
    }
    static std::string RgbOf(const std::string& name)
    {
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", name.c_str());
        ImageRecord* image = LoadImageFile(path);
        if (!image) return "missing";
        std::string rgb = Rgb(image);
        ImageDestroy(image);
        return rgb;
    }
    static std::string Numbered(int n)
    {
        char name[32];
        snprintf(name, sizeof name, "seq\\f%04d.png", n);
        return name;
    }
    void Put(int32_t column, int32_t frame, const char* file)
    {
        ASSERT_EQ(SheetPutCell(column, frame, LOAD_ACT, (uintptr_t)ImageCell(file)), 0);
    }
    void PutBrightness(int32_t column, int32_t frame, int32_t amount)
    {
        BrightnessAmount = amount;
        OpSettingsRecord* op = NewOpSettingsRecord(3182, 0);
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(SheetPutCell(column, frame, LOAD_OP, (uintptr_t)op), 0);
    }
    // The picture brightened at amount, as Brightness run alone gives it.
    std::string Brightened(int32_t amount, uint32_t (*f)(int32_t, int32_t) = Ramp)
    {
        int32_t view = MakeView(8, 6, f);
        CurrentOpId = 3182;
        BrightnessAmount = amount;
        RunOperationOnView(nullptr, view);
        return Dropped(view);
    }
    // The file actor merged onto the file background by Merge run alone over the whole image.
    std::string Merged(const char* background, const char* actor)
    {
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", background);
        ImageRecord* image = LoadImageFile(path);
        snprintf(path, sizeof path, "%s", actor);
        SourceImage = LoadImageFile(path);
        EXPECT_TRUE(image && SourceImage);
        if (!image || !SourceImage) return "missing";
        int32_t view = headless::AddView(image);
        ActionImage = image;
        CurrentOpId = 3172;
        SelectAll(view);
        RunOperationOnView(nullptr, view);
        ImageDestroy(SourceImage);
        SourceImage = nullptr;
        return Dropped(view);
    }
    // The view's pixels; the view and its image go, so that the run's cells find no view of
    // their own.
    std::string Dropped(int32_t view)
    {
        ImageRecord* image = ImageOf(view);
        std::string rgb = Rgb(image);
        UndoDropImage(image);
        ViewTableRemove(view);
        ImageDestroy(image);
        ActionView = 0;
        ActionImage = nullptr;
        return rgb;
    }
    void PutOperation(int32_t column, int32_t frame, int32_t opId)
    {
        OpSettingsRecord* op = NewOpSettingsRecord(opId, 0);
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(SheetPutCell(column, frame, LOAD_OP, (uintptr_t)op), 0);
    }
    std::string Background;
};

TEST_F(SheetSequenceTest, LoneBackgroundIsSavedUnchangedEachFrame)
{
    for (int32_t f = 0; f < 3; f++) Put(0, f, "bg.png");
    TimeLineModel.FirstFrame = 2, TimeLineModel.LastFrame = 3;
    SheetGenerateSequence();
    EXPECT_EQ(RgbOf(Numbered(1)), "missing");
    EXPECT_EQ(RgbOf(Numbered(2)), Background) << "frame 2 with counter 1";
    EXPECT_EQ(RgbOf(Numbered(3)), Background);
    EXPECT_EQ(SheetRunning + OperationRunning + SequenceGenerating, 0);
    EXPECT_EQ(TimeLineModel.CurrentFrame, 1) << "the current frame is restored";
}

// An operation column runs over the whole image, with each frame's own settings; the last
// file holds frame 3's, and the background on disk is untouched.
TEST_F(SheetSequenceTest, OperationColumnRunsOverTheWholeImage)
{
    const std::string want40 = Brightened(140), want80 = Brightened(180);
    for (int32_t f = 0; f < 3; f++) Put(0, f, "bg.png");
    PutBrightness(1, 0, 140);
    PutBrightness(1, 2, 180);
    // A selection left from before covers one pixel: the sheet's run takes the whole image.
    SelectionBox[0] = SelectionBox[1] = SelectionBox[2] = SelectionBox[3] = 0;
    SheetGenerateSequence();
    EXPECT_EQ(RgbOf(Numbered(1)), want40);
    EXPECT_EQ(RgbOf(Numbered(2)), Background) << "frame 2 has no operation";
    EXPECT_EQ(RgbOf(Numbered(3)), want80);
    EXPECT_EQ(RgbOf("bg.png"), Background);
    EXPECT_TRUE(MessagesShown().empty());
}

// The remote "Sheet" command's run: a missing sheet is named as missing and nothing runs; the
// output name's extension sets the type, so a framestore's settings write the Targa named;
// an extension that names no type frames are saved in is said and nothing is written.
TEST_F(SheetSequenceTest, RemoteRunNamesAMissingSheetAndWritesTheNameGiven)
{
    EXPECT_EQ(SheetRemotePrepare("nosuch.tml", "out.tga", 1), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{15});
    EXPECT_EQ(Recorded.Details, std::vector<std::string>{"nosuch.tml"});

    for (int32_t f = 0; f < 3; f++) Put(0, f, "bg.png");
    ASSERT_EQ(SheetWrite("run.tml"), 0);
    char path[QV_MAX_PATH] = "bg.png";
    ImageRecord* target = LoadImageFile(path);
    ASSERT_NE(target, nullptr);
    ActionView = headless::AddView(target);
    ActionImage = target;
    SeqType = FILETYPE_FS, SeqDepth = SAVEDEPTH_16;
    Recorded = HostRecord();
    ASSERT_EQ(SheetRemotePrepare("run.tml", "out.tga", 1), 0);
    EXPECT_EQ(SeqType, FILETYPE_TGA);
    RemoteCommandRunning = 1;
    snprintf(RemoteLastArgument, sizeof RemoteLastArgument, "out.tga");
    ASSERT_EQ(SheetRead("run.tml"), 0);
    TimeLineModel.FirstFrame = TimeLineModel.LastFrame = 2;
    SheetGenerateSequence();
    RemoteCommandRunning = 0;
    EXPECT_EQ(RgbOf("out.tga"), Background);
    struct stat info;
    EXPECT_NE(stat("out.tga.fs", &info), 0) << "no second extension";
    EXPECT_TRUE(MessagesShown().empty());

    EXPECT_EQ(SheetRemotePrepare("run.tml", "out.xyz", 1), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{103});
    EXPECT_EQ(SheetRemotePrepare("run.tml", "out.xyz", 0), 0) << "no frame asked for: no output";
    Dropped(ActionView);
}

TEST_F(SheetSequenceTest, EmptySheetDeclinedWritesNothing)
{
    Recorded.DialogAnswer = 0;
    SheetGenerateSequence();
    EXPECT_EQ(MessagesShown(), std::vector<int>{82});
    EXPECT_EQ(RgbOf(Numbered(1)), "missing");
    EXPECT_EQ(OperationRunning + SequenceGenerating, 0);
}

// An existing first file asks message 91; Cancel stops before the first frame.
TEST_F(SheetSequenceTest, ExistingOutputDeclinedStopsBeforeTheFirstFrame)
{
    for (int32_t f = 0; f < 3; f++) Put(0, f, "bg.png");
    WritePicture(Numbered(1).c_str(), [](int32_t, int32_t) { return 0xFF000000u; });
    Recorded.DialogAnswer = 0;
    SheetGenerateSequence();
    EXPECT_EQ(MessagesShown(), std::vector<int>{91});
    EXPECT_EQ(RgbOf(Numbered(2)), "missing");
    EXPECT_EQ(SheetRunning + OperationRunning + SequenceGenerating, 0);
}

// Perform brightens each image cell of the selection and saves it back to its own file; one
// "Yes to All" answers for the rows after it. Preview saves nothing.
TEST_F(SheetSequenceTest, PerformSavesEachRowAfterOneYesToAll)
{
    WritePicture("a.png", Ramp);
    WritePicture("b.png", Ramp);
    Put(0, 0, "a.png");
    Put(0, 1, "b.png");
    const std::string want = Brightened(150);
    CurrentOpId = 3182;
    BrightnessAmount = 150;
    Host.ConfirmOverwriteDialog = YesToAll;
    OverwriteAsks = 0;
    ASSERT_EQ(SheetPerformFrame(0, 0, 0, 5, 1), 0);
    EXPECT_EQ(RgbOf("a.png"), Background) << "Preview writes nothing";
    EXPECT_EQ(OverwriteAsks, 0);
    ASSERT_EQ(SheetPerformFrame(1, 0, 0, 5, 1), 0);
    EXPECT_EQ(OverwriteAsks, 1);
    EXPECT_EQ(RgbOf("a.png"), want);
    EXPECT_EQ(RgbOf("b.png"), want);
    int32_t c0, f0, c1, f1;
    ASSERT_EQ(SheetSelectionBounds(&c0, &f0, &c1, &f1), 1);
    EXPECT_EQ(c0 * 1000 + f0 * 100 + c1 * 10 + f1, 1) << "the selection as clamped: columns 0..0, frames 0..1";
    EXPECT_EQ(SheetPerforming + SheetRunning + OperationRunning, 0);
}

// An actor with an empty or image cell after it is merged over the whole image, as Merge run
// alone merges it; an actor before an operation that needs a source is that operation's
// source on the composition, and before one that needs none it is what the operation works on.
TEST_F(SheetSequenceTest, ActorsAreMergedOrWorkedByTheNextColumn)
{
    const std::string actor = WritePicture("actor.png", Actor, 1);
    const std::string merged = Merged("bg.png", "actor.png");
    const std::string actorBrightened = Brightened(150, Actor);
    ASSERT_NE(merged, Background);
    ASSERT_NE(merged, actor);
    struct Case {
        const char* Name;
        int32_t NextOp;   // the operation in column 3, 0 for none
        const std::string& Want;
    } cases[] = {
        {"merged", 0, merged},
        {"source of Merge", 3172, merged},
        {"worked by Brightness", 3182, actorBrightened},
    };
    for (const Case& c : cases) {
        SheetFreeGrid();
        Put(0, 0, "bg.png");
        Put(1, 0, "actor.png");
        BrightnessAmount = 150;
        if (c.NextOp) PutOperation(2, 0, c.NextOp);
        TimeLineModel.FirstFrame = TimeLineModel.LastFrame = 1;
        Recorded.Titles.clear();
        SheetGenerateSequence();
        EXPECT_EQ(RgbOf(Numbered(1)), c.Want) << c.Name;
        EXPECT_EQ(RgbOf("bg.png"), Background) << c.Name;
        EXPECT_EQ(RgbOf("actor.png"), actor) << c.Name;
        EXPECT_TRUE(MessagesShown().empty()) << c.Name;
        Shell("rm -f 'seq/f0001.png' 'seq\\f0001.png'");
    }
}

// An area cell before an operation cell: the operation works inside the area only.
TEST_F(SheetSequenceTest, AnAreaColumnLimitsTheNextOperation)
{
    const std::string bright = Brightened(160);
    Put(0, 0, "bg.png");
    SelectionBox[0] = 2, SelectionBox[1] = 1, SelectionBox[2] = 5, SelectionBox[3] = 3;
    MaskWidth = 8, MaskHeight = 6;
    AreaObject* area = CreateAreaObject(AREA_RECT);
    ASSERT_NE(area, nullptr);
    area->Width = 8, area->Height = 6;
    area->Left = 2, area->Top = 1, area->Right = 5, area->Bottom = 3;
    area->CentreX = 3, area->CentreY = 2;
    area->TranLevel = 255, area->TranEdge = 0, area->TranGrow = 100, area->Feather = 0;
    ASSERT_EQ(SheetPutCell(1, 0, LOAD_AREA, (uintptr_t)area), 0);
    PutBrightness(2, 0, 160);
    TimeLineModel.FirstFrame = TimeLineModel.LastFrame = 1;
    SheetGenerateSequence();
    std::string want;
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 8; x++) {
            const std::string& from = x >= 2 && x <= 5 && y >= 1 && y <= 3 ? bright : Background;
            want += from.substr((size_t)(y * 8 + x) * 3, 3);
        }
    EXPECT_EQ(RgbOf(Numbered(1)), want);
    EXPECT_TRUE(MessagesShown().empty());
}

// Perform over two columns of image cells: each row's second image is the one saved.
TEST_F(SheetSequenceTest, PerformOverTwoColumnsSavesTheSecondImageOfTheRow)
{
    WritePicture("a.png", Ramp);
    WritePicture("b.png", Ramp);
    Put(0, 0, "a.png");
    Put(1, 0, "b.png");
    const std::string want = Brightened(150);
    CurrentOpId = 3182;
    BrightnessAmount = 150;
    Host.ConfirmOverwriteDialog = YesToAll;
    OverwriteAsks = 0;
    ASSERT_EQ(SheetPerformFrame(1, 0, 0, 1, 0), 0);
    EXPECT_EQ(OverwriteAsks, 1);
    EXPECT_EQ(RgbOf("a.png"), Background);
    EXPECT_EQ(RgbOf("b.png"), want);
}

}  // namespace
