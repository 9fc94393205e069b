// A script works the picture it runs on, whole or inside that picture's own area: the program
// started fresh on b.png and the smaller c.png under Draw First, a feathered ellipse drawn on b,
// and a script that turns its picture over (NEGATIVE) run from each door a user has: Shift+F2,
// the Script operation's Ctrl+E and its op bar button in c's view turn over all of c, in b's
// view only b's ellipse; b's area and its outline are there again after each. With no area on
// any picture, a key's script after a run on a smaller picture turns over all of the larger
// one. The time line's Script cell generated with c's view active writes all of c turned over.
// A capture of the frame after a key's run in c's view is written for a look (kept with
// QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animsettings.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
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
#include "opframework/win/oppanel.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/paneldriver.h"
#include "tests/win/programrun.h"

namespace {

using programrun::ClickInto;
using programrun::Pixels;
using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL, Shift = 1 << HOSTKEY_SHIFT;
const char TurnOver[] = "10 X = NEGATIVE(0, 1, 1, 1, 0)\n";

std::vector<std::string> Notes;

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

int AnswerNo(int)
{
    AskSaveResult = 0;
    return 0;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / 320), (uint8_t)((y * 3 + x) & 0xFF), (uint8_t)(40 + (x / 5 + y / 7) % 9 * 20)};
}

LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM((uint16_t)(int16_t)x, (uint16_t)(int16_t)y);
}

void Drag(HWND view, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At((x0 + x1) / 2, (y0 + y1) / 2));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(x1, y1));
    SendMessageA(view, WM_LBUTTONUP, 0, At(x1, y1));
    Pump();
}

std::string Negated(const std::string& pixels)
{
    std::string s = pixels;
    for (size_t i = 0; i < s.size(); i++)
        if (i % 4 != 3) s[i] = (char)(255 - (uint8_t)s[i]);
    return s;
}

// Colour bytes that Negative under the mask would not give: turned over where the mask is 255,
// kept where it is 0, in between the two elsewhere.
int32_t WrongUnderMask(const std::string& before, const std::string& after, const std::vector<uint8_t>& mask)
{
    int32_t wrong = 0;
    for (size_t i = 0; i < mask.size(); i++)
        for (int k = 0; k < 3; k++) {
            uint8_t o = (uint8_t)before[i * 4 + k], n = (uint8_t)(255 - o), v = (uint8_t)after[i * 4 + k];
            uint8_t lo = o < n ? o : n, hi = o < n ? n : o;
            if (mask[i] == 0 ? v != o : mask[i] == 255 ? v != n : v < lo || v > hi) wrong++;
        }
    return wrong;
}

// Pixels of the capture inside the view's client area that are neither the picture's own
// colours nor its turned-over ones: the dashes of an outline drawn over it.
int32_t DashPixels(const programrun::Capture& shot, HWND view)
{
    RECT r = programrun::ClientInFrame(view, FrameWindow);
    int32_t dashes = 0;
    for (int32_t y = r.top; y < r.bottom && y < shot.Height; y++)
        for (int32_t x = r.left; x < r.right && x < shot.Width; x++) {
            FixtureRgb c = shot.At(x, y);
            if ((c.R == 0 && c.G == 0 && c.B == 0) || (c.R == 255 && c.G == 255 && c.B == 255)) dashes++;
        }
    return dashes;
}

class ScriptAreasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvscriptareas")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        ViewHost.RunDialog = KeptViewDialog;
        if (TimeLineWindow) TimeLineClose();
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
        SaveResult = 0;
        ShowOpControls = 1;   // Generate put the panel away: the next start shows it
        AnimationReset();
    }
    std::string InFolder(const char* name) { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // b.png (320 x 240) and c.png (160 x 120), Draw First by its key, the turning-over script
    // in slot 2 of the function keys and as the Script operation's script.
    void Launch()
    {
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("b.png"), 320, 240, Photo));
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("c.png"), 160, 120, Photo));
        FILE* f = fopen(InFolder("over.lvs").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(TurnOver, f);
        fclose(f);
        ASSERT_EQ(programrun::Start("\"" + InFolder("b.png") + "\" \"" + InFolder("c.png") + "\""), 1);
        Pump();
        KeptHost = Host;
        KeptViewDialog = ViewHost.RunDialog;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        ViewHost.RunDialog = AnswerNo;
        Notes.clear();
        ASSERT_EQ(ViewCount, 2);
        for (int32_t i = 0; i < 2; i++) {
            ImageRecord* image = ViewTable[i].Image;
            (image->Width == 320 ? B : C) = image;
            (image->Width == 320 ? BView : CView) = (HWND)ViewTable[i].Window;
        }
        ASSERT_TRUE(B && C);
        // Side by side, so that a capture shows each view whole.
        SetWindowPos(CView, nullptr, 480, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(BView, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
        snprintf(FunctionKeyFolders[1], QV_MAX_PATH, "%s", programrun::SettingsFolder());
        snprintf(FunctionKeyScripts[1], QV_MAX_PATH, "%s", "over.lvs");
        ClickInto(BView);
        programrun::Key(BView, 'D', 0);
        ASSERT_EQ(WorkMethod, 1);
    }
    // The Script operation chosen from the menu, its script typed into its panel.
    void ChooseScript()
    {
        SendMessageA(FrameWindow, WM_COMMAND, OP_SCRIPT, 0);
        Pump();
        ASSERT_EQ(CurrentOpId, OP_SCRIPT);
        if (!OpPanelDialog) OpenOpPanel(0, OP_SCRIPT);
        ASSERT_NE(OpPanelDialog, nullptr);
        Type(OpPanelDialog, 10104, programrun::SettingsFolder());
        Type(OpPanelDialog, 10102, "over.lvs");
    }
    // The ellipse drawn on b with the Area Tools' first tool (Ellipse, feathered); after
    // Area > Clear area selection, when asked, as a user starts afresh.
    void DrawEllipseOnB(bool afterClear = false)
    {
        ASSERT_EQ(AreaToolMode, AREA_ELLIPSE);
        if (afterClear) {
            ClickInto(BView);
            SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
            Pump();
        }
        Drag(BView, 90, 70, 210, 160);
        ASSERT_EQ(MaskWidth, 320);
        ASSERT_EQ(OutlineWindow, (HostWindow)BView);
    }
    HostCallbacks KeptHost;
    int (*KeptViewDialog)(int) = nullptr;
    ImageRecord *B = nullptr, *C = nullptr;
    HWND BView = nullptr, CView = nullptr;
};

}   // namespace

// Each door in c's view turns over all of c and leaves b and its area as they were, the outline
// on b's view again; in b's view each turns over b's ellipse and nothing else; the same with
// the ellipse drawn again after Clear area selection. With b closed, the key turns over all
// of c.
TEST_F(ScriptAreasTest, AScriptWorksThePictureItRunsOnWholeOrInsideItsOwnArea)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ChooseScript());
    for (bool afterClear : {false, true}) {
        SCOPED_TRACE(afterClear ? "drawn after Clear area selection" : "drawn first");
        ASSERT_NO_FATAL_FAILURE(DrawEllipseOnB(afterClear));
        const std::vector<uint8_t> ellipse = programrun::AreaMask();
        const struct {
            const char* What;
            WPARAM Key;   // 0: the op bar's Script button
            int Held;
        } doors[] = {
            {"Shift+F2", VK_F2, Shift},
            {"the Script operation's Ctrl+E", 'E', Ctrl},
            {"the op bar's Script", 0, 0},
        };
        auto press = [](HWND view, WPARAM key, int held) {
            if (key)
                programrun::Key(view, key, held);
            else
                ToolbarButtonCommand(FrameWindow, OP_SCRIPT);
            Pump();
        };
        for (const auto& d : doors) {
            SCOPED_TRACE(d.What);
            const std::string b0 = Pixels(B), c0 = Pixels(C);
            ClickInto(CView);
            press(CView, d.Key, d.Held);
            EXPECT_TRUE(Notes.empty()) << Notes[0];
            EXPECT_TRUE(Pixels(C) == Negated(c0)) << "not all of c turned over";
            EXPECT_EQ(WrongUnderMask(c0, Pixels(C), std::vector<uint8_t>(160 * 120, 255)), 0);
            EXPECT_TRUE(Pixels(B) == b0) << "b changed";
            EXPECT_TRUE(programrun::AreaMask() == ellipse) << "b's area changed";
            EXPECT_EQ(OutlineWindow, (HostWindow)BView) << "b's outline gone";
            programrun::RunFor(200);
            programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
            if (d.Key == VK_F2)
                WriteBmpFixture(InFolder("scriptareas.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
            EXPECT_GT(DashPixels(shot, BView), 100) << "no outline drawn on b's view";

            ClickInto(BView);
            const std::string b1 = Pixels(B);
            press(BView, d.Key, d.Held);
            EXPECT_TRUE(Notes.empty()) << Notes[0];
            EXPECT_EQ(WrongUnderMask(b1, Pixels(B), ellipse), 0) << "b outside its ellipse, or not inside it";
            EXPECT_TRUE(Pixels(B) != b1) << "b unchanged";
        }
    }

    // b closed (No to its question): its area is no open picture's.
    SendMessageA(BView, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(ViewCount, 1);
    ClickInto(CView);
    const std::string c1 = Pixels(C);
    programrun::Key(CView, VK_F2, Shift);
    EXPECT_TRUE(Pixels(C) == Negated(c1)) << "Shift+F2 on c after b closed";
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// No area on any picture: a run on the smaller c leaves its box behind, and a key's script in
// b's view then turns over all of b, not the corner c's box covers; the other way round too.
TEST_F(ScriptAreasTest, AKeysScriptAfterARunOnAnotherPictureWorksAllOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
    Pump();
    const struct {
        const char* What;
        bool First;   // Ctrl+E on c first, else on b
    } cases[] = {{"after c", true}, {"after b", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        HWND first = c.First ? CView : BView, then = c.First ? BView : CView;
        ImageRecord* keyed = c.First ? B : C;
        ClickInto(first);
        programrun::Key(first, 'E', Ctrl);
        ClickInto(then);
        const std::string before = Pixels(keyed);
        programrun::Key(then, VK_F2, Shift);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_TRUE(Pixels(keyed) == Negated(before)) << "not all of the picture turned over";
    }
}

// TimeLine > Show TimeLine..., the Script operation dropped onto frame 1, its frame written as
// out0001.png: Generate with c's view active and b's ellipse drawn writes all of c turned over,
// and leaves b, its area and c as they were.
TEST_F(ScriptAreasTest, TheTimeLinesScriptWorksAllOfTheActivePicture)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ChooseScript());
    ASSERT_NO_FATAL_FAILURE(DrawEllipseOnB());
    const std::vector<uint8_t> ellipse = programrun::AreaMask();
    const std::string b0 = Pixels(B), c0 = Pixels(C);
    TimeLineModel.FrameCount = 1;
    FrameCountChanged();
    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    Pump();
    ASSERT_NE(TimeLineWindow, nullptr);
    ASSERT_EQ(TimeLineDropItem(OP_SCRIPT, TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2, 0), 0);
    ASSERT_EQ(TimeLineLevelCount(), 1);
    TimeLineModel.FirstFrame = TimeLineModel.LastFrame = 1;
    SaveResult = 1;
    SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24;
    snprintf(OutPath, sizeof OutPath, "%s", programrun::SettingsFolder());
    snprintf(OutName, sizeof OutName, "out");
    snprintf(OutExtn, sizeof OutExtn, "png");
    SequenceCounter = 1;
    std::string out = InFolder("out0001.png");
    DeleteFileA(out.c_str());
    ClickInto(CView);
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ImageRecord* frame = LoadImageFile(&out[0]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width, 160);
    EXPECT_TRUE(Pixels(frame) == Negated(c0)) << "the frame is not all of c turned over";
    ImageDestroy(frame);
    EXPECT_TRUE(Pixels(C) == c0);
    EXPECT_TRUE(Pixels(B) == b0);
    EXPECT_TRUE(programrun::AreaMask() == ellipse) << "b's area changed";
}
