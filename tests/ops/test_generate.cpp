// Generation of the time line on headless views with Brightness trended over ten frames:
// numbered files and their numbers (counter, range, an extra frame), the images rolled back or
// accumulated, stops, the questions before the run, "Level(n)" refused outside 1..100, and the
// GIF and MNG animations read by outside tools.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "animation/animsettings.h"
#include "animation/filmstore.h"
#include "animation/generation.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "display/zoom.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/selectframe.h"
#include "ops/colour/lookupfill.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "tests/ops/runfixture.h"

namespace {

uint32_t Level100(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)(100 + x + y);
    return v | v << 8 | v << 16 | 0xFF000000u;
}

// Test operations put in Brightness's place: its setup, with what a frame asks of it first.
int32_t StopAtFrame = -1, RepeatAtFrame = -1;
std::vector<int32_t> SetupFrames;
int RecordingSetup(ImageRecord* image, int32_t view)
{
    SetupFrames.push_back(GenerateFrameIndex);
    if (GenerateFrameIndex == StopAtFrame) GenerationStopFlag = 1;
    if (GenerateFrameIndex == RepeatAtFrame) FrameRepeatRequest = 1;
    return BuildCurrentLookupTables(image, view);
}
const OpSpec RecordingBrightness = {3182, "BrightDlg", 0,
                                    {RecordingSetup, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
                                    {},
                                    nullptr};

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

class GenerateTest : public RunTest {
protected:
    std::string Folder;
    char Here[4096] = "";
    int32_t View = 0;
    void SetUp() override
    {
        RunTest::SetUp();
        TransferReset();   // the frames are combined in the start-up transfer mode
        SequenceReset();
        LoadCommandsReset();
        StopAtFrame = RepeatAtFrame = -1;
        SetupFrames.clear();
        Folder = TempPath("-generate");
        ASSERT_EQ(mkdir(Folder.c_str(), 0777), 0);
        ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
        ASSERT_EQ(chdir(Folder.c_str()), 0);
        TimeLineModel = {10, 1, 10, 1};
        ASSERT_EQ(TimeLineInit(10), 0);
        View = MakeView(8, 6, Level100);
        ASSERT_EQ(ImageListAppend(ImageOf(View)), 0);
        headless::ActivateView(View);
        UndoWant = 0;   // generation raises the levels it needs
        SaveResult = 1;
        SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24, SeqCompress = 0;
        snprintf(OutPath, sizeof OutPath, "seq");
        snprintf(OutName, sizeof OutName, "f");
        snprintf(OutExtn, sizeof OutExtn, "png");
        ASSERT_EQ(mkdir("seq", 0777), 0);
        SequenceCounter = 1;
        // The render settings as the settings file starts them; the quantiser's tables went
        // with the last test's memory.
        ChooseColors = RENDER_PAL_DEFAULT, LockAfterFirst = 0;
        QuantReset();
    }
    void TearDown() override
    {
        OutlineReset();
        TimeLineFreeAll();
        while (ImageCount > 0) ImageListRemove(ImageList[ImageCount - 1]);
        EXPECT_EQ(chdir(Here), 0);
        Shell("rm -rf '" + Folder + "'");
        RunTest::TearDown();
    }
    // Brightness from 10 at frame 0 to 100 at frame 9, interpolated between.
    void BrightnessTrend(int32_t level = 0)
    {
        BrightnessAmount = 10;
        OpSettingsRecord* first = NewOpSettingsRecord(3182, 0);
        BrightnessAmount = 100;
        OpSettingsRecord* last = NewOpSettingsRecord(3182, 0);
        ASSERT_TRUE(first && last);
        first->Interpolate = 1;
        ASSERT_EQ(TimeLineSetCell(level, 0, LOAD_OP, TrackCellOf(first)), 0);
        for (int32_t f = 1; f < 9; f++) ASSERT_EQ(TimeLineSetCell(level, f, LOAD_OP, CELL_HOLD), 0);
        ASSERT_EQ(TimeLineSetCell(level, 9, LOAD_OP, TrackCellOf(last)), 0);
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static std::string Numbered(int n)
    {
        char name[32];
        snprintf(name, sizeof name, "seq\\f%04d.png", n);
        return name;
    }
    // Red of pixel (0, 0) after Brightness runs at each amount in turn on a view of its own.
    int Brightened(const std::vector<int32_t>& amounts)
    {
        int32_t view = MakeView(8, 6, Level100);
        CurrentOpId = 3182;
        for (int32_t amount : amounts) {
            BrightnessAmount = amount;
            RunOperationOnView(nullptr, view);
        }
        return (int)(At(ImageOf(view), 0, 0) & 0xFF);
    }
    // Red of pixel (0, 0) of a written frame; -1 when it cannot be read.
    static int RedOf(const std::string& path)
    {
        char p[QV_MAX_PATH];
        snprintf(p, sizeof p, "%s", path.c_str());
        ImageRecord* image = LoadImageFile(p);
        if (!image) return -1;
        int red = (int)(At(image, 0, 0) & 0xFF);
        ImageDestroy(image);
        return red;
    }
};

TEST_F(GenerateTest, RangeWritesNumberedFramesAndRollsBack)
{
    BrightnessTrend();
    TimeLineModel.FirstFrame = 3, TimeLineModel.LastFrame = 5;
    const std::string before = Pixels(ImageOf(View));
    TimeLineCursor = {0, 7, TRACK_OP};
    ASSERT_EQ(TimeLineGenerate(), 0);
    EXPECT_TRUE(TimeLineCursor.Level == 0 && TimeLineCursor.Frame == 7 && TimeLineCursor.Track == TRACK_OP)
        << "the cursor back where the user left it";
    for (int n : {3, 4, 5}) EXPECT_TRUE(Exists(Numbered(n))) << n;
    for (int n : {1, 2, 6}) EXPECT_FALSE(Exists(Numbered(n))) << n;
    // Frames 2, 3, 4 run at 30, 40 and 50: the channel 100 is scaled by 1.3, 1.4, 1.5.
    EXPECT_EQ(RedOf(Numbered(3)), Brightened({30}));
    EXPECT_EQ(RedOf(Numbered(4)), Brightened({40}));
    EXPECT_EQ(RedOf(Numbered(5)), Brightened({50}));
    EXPECT_LT(Brightened({30}), Brightened({50}));
    EXPECT_EQ(Pixels(ImageOf(View)), before) << "every frame rolled back";
    EXPECT_EQ(SequenceGenerating, 0);
    EXPECT_EQ(OperationRunning, 0);
    EXPECT_EQ(TimeLineModel.CurrentFrame, 1);
    EXPECT_EQ(SaveFrameOffset, 0);
    EXPECT_EQ(UndoWant, 0) << "the undo levels as they were";
}

TEST_F(GenerateTest, TheEndRefreshesTheWholeClientAreaOfAZoomedView)
{
    static std::vector<int32_t> rows;   // y0, y1 of each refresh of the view
    rows.clear();
    ViewRefreshPaint = [](int32_t view, int32_t y0, int32_t y1) {
        if (view == 0) rows.insert(rows.end(), {y0, y1});
        return 0;
    };
    // The 8 x 6 image shown at 5:1.
    ViewHost.ClientSize = [](HostWindow, int32_t* w, int32_t* h) {
        *w = 40, *h = 30;
        return 0;
    };
    ASSERT_EQ(View, 0);
    BrightnessTrend();
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 2;
    ASSERT_EQ(TimeLineGenerate(), 0);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], 0);
    EXPECT_EQ(rows.back(), 29) << "the last refresh covers every row of the client area";
}

TEST_F(GenerateTest, AccumulatedChangesBuildOnEachOther)
{
    BrightnessTrend();
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 2;
    AccumulateChanges = 1;
    ASSERT_EQ(TimeLineGenerate(), 0);
    // 10, then 20 on top of it.
    EXPECT_EQ(RedOf(Numbered(1)), Brightened({10}));
    EXPECT_EQ(RedOf(Numbered(2)), Brightened({10, 20}));
    EXPECT_EQ((int)(At(ImageOf(View), 0, 0) & 0xFF), Brightened({10, 20}));
}

TEST_F(GenerateTest, AnExtraFrameTakesTheNextNumber)
{
    BrightnessTrend();
    Substitute(RecordingBrightness);
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 5;
    RepeatAtFrame = 3;
    ASSERT_EQ(TimeLineGenerate(), 0);
    for (int n = 1; n <= 6; n++) EXPECT_TRUE(Exists(Numbered(n))) << n;
    EXPECT_FALSE(Exists(Numbered(7)));
    // Frame index 3 is number 4; its copy from before the operation is number 5; index 4 is 6.
    EXPECT_EQ(RedOf(Numbered(4)), Brightened({40}));
    EXPECT_EQ(RedOf(Numbered(5)), 100);
    EXPECT_EQ(RedOf(Numbered(6)), Brightened({50}));
}

TEST_F(GenerateTest, AStopInFrameFourKeepsTheEarlierFrames)
{
    BrightnessTrend();
    Substitute(RecordingBrightness);
    const int32_t op = CurrentOpId;
    StopAtFrame = 4;
    const std::string before = Pixels(ImageOf(View));
    ASSERT_EQ(TimeLineGenerate(), 0);
    for (int n = 1; n <= 4; n++) EXPECT_TRUE(Exists(Numbered(n))) << n;
    EXPECT_FALSE(Exists(Numbered(5))) << "no file for the stopped frame";
    EXPECT_EQ(SetupFrames, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Pixels(ImageOf(View)), before);
    EXPECT_EQ(CurrentOpId, op);
    EXPECT_EQ(SequenceGenerating, 0);
}

TEST_F(GenerateTest, QuestionsBeforeTheRun)
{
    // An empty time line: message 82; Cancel runs nothing.
    TimeLineFreeAll();
    ASSERT_EQ(TimeLineInitEmpty(), 0);
    Recorded.DialogAnswer = 0;
    EXPECT_EQ(TimeLineGenerate(), 0);
    EXPECT_EQ(MessagesShown(), std::vector<int>{82});
    EXPECT_FALSE(Exists(Numbered(1)));
    // An existing first file: message 91 with its name; Cancel answers 1 and writes nothing.
    TimeLineFreeAll();
    ASSERT_EQ(TimeLineInit(10), 0);
    BrightnessTrend();
    TimeLineModel.FirstFrame = 3, TimeLineModel.LastFrame = 4;
    FILE* f = fopen(Numbered(3).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    Recorded.Titles.clear();
    EXPECT_EQ(TimeLineGenerate(), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{91});
    EXPECT_EQ(std::string(MsgBuf.Detail), Numbered(3));
    EXPECT_FALSE(Exists(Numbered(4)));
    // Replace: the run goes on.
    Recorded.DialogAnswer = 1;
    EXPECT_EQ(TimeLineGenerate(), 0);
    EXPECT_EQ(RedOf(Numbered(3)), Brightened({30}));
    EXPECT_TRUE(Exists(Numbered(4)));
}

// The user's unsaved changes stay counted after the run.
TEST_F(GenerateTest, ChangedImagesStayChanged)
{
    BrightnessTrend();
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 1;
    ImageOf(View)->ChangeCount = 3;
    ASSERT_EQ(TimeLineGenerate(), 0);
    EXPECT_GT(ImageOf(View)->ChangeCount, 0);
}

// "Level(n)" outside 1..100 has no result to give: the cell is refused and the run stops.
TEST_F(GenerateTest, LevelNamesOutsideTheLevelsStopTheRun)
{
    BrightnessTrend(1);
    for (const char* name : {"Level(0)", "Level(101)", "level()", "Level(99999999999)"}) {
        ASSERT_EQ(TimeLineSetCell(1, 0, LOAD_SRC, TrackCellOf(TimeLineNewImageCell(name))), 0);
        Recorded.Titles.clear();
        SetupFrames.clear();
        ASSERT_EQ(TimeLineGenerate(), 0) << name;
        EXPECT_EQ(MessagesShown(), std::vector<int>{12}) << name;
        EXPECT_FALSE(Exists(Numbered(1))) << name;
    }
}

TEST_F(GenerateTest, GifAndMngAnimations)
{
    BrightnessTrend();
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 4;
    AnimFileDelay = 7;
    snprintf(OutExtn, sizeof OutExtn, "gif");
    SeqType = FILETYPE_GIFANIM, SeqDepth = SAVEDEPTH_8;
    ASSERT_EQ(TimeLineGenerate(), 0);
    ASSERT_TRUE(Exists("seq\\f.gif"));
    if (Shell("command -v gifsicle") == 0) {
        std::string info = CommandOutput("gifsicle --info 'seq\\f.gif'");
        EXPECT_NE(info.find("4 images"), std::string::npos) << info;
        EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
        EXPECT_NE(info.find("delay 0.07s"), std::string::npos) << info;
    }
    snprintf(OutExtn, sizeof OutExtn, "mng");
    SeqType = FILETYPE_MNG;
    ASSERT_EQ(TimeLineGenerate(), 0);
    ASSERT_TRUE(Exists("seq\\f.mng"));
    if (Shell("command -v pngcheck") == 0) {
        std::string check = CommandOutput("pngcheck -v 'seq\\f.mng'");
        EXPECT_NE(check.find("MHDR"), std::string::npos) << check;
        EXPECT_NE(check.find("TERM"), std::string::npos) << check;
        EXPECT_NE(check.find("No errors"), std::string::npos) << check;
    }
}

// Over a range that does not start at frame 1, every frame of the range is in the animation, in
// order: the red of pixel (0, 0) of each frame as ImageMagick reads it.
TEST_F(GenerateTest, AnimationsHoldEveryFrameOfALaterRange)
{
    if (Shell("command -v convert") != 0) GTEST_SKIP() << "no ImageMagick";
    BrightnessTrend();
    // Each frame's own palette holds its few greys exactly.
    ChooseColors = RENDER_PAL_CHOOSE, LockAfterFirst = 0;
    struct Case {
        int32_t Type;
        const char* Extension;
        int32_t First, Last;
    } cases[] = {{FILETYPE_GIFANIM, "gif", 3, 5}, {FILETYPE_GIFANIM, "gif", 6, 10}, {FILETYPE_MNG, "mng", 3, 5},
                 {FILETYPE_MNG, "mng", 6, 10},    {FILETYPE_PNG, "png", 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Extension) + " " + std::to_string(c.First) + ".." + std::to_string(c.Last));
        TimeLineModel.FirstFrame = c.First, TimeLineModel.LastFrame = c.Last;
        SeqType = c.Type, SeqDepth = c.Type == FILETYPE_PNG ? SAVEDEPTH_24 : SAVEDEPTH_8;
        snprintf(OutExtn, sizeof OutExtn, "%s", c.Extension);
        const std::string file = std::string("seq\\f.") + c.Extension;
        remove(file.c_str());
        ASSERT_EQ(TimeLineGenerate(), 0);
        // Frame index f runs Brightness at 10 * (f + 1); numbered files count from the counter, 1.
        std::string expected, read;
        for (int32_t f = c.First - 1; f < c.Last; f++) {
            expected += std::to_string(Brightened({10 * (f + 1)})) + "\n";
            if (c.Type == FILETYPE_PNG)
                read += CommandOutput("convert '" + Numbered(f + 1) + "' -format '%[fx:int(p{0,0}.r*255+0.5)]\\n' info:");
        }
        if (c.Type != FILETYPE_PNG) {
            ASSERT_TRUE(Exists(file));
            read = CommandOutput("convert '" + file + "' -format '%[fx:int(p{0,0}.r*255+0.5)]\\n' info:");
        }
        EXPECT_EQ(read, expected);
    }
}

// A GIF or MNG name that does not fit a path is refused with message 26 before anything is
// written, rather than cut into another file's name; a name that just fits is written.
TEST_F(GenerateTest, AnimationNamesLongerThanAPathAreRefused)
{
    BrightnessTrend();
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 2;
    const std::string folder(200, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // "<folder>/x\<name>.gif" is 207 characters and the name's; a path holds 259.
    snprintf(OutPath, sizeof OutPath, "%s/x", folder.c_str());
    struct Case {
        int32_t Type;
        const char* Extension;
        size_t NameLength;
        bool Written;
    } cases[] = {{FILETYPE_GIFANIM, "gif", 52, true},
                 {FILETYPE_GIFANIM, "gif", 53, false},
                 {FILETYPE_MNG, "mng", 52, true},
                 {FILETYPE_MNG, "mng", 53, false}};
    for (const Case& c : cases) {
        SeqType = c.Type, SeqDepth = SAVEDEPTH_8;
        const std::string name(c.NameLength, 'n');
        snprintf(OutName, sizeof OutName, "%s", name.c_str());
        snprintf(OutExtn, sizeof OutExtn, "%s", c.Extension);
        Recorded.Titles.clear();
        EXPECT_EQ(TimeLineGenerate(), 0);
        const std::vector<std::string> written = FilesIn(folder);
        if (c.Written) {
            EXPECT_TRUE(MessagesShown().empty()) << c.NameLength;
            EXPECT_EQ(written, std::vector<std::string>{"x\\" + name + "." + c.Extension});
        } else {
            EXPECT_EQ(MessagesShown(), std::vector<int>{26}) << c.Extension;
            EXPECT_TRUE(written.empty()) << written[0];
        }
        for (const std::string& file : written) remove((folder + "/" + file).c_str());
    }
}

// Cells that load files open views of their own, as the program's windows would hold them.
HostWindow NewHeadlessView(const ViewPlace*, int)
{
    return headless::WindowOf(ViewCount);
}

// A time line with its own pictures: views for the loaded cells, a rectangle area of the
// picture, constant Brightness records, and whole pictures to compare the frames with.
class GenerateCellsTest : public GenerateTest {
protected:
    void SetUp() override
    {
        GenerateTest::SetUp();
        ViewHost.CreateView = NewHeadlessView;
        ZoomStackReset();
        TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 2;
    }
    void TearDown() override
    {
        // The areas' point lists and the zoom stack go with the memory: later tests start clean.
        SelectionReset();
        ZoomStackReset();
        GenerateTest::TearDown();
    }
    // Brightness at amount from frame 0 to the end of the level.
    void Constant(int32_t level, int32_t amount, int32_t opId = 3182)
    {
        BrightnessAmount = amount;
        OpSettingsRecord* op = NewOpSettingsRecord(opId, 0);
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(TimeLineSetCell(level, 0, LOAD_OP, TrackCellOf(op)), 0);
        for (int32_t f = 1; f < 10; f++) ASSERT_EQ(TimeLineSetCell(level, f, LOAD_OP, CELL_HOLD), 0);
    }
    // The box (2, 1)-(5, 3) as an area cell at frame 0 of the level, nothing after it.
    void BoxAreaAtFrameZero(int32_t level)
    {
        MaskWidth = 8, MaskHeight = 6;
        AreaObject* area = CreateAreaObject(AREA_RECT);
        ASSERT_NE(area, nullptr);
        area->Width = 8, area->Height = 6;
        area->Left = 2, area->Top = 1, area->Right = 5, area->Bottom = 3;
        area->CentreX = 3, area->CentreY = 2;
        area->TranLevel = 255, area->TranEdge = 0, area->TranGrow = 100, area->Feather = 0;
        area->Interpolate = 0;
        ASSERT_EQ(TimeLineSetCell(level, 0, LOAD_AREA, TrackCellOf(area)), 0);
    }
    static bool InBox(size_t pixel)
    {
        const size_t x = pixel % 8, y = pixel / 8;
        return x >= 2 && x <= 5 && y >= 1 && y <= 3;
    }
    // The picture's R, G, B with Brightness run alone at each amount in turn.
    std::string BrightenedRgb(const std::vector<int32_t>& amounts)
    {
        int32_t view = MakeView(8, 6, Level100);
        CurrentOpId = 3182;
        for (int32_t amount : amounts) {
            BrightnessAmount = amount;
            RunOperationOnView(nullptr, view);
        }
        std::string rgb = Rgb(ImageOf(view));
        headless::ActivateView(View);
        return rgb;
    }
    // Pixels inside the box from inside, the others from outside.
    static std::string Boxed(const std::string& inside, const std::string& outside)
    {
        std::string out;
        for (size_t i = 0; i * 3 < inside.size(); i++) out += (InBox(i) ? inside : outside).substr(i * 3, 3);
        return out;
    }
    static std::string RgbOf(const std::string& path)
    {
        char p[QV_MAX_PATH];
        snprintf(p, sizeof p, "%s", path.c_str());
        ImageRecord* image = LoadImageFile(p);
        if (!image) return "missing";
        std::string rgb = Rgb(image);
        ImageDestroy(image);
        return rgb;
    }
    // A PNG of w x h from f.
    static void WritePicture(const char* name, int32_t w, int32_t h, uint32_t (*f)(int32_t, int32_t))
    {
        ImageRecord* image = ImageCreate(w, h, "pic");
        ImageLock(image);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) Store(image, x, y, f(x, y));
        ImageUnlock(image);
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", name);
        SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_24;
        EXPECT_EQ(SaveImageFile(image, path), 0);
        ImageDestroy(image);
    }
};

uint32_t Dark(int32_t x, int32_t y)
{
    return (uint32_t)(20 + 3 * x) | (uint32_t)(10 + 5 * y) << 8 | 30u << 16 | 0xFF000000u;
}

// An area cell at frame 0 and nothing after it: frame 0 works inside the area, frame 1 on the
// whole picture again.
TEST_F(GenerateCellsTest, AnAreaAtFrameZeroOnlyHoldsForThatFrame)
{
    Constant(0, 150);
    BoxAreaAtFrameZero(0);
    const std::string picture = Rgb(ImageOf(View)), bright = BrightenedRgb({150});
    ASSERT_EQ(TimeLineGenerate(), 0);
    EXPECT_EQ(RgbOf(Numbered(1)), Boxed(bright, picture));
    EXPECT_EQ(RgbOf(Numbered(2)), bright);
    EXPECT_TRUE(MessagesShown().empty());
}

// A level without an area cell works in the area an earlier level of the frame applied.
TEST_F(GenerateCellsTest, TwoLevelsShareAnArea)
{
    Constant(0, 150);
    Constant(1, 130);
    BoxAreaAtFrameZero(0);
    TimeLineModel.LastFrame = 1;
    const std::string picture = Rgb(ImageOf(View)), twice = BrightenedRgb({150, 130});
    ASSERT_EQ(TimeLineGenerate(), 0);
    EXPECT_EQ(RgbOf(Numbered(1)), Boxed(twice, picture));
    EXPECT_EQ(Rgb(ImageOf(View)), picture) << "rolled back";
}

// "Level(1)" as level 2's source is what level 1 made at that frame: merged onto a picture that
// level 2's action cell loads, as Merge run alone merges it.
TEST_F(GenerateCellsTest, ALevelOneSourceIsWhatLevelOneMade)
{
    WritePicture("dark.png", 8, 6, Dark);
    Constant(0, 150);
    Constant(1, 0, 3172);
    ASSERT_EQ(TimeLineSetCell(1, 0, LOAD_SRC, TrackCellOf(TimeLineNewImageCell("Level(1)"))), 0);
    ASSERT_EQ(TimeLineSetCell(1, 0, LOAD_ACT, TrackCellOf(TimeLineNewImageCell("dark.png"))), 0);
    for (int32_t f = 1; f < 10; f++) {
        ASSERT_EQ(TimeLineSetCell(1, f, LOAD_SRC, CELL_HOLD), 0);
        ASSERT_EQ(TimeLineSetCell(1, f, LOAD_ACT, CELL_HOLD), 0);
    }
    TimeLineModel.LastFrame = 1;
    // The expected frame: Brightness on the picture, then Merge of it onto the dark picture.
    int32_t lit = MakeView(8, 6, Level100);
    CurrentOpId = 3182;
    BrightnessAmount = 150;
    RunOperationOnView(nullptr, lit);
    int32_t dark = MakeView(8, 6, Dark);
    SourceImage = ImageOf(lit);
    ActionImage = ImageOf(dark);
    CurrentOpId = 3172;
    SelectAll(dark);
    RunOperationOnView(nullptr, dark);
    const std::string want = Rgb(ImageOf(dark));
    ASSERT_NE(want, RgbOf("dark.png"));
    for (int32_t v : {dark, lit}) ViewTableRemove(v);
    SourceImage = BrushImage = ActionImage = nullptr;
    headless::ActivateView(View);
    ASSERT_EQ(TimeLineGenerate(), 0);
    EXPECT_EQ(RgbOf(Numbered(1)), want);
    EXPECT_TRUE(MessagesShown().empty());
}

// The clip frames the frame question was asked with while generating.
std::vector<int32_t> ClipFramesAsked;
int32_t RecordClipFrame(int32_t frameCount, double, const char*)
{
    ClipFramesAsked.push_back(TimeLineCellVideoFrame());
    return ClampInt(TimeLineCellVideoFrame() - 1, 0, frameCount - 1);
}

// A clip as the source and a still as the action on one level: the clip is read at its own
// clip frame (from 1 at its cell, one per frame), whatever the action cell's is.
TEST_F(GenerateCellsTest, AClipSourceIsReadAtItsOwnFrameBesideAnActionCell)
{
    std::vector<ImageRecord*> frames;
    for (int32_t i = 0; i < 10; i++) {
        ImageRecord* frame = ImageCreate(8, 6, "clip");
        ASSERT_NE(frame, nullptr);
        ImageLock(frame);
        for (int32_t y = 0; y < 6; y++)
            for (int32_t x = 0; x < 8; x++) Store(frame, x, y, (uint32_t)(20 * i) | 0xFF000000u);
        ImageUnlock(frame);
        frames.push_back(frame);
    }
    ASSERT_EQ(SaveFilmAsFlic("clip.flc", frames.data()), 0);
    for (ImageRecord* frame : frames) ImageDestroy(frame);
    WritePicture("dark.png", 8, 6, Dark);
    Constant(0, 0, 3172);
    ImageCellRecord* clip = TimeLineNewImageCell("clip.flc");
    ASSERT_NE(clip, nullptr);
    clip->Video = 1;
    clip->Increment = 1;
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_SRC, TrackCellOf(clip)), 0);
    for (int32_t f = 1; f < 10; f++) ASSERT_EQ(TimeLineSetCell(0, f, LOAD_SRC, CELL_HOLD), 0);
    ASSERT_EQ(TimeLineSetCell(0, 5, LOAD_ACT, TrackCellOf(TimeLineNewImageCell("dark.png"))), 0);
    TimeLineModel.FirstFrame = 6, TimeLineModel.LastFrame = 6;
    ClipFramesAsked.clear();
    SelectFrameHook = RecordClipFrame;
    EXPECT_EQ(TimeLineGenerate(), 0);
    SelectFrameHook = nullptr;
    EXPECT_EQ(ClipFramesAsked, std::vector<int32_t>{6});
}

// A GIF animation keeps the first frame's size: a later frame of another size is left out and
// a note after the run says how many were.
TEST_F(GenerateCellsTest, GifFramesOfAnotherSizeAreLeftOutWithANote)
{
    WritePicture("small.png", 8, 6, Dark);
    WritePicture("large.png", 10, 8, Dark);
    Constant(0, 150);
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_ACT, TrackCellOf(TimeLineNewImageCell("small.png"))), 0);
    ASSERT_EQ(TimeLineSetCell(0, 1, LOAD_ACT, CELL_HOLD), 0);
    ASSERT_EQ(TimeLineSetCell(0, 2, LOAD_ACT, TrackCellOf(TimeLineNewImageCell("large.png"))), 0);
    ASSERT_EQ(TimeLineSetCell(0, 3, LOAD_ACT, CELL_HOLD), 0);
    TimeLineModel.LastFrame = 4;
    snprintf(OutExtn, sizeof OutExtn, "gif");
    SeqType = FILETYPE_GIFANIM, SeqDepth = SAVEDEPTH_8;
    ASSERT_EQ(TimeLineGenerate(), 0);
    ASSERT_TRUE(Exists("seq\\f.gif"));
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_NE(Recorded.Boxes[0].find("2 frame(s) of another size"), std::string::npos) << Recorded.Boxes[0];
    if (Shell("command -v gifsicle") == 0) {
        std::string info = CommandOutput("gifsicle --info 'seq\\f.gif'");
        EXPECT_NE(info.find("2 images"), std::string::npos) << info;
        EXPECT_NE(info.find("logical screen 8x6"), std::string::npos) << info;
    }
}

// A cell name longer than a path is refused with message 15 and the run stops: it is not cut
// into the name of another file, which a cell naming it by its own name of 259 characters loads.
TEST_F(GenerateCellsTest, CellNamesLongerThanAPathAreRefused)
{
    const std::string folder(200, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    const std::string fits = folder + "/" + std::string(54, 'p') + ".png";
    ASSERT_EQ(fits.size(), (size_t)QV_MAX_PATH - 1);
    WritePicture("dark.png", 8, 6, Dark);
    ASSERT_EQ(rename("dark.png", fits.c_str()), 0);
    Constant(0, 150);
    TimeLineModel.LastFrame = 1;
    struct Case {
        std::string Name;
        std::vector<int> Messages;
        bool Written;
    } cases[] = {{fits, {}, true}, {fits + ".png", {15}, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_ACT, TrackCellOf(TimeLineNewImageCell(c.Name.c_str()))), 0);
        remove(Numbered(1).c_str());
        Recorded.Titles.clear();
        ASSERT_EQ(TimeLineGenerate(), 0);
        EXPECT_EQ(MessagesShown(), c.Messages) << c.Name.size();
        EXPECT_EQ(Exists(Numbered(1)), c.Written) << c.Name.size();
    }
}

}  // namespace
