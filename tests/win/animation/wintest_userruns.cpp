// Runs the user starts, in the program started fresh on two pictures of different sizes with
// the second made active by a click into it: Generate and the sheet's Perform work on the
// picture of that view, not on the first one opened, and leave no area behind, so Negative on
// a third picture afterwards turns every pixel of it over. Perform over a changed picture asks
// the question closing its view asks. A table of runs (Generate from the menu and from the
// time line, Perform, Preview, Run, the remote Sheet command, a script, a function-key script,
// a caddy click, a Generate stopped part-way), under both working methods and with soft-edged
// areas of three shapes (two of them drawn on a zoomed view too), each leaves the area (to the
// pixels the next operation changes), the area tool and its settings, the working method, the
// current operation, the roles and the active view as they were. And the README's "Processing
// a folder of pictures" done step by step as it is written; an AVI clip keyed on the time line
// frame by frame.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animsettings.h"
#include "animation/animwindows.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/colorutil.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "opframework/opstate.h"
#include "opframework/runsettings.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "qv_res.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/ddeserver.h"
#include "shell/win/shellwin.h"
#include "tests/imagefiles/avitree.h"
#include "tests/areas/areatoolsettings.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;   // the numbered messages and boxes the program showed
int OverwriteAnswer = 3;          // what "Replace file" answers: 1 Yes, 2 Yes to All, 3 No, 4 Cancel

int RecordNumbered(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return 1;
}

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int AnswerOverwrite(const char* name)
{
    Notes.push_back(std::string("Replace file: ") + name);
    return OverwriteAnswer;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / 320), (uint8_t)((y * 3 + x) & 0xFF), (uint8_t)(128 + (x / 5 + y / 7) % 9 * 10)};
}

// The fixture's pixels as the program holds them (R, G, B, A), turned over when negated.
std::string FixturePixels(int32_t width, int32_t height, bool negated)
{
    std::string s;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            FixtureRgb c = Photo(x, y);
            uint8_t v[4] = {c.R, c.G, c.B, 255};
            for (int k = 0; negated && k < 3; k++) v[k] = (uint8_t)(255 - v[k]);
            s.append((const char*)v, 4);
        }
    return s;
}

// A file's width, height and RGB bytes as ImageMagick reads them.
std::string Identified(const std::string& folder, const std::string& name)
{
    return UnixOutput(folder + "\\", "identify -format '%w %h' " + name);
}

std::string RgbOf(const std::string& folder, const std::string& name)
{
    return UnixOutput(folder + "\\", "convert " + name + " -depth 8 rgb:-");
}

std::string Rgb(const std::string& rgba)
{
    std::string s;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) s += rgba.substr(i, 3);
    return s;
}

LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM((uint16_t)(int16_t)x, (uint16_t)(int16_t)y);
}

using programrun::ClickInto;

// A drag in the view through the points, as a user draws an area: a box from its first point
// to its last, a freehand shape along all of them.
void DragThrough(HWND view, const std::vector<POINT>& path)
{
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(path[0].x, path[0].y));
    for (size_t i = 1; i < path.size(); i++) SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(path[i].x, path[i].y));
    SendMessageA(view, WM_LBUTTONUP, 0, At(path.back().x, path.back().y));
    Pump();
}

HWND ViewOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
    return nullptr;
}

class UserRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvuserruns")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        ExpectScriptDone();
        Host = KeptHost;
        ViewHost.RunDialog = KeptViewDialog;
        if (TimeLineWindow) TimeLineClose();
        if (SheetWindow) SheetClose();
        SheetChanged = 0;
        TimeLineChanged = 0;
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        ExitQuestions[1] = AskAboutAllImages;
        ExitQuestions[2] = SheetQuerySave;
        SaveResult = 0;
        ShowOpControls = 1;   // Generate put the panel away ("HideOp"): the next start shows it
        AnimationReset();
    }
    static std::string Folder() { return programrun::SettingsFolder(); }
    static std::string InFolder(const char* name) { return Folder() + "\\" + name; }
    // The program started fresh on the pictures named, each written first at its width (and
    // three quarters of it high); the pictures to open later are written first too (the
    // writer puts in a host of its own).
    void Launch(std::vector<std::pair<const char*, int32_t>> pictures, std::vector<std::pair<const char*, int32_t>> later = {})
    {
        std::string line;
        for (auto& p : pictures) line += (line.empty() ? "\"" : " \"") + InFolder(p.first) + "\"";
        pictures.insert(pictures.end(), later.begin(), later.end());
        for (auto& p : pictures) ASSERT_TRUE(programrun::WritePngFixture(InFolder(p.first), p.second, p.second * 3 / 4, Photo));
        AnimationReset();
        ASSERT_EQ(programrun::Start(line), 1);
        Pump();
        KeptHost = Host;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.ConfirmOverwriteDialog = AnswerOverwrite;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        OverwriteAnswer = 3;
        ASSERT_EQ(ViewCount, (int32_t)(pictures.size() - later.size()));
        NegativeMode = 0;
        NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
    }
    void Choose(int32_t opId)
    {
        SendMessageA(FrameWindow, WM_COMMAND, opId, 0);
        Pump();
        ASSERT_EQ(CurrentOpId, opId);
    }
    // The time line of `frames` frames with Negative on level 0 at every frame, its frames
    // written as out<n>.png from 1 on.
    void NegativeTimeLine(int32_t frames)
    {
        TimeLineModel.FrameCount = frames;
        FrameCountChanged();
        SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
        Pump();
        ASSERT_NE(TimeLineWindow, nullptr);
        LPARAM first = MAKELPARAM(TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2);
        ASSERT_EQ(TimeLineDropItem(OP_NEGATIVE, LOWORD(first), HIWORD(first), 0), 0);
        ASSERT_EQ(TimeLineLevelCount(), 1);
        TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = frames;
        SaveResult = 1;
        SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24;
        snprintf(OutPath, sizeof OutPath, "%s", Folder().c_str());
        snprintf(OutName, sizeof OutName, "out");
        snprintf(OutExtn, sizeof OutExtn, "png");
        SequenceCounter = 1;
        // A folder of the same name may be left from an earlier process that was cut short.
        for (int32_t f = 1; f <= frames; f++) {
            char name[16];
            snprintf(name, sizeof name, "out%04d.png", f);
            DeleteFileA(InFolder(name).c_str());
        }
    }
    // The sheet open with the file dropped from the desktop into cell (column 1, frame 1),
    // which is then the selection.
    void SheetWithCell(const std::string& file)
    {
        if (!SheetWindow) {
            SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
            Pump();
            // Moved below the views, as a user would to see both.
            if (SheetWindow) MoveWindow((HWND)SheetWindow, 300, 330, 640, 280, TRUE);
        }
        ASSERT_NE(SheetGridWindow, nullptr);
        SheetSetSelection(0, 0, 0, 0);
        BackgroundRepeat = 1;
        SendMessageA((HWND)SheetGridWindow, WM_DROPFILES, (WPARAM)DropOf({file}), 0);
        Pump();
        const ImageCellRecord* cell = (const ImageCellRecord*)SheetCellAt(0, 0);
        ASSERT_TRUE(cell && cell->Kind == CELL_IMAGE);
        SheetSetSelection(0, 0, 0, 0);
    }
    static void SheetButton(int32_t id)
    {
        HWND frame = (HWND)SheetWindow;
        int32_t row = SoftButtonRowOf(frame, id);
        ASSERT_GE(row, 0) << id;
        LPARAM at = SoftButtonMiddleParam(row);
        SendMessageA(frame, WM_LBUTTONDOWN, 0, at);
        SendMessageA(frame, WM_LBUTTONUP, 0, at);
        Pump();
    }
    static HGLOBAL DropOf(const std::vector<std::string>& files)
    {
        size_t bytes = sizeof(DROPFILES) + 1;
        for (const std::string& f : files) bytes += f.size() + 1;
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
        drop->pFiles = sizeof(DROPFILES);
        char* p = (char*)drop + sizeof(DROPFILES);
        for (const std::string& f : files) p += snprintf(p, f.size() + 1, "%s", f.c_str()) + 1;
        GlobalUnlock(memory);
        return memory;
    }
    // Negative by Ctrl+E in the view of a picture opened now: it turns every pixel over.
    void NegativeTurnsAllOfANewPicture(const char* name, int32_t width)
    {
        int32_t height = width * 3 / 4;
        ASSERT_EQ(OpenAnyFile(InFolder(name).c_str()), 0);
        Pump();
        ImageRecord* image = ViewTable[ViewCount - 1].Image;
        ASSERT_EQ(image->Width, width);
        HWND view = (HWND)ViewTable[ViewCount - 1].Window;
        ClickInto(view);
        ASSERT_TRUE(programrun::Pixels(image) == FixturePixels(width, height, false));
        programrun::Key(view, 'E', Ctrl);
        EXPECT_TRUE(programrun::Pixels(image) == FixturePixels(width, height, true)) << "every pixel of " << name;
    }
    HostCallbacks KeptHost;
    int (*KeptViewDialog)(int) = ViewHost.RunDialog;
};

}   // namespace

// a.png (80 x 60) and b.png (320 x 240) on the command line, b made active by a click into it:
// Generate writes b's negative as every frame and leaves a and b as they were; Negative on a
// third picture afterwards works on all of it. Perform, with b clicked into again, puts the
// cell's picture into b's view and leaves a's view alone; Negative on the third picture
// afterwards turns all of it back.
TEST_F(UserRunTest, GenerateAndPerformTakeTheActivePictureAndLeaveNoArea)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"a.png", 80}, {"b.png", 320}}, {{"c.png", 120}, {"p.png", 200}}));
    ImageRecord* a = ViewTable[0].Image;
    ImageRecord* b = ViewTable[1].Image;
    HWND viewA = (HWND)ViewTable[0].Window, viewB = (HWND)ViewTable[1].Window;
    ClickInto(viewA);
    ClickInto(viewB);
    ASSERT_EQ(ActiveViewWindow, (HostWindow)viewB);
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    ASSERT_NO_FATAL_FAILURE(NegativeTimeLine(2));
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    Pump();
    ShotOfScreen("userruns-generated");
    EXPECT_EQ(Notes, std::vector<std::string>{});
    for (const char* frame : {"out0001.png", "out0002.png"}) {
        EXPECT_EQ(Identified(Folder(), frame), "320 240") << frame;
        EXPECT_TRUE(RgbOf(Folder(), frame) == Rgb(FixturePixels(320, 240, true))) << frame << " is b's negative";
    }
    EXPECT_TRUE(programrun::Pixels(a) == FixturePixels(80, 60, false));
    EXPECT_TRUE(programrun::Pixels(b) == FixturePixels(320, 240, false));
    EXPECT_EQ(a->ChangeCount + b->ChangeCount, 0);
    ASSERT_NO_FATAL_FAILURE(NegativeTurnsAllOfANewPicture("c.png", 120));
    ImageRecord* c = ViewTable[2].Image;

    // Perform over the cell p.png (200 x 150) with b's view clicked into.
    ASSERT_NO_FATAL_FAILURE(SheetWithCell(InFolder("p.png")));
    ClickInto(viewB);
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    ShotOfScreen("userruns-performed");
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("Replace file: "), std::string::npos) << Notes[0];
    EXPECT_NE(Notes[0].find("p.png"), std::string::npos) << Notes[0];
    ASSERT_EQ(ViewCount, 3);
    ASSERT_EQ(ViewTable[0].Image, a) << "a's view is left alone";
    EXPECT_TRUE(programrun::Pixels(a) == FixturePixels(80, 60, false));
    ImageRecord* performed = ViewTable[1].Image;
    EXPECT_EQ((HWND)ViewTable[1].Window, viewB);
    ASSERT_EQ(performed->Width, 200);
    std::string negatedP;
    {
        std::string path = InFolder("p.png");
        ImageRecord* p = LoadImageFile(&path[0]);
        ASSERT_NE(p, nullptr);
        negatedP = programrun::Pixels(p);
        ImageDestroy(p);
    }
    EXPECT_TRUE(programrun::Pixels(performed) == FixturePixels(200, 150, true)) << "p's negative in b's view";
    EXPECT_TRUE(negatedP == FixturePixels(200, 150, false)) << "p.png was not replaced";
    HWND viewC = ViewOf(c);
    ASSERT_NE(viewC, nullptr);
    ClickInto(viewC);
    programrun::Key(viewC, 'E', Ctrl);
    EXPECT_TRUE(programrun::Pixels(c) == FixturePixels(120, 90, false)) << "every pixel of c turned back";
}

// a.png turned over by Ctrl+E and not saved; b.png clicked into: Perform over the cell c.png
// puts c's negative into b's view and leaves the changed a alone. With a clicked into, Perform
// asks what closing a's view asks: Cancel keeps a as it is and stops; No lets it go. What a run
// left is not asked about until the user changes it.
TEST_F(UserRunTest, PerformOverAChangedPictureAsks)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"a.png", 80}, {"b.png", 320}}, {{"c.png", 120}}));
    ImageRecord* a = ViewTable[0].Image;
    HWND viewA = (HWND)ViewTable[0].Window, viewB = (HWND)ViewTable[1].Window;
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    ClickInto(viewA);
    programrun::Key(viewA, 'E', Ctrl);
    ASSERT_EQ(a->ChangeCount, 1);
    const std::string negatedA = FixturePixels(80, 60, true);
    ASSERT_TRUE(programrun::Pixels(a) == negatedA);
    ASSERT_NO_FATAL_FAILURE(SheetWithCell(InFolder("c.png")));

    ClickInto(viewB);
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    EXPECT_EQ(Notes, std::vector<std::string>{"Replace file: " + InFolder("c.png")});
    ASSERT_EQ(ViewCount, 2);
    ASSERT_EQ(ViewTable[0].Image, a);
    EXPECT_TRUE(programrun::Pixels(a) == negatedA) << "the changed picture is left as it was";
    EXPECT_EQ(a->ChangeCount, 1);
    EXPECT_TRUE(programrun::Pixels(ViewTable[1].Image) == FixturePixels(120, 90, true)) << "c's negative in b's view";

    // Cancel: nothing is loaded, asked or changed.
    Notes.clear();
    ClickInto(viewA);
    std::string asked;
    ScriptDialogs({{"Closing Last View on Image", [&asked](HWND d) {
                        asked = DialogText(d, IDC_ASKSAVE_TEXT);
                        Command(d, IDC_ASKSAVE_CANCEL);
                    }}});
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    ExpectScriptDone();
    EXPECT_NE(asked.find("a.png"), std::string::npos) << asked;
    EXPECT_EQ(Notes, std::vector<std::string>{});
    ASSERT_EQ(ViewCount, 2);
    ASSERT_EQ(ViewTable[0].Image, a);
    EXPECT_TRUE(programrun::Pixels(a) == negatedA);
    EXPECT_EQ(a->ChangeCount, 1);

    // No: a gives way to c's negative.
    ScriptDialogs({{"Closing Last View on Image", [](HWND d) { Command(d, IDC_ASKSAVE_NO); }}});
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    ExpectScriptDone();
    EXPECT_EQ(Notes, std::vector<std::string>{"Replace file: " + InFolder("c.png")});
    ASSERT_EQ(ViewCount, 2);
    EXPECT_EQ((HWND)ViewTable[0].Window, viewA);
    EXPECT_TRUE(programrun::Pixels(ViewTable[0].Image) == FixturePixels(120, 90, true));

    // What Perform left is the run's: Perform again takes its place unasked. Once the user has
    // turned it over, it is the user's again, and Perform asks.
    static int questions;
    questions = 0;
    ViewHost.RunDialog = [](int) {
        questions++;
        AskSaveResult = 0;
        return 0;
    };
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    EXPECT_EQ(questions, 0);
    programrun::Key(viewA, 'E', Ctrl);
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(programrun::Pixels(ViewTable[0].Image) == FixturePixels(120, 90, true));
}

// Perform over a selection that holds no image cell, only the operation's: it works no picture,
// so it asks about no file and writes none, even answered Yes; the changed a.png, active, keeps
// its file and its unsaved change.
TEST_F(UserRunTest, PerformOverNoImageCellWritesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"a.png", 80}, {"b.png", 320}}));
    ImageRecord* a = ViewTable[0].Image;
    HWND viewA = (HWND)ViewTable[0].Window;
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    ClickInto(viewA);
    programrun::Key(viewA, 'E', Ctrl);
    ASSERT_EQ(a->ChangeCount, 1);
    const std::vector<uint8_t> file = ReadFileBytes(InFolder("a.png"));
    SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
    Pump();
    ASSERT_NE(SheetGridWindow, nullptr);
    SheetSetSelection(1, 0, 1, 0);
    ASSERT_EQ(SheetDropItem(OP_NEGATIVE, SheetLayout.HeaderWidth + (1 - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2,
                            SheetLayout.HeaderHeight + SheetCellHeight() / 2, 0),
              0);
    SheetSetSelection(1, 0, 1, 0);
    ClickInto(viewA);
    OverwriteAnswer = 1;
    ASSERT_NO_FATAL_FAILURE(SheetButton(6443));
    EXPECT_EQ(Notes, std::vector<std::string>{});
    EXPECT_TRUE(ReadFileBytes(InFolder("a.png")) == file) << "a.png was written";
    ASSERT_EQ(ViewTable[0].Image, a);
    EXPECT_EQ(a->ChangeCount, 1);
    EXPECT_TRUE(programrun::Pixels(a) == FixturePixels(80, 60, true));
}

namespace {

// What a run must give back: the area (none, or the mask with its size, box and reach), the area
// tool and every setting an area object carries, the working method, the current operation, the source and brush
// pictures, the active view and the view that shows the area's outline, and where.
std::string UserState(void)
{
    std::string area = "none";
    // A mask that once stood for no area stands for none while it selects every pixel.
    int locked = 0;
    const uint8_t* mask = SelectionMaskHandle ? MaskBytes(&locked) : nullptr;
    uint32_t sum = 0;
    bool whole = SelectionMaskHandle == WholeMaskHandle;
    for (int64_t i = 0; mask && i < (int64_t)MaskWidth * MaskHeight; i++) {
        sum = sum * 31 + mask[i];
        whole = whole && mask[i] == 255;
    }
    MaskRelease(locked);
    if (SelectionMaskHandle && !whole) {
        area = std::to_string(MaskWidth) + "x" + std::to_string(MaskHeight) + " box " + std::to_string(SelectionBox[0]) +
               "," + std::to_string(SelectionBox[1]) + "," + std::to_string(SelectionBox[2]) + "," +
               std::to_string(SelectionBox[3]) + " reach " + std::to_string(MaskReach[0]) + "," +
               std::to_string(MaskReach[1]) + "," + std::to_string(MaskReach[2]) + "," + std::to_string(MaskReach[3]) +
               " mask " + std::to_string(sum);
    }
    auto name = [](const ImageRecord* image) { return std::string(image ? image->Name : "(none)"); };
    int32_t active = ViewIndexFromWindow(ActiveViewWindow);
    return "area " + area + "; tool " + std::to_string(AreaToolMode) + " with " + AreaToolSettingsText() + "; method " +
           std::to_string(WorkMethod) +
           "; op " + std::to_string(CurrentOpId) + "; source " + name(SourceImage) + ", brush " + name(BrushImage) +
           "; active view " + std::to_string(active) + "; outline in view " +
           std::to_string(ViewIndexFromWindow(OutlineWindow)) + " at " + std::to_string(RubberX0) + "," +
           std::to_string(RubberY0) + "," + std::to_string(RubberX1) + "," + std::to_string(RubberY1);
}

int AskedToSave;   // the replacement questions of the table, answered No

int AnswerViewDialog(int dialog)
{
    if (dialog == VIEWDLG_ASK_SAVE) AskedToSave++;
    AskSaveResult = 0;
    return 0;
}

// The user's Stop in the status bar, pressed once the run is on its second frame of four.
void (*KeptShow)(const char*, int, int);
int StopPressed;

void ShowAndStop(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (StopPressed || level != 0 || percent < 25 || !StatusWindow) return;   // 0: the overall field
    int32_t row = SoftButtonRowOf(StatusWindow, 9727);
    if (row < 0) return;
    StopPressed = 1;
    LPARAM at = SoftButtonMiddleParam(row);
    PostMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(StatusWindow, WM_LBUTTONUP, 0, at);
}

bool FileThere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An area tool chosen on the Area Tools window, as a user clicks it.
void ChooseAreaTool(int32_t id)
{
    InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its paint
    UpdateWindow(AreaToolsWindow);
    int32_t row = SoftButtonRowOf(AreaToolsWindow, id);
    ASSERT_GE(row, 0) << id;
    LPARAM at = SoftButtonMiddleParam(row);
    SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_EQ(AreaToolMode, id);
}

// The pixels of b's view that Negative changes when the user runs it next (Ctrl+E, or under
// Draw First the choice of it), on the fixture's pixels so that every look starts alike: one
// byte a pixel, 1 where it changed. The picture is left with the pixels and the change count
// it had.
std::string ChangedByNegative(HWND view)
{
    ImageRecord* image = ViewTable[1].Image;
    if (!image || image->Width != 320 || image->Height != 240 || ImageLock(image)) return "no picture";
    const std::string kept((const char*)image->Pixels, (size_t)320 * 240 * 4), fixture = FixturePixels(320, 240, false);
    const int32_t changes = image->ChangeCount;
    memcpy(image->Pixels, fixture.data(), fixture.size());
    ImageUnlock(image);
    // Under Draw First the choice runs it.
    if (CurrentOpId != OP_NEGATIVE) SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
    if (image->ChangeCount == changes) programrun::Key(view, 'E', Ctrl);
    std::string changed(320 * 240, 0);
    if (image->ChangeCount == changes || ImageLock(image)) return "not run";
    for (size_t i = 0; i < changed.size(); i++)
        changed[i] = memcmp(image->Pixels + 4 * i, fixture.data() + 4 * i, 3) != 0;
    memcpy(image->Pixels, kept.data(), kept.size());
    ImageUnlock(image);
    image->ChangeCount = changes;
    ViewTable[1].NeedsRender = 1;
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    return changed;
}

// Such a set as its extent and count, for a message.
std::string Extent(const std::string& changed)
{
    if (changed.size() != 320 * 240) return changed;
    int32_t x0 = 320, y0 = 240, x1 = -1, y1 = -1, n = 0;
    for (int32_t i = 0; i < 320 * 240; i++) {
        if (!changed[i]) continue;
        int32_t x = i % 320, y = i / 320;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        n++;
    }
    return "x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." +
           std::to_string(y1) + ", " + std::to_string(n) + " pixels";
}

}   // namespace

// One start, Negative current, b clicked into; a time line of Negative, a sheet of b.png and
// Negative, a script and a caddy. Each run of the table, under Draw First and under Immediate
// Painting, with no area and with a rectangle, an ellipse and a freehand area drawn on b with
// a soft edge (the ellipse and the freehand area again on b's view zoomed out), gives back
// what the user had: the next Negative changes the very pixels it changed before the run, the
// soft edge with them.
TEST_F(UserRunTest, EveryRunLeavesTheUsersStateAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"a.png", 80}, {"b.png", 320}}));
    HWND viewA = (HWND)ViewTable[0].Window, viewB = (HWND)ViewTable[1].Window;
    ClickInto(viewA);
    ClickInto(viewB);
    programrun::Key(viewB, 'D', 0);
    ASSERT_EQ(WorkMethod, 1);
    Feathering = 100;   // a soft edge of ten pixels
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    ASSERT_NO_FATAL_FAILURE(NegativeTimeLine(4));
    ASSERT_NO_FATAL_FAILURE(SheetWithCell(InFolder("b.png")));
    LPARAM opCell = MAKELPARAM(SheetLayout.HeaderWidth + (1 - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2,
                               SheetLayout.HeaderHeight + SheetCellHeight() / 2);
    SheetSetSelection(1, 0, 1, 0);
    ASSERT_EQ(SheetDropItem(OP_NEGATIVE, LOWORD(opCell), HIWORD(opCell), 0), 0);
    SheetSetSelection(0, 0, 0, 0);
    const std::string sheet = InFolder("runs.tml"), remote = InFolder("remote.png");
    ASSERT_EQ(SheetWrite(sheet.c_str()), 0);
    FILE* f = fopen(InFolder("runs.lvs").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("10 X = NEGATIVE(0, 1, 1, 1, 0)\n", f);
    fclose(f);
    snprintf(ScriptFolder, sizeof ScriptFolder, "%s", Folder().c_str());
    snprintf(ScriptName, sizeof ScriptName, "runs.lvs");
    snprintf(FunctionKeyFolders[0], sizeof FunctionKeyFolders[0], "%s", Folder().c_str());
    snprintf(FunctionKeyScripts[0], sizeof FunctionKeyScripts[0], "runs.lvs");
    DraggedOp = OP_NEGATIVE;
    ASSERT_EQ(AddOpToCaddy(), 0);
    DraggedOp = 0;
    int32_t caddyRow = SoftButtonRowOf(CaddyWindow, OP_NEGATIVE);
    ASSERT_GE(caddyRow, 0);
    const LPARAM caddyButton = SoftButtonMiddleParam(caddyRow);
    ViewHost.RunDialog = AnswerViewDialog;

    auto shownB = [] { return ViewTable[1].Image; };
    ImageRecord* picture = nullptr;   // b's view's picture before the run
    int32_t changes = 0;
    auto changedB = [&] { return shownB() == picture && shownB()->ChangeCount > changes; };
    auto replacedB = [&] { return shownB() != picture; };
    auto wrote = [](const char* name) { return [name] { return FileThere(InFolder(name)); }; };
    auto generate = [] { TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 2; };
    // A single operation makes the picture it ran on the action image, as any run of one
    // does; a sequence gives back the one there was (or the one that took its place).
    // Under Immediate Painting a function key's script refuses with a message and a click in
    // the caddy only chooses the operation: they run under Draw First alone.
    struct Row {
        const char* Name;
        std::function<void()> Prepare, Run;
        std::function<bool()> Ran;
        bool Operation;
        bool DrawFirstOnly;
    };
    // The sheet's Run leaves its last cell selected; Perform works on the selection.
    auto cellSelected = [] { SheetSetSelection(0, 0, 0, 0); };
    const std::vector<Row> rows = {
        {"Generate from the menu", generate, [] { SendMessageA(FrameWindow, WM_COMMAND, 201, 0); }, wrote("out0002.png"),
         false, false},
        {"Generate from the time line", generate,
         [] {
             int32_t row = SoftButtonRowOf(TimeLineWindow, 6402);
             LPARAM at = SoftButtonMiddleParam(row);
             SendMessageA((HWND)TimeLineWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
             SendMessageA((HWND)TimeLineWindow, WM_LBUTTONUP, 0, at);
         },
         wrote("out0002.png"), false, false},
        {"Generate of an action cell naming a.png",
         [&] {
             generate();
             TimeLineSetCell(0, 0, LOAD_ACT, TrackCellOf(TimeLineNewImageCell(InFolder("a.png").c_str())));
         },
         [] {
             SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
             TimeLineSetCell(0, 0, LOAD_ACT, CELL_EMPTY);
         },
         [] { return Identified(Folder(), "out0001.png") == "80 60"; }, false, false},
        {"the sheet's Run", nullptr, [] { SheetButton(6436); }, replacedB, false, false},
        {"the remote Sheet command", nullptr,
         [&] { RunRemoteCommand(("Sheet " + sheet + ",1," + remote).c_str()); }, [&] { return FileThere(remote); }, false,
         false},
        {"Perform", cellSelected, [] { SheetButton(6443); }, replacedB, false, false},
        {"Preview", cellSelected, [] { SheetButton(6444); }, replacedB, false, false},
        {"the Script operation", [&] { Choose(OP_SCRIPT); }, [&] { programrun::Key(viewB, 'E', Ctrl); }, changedB, true,
         false},
        {"a function-key script", nullptr, [&] { programrun::Key(viewB, VK_F1, 1 << HOSTKEY_SHIFT); }, changedB, false,
         true},
        {"a click in the caddy", [&] { Choose(OP_NEGATIVE); },
         [&] {
             SendMessageA(CaddyWindow, WM_LBUTTONDOWN, MK_LBUTTON, caddyButton);
             SendMessageA(CaddyWindow, WM_LBUTTONUP, 0, caddyButton);
         },
         changedB, true, true},
        {"Generate stopped part-way",
         [] {
             TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 4;
             StopPressed = 0;
             KeptShow = Host.ProgressShow;
             Host.ProgressShow = ShowAndStop;
         },
         [] {
             SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
             Host.ProgressShow = KeptShow;
         },
         [] { return StopPressed && FileThere(InFolder("out0001.png")) && !FileThere(InFolder("out0004.png")); }, false,
         false},
    };
    // The areas (the box tools draw from the centre out) and the last row of each as drawn.
    // The last are drawn on b's view zoomed out by its key, where a window point and a
    // picture point do not convert back and forth exactly: each repaint of the view puts the
    // area's outline back into window points.
    struct Area {
        const char* Name;
        int32_t Tool;
        std::vector<POINT> Path;
        int32_t Bottom;   // -1 when the view is zoomed: the shape's rows are not the window's
        WPARAM Zoom;      // the key pressed in b's view before the area is drawn, 0 none
    };
    const std::vector<Area> areas = {
        {"no area", 0, {}, 239, 0},
        {"a rectangle", AREA_RECT, {{100, 90}, {160, 140}}, 140, 0},
        {"an ellipse", AREA_ELLIPSE, {{210, 120}, {270, 170}}, 170, 0},
        {"a freehand area", AREA_FREEHAND, {{30, 130}, {90, 140}, {120, 200}, {70, 225}, {25, 185}, {30, 135}}, 225, 0},
        {"an ellipse on the view zoomed out", AREA_ELLIPSE, {{150, 110}, {203, 151}}, -1, '3'},
        {"a freehand area on the view zoomed out", AREA_FREEHAND, {{61, 97}, {127, 90}, {171, 163}, {93, 187}, {61, 101}}, -1, '3'},
    };
    bool first = true;
    for (WPARAM method : {'D', 'I'}) {
        programrun::Key(viewB, method, 0);
        for (const Area& area : areas) {
            const std::string with = std::string(", ") + (method == 'D' ? "Draw First" : "Immediate Painting") +
                                     ", with " + area.Name;
            AskedToSave = 0;
            ClickInto(viewB);
            if (area.Zoom) programrun::Key(viewB, area.Zoom, 0);
            if (!area.Tool) {
                SendMessageA(FrameWindow, WM_COMMAND, 609, 0);   // Area > Clear area selection
                Pump();
            } else {
                ASSERT_NO_FATAL_FAILURE(ChooseAreaTool(area.Tool));
                DragThrough(viewB, area.Path);
                ASSERT_NE(SelectionMaskHandle, 0u) << with;
            }
            const std::string drawn = ChangedByNegative(viewB);
            // The soft edge reaches past the shape as drawn.
            ASSERT_EQ(drawn.size(), 320u * 240u) << drawn << with;
            if (area.Tool && area.Bottom >= 0) {
                EXPECT_GT(std::count(drawn.begin() + 320 * (area.Bottom + 1), drawn.end(), 1), 0)
                    << Extent(drawn) << with;
            }
            for (const Row& row : rows) {
                for (const char* name : {"out0001.png", "out0002.png", "out0004.png", "remote.png"})
                    DeleteFileA(InFolder(name).c_str());
                if (row.Prepare) row.Prepare();
                ClickInto(viewB);
                // A run that put another picture into b's view showed it whole: zoomed again.
                if (area.Zoom && !ViewTable[1].Zoomed) programrun::Key(viewB, area.Zoom, 0);
                picture = shownB();
                changes = picture->ChangeCount;
                const std::string before = UserState();
                const ImageRecord* action = ActionImage;
                row.Run();
                Pump();
                EXPECT_EQ(UserState(), before) << row.Name << with;
                // The area's outline back on the view after the first run.
                if (&row == &rows[0])
                    ShotOfScreen(("userruns-" + std::string(1, (char)method) + std::to_string(&area - &areas[0])).c_str());
                // A picture that gave way to a cell's hands its roles to the one in its place.
                const ImageRecord* expected = action == picture ? shownB() : action;
                EXPECT_TRUE(ActionImage == expected || (row.Operation && ActionImage == shownB())) << row.Name << with;
                EXPECT_EQ(row.Ran(), method == 'D' || !row.DrawFirstOnly) << row.Name << " ran" << with;
                ASSERT_EQ(ViewCount, 2) << row.Name << with;
                const std::string next = ChangedByNegative(viewB);
                EXPECT_TRUE(next == drawn) << row.Name << with << ": the next Negative changes " << Extent(next)
                                           << ", before the run " << Extent(drawn);
            }
            // Once b holds what the user changed (the script, the key and the caddy, a drawing
            // under Immediate Painting), the Run's background asks once before it takes b's
            // place; what runs left is not asked about.
            EXPECT_EQ(AskedToSave, first ? 0 : 1) << with;
            const std::string refused = "Script Engine Error: You must be in \"Draw First\" mode";
            EXPECT_EQ(std::count_if(Notes.begin(), Notes.end(), [&](const std::string& n) { return n.find(refused) == 0; }),
                      method == 'D' ? 0 : 1)
                << with;
            for (const std::string& n : Notes)
                EXPECT_TRUE(n.find("Replace file") == 0 || n.find(refused) == 0) << n << with;
            Notes.clear();
            first = false;
            if (area.Zoom) programrun::Key(viewB, '4', 0);   // the zoom off again
        }
    }
}

namespace {

// The middle of a soft button of the window, as a client point.
POINT ButtonMiddle(HostWindow window, int32_t id)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row < 0) return {-1, -1};
    return SoftButtonMiddle(row);
}

void ClickAt(HWND window, POINT at)
{
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
}

// TimeLine > Show TimeLine..., and the operation of the op bar's button dragged onto the cell
// of frame 1; cell: its middle, in the time line's client coordinates.
void DropOnFirstCell(POINT button, POINT* cell)
{
    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    Pump();
    HWND timeLine = (HWND)TimeLineWindow;
    ASSERT_NE(timeLine, nullptr);
    *cell = {TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2};
    POINT drop = *cell;
    MapWindowPoints(timeLine, FrameWindow, &drop, 1);
    SendMessageA(FrameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    SendMessageA(FrameWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
    SendMessageA(FrameWindow, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    Pump();
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    return ReadFileBytes(path);
}

}   // namespace

// The image cell's Use Loaded Image lists the open pictures: with the second picture's view made
// active from the Window menu, the list starts on it.
TEST_F(UserRunTest, TheLoadedImageChoiceStartsOnTheActivePicture)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"one.png", 60}, {"two.png", 70}, {"three.png", 80}}));
    SendMessageA(FrameWindow, WM_COMMAND, FRAME_FIRST_CHILD_ID + 1, 0);
    Pump();
    ASSERT_EQ((HWND)SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0), (HWND)ViewTable[1].Window);
    const OperationDescriptor* negative = OpDescriptorById(OP_NEGATIVE);
    ASSERT_NE(negative, nullptr);
    ClickAt(FrameWindow, ButtonMiddle(FrameWindow, negative->GroupId));
    POINT button = ButtonMiddle(FrameWindow, OP_NEGATIVE);
    ASSERT_GE(button.x, 0) << "Negative shows on the op bar";
    POINT cell;
    ASSERT_NO_FATAL_FAILURE(DropOnFirstCell(button, &cell));
    HWND timeLine = (HWND)TimeLineWindow;
    int32_t row = -2;
    char shown[MAX_PATH] = "";
    ScriptDialogs({{"Time Line Operation: Frame 1, Level 1", [](HWND d) { Command(d, 6031); }},
                   {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { PostCommand(d, 6013); }},
                   {"Specify Loaded Image",
                    [&](HWND d) {
                        row = (int32_t)SendDlgItemMessageA(d, 6052, LB_GETCURSEL, 0, 0);
                        SendDlgItemMessageA(d, 6052, LB_GETTEXT, (WPARAM)row, (LPARAM)shown);
                        Command(d, 9490);
                    }},
                   {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { Command(d, IDOK); }}});
    ClickAt(timeLine, cell);
    ClickAt(timeLine, cell);
    ExpectScriptDone();
    EXPECT_EQ(row, 1);
    EXPECT_EQ(std::string(shown), InFolder("two.png"));
}

// The README's "Processing a folder of pictures", step by step in a fresh start with no
// picture open: the Sequence Controls as it says, Photo then Negative on the op bar and its
// panel closed, Show TimeLine and Negative dragged onto frame 1, the cell's Specify Action
// Image and Specify Image File with the folder and the three names typed, Generate. The
// negatives are written as neg0001.png to neg0003.png, each of its own picture's size, and the
// pictures are left as they were.
TEST_F(UserRunTest, TheReadmesFolderOfPicturesWorksAsItSays)
{
    const std::string pics = Folder() + "\\pics", out = Folder() + "\\out";
    CreateDirectoryA(pics.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    for (const char* name : {"neg0001.png", "neg0002.png", "neg0003.png"}) DeleteFileA((out + "\\" + name).c_str());
    ASSERT_NO_FATAL_FAILURE(Launch({}, {{"pics\\a.png", 80}, {"pics\\b.png", 120}, {"pics\\c.png", 160}}));
    std::vector<std::vector<uint8_t>> before;
    for (const char* name : {"a.png", "b.png", "c.png"}) before.push_back(FileBytes(pics + "\\" + name));

    // 1. TimeLine > Sequence controls...
    ScriptDialogs({{"Sequence Controls", [&out](HWND d) {
                        TypeAndLeave(d, IDC_SEQ_TOTAL, "3", IDC_SEQ_BEGIN);
                        TypeAndLeave(d, IDC_SEQ_BEGIN, "1", IDC_SEQ_FINISH);
                        TypeAndLeave(d, IDC_SEQ_FINISH, "3", IDC_SEQ_SAVE);
                        if (IsDlgButtonChecked(d, IDC_SEQ_SAVE) != BST_CHECKED) ClickCheck(d, IDC_SEQ_SAVE);
                        TypeAndLeave(d, IDC_SEQ_OUTPUT, (out + "\\neg").c_str(), IDC_SEQ_EXTENSION);
                        TypeAndLeave(d, IDC_SEQ_EXTENSION, "png", IDC_SEQ_COUNTER);
                        TypeAndLeave(d, IDC_SEQ_COUNTER, "1", IDC_SEQ_TYPE);
                        HWND types = GetDlgItem(d, IDC_SEQ_TYPE);
                        LRESULT png = SendMessageA(types, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "PNG (*.PNG)");
                        SendMessageA(types, CB_SETCURSEL, (WPARAM)png, 0);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SEQ_TYPE, CBN_SELCHANGE), (LPARAM)types);
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 613, 0);
    ExpectScriptDone();
    ASSERT_EQ(TimeLineModel.FrameCount, 3);

    // 2. Photo on the op bar's group row, then Negative; its panel closed.
    const OperationDescriptor* negative = OpDescriptorById(OP_NEGATIVE);
    ASSERT_NE(negative, nullptr);
    ClickAt(FrameWindow, ButtonMiddle(FrameWindow, negative->GroupId));
    POINT button = ButtonMiddle(FrameWindow, OP_NEGATIVE);
    ASSERT_GE(button.x, 0) << "Negative shows on the op bar";
    ClickAt(FrameWindow, button);
    ASSERT_EQ(CurrentOpId, OP_NEGATIVE);
    ASSERT_NE(OpPanelDialog, nullptr);
    SendMessageA(OpPanelDialog, WM_CLOSE, 0, 0);
    Pump();

    // 3. TimeLine > Show TimeLine..., Negative dragged onto the cell of frame 1.
    POINT cell;
    ASSERT_NO_FATAL_FAILURE(DropOnFirstCell(button, &cell));
    HWND timeLine = (HWND)TimeLineWindow;
    const OpSettingsRecord* dropped = (const OpSettingsRecord*)TimeLineResolveCell(0, 0, TRACK_OP);
    ASSERT_TRUE(dropped && dropped->OpId == (uint32_t)OP_NEGATIVE);

    // 4. The cell double-clicked: Specify Action Image, Specify Image File, the folder and the
    // three names typed, OK.
    ScriptDialogs({{"Time Line Operation: Frame 1, Level 1", [](HWND d) { Command(d, 6031); }},
                   {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { PostCommand(d, 6011); }},
                   DialogStep("Specify Action Image",
                              [&pics](HWND) {
                                  TypeText(pics.c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300)),
                   DialogStep("Specify Action Image",
                              [](HWND) {
                                  TypeText("\"a.png\" \"b.png\" \"c.png\"");
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300)),
                   {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { Command(d, IDOK); }}});
    ClickAt(timeLine, cell);
    ClickAt(timeLine, cell);
    ExpectScriptDone();
    for (int32_t f = 0; f < 3; f++) {
        const ImageCellRecord* action = (const ImageCellRecord*)TimeLineResolveCell(0, f, TRACK_ACTION);
        ASSERT_NE(action, nullptr) << f;
        EXPECT_EQ(std::string(action->FileName), pics + "\\" + "abc"[f] + ".png") << f;
    }

    // 5. Generate in the time line.
    ClickAt(timeLine, ButtonMiddle(timeLine, 6402));
    EXPECT_EQ(Notes, std::vector<std::string>{});
    const int32_t widths[3] = {80, 120, 160};
    for (int k = 0; k < 3; k++) {
        char name[16];
        snprintf(name, sizeof name, "neg%04d.png", k + 1);
        int32_t w = widths[k], h = w * 3 / 4;
        EXPECT_EQ(Identified(out, name), std::to_string(w) + " " + std::to_string(h)) << name;
        EXPECT_TRUE(RgbOf(out, name) == Rgb(FixturePixels(w, h, true))) << name << " is the negative";
    }
    for (int k = 0; k < 3; k++) EXPECT_TRUE(FileBytes(pics + "\\" + "abc"[k] + ".png") == before[k]) << "abc"[k];
    EXPECT_NE(FilmWindow, nullptr) << "the filmstrip shows the frames";
}

// An AVI clip of ffmpeg's keyed on the time line as a user keys it, in a fresh start: Negative
// dragged onto frame 1, the cell double-clicked, Specify Action Image and the clip's name typed,
// the start frame and the increment typed, Generate. Each frame written is the negative of the
// clip frame the cell chose, as ffmpeg decodes the clip: raw 24-bit and paletted, MS Video 1 and
// Cinepak (whose delta frames need the frames before them, in the film's order or against it),
// each with a sound stream, with and without an index.
TEST_F(UserRunTest, AnAviClipOnTheTimeLineGivesTheClipFramesTheCellChooses)
{
    struct Clip {
        const char* File;
        const char* Options;
        bool Unindexed;
        int32_t Start;       // the cell's clip frame, from 1
        int32_t Increment;
        int Tolerance;       // MS Video 1 keeps 5 bits a channel; Cinepak's colours are rounded each decoder its own way
    } clips[] = {
        {"raw.avi", "-c:v rawvideo -pix_fmt bgr24", false, 2, 1, 0},
        {"pal8.avi", "-c:v rawvideo -pix_fmt pal8", true, 5, -1, 0},
        {"cram.avi", "-c:v msvideo1 -pix_fmt rgb555le", true, 2, 1, 7},
        {"cvid.avi", "-c:v cinepak", true, 3, 1, 12},
        {"cvidindexed.avi", "-c:v cinepak", false, 5, -2, 12},
    };
    const int32_t frames = 3;
    const size_t frameBytes = 40 * 32 * 3;
    for (const Clip& c : clips) {
        ASSERT_NO_FATAL_FAILURE(Launch({}));
        std::string made = UnixOutput(Folder() + "\\", std::string("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i "
                                                                   "testsrc=size=40x32:rate=5 -f lavfi -i sine=duration=2 "
                                                                   "-c:a pcm_s16le -shortest -frames:v 5 ") +
                                                         c.Options + " " + c.File + " && /usr/bin/ffmpeg -y -loglevel error -i " +
                                                         c.File + " -f rawvideo -pix_fmt rgb24 " + c.File + ".rgb && echo made");
        if (made != "made\n") GTEST_SKIP() << "ffmpeg makes the clips";
        std::vector<uint8_t> decoded = FileBytes(InFolder(c.File) + ".rgb");
        ASSERT_EQ(decoded.size(), 5 * frameBytes) << c.File;
        if (c.Unindexed) {
            std::vector<uint8_t> cut = avitree::WithoutIndex(FileBytes(InFolder(c.File)));
            ASSERT_FALSE(cut.empty()) << c.File;
            FILE* f = fopen(InFolder(c.File).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(fwrite(cut.data(), 1, cut.size(), f), cut.size());
            fclose(f);
        }
        ASSERT_NO_FATAL_FAILURE(NegativeTimeLine(frames));
        HWND timeLine = (HWND)TimeLineWindow;
        POINT cell = {TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2};
        std::string path = InFolder(c.File), start = std::to_string(c.Start), increment = std::to_string(c.Increment);
        bool video = false;
        ScriptDialogs({{"Time Line Operation: Frame 1, Level 1", [](HWND d) { Command(d, 6031); }},
                       {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { PostCommand(d, 6011); }},
                       DialogStep("Specify Action Image",
                                  [&path](HWND) {
                                      TypeText(path.c_str());
                                      PressKey(VK_RETURN);
                                  },
                                  UpFor(300)),
                       {"Time Line Action Image: Frame 1, Level 1", [&](HWND d) {
                            video = IsDlgButtonChecked(d, 6014) == BST_CHECKED;
                            TypeAndLeave(d, 6022, start.c_str(), 6032);
                            TypeAndLeave(d, 6032, increment.c_str(), IDOK);
                            Command(d, IDOK);
                        }}});
        ClickAt(timeLine, cell);
        ClickAt(timeLine, cell);
        ExpectScriptDone();
        EXPECT_TRUE(video) << c.File << " is taken for a video sequence";
        ClickAt(timeLine, ButtonMiddle(timeLine, 6402));
        EXPECT_EQ(Notes, std::vector<std::string>{}) << c.File;
        for (int32_t f = 0; f < frames; f++) {
            char name[16];
            snprintf(name, sizeof name, "out%04d.png", f + 1);
            size_t clipFrame = (size_t)(c.Start - 1 + c.Increment * f);
            std::string theirs(decoded.begin() + (long)(clipFrame * frameBytes),
                               decoded.begin() + (long)((clipFrame + 1) * frameBytes));
            for (char& v : theirs) v = (char)(255 - (uint8_t)v);
            std::string ours = RgbOf(Folder(), name);
            ASSERT_EQ(ours.size(), frameBytes) << c.File << " " << name;
            int most = 0;
            for (size_t i = 0; i < frameBytes; i++) most = std::max(most, std::abs((int)(uint8_t)ours[i] - (int)(uint8_t)theirs[i]));
            EXPECT_LE(most, c.Tolerance) << c.File << " " << name << " is the negative of clip frame " << clipFrame + 1;
        }
        TearDown();
    }
}

namespace {

// The Area Tools' button pressed, moved and let go over the time line's cell of frame 1 on
// level 1, as a user keys the area drawn with that tool.
void DragAreaToolOntoTheFirstCell(int32_t id)
{
    InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its paint
    UpdateWindow(AreaToolsWindow);
    const POINT button = ButtonMiddle(AreaToolsWindow, id);
    ASSERT_GE(button.x, 0) << id;
    POINT cell = {TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2};
    MapWindowPoints((HWND)TimeLineWindow, AreaToolsWindow, &cell, 1);
    SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(button.x, button.y));
    SendMessageA(AreaToolsWindow, WM_MOUSEMOVE, MK_LBUTTON, At(cell.x, cell.y));
    SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, At(cell.x, cell.y));
    Pump();
}

}   // namespace

// A rectangle drawn on b under one hand of area-tool settings and keyed on frame 1 of the time
// line by a drag of the Area Tools' rectangle button; then the user's own hand, every value
// another, and an ellipse drawn with its soft edge away from it. Generate works the cell's area
// (frame 1 is b turned over within the rectangle and nowhere else) and gives back every
// area-tool setting the object set, the area and its soft edge (to the pixels the next
// Negative changes), the tool, the roles and the views as the user had them.
TEST_F(UserRunTest, GenerateOfAnAreaCellGivesBackEveryAreaToolSetting)
{
    ASSERT_NO_FATAL_FAILURE(Launch({{"a.png", 80}, {"b.png", 320}}));
    HWND viewB = (HWND)ViewTable[1].Window;
    ClickInto(viewB);
    programrun::Key(viewB, 'D', 0);
    ASSERT_EQ(WorkMethod, 1);
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    ASSERT_NO_FATAL_FAILURE(NegativeTimeLine(1));

    SetAreaToolSettings(true);
    ASSERT_NO_FATAL_FAILURE(ChooseAreaTool(AREA_RECT));
    DragThrough(viewB, {{100, 90}, {160, 140}});
    ASSERT_NE(SelectionMaskHandle, 0u);
    const std::string cells = AreaToolSettingsText();
    ASSERT_NO_FATAL_FAILURE(DragAreaToolOntoTheFirstCell(AREA_RECT));
    const AreaObject* keyed = (const AreaObject*)TimeLineResolveCell(0, 0, TRACK_AREA);
    ASSERT_NE(keyed, nullptr) << "no area cell on frame 1";
    EXPECT_EQ(keyed->Mode, AREA_RECT);
    EXPECT_EQ(keyed->Feather, 40);

    // The user's hand; the options that change how a shape is built are switched on once the
    // ellipse is drawn.
    SendMessageA(FrameWindow, WM_COMMAND, 609, 0);   // Area > Clear area selection
    Pump();
    SetAreaToolSettings(false);
    ExcludeArea = ColorKeyOption = DiscriminatorOn = 0;
    SelectionCombineMode = MODIFY_NONE;
    ASSERT_NO_FATAL_FAILURE(ChooseAreaTool(AREA_ELLIPSE));
    DragThrough(viewB, {{255, 185}, {295, 220}});
    ASSERT_NE(SelectionMaskHandle, 0u);
    ExcludeArea = ColorKeyOption = DiscriminatorOn = 1;
    SelectionCombineMode = MODIFY_UNION;
    const std::string drawn = ChangedByNegative(viewB);
    ASSERT_EQ(drawn.size(), 320u * 240u) << drawn;
    EXPECT_GT(std::count(drawn.begin() + 320 * 221, drawn.end(), 1), 0) << "the soft edge reaches past the ellipse";
    ASSERT_NE(AreaToolSettingsText(), cells);
    ClickInto(viewB);
    const std::string before = UserState();

    DeleteFileA(InFolder("out0001.png").c_str());
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    Pump();
    ShotOfScreen("userruns-areacell");
    EXPECT_EQ(Notes, std::vector<std::string>{});
    EXPECT_EQ(UserState(), before);
    EXPECT_TRUE(ChangedByNegative(viewB) == drawn) << "the next Negative changes " << Extent(ChangedByNegative(viewB))
                                                   << ", before the run " << Extent(drawn);

    // Frame 1: b turned over within the rectangle, 40..160 x 40..140 (the box tools draw from the
    // centre out), with its soft edge, and nowhere else.
    ASSERT_EQ(Identified(Folder(), "out0001.png"), "320 240");
    const std::string frame = RgbOf(Folder(), "out0001.png"), b = Rgb(FixturePixels(320, 240, false));
    ASSERT_EQ(frame.size(), b.size());
    std::string changed(320 * 240, 0);
    for (size_t i = 0; i < changed.size(); i++) changed[i] = memcmp(&frame[3 * i], &b[3 * i], 3) != 0;
    SCOPED_TRACE("frame 1 changed " + Extent(changed));
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++) {
            const bool inBox = x >= 30 && x <= 170 && y >= 30 && y <= 150;
            (inBox ? inside : outside) += changed[(size_t)y * 320 + x];
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}
