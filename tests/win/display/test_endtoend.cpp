// The program started in this process with two image files on its command line, as a user
// starts it: both open in views, a view zooms in and goes back to 1:1, every Display depth
// paints the views (each captured from the frame into a BMP), an edit made as an operation
// makes it is undone and redone by the keys, the edited image is saved as PNG and JPEG and
// the other as PNG, and the exit asks about the change made after the saves.
//
// The files go to the folder named by QV_ENDTOEND_DIR (a Unix or a Windows path), with the
// expected pixels as PPM, for tests/win/display/endtoend_check.sh to compare independently;
// without it they go to a temporary folder that is removed afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/text.h"
#include "services/win/msgdlg.h"
#include "display/depthconv.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/quantise.h"
#include "display/render.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "display/zoom.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/saveimage.h"
#include "opframework/win/oppanel.h"
#include "qv_res.h"
#include "services/globaltables.h"
#include "services/inifile.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/recent.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/winpos.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/programstart.h"
#include "tests/win/threaddialog.h"

namespace {

typedef FixtureRgb Rgb;
typedef FixturePixelFn PixelFn;

// The two fixtures: smooth gradients with a few single pixels of pure colour, so that a
// shifted, mirrored or channel-swapped load or save shows. Wide enough that their views can
// be sized 1:1: an MDI child does not get narrower than its caption's buttons.
const int32_t FirstWidth = 160, FirstHeight = 120;
const int32_t SecondWidth = 200, SecondHeight = 150;

Rgb FirstFixture(int32_t x, int32_t y)
{
    if (x == 0 && y == 0) return {255, 255, 255};
    if (x == 159 && y == 119) return {0, 0, 0};
    if (x == 120 && y == 20) return {255, 0, 0};
    if (x == 10 && y == 100) return {0, 0, 255};
    return {(uint8_t)(x * 8 / 5), (uint8_t)(y * 2), (uint8_t)(60 + (x + y) / 2)};
}

Rgb SecondFixture(int32_t x, int32_t y)
{
    if (x == 5 && y == 5) return {255, 0, 255};
    if (x == 170 && y == 120) return {0, 255, 0};
    if (x == 199 && y == 0) return {255, 255, 255};
    if (x == 0 && y == 149) return {0, 0, 0};
    return {(uint8_t)(x * 5 / 4), (uint8_t)(255 - y * 17 / 10), (uint8_t)((x + y) * 255 / 348)};
}

// The edit: a solid block, inclusive corners, in a colour none of the gradient's pixels has.
const int32_t EditX0 = 30, EditY0 = 20, EditX1 = 79, EditY1 = 59;
const Rgb EditColour = {250, 200, 0};
// The change made after the saves, which the exit asks about and which is not saved.
const int32_t LateX0 = 100, LateY0 = 80, LateX1 = 109, LateY1 = 89;

Rgb FirstEdited(int32_t x, int32_t y)
{
    if (x >= EditX0 && x <= EditX1 && y >= EditY0 && y <= EditY1) return EditColour;
    return FirstFixture(x, y);
}

// The expected pixels for the check script, in the plainest format there is.
// Pixels of the image that differ from the function, and the first of them.
int32_t Mismatches(ImageRecord* image, const PixelFn& pixel, std::string* first = nullptr)
{
    if (ImageLock(image)) return -1;
    int32_t count = 0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            Rgb want = pixel(x, y);
            if (p[0] == want.R && p[1] == want.G && p[2] == want.B) continue;
            if (count++ == 0 && first)
                *first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(p[0]) + " " +
                         std::to_string(p[1]) + " " + std::to_string(p[2]);
        }
    ImageUnlock(image);
    return count;
}

// Mean absolute difference per channel of a lossy copy.
double MeanError(ImageRecord* image, const PixelFn& pixel)
{
    if (ImageLock(image)) return 1e9;
    double total = 0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            Rgb want = pixel(x, y);
            total += abs(p[0] - want.R) + abs(p[1] - want.G) + abs(p[2] - want.B);
        }
    ImageUnlock(image);
    return total / (3.0 * image->Width * image->Height);
}

// ---- Screen captures ----

using programrun::Capture;
using programrun::CaptureWindow;
using programrun::ClientInFrame;

struct AreaColours {
    size_t Distinct = 0;
    bool AllGrey = true;
};

AreaColours ColoursIn(const Capture& c, RECT r)
{
    std::set<uint32_t> seen;
    AreaColours a;
    for (int32_t y = std::max<int32_t>(r.top, 0); y < std::min<int32_t>(r.bottom, c.Height); y++)
        for (int32_t x = std::max<int32_t>(r.left, 0); x < std::min<int32_t>(r.right, c.Width); x++) {
            Rgb p = c.At(x, y);
            seen.insert(c.Pixels[(size_t)y * c.Width + x]);
            if (p.R != p.G || p.G != p.B) a.AllGrey = false;
        }
    a.Distinct = seen.size();
    return a;
}

// ---- The folder of the results ----

using programrun::SettingsFolder;
using programrun::WindowsPath;

// ---- Answering the exit's question ----

std::vector<std::string> Questions;   // texts of the "save changes?" dialogs answered No
int CloserTicks;

void CALLBACK AnswerNo(HWND, UINT, UINT_PTR, DWORD)
{
    // An exit that never ends would hang the test program: give up after a while.
    if (++CloserTicks > 300) {
        Questions.push_back("(gave up waiting for the exit)");
        PostQuitMessage(1);
        return;
    }
    HWND dialog = FindThreadDialog(nullptr, OpPanelDialog);   // the panel stays on top meanwhile
    if (!dialog) return;
    char caption[128] = "", text[400] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    GetDlgItemTextA(dialog, IDC_ASKSAVE_TEXT, text, sizeof text);
    Questions.push_back(std::string(caption) + ": " + text);
    if (GetDlgItem(dialog, IDC_ASKSAVE_NO))
        PostMessageA(dialog, WM_COMMAND, IDC_ASKSAVE_NO, 0);
    else
        PostMessageA(dialog, WM_CLOSE, 0, 0);
}

using programrun::FakeKeyDown;
using programrun::Key;
using programrun::Pump;
using programrun::UnregisterProgramClasses;
using programrun::WritePngFixture;

class EndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvendtoend"));
    }
    static void TearDownTestSuite()
    {
        const char* files[] = {"LUMQV.ini", "LUMQVpu.ini", "LUMQVtv.ini", "QVLOG.txt"};
        for (const char* f : files) DeleteFileA((std::string(SettingsFolder()) + "\\" + f).c_str());
        RemoveDirectoryA(SettingsFolder());
        UnregisterProgramClasses();
    }
    void SetUp() override
    {
        const char* wanted = getenv("QV_ENDTOEND_DIR");
        if (wanted && wanted[0]) {
            Output = WindowsPath(wanted);
            Keep = true;
        } else {
            Output = std::string(SettingsFolder()) + "\\out";
        }
        ASSERT_FALSE(Output.empty()) << wanted;
        CreateDirectoryA(Output.c_str(), nullptr);
        Questions.clear();
        CloserTicks = 0;
        programrun::HeldKeys() = 0;
        KeptQuestion = ExitQuestions[1];
        KeptLogName = LogFileName;
    }
    void TearDown() override
    {
        KillTimer(nullptr, Closer);
        if (FrameWindow && IsWindow(FrameWindow)) {
            if (!ShutdownDone) {
                ExitQuestions[1] = [] { return 0; };   // nothing left to ask about
                ShutdownInProgress = 1;
                ShutDown();
                DrainQuit();
            }
            DestroyWindow(FrameWindow);
        }
        ExitQuestions[1] = KeptQuestion;
        LogClose();
        LogFileName = KeptLogName;
        FrameWindow = nullptr;
        Host.KeyDown = KeptKeyDown ? KeptKeyDown : Host.KeyDown;
        // What the program's start-up set up is put back for the suites that follow.
        ViewTablesReset();
        ZoomStackReset();
        UndoReset();
        SettingsReset();
        if (!Keep) {
            for (const std::string& name : Written) DeleteFileA(InOutput(name).c_str());
            RemoveDirectoryA(Output.c_str());
        }
    }

    std::string InOutput(const std::string& name) const { return Output + "\\" + name; }
    std::string Track(const std::string& name)
    {
        Written.push_back(name);
        return InOutput(name);
    }

    static void DrainQuit()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_QUIT) break;
    }
    static std::string TitleOf(HWND window)
    {
        char text[300] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    static SIZE ClientOf(HWND window)
    {
        RECT r = {};
        GetClientRect(window, &r);
        return {r.right, r.bottom};
    }
    // Each view of the image renders again and paints now, as the display commands do.
    static void Redraw(ImageRecord* image)
    {
        for (int32_t i = 0; i < ViewCount; i++) {
            if (ViewTable[i].Image != image) continue;
            ViewTable[i].NeedsRender = 1;
            InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
            UpdateWindow((HWND)ViewTable[i].Window);
        }
        Pump();
    }
    // The colour of the view's screen bitmap, the copy of its last render.
    static Rgb Shown(HWND view, int32_t x, int32_t y)
    {
        int32_t i = ViewIndexFromWindow((HostWindow)view);
        if (i < 0 || !ViewTable[i].Bitmap) return {1, 2, 3};
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, ViewTable[i].Bitmap);
        COLORREF c = GetPixel(memory, x, y);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return {GetRValue(c), GetGValue(c), GetBValue(c)};
    }
    // An edit as an operation makes one: the region captured for undo, then written.
    static void Edit(ImageRecord* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb colour)
    {
        UndoDropRedo(image);
        ASSERT_EQ(CaptureUndo(x0, y0, x1, y1, image), 0);
        ASSERT_EQ(ImageLock(image), 0);
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = colour.R, p[1] = colour.G, p[2] = colour.B;
            }
        ImageUnlock(image);
        image->ChangeCount++;
        Redraw(image);
    }
    // Saved as the save dialog leaves the settings for that type; the path as written.
    std::string Save(ImageRecord* image, const char* name, int32_t type, int32_t depth)
    {
        SaveType = type;
        SaveDepth = depth;
        SaveCompress = 1;
        JPEGQuality = 92;
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", InOutput(name).c_str());
        EXPECT_EQ(SaveImageFile(image, path), 0) << path;
        std::string written = path;
        Written.push_back(written.substr(Output.size() + 1));
        return written;
    }

    std::string Output;
    bool Keep = false;
    std::vector<std::string> Written;   // names in Output
    UINT_PTR Closer = 0;
    int ShutdownDone = 0;
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptQuestion)(void) = nullptr;
    const char* KeptLogName = nullptr;
};

TEST_F(EndToEndTest, TwoFilesOpenZoomPaintAtEveryDepthUndoRedoSaveAndExit)
{
    // ---- Fixtures: a hand-made BMP and a PNG from the program's own writer ----
    std::string firstPath = Track("first.bmp");
    ASSERT_TRUE(WriteBmpFixture(firstPath, FirstWidth, FirstHeight, FirstFixture));
    std::string secondPath = Track("second.png");
    ASSERT_TRUE(WritePngFixture(secondPath, SecondWidth, SecondHeight, SecondFixture));
    ASSERT_TRUE(WritePpmFixture(Track("first_edited_expected.ppm"), FirstWidth, FirstHeight, FirstEdited));
    ASSERT_TRUE(WritePpmFixture(Track("second_expected.ppm"), SecondWidth, SecondHeight, SecondFixture));

    // ---- Start with both on the command line ----
    ASSERT_EQ(programrun::Start("\"" + firstPath + "\" \"" + secondPath + "\""), 1);
    KeptKeyDown = Host.KeyDown;
    Host.KeyDown = FakeKeyDown;   // the modifiers are the test's, not the display's
    Pump();
    ASSERT_EQ(ViewCount, 2);
    ASSERT_EQ(ImageCount, 2);
    ASSERT_EQ(ViewClientWindow, MdiClientWindow);
    HWND views[2];
    ImageRecord* images[2];
    struct Opened {
        const char* Name;
        int32_t Width, Height;
        PixelFn Pixel;
    } opened[] = {{"first.bmp", FirstWidth, FirstHeight, FirstFixture},
                  {"second.png", SecondWidth, SecondHeight, SecondFixture}};
    for (int k = 0; k < 2; k++) {
        views[k] = (HWND)ViewTable[k].Window;
        images[k] = ViewTable[k].Image;
        ASSERT_NE(images[k], nullptr) << k;
        char cls[32] = "";
        GetClassNameA(views[k], cls, sizeof cls);
        EXPECT_STREQ(cls, "viewClass") << k;
        EXPECT_EQ(GetParent(views[k]), MdiClientWindow) << k;
        EXPECT_EQ(ImageList[k], images[k]) << k;
        EXPECT_STREQ(images[k]->Name, opened[k].Name) << k;
        EXPECT_EQ(images[k]->Width * 1000 + images[k]->Height, opened[k].Width * 1000 + opened[k].Height) << k;
        std::string first;
        EXPECT_EQ(Mismatches(images[k], opened[k].Pixel, &first), 0) << opened[k].Name << " " << first;
        EXPECT_EQ(TitleOf(views[k]).rfind(std::string("View - ") + opened[k].Name + " (", 0), 0u) << TitleOf(views[k]);
        EXPECT_EQ(images[k]->ChangeCount, 0) << k;
    }

    // ---- Zoom in by its key, then zoom off and 1:1 by theirs ----
    Key(views[0], '4', 0);
    Key(views[0], '6', 0);
    ASSERT_EQ(ViewTable[0].Zoomed, 0);
    SIZE plain = ClientOf(views[0]);
    EXPECT_EQ(plain.cx * 1000 + plain.cy, FirstWidth * 1000 + FirstHeight);
    std::string plainTitle = TitleOf(views[0]);
    Key(views[0], '1', 0);   // in by 10%
    Pump();
    EXPECT_EQ(ViewTable[0].Zoomed, ZOOM_IN);
    int32_t spanX = ViewTable[0].X1 - ViewTable[0].X0 + 1, spanY = ViewTable[0].Y1 - ViewTable[0].Y0 + 1;
    EXPECT_LT(spanX, FirstWidth);
    EXPECT_LT(spanY, FirstHeight);
    EXPECT_GT(spanX, FirstWidth / 2);
    EXPECT_NE(TitleOf(views[0]), plainTitle);   // the suffix tells the new ratio
    Key(views[0], '4', 0);
    Key(views[0], '6', 0);
    Pump();
    EXPECT_EQ(ViewTable[0].Zoomed, 0);
    EXPECT_EQ(ViewTable[0].X0 * 1000 + ViewTable[0].Y0, 0);
    EXPECT_EQ(ViewTable[0].X1 * 1000 + ViewTable[0].Y1, (FirstWidth - 1) * 1000 + FirstHeight - 1);
    SIZE back = ClientOf(views[0]);
    EXPECT_EQ(back.cx * 1000 + back.cy, FirstWidth * 1000 + FirstHeight);
    EXPECT_EQ(TitleOf(views[0]), plainTitle);
    // The second view to 1:1 too, so that both show whole pixels in the captures.
    SendMessageA(views[1], WM_SYSCOMMAND, 504, 0);
    UpdateWindow(views[1]);
    SIZE second = ClientOf(views[1]);
    EXPECT_EQ(second.cx * 1000 + second.cy, SecondWidth * 1000 + SecondHeight);
    // Side by side, so that neither view hides the other in the captures.
    SetWindowPos(views[0], nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(views[1], nullptr, 220, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();

    // ---- Every kind of display depth by the Display menu, captured ----
    ASSERT_EQ(Ordered, 0);   // the reduced depths by error diffusion, as a fresh start has it
    struct Depth {
        int32_t Command;
        const char* File;
        size_t Fewest, Most;   // distinct colours in a view's client area
        bool Grey;
    } depths[] = {
        {302, "depth_rgb24.bmp", 200, 100000, false},
        {303, "depth_256colour.bmp", 8, 256, false},
        {304, "depth_256grey.bmp", 8, 256, true},
        {305, "depth_16colour.bmp", 3, 16, false},
        {306, "depth_16grey.bmp", 3, 16, true},
        {307, "depth_2level.bmp", 2, 2, true},
        {308, "depth_rgb16.bmp", 200, 100000, false},
        {310, "depth_rgb32.bmp", 200, 100000, false},
        {302, "depth_rgb24_again.bmp", 200, 100000, false},
    };
    for (const Depth& d : depths) {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)d.Command, 0);
        EXPECT_EQ(DisplayDepthMode, d.Command - 302);
        Pump();
        SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
        EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), (UINT)d.Command, MF_BYCOMMAND) & MF_CHECKED) << d.File;
        Capture shot = CaptureWindow(FrameWindow);
        ASSERT_GT(shot.Width, 0);
        ASSERT_TRUE(WriteBmpFixture(Track(d.File), shot.Width, shot.Height,
                                 [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(ViewTable[k].NeedsRender, 0) << d.File << " " << k;
            AreaColours area = ColoursIn(shot, ClientInFrame(views[k], FrameWindow));
            EXPECT_GE(area.Distinct, d.Fewest) << d.File << " view " << k;
            EXPECT_LE(area.Distinct, d.Most) << d.File << " view " << k;
            EXPECT_EQ(area.AllGrey, d.Grey) << d.File << " view " << k;
        }
    }
    // At full colour the captured views show the images' pixels themselves.
    {
        Capture shot = CaptureWindow(FrameWindow);
        RECT a = ClientInFrame(views[0], FrameWindow), b = ClientInFrame(views[1], FrameWindow);
        const struct {
            RECT Area;
            int32_t X, Y;
            Rgb Expected;
        } spots[] = {{a, 120, 20, {255, 0, 0}}, {a, 10, 100, {0, 0, 255}}, {a, 90, 70, FirstFixture(90, 70)},
                     {b, 5, 5, {255, 0, 255}},  {b, 170, 120, {0, 255, 0}}, {b, 33, 44, SecondFixture(33, 44)}};
        for (const auto& s : spots) {
            Rgb got = shot.At(s.Area.left + s.X, s.Area.top + s.Y);
            EXPECT_TRUE(got == s.Expected) << s.X << "," << s.Y << ": " << (int)got.R << " " << (int)got.G << " "
                                           << (int)got.B;
        }
    }

    // ---- An edit, undone by Ctrl+U on its view and redone by Shift+Ctrl+U ----
    ImageRecord* first = images[0];
    const int shift = 1 << HOSTKEY_SHIFT, ctrl = 1 << HOSTKEY_CTRL;
    const int32_t midX = (EditX0 + EditX1) / 2, midY = (EditY0 + EditY1) / 2;
    ASSERT_NO_FATAL_FAILURE(Edit(first, EditX0, EditY0, EditX1, EditY1, EditColour));
    EXPECT_EQ(Mismatches(first, FirstEdited), 0);
    EXPECT_EQ(first->ChangeCount, 1);
    EXPECT_TRUE(Shown(views[0], midX, midY) == EditColour);
    struct Step {
        const char* What;
        int Held;
        PixelFn Pixel;
        uint16_t Changes;
        Rgb AtMiddle;
    } steps[] = {
        {"undo", ctrl, FirstFixture, 0, FirstFixture(midX, midY)},
        {"redo", shift | ctrl, FirstEdited, 1, EditColour},
        {"undo again", ctrl, FirstFixture, 0, FirstFixture(midX, midY)},
        {"redo again", shift | ctrl, FirstEdited, 1, EditColour},
    };
    for (const Step& s : steps) {
        Key(views[0], 'U', s.Held);
        Pump();
        std::string where;
        EXPECT_EQ(Mismatches(first, s.Pixel, &where), 0) << s.What << " " << where;
        EXPECT_EQ(first->ChangeCount, s.Changes) << s.What;
        Rgb shown = Shown(views[0], midX, midY);
        EXPECT_TRUE(shown == s.AtMiddle) << s.What << ": " << (int)shown.R << " " << (int)shown.G << " "
                                         << (int)shown.B;
        EXPECT_TRUE(Shown(views[0], 120, 20) == Rgb({255, 0, 0})) << s.What;   // outside: never touched
    }
    EXPECT_EQ(Mismatches(images[1], SecondFixture), 0);

    // ---- Saves through the save front end ----
    std::string png = Save(first, "first_edited", FILETYPE_PNG, SAVEDEPTH_24);
    EXPECT_EQ(png, InOutput("first_edited.png"));
    EXPECT_EQ(first->ChangeCount, 0);
    std::string jpg = Save(first, "first_edited", FILETYPE_JPEG, SAVEDEPTH_LOSSY);
    EXPECT_EQ(jpg, InOutput("first_edited.jpg"));
    std::string secondSaved = Save(images[1], "second_saved", FILETYPE_PNG, SAVEDEPTH_24);
    EXPECT_EQ(first->ChangeCount, 0);
    EXPECT_STREQ(first->Name, "first.bmp");   // a save of the front end renames nothing
    // Read back by the program's own loader: the PNGs exactly, the JPEG closely.
    const struct {
        std::string Path;
        int32_t Width, Height;
        PixelFn Pixel;
        bool Lossy;
    } readBack[] = {{png, FirstWidth, FirstHeight, FirstEdited, false},
                    {jpg, FirstWidth, FirstHeight, FirstEdited, true},
                    {secondSaved, SecondWidth, SecondHeight, SecondFixture, false}};
    for (const auto& r : readBack) {
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", r.Path.c_str());
        ImageRecord* read = LoadImageFile(path);
        ASSERT_NE(read, nullptr) << r.Path;
        EXPECT_EQ(read->Width * 1000 + read->Height, r.Width * 1000 + r.Height) << r.Path;
        if (r.Lossy) {
            EXPECT_LT(MeanError(read, r.Pixel), 3.0) << r.Path;
        } else {
            std::string where;
            EXPECT_EQ(Mismatches(read, r.Pixel, &where), 0) << r.Path << " " << where;
        }
        ImageDestroy(read);
    }

    // ---- A change after the saves; the exit asks about it and is answered No ----
    ASSERT_NO_FATAL_FAILURE(Edit(first, LateX0, LateY0, LateX1, LateY1, {0, 0, 0}));
    EXPECT_EQ(first->ChangeCount, 1);
    SendMessageA(FrameWindow, WM_COMMAND, 114, 0);   // Keep Log: the exit's sweep writes what it found
    ASSERT_NE(LogFile, nullptr);
    Closer = SetTimer(nullptr, 0, 30, AnswerNo);
    PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    ShutdownDone = 1;
    KillTimer(nullptr, Closer);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Closing Last View on Image: Do you want to save changes to:\rfirst.bmp\rbefore closing?");
    EXPECT_EQ(MdiClientWindow, nullptr);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(LabelTableCount, 0);
    EXPECT_EQ(MemPlacesInUse, 0);
    // Blocks the orderly exit did not free are swept up last and named in the log: none may be.
    std::vector<std::string> swept;
    const std::string logPath = std::string(SettingsFolder()) + "\\QVLOG.txt";
    if (FILE* log = fopen(logPath.c_str(), "r")) {
        char line[200];
        while (fgets(line, sizeof line, log)) {
            std::string text = line;
            if (text.rfind("Auto freed", 0) != 0) continue;
            std::string tag = text.substr(text.find(':') + 2, 4);
            swept.push_back(tag);
        }
        fclose(log);
    } else {
        ADD_FAILURE() << "no log at " << logPath;
    }
    EXPECT_EQ(swept, std::vector<std::string>());
    // Answered No: the file saved before the change is as it was.
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", png.c_str());
    ShellHostInstall();
    ImageRecord* kept = LoadImageFile(path);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Mismatches(kept, FirstEdited), 0);
    ImageDestroy(kept);
}

}  // namespace
