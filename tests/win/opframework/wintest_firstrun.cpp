// A user's first minutes with the real program, started fresh on a picture: the first Ctrl+E
// and Execute Operation work on the whole picture, SPercent enlarges the whole picture; a
// click in a view (the way a view is made active) draws no area and runs nothing, a drag does
// and the area stays through later clicks; an area that holds no pixel is refused with message
// 65 by Negative and by Blur; one drawn on a larger picture is left alone by the runs on a
// smaller one, in Draw First; a key, a menu command or a view press that arrives while Blur, or a
// Landscape started from the view, runs is refused with message 78 instead of running a
// second time; and so are Close Project, L and the view's close box, which would close or
// convert the picture the run works on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "areas/tracker.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "services/shellstate.h"
#include "services/settings.h"
#include "imagefiles/loadcmds.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/paneldriver.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/threaddialog.h"

namespace {

enum { EXECUTE = 124 };
// Ctrl as the message being handled found it, for keys and clicks alike.
const int Ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;   // the boxes the program showed

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// The numbered messages, "Message 078: ..." with their text.
int RecordNumbered(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return IDOK;
}

int Answered;   // size questions answered yes
int AnswerYes(const char*, const char*)
{
    Answered++;
    return 1;
}

// How many of the boxes said the text.
int NotesSaying(const char* text)
{
    int n = 0;
    for (const std::string& note : Notes) n += note.find(text) != std::string::npos;
    return n;
}

const char* const Busy = "Message 078";
const char* const NoChange = "Message 065";

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / 256), (uint8_t)((y * 3 + x) & 0xFF), (uint8_t)(128 + (x / 5 + y / 7) % 9 * 10)};
}

// The picture with its colour turned over where inside(x, y) holds: what Negative makes of it.
std::string Negated(const std::string& pixels, int32_t width, bool (*inside)(int32_t, int32_t))
{
    std::string s = pixels;
    for (size_t i = 0; i < s.size(); i += 4) {
        int32_t x = (int32_t)(i / 4 % (size_t)width), y = (int32_t)(i / 4 / (size_t)width);
        if (!inside(x, y)) continue;
        for (int k = 0; k < 3; k++) s[i + k] = (char)(255 - (uint8_t)s[i + k]);
    }
    return s;
}

bool Everywhere(int32_t, int32_t)
{
    return true;
}

LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM((uint16_t)(int16_t)x, (uint16_t)(int16_t)y);
}

// A press and release of the left button in the view, with moves on the way when they differ.
void Press(HWND view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int held = 0)
{
    programrun::HeldKeys() = held;
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
    if (x1 != x0 || y1 != y0) {
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(x1, y1));
    }
    SendMessageA(view, WM_LBUTTONUP, 0, At(x1, y1));
    programrun::HeldKeys() = 0;
    programrun::Pump();
}

int32_t UndoLevels(void)
{
    int32_t n = 0;
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) n += UndoStack[i] != nullptr;
    return n;
}

// While a run shows its progress the first time past 0 %, a user's keys and clicks arrive.
// They are posted, so the run's own progress steps hand them out.
HWND PostTo;
int Posted;
void (*KeptShow)(const char*, int, int);

// Ctrl+E in the view, Execute Operation and another operation from the menus, a press in the
// view.
void PostSecondRuns(void)
{
    programrun::HeldKeys() = Ctrl;   // held until the keys are handed out
    PostMessageA(PostTo, WM_KEYDOWN, 'E', 0);
    PostMessageA(PostTo, WM_KEYUP, 'E', 0);
    PostMessageA(FrameWindow, WM_COMMAND, EXECUTE, 0);
    PostMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
    PostMessageA(PostTo, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    PostMessageA(PostTo, WM_MOUSEMOVE, MK_LBUTTON, At(60, 50));
    PostMessageA(PostTo, WM_LBUTTONUP, 0, At(60, 50));
}

enum { CLOSE_PROJECT = 3050, VIEW_LAYERS = 9883, CLEAR_SELECTION = 609 };

// File > Close Project, L in the view and the view's "Layers (L)", which offer to make the
// picture layered, and the view's close box.
void PostClosers(void)
{
    programrun::HeldKeys() = 0;
    PostMessageA(FrameWindow, WM_COMMAND, CLOSE_PROJECT, 0);
    PostMessageA(PostTo, WM_KEYDOWN, 'L', 0);
    PostMessageA(PostTo, WM_KEYUP, 'L', 0);
    PostMessageA(PostTo, WM_SYSCOMMAND, VIEW_LAYERS, 0);
    PostMessageA(PostTo, WM_CLOSE, 0, 0);
}

void (*PostWhileRunning)(void) = PostSecondRuns;

void ShowAndInterrupt(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (Posted || !PostTo || percent <= 0) return;
    Posted = 1;
    PostWhileRunning();
}

// The captions of the dialogs that came up, each cancelled at once: a refused command opens none.
std::vector<std::string> DialogsSeen;

void CALLBACK CancelDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadDialog(nullptr, OpPanelDialog);
    if (!dialog || !IsWindowVisible(dialog)) return;
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    DialogsSeen.push_back(caption);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

class FirstRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvfirstrun")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        if (KeptShow) Host.ProgressShow = KeptShow;
        KeptShow = nullptr;
        PostTo = nullptr;
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        programrun::HeldKeys() = 0;
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        if (KeptBox) Host.MessageBox = KeptBox;
        if (KeptAsk) Host.AskYesNo = KeptAsk;
        if (KeptDialog) Host.RunMessageDialog = KeptDialog;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // The program started fresh on a new PNG of the picture, as a newcomer starts it.
    void Launch(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        std::string png = InFolder(name);
        ASSERT_TRUE(programrun::WritePngFixture(png, width, height, pixel));
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        KeptKeyDown = Host.KeyDown;
        KeptBox = Host.MessageBox;
        KeptAsk = Host.AskYesNo;
        KeptDialog = Host.RunMessageDialog;
        Host.RunMessageDialog = RecordNumbered;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Host.AskYesNo = AnswerYes;
        Notes.clear();
        Answered = 0;
        programrun::Pump();
        ASSERT_EQ(ViewCount, 1);
        View = (HWND)ViewTable[0].Window;
        Image = ViewTable[0].Image;
        Original = programrun::Pixels(Image);
        // What earlier suites of this process may have left in the operations' and tools'
        // globals, put back to a fresh start's values.
        NegativeMode = 0;
        NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
        CornerRect = CornerOval = CornerShape = CornerRound = 0;
        AreaHoldMode = 0;
        AreaEditOn = 0;
        ModAlpha = 0;
    }
    void Choose(int32_t opId)
    {
        SendMessageA(FrameWindow, WM_COMMAND, opId, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, opId);
    }
    void Interrupt(HWND view, void (*post)(void) = PostSecondRuns)
    {
        PostTo = view;
        Posted = 0;
        PostWhileRunning = post;
        KeptShow = Host.ProgressShow;
        Host.ProgressShow = ShowAndInterrupt;
    }
    // The run that was interrupted has ended: every key and click that came meanwhile was
    // refused with message 78, the operation is still current, and the picture changed once.
    void EndInterruptRefused(int32_t opId)
    {
        Host.ProgressShow = KeptShow;
        KeptShow = nullptr;
        PostTo = nullptr;
        programrun::HeldKeys() = 0;
        programrun::Pump();
        ASSERT_EQ(Posted, 1);
        EXPECT_GE(NotesSaying(Busy), 3);
        EXPECT_EQ(NotesSaying(Busy), (int)Notes.size());
        EXPECT_EQ(CurrentOpId, opId);
        EXPECT_EQ(Image->ChangeCount, 1);
        EXPECT_EQ(UndoLevels(), 1);
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
    int (*KeptAsk)(const char*, const char*) = nullptr;
    int (*KeptDialog)(int) = nullptr;
    HWND View = nullptr;
    ImageRecord* Image = nullptr;
    std::string Original;
};

// Negative by Ctrl+E and by Execute Operation right after start-up turns every pixel over,
// not the corner; SPercent at 300 % by Execute Operation makes the whole 256 x 256 picture
// 768 x 768, and at 900 % a 2000 x 1500 picture 18000 x 13500.
TEST_F(FirstRunTest, TheFirstRunAfterStartUpWorksOnTheWholePicture)
{
    ASSERT_NO_FATAL_FAILURE(Launch("first.png", 256, 256, Photo));
    EXPECT_EQ(WorkMethod, 0);   // Immediate Painting, as a fresh start has it
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    const std::string negated = Negated(Original, 256, Everywhere);
    programrun::Key(View, 'E', Ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_TRUE(programrun::Pixels(Image) == negated);
    programrun::Key(View, 'U', Ctrl);
    EXPECT_TRUE(programrun::Pixels(Image) == Original);
    SendMessageA(FrameWindow, WM_COMMAND, EXECUTE, 0);
    programrun::Pump();
    EXPECT_TRUE(programrun::Pixels(Image) == negated);
    programrun::Key(View, 'U', Ctrl);

    // SPercent with the panel's 300 preset.
    ASSERT_NO_FATAL_FAILURE(Choose(OP_SPERCENT));
    ASSERT_NE(OpPanelDialog, nullptr);
    Click(OpPanelDialog, 1041);
    EXPECT_EQ(ScalePercentX, 300);
    SendMessageA(FrameWindow, WM_COMMAND, EXECUTE, 0);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ViewCount, 2);
    EXPECT_EQ(ViewTable[1].Image->Width, 768);
    EXPECT_EQ(ViewTable[1].Image->Height, 768);
    TearDown();

    ASSERT_NO_FATAL_FAILURE(Launch("large.png", 2000, 1500, Photo));
    ASSERT_NO_FATAL_FAILURE(Choose(OP_SPERCENT));
    Type(OpPanelDialog, 10102, "900");
    Type(OpPanelDialog, 10103, "900");
    EXPECT_EQ(ScalePercentX, 900);
    SendMessageA(FrameWindow, WM_COMMAND, EXECUTE, 0);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_LE(Answered, 1);   // the large-result question, answered yes
    ASSERT_EQ(ViewCount, 2);
    EXPECT_EQ(ViewTable[1].Image->Width, 18000);
    EXPECT_EQ(ViewTable[1].Image->Height, 13500);
}

// Well inside the ellipse of radii 60 and 40 about (120, 100), clear of its soft edge.
bool InEllipse(int32_t x, int32_t y)
{
    return (int64_t)(x - 120) * (x - 120) * 1600 + (int64_t)(y - 100) * (y - 100) * 3600 < 3600 * 1600 * 8 / 10;
}

// The bytes of the pixels at (x, y) for x and y in the lists.
std::string Sampled(const std::string& pixels, std::initializer_list<int32_t> xs, std::initializer_list<int32_t> ys)
{
    std::string s;
    for (int32_t y : ys)
        for (int32_t x : xs) s += pixels.substr(((size_t)y * 256 + x) * 4, 4);
    return s;
}

// With the Ellipse tool of a fresh start, a click (at the press or two pixels off) runs
// nothing and leaves no undo level; a drag draws an ellipse and runs Negative in it; later
// clicks keep that area, so Ctrl+E works in it again. A Ctrl-drag of a rectangle over the
// whole picture takes every pixel out of the area: that run, Ctrl+E after it, and Ctrl+E with
// Blur chosen say message 65 and leave no level.
TEST_F(FirstRunTest, AClickInAViewRunsNothingAndAnEmptyAreaSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Launch("click.png", 256, 256, Photo));
    EXPECT_EQ(AreaToolMode, AREA_ELLIPSE);
    ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
    Press(View, 100, 100, 100, 100);
    Press(View, 150, 80, 152, 78);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Image->ChangeCount, 0);
    EXPECT_EQ(UndoLevels(), 0);
    EXPECT_EQ(SelectionMaskHandle, 0u);
    EXPECT_TRUE(programrun::Pixels(Image) == Original);

    // A drag draws the ellipse (from its centre) and runs Negative in it.
    Press(View, 120, 100, 180, 140);
    EXPECT_EQ(Image->ChangeCount, 1);
    std::string once = programrun::Pixels(Image);
    // Well inside the ellipse turned over, well outside it untouched (its soft edge between).
    const std::string negatedInside = Negated(Original, 256, InEllipse);
    EXPECT_TRUE(Sampled(once, {90, 120, 150}, {80, 100, 120}) == Sampled(negatedInside, {90, 120, 150}, {80, 100, 120}));
    EXPECT_TRUE(Sampled(once, {5, 50, 200, 250}, {5, 50, 160, 250}) == Sampled(Original, {5, 50, 200, 250}, {5, 50, 160, 250}));
    Press(View, 200, 200, 200, 200);
    Press(View, 30, 220, 31, 221);
    EXPECT_EQ(Image->ChangeCount, 1);
    EXPECT_EQ(UndoLevels(), 1);
    EXPECT_TRUE(programrun::Pixels(Image) == once);
    programrun::Key(View, 'E', Ctrl);
    EXPECT_EQ(Image->ChangeCount, 2);
    const std::string twice = programrun::Pixels(Image);   // turned over twice in the same area
    EXPECT_TRUE(Sampled(twice, {90, 120, 150}, {80, 100, 120}) == Sampled(Original, {90, 120, 150}, {80, 100, 120}));
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    // The Rectangle tool from the Area Tools window (A opens it); Ctrl subtracts it from the ellipse.
    programrun::Key(View, 'A', 0);
    ASSERT_NE(AreaToolsWindow, nullptr);
    int32_t row = SoftButtonRowOf(AreaToolsWindow, AREA_RECT);
    ASSERT_GE(row, 0);
    LPARAM button = SoftButtonMiddleParam(row);
    SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, button);
    SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, button);
    programrun::Pump();
    ASSERT_EQ(AreaToolMode, AREA_RECT);
    int32_t levels = UndoLevels();
    Press(View, 0, 0, 255, 255, Ctrl);
    EXPECT_EQ(NotesSaying(NoChange), 1);
    programrun::Key(View, 'E', Ctrl);
    EXPECT_EQ(NotesSaying(NoChange), 2);
    EXPECT_EQ(UndoLevels(), levels);
    EXPECT_EQ(Image->ChangeCount, 2);
    EXPECT_TRUE(programrun::Pixels(Image) == twice);

    // Blur, whose worker is handed every pixel of its box, says the same of that area.
    ASSERT_NO_FATAL_FAILURE(Choose(OP_BLUR));
    programrun::Key(View, 'E', Ctrl);
    EXPECT_EQ(NotesSaying(NoChange), 3);
    EXPECT_EQ((int)Notes.size(), 3);
    EXPECT_EQ(UndoLevels(), levels);
    EXPECT_EQ(Image->ChangeCount, 2);
    EXPECT_TRUE(programrun::Pixels(Image) == twice);
}

// A long Blur started by Ctrl+E: Ctrl+E, Execute Operation, Negative from the menus and a
// drag in the view that arrive while it runs are each refused with message 78; the blur
// ends as it ends alone (the same bytes), with one change and one undo level, and Blur is
// still the current operation.
TEST_F(FirstRunTest, WhileBlurRunsASecondRunIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Launch("blur.png", 640, 480, Photo));
    ASSERT_NO_FATAL_FAILURE(Choose(OP_BLUR));
    BlurRadius = 400;
    programrun::Key(View, 'E', Ctrl);
    ASSERT_TRUE(Notes.empty()) << Notes[0];
    const std::string alone = programrun::Pixels(Image);
    programrun::Key(View, 'U', Ctrl);
    ASSERT_TRUE(programrun::Pixels(Image) == Original);

    Interrupt(View);
    programrun::Key(View, 'E', Ctrl);
    ASSERT_NO_FATAL_FAILURE(EndInterruptRefused(OP_BLUR));
    EXPECT_TRUE(programrun::Pixels(Image) == alone);
}

// Landscape with a height field as its source, started by a drag in the view: Ctrl+E and the
// rest that arrive while it renders are refused, and the run ends with its picture.
TEST_F(FirstRunTest, WhileAViewStartedLandscapeRunsCtrlEIsRefused)
{
    HeightfieldSettingsReset();
    HeightfieldSettings.Show = 0;
    ImageRecord* field = CreateHeightfield(8);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(ImageLock(field), 0);
    std::vector<uint8_t> heights((size_t)256 * 256 * 3);
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++)
            for (int k = 0; k < 3; k++) heights[((size_t)y * 256 + x) * 3 + k] = ImagePixel(field, x, y)[k];
    ImageUnlock(field);
    ImageDestroy(field);
    ASSERT_NO_FATAL_FAILURE(Launch("field.png", 256, 256, [&heights](int32_t x, int32_t y) {
        const uint8_t* p = &heights[((size_t)y * 256 + x) * 3];
        return FixtureRgb{p[0], p[1], p[2]};
    }));
    ASSERT_NO_FATAL_FAILURE(Choose(OP_LANDSCAPE));
    SourceImage = Image;
    Interrupt(View);
    Press(View, 128, 128, 250, 250);
    ASSERT_NO_FATAL_FAILURE(EndInterruptRefused(OP_LANDSCAPE));
    EXPECT_FALSE(programrun::Pixels(Image) == Original);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("landscape.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture landscape.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// Commands that would close or convert the picture a long Blur works on, arriving while it
// runs: File > Close Project (with a project to offer for saving first), L in the view and the
// view's "Layers (L)" (asking first whether to make the picture layered), the view's close
// box. Each is refused with message 78 and opens no dialog; the blur ends as it ends alone,
// on the same picture in the same view, neither closed nor layered.
TEST_F(FirstRunTest, ClosingOrConvertingThePictureOfARunIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Launch("project.png", 640, 480, Photo));
    ASSERT_NO_FATAL_FAILURE(Choose(OP_BLUR));
    BlurRadius = 400;
    programrun::Key(View, 'E', Ctrl);
    ASSERT_TRUE(Notes.empty()) << Notes[0];
    const std::string alone = programrun::Pixels(Image);
    programrun::Key(View, 'U', Ctrl);
    ASSERT_TRUE(programrun::Pixels(Image) == Original);

    ProjectChanged = 1;
    PreferenceTable[PREF_CONVERT_TO_LAYER].Value = 1;
    DialogsSeen.clear();
    UINT_PTR canceller = SetTimer(nullptr, 0, 40, CancelDialogs);
    Interrupt(View, PostClosers);
    programrun::Key(View, 'E', Ctrl);
    ASSERT_NO_FATAL_FAILURE(EndInterruptRefused(OP_BLUR));
    KillTimer(nullptr, canceller);
    EXPECT_EQ(NotesSaying(Busy), 4);
    EXPECT_TRUE(DialogsSeen.empty()) << DialogsSeen[0];
    ASSERT_EQ(ViewCount, 1);
    EXPECT_EQ(ViewTable[0].Image, Image);
    EXPECT_EQ((HWND)ViewTable[0].Window, View);
    EXPECT_EQ(ImageCount, 1);
    EXPECT_FALSE(Image->IsMaster || Image->IsLayer);
    EXPECT_TRUE(programrun::Pixels(Image) == alone);
}

// The Draw First session: clicks in two views, an ellipse drawn on the larger picture past
// where the smaller one ends, the display depths switched, then the smaller picture opened.
// The area is the larger picture's: Dome, Caricature, Swirl, Waves, Radial Wave and
// Kaleidoscope, each from the op bar and by Ctrl+E on the smaller picture, work on all of it
// (twelve changes and undo levels, no message) and leave the ellipse on the larger picture as
// it was drawn. After Clear area selection Dome works on all of it too.
TEST_F(FirstRunTest, InDrawFirstAnotherPicturesAreaLeavesThePictureWhole)
{
    const std::string small = InFolder("a.png");
    ASSERT_TRUE(programrun::WritePngFixture(small, 160, 120, Photo));
    ASSERT_NO_FATAL_FAILURE(Launch("larger.png", 320, 240, Photo));
    programrun::Key(View, 'D', 0);
    ASSERT_EQ(WorkMethod, 1);
    Press(View, 100, 100, 100, 100);
    Press(View, 250, 190, 262, 200);   // an ellipse about (250, 190), inside this picture only
    SendMessageA(FrameWindow, WM_COMMAND, 303, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 302, 0);
    programrun::Pump();
    ASSERT_EQ(OpenAnyFile(small.c_str()), 0);
    programrun::Pump();
    ASSERT_EQ(ViewCount, 2);
    HWND smallView = (HWND)ViewTable[1].Window;
    ImageRecord* smallImage = ViewTable[1].Image;
    ASSERT_EQ(smallImage->Width, 160);
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)smallView, 0);
    SendMessageA(smallView, WM_MOUSEACTIVATE, 0, 0);
    Press(smallView, 50, 40, 50, 40);
    ASSERT_EQ(ActiveViewWindow, (HostWindow)smallView);
    const std::string before = programrun::Pixels(smallImage), larger = programrun::Pixels(Image);
    const std::vector<uint8_t> ellipse = programrun::AreaMask();
    ASSERT_EQ(ellipse.size(), (size_t)320 * 240);
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    // Chosen from the menus, which under Draw First runs nothing, then Ctrl+E; then from the
    // op bar, which under Draw First runs the operation on the area at once.
    const int32_t ops[] = {OP_DOME, OP_CARICATURE, OP_SWIRL, OP_WAVES, OP_RADIAL_WAVE, OP_KALEIDOSCOPE};
    for (int32_t op : ops) {
        ASSERT_NO_FATAL_FAILURE(Choose(op));
        programrun::Key(smallView, 'E', Ctrl);
    }
    for (int32_t op : ops) {
        ToolbarButtonCommand(FrameWindow, op);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, op);
    }
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(smallImage->ChangeCount, 12);
    EXPECT_EQ(UndoLevels(), 12);
    EXPECT_FALSE(programrun::Pixels(smallImage) == before);
    EXPECT_TRUE(programrun::Pixels(Image) == larger);
    EXPECT_TRUE(programrun::AreaMask() == ellipse) << "the larger picture's area";

    SendMessageA(FrameWindow, WM_COMMAND, CLEAR_SELECTION, 0);
    ASSERT_NO_FATAL_FAILURE(Choose(OP_DOME));
    programrun::Key(smallView, 'E', Ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(smallImage->ChangeCount, 13);
    EXPECT_EQ(UndoLevels(), 13);
}

}   // namespace
