// An area belongs to the picture it was drawn on: the program started fresh on b.png and the
// smaller c.png, a feathered ellipse drawn on b under Draw First; the shrink and grow keys, Ctrl+E
// and the op bar in c's view neither use it (c changes all over) nor destroy it, and back on b
// Ctrl+E changes only the ellipse, its soft edge in part. Once b is closed its area is no open
// picture's. Balance's Sample Now with c the action image samples all of c and leaves b's area
// and its region as they were. An area combined by Complement is the same after the op bar
// built it again. A capture of the frame after the run on b is written for a look (kept with
// QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "ops/colour/colourops.h"
#include "display/displaysettings.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "opframework/softbuttons.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"

namespace {

using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL;
const WPARAM COMMA = 0xBC, FULL_STOP = 0xBE;
const int32_t COMPLEMENT_BUTTON = 9767;
const int32_t SAMPLE_NOW_BUTTON = 6197;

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

using programrun::AreaMask;
using programrun::ClickInto;

void Drag(HWND view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, WPARAM held = 0)
{
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON | held, At(x0, y0));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON | held, At((x0 + x1) / 2, (y0 + y1) / 2));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON | held, At(x1, y1));
    SendMessageA(view, WM_LBUTTONUP, held, At(x1, y1));
    Pump();
}

// The picture's pixels as Negative under the mask gives them: each colour byte turned over
// where the mask is 255, kept where it is 0; in between it lies between the two.
struct Judged {
    int32_t Wrong = 0, Soft = 0;
};

Judged JudgeNegative(const std::string& before, const std::string& after, const std::vector<uint8_t>& mask)
{
    Judged j;
    for (size_t i = 0; i < mask.size(); i++)
        for (int k = 0; k < 3; k++) {
            uint8_t o = (uint8_t)before[i * 4 + k], n = (uint8_t)(255 - o), v = (uint8_t)after[i * 4 + k];
            uint8_t lo = o < n ? o : n, hi = o < n ? n : o;
            if (mask[i] == 0 ? v != o : mask[i] == 255 ? v != n : v < lo || v > hi) j.Wrong++;
            if (k == 0 && mask[i] != 0 && mask[i] != 255 && v != o && v != n) j.Soft++;
        }
    return j;
}

std::string Negated(const std::string& pixels)
{
    std::string s = pixels;
    for (size_t i = 0; i < s.size(); i++)
        if (i % 4 != 3) s[i] = (char)(255 - (uint8_t)s[i]);
    return s;
}

class AreaOwnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvareaowner")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        ViewHost.RunDialog = KeptViewDialog;
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[1] = AskAboutAllImages;
    }
    std::string InFolder(const char* name) { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // b.png (320 x 240) and c.png (160 x 120) on the command line, the settings file holding
    // the text given, Negative chosen from the menu, Draw First by its key.
    void Launch(const char* settings = nullptr)
    {
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("b.png"), 320, 240, Photo));
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("c.png"), 160, 120, Photo));
        ASSERT_EQ(programrun::Start("\"" + InFolder("b.png") + "\" \"" + InFolder("c.png") + "\"", settings), 1);
        Pump();
        KeptHost = Host;
        KeptViewDialog = ViewHost.RunDialog;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        ASSERT_EQ(ViewCount, 2);
        for (int32_t i = 0; i < 2; i++) {
            ImageRecord* image = ViewTable[i].Image;
            (image->Width == 320 ? B : C) = image;
            (image->Width == 320 ? BView : CView) = (HWND)ViewTable[i].Window;
        }
        ASSERT_TRUE(B && C);
        ClickInto(BView);
        programrun::Key(BView, 'D', 0);
        ASSERT_EQ(WorkMethod, 1);
        SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
        Pump();
        ASSERT_EQ(CurrentOpId, OP_NEGATIVE);
    }
    // The ellipse drawn on b as the Area Tools start (Ellipse, feathered by default).
    void DrawEllipseOnB()
    {
        ASSERT_EQ(AreaToolMode, AREA_ELLIPSE);
        Drag(BView, 90, 70, 210, 160);
        ASSERT_EQ(MaskWidth, 320);
    }
    HostCallbacks KeptHost;
    int (*KeptViewDialog)(int) = nullptr;
    ImageRecord *B = nullptr, *C = nullptr;
    HWND BView = nullptr, CView = nullptr;
};

}   // namespace

// The feathered ellipse on b stays the area through ',' and '.', Ctrl+E and the op bar's
// Negative pressed with c's view active, each of which leaves the mask as it was; the runs turn
// all of c over. Back on b, Ctrl+E turns over the ellipse, its soft edge in part, and nothing
// else. With b closed, Ctrl+E on c turns all of it over again.
TEST_F(AreaOwnerTest, AKeyOrARunInAnotherPicturesViewLeavesTheAreaAlone)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(Feathering, 15);   // a fresh settings file's soft edge
    ASSERT_NO_FATAL_FAILURE(DrawEllipseOnB());
    const std::vector<uint8_t> ellipse = AreaMask();
    const std::string b0 = programrun::Pixels(B), c0 = programrun::Pixels(C);
    ClickInto(CView);
    ASSERT_EQ(ActiveViewWindow, (HostWindow)CView);

    struct Step {
        const char* What;
        WPARAM Key;         // 0: the op bar's Negative
        int Held;
        bool CTurnedOver;   // c's pixels afterwards: all turned over from c.png, or as c.png
    };
    const Step steps[] = {
        {"shrink key", COMMA, 0, false},
        {"grow key", FULL_STOP, 0, false},
        {"Ctrl+E", 'E', Ctrl, true},
        {"the op bar's Negative", 0, 0, false},
    };
    for (const Step& s : steps) {
        if (s.Key)
            programrun::Key(CView, s.Key, s.Held);
        else
            ToolbarButtonCommand(FrameWindow, OP_NEGATIVE);
        Pump();
        EXPECT_EQ(MaskWidth, 320) << s.What;
        EXPECT_TRUE(AreaMask() == ellipse) << s.What << " in c's view changed b's area";
        EXPECT_TRUE(programrun::Pixels(C) == (s.CTurnedOver ? Negated(c0) : c0)) << s.What << ": c as a whole";
        EXPECT_TRUE(programrun::Pixels(B) == b0) << s.What << " changed b";
    }
    EXPECT_EQ(C->ChangeCount, 2);
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    ClickInto(BView);
    programrun::Key(BView, 'E', Ctrl);
    Judged j = JudgeNegative(b0, programrun::Pixels(B), ellipse);
    EXPECT_EQ(j.Wrong, 0) << "b changed outside the feathered ellipse, or not inside it";
    EXPECT_GT(j.Soft, 50) << "the soft edge";
    EXPECT_EQ(B->ChangeCount, 1);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);   // for a look (QV_KEEP_SHOTS)
    WriteBmpFixture(InFolder("areaowner.bmp"), shot.Width, shot.Height, [&shot](int32_t x, int32_t y) { return shot.At(x, y); });

    // b closed (its save question answered No): its area is used on no other picture.
    ViewHost.RunDialog = AnswerNo;
    SendMessageA(BView, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(ViewCount, 1);
    ClickInto(CView);
    programrun::Key(CView, 'E', Ctrl);
    EXPECT_TRUE(programrun::Pixels(C) == Negated(c0)) << "Ctrl+E on c after b closed";
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// Ctrl+E in c's view makes c the action image; Balance's Sample Now then samples all of c
// (its mean colour, every pixel counted) and leaves b's feathered ellipse and the region it
// gives the operations as drawn. Back on b, Ctrl+E still turns over only the ellipse.
TEST_F(AreaOwnerTest, SampleNowWithAnotherPictureActingLeavesTheAreaAlone)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(DrawEllipseOnB());
    const std::vector<uint8_t> ellipse = AreaMask();
    const OpRegionRect region = OpRegion;
    const std::string b0 = programrun::Pixels(B);
    ClickInto(CView);
    programrun::Key(CView, 'E', Ctrl);
    ASSERT_EQ(ActionImage, C);
    SendMessageA(FrameWindow, WM_COMMAND, OP_BALANCE, 0);
    Pump();
    ASSERT_EQ(CurrentOpId, OP_BALANCE);
    ASSERT_NE(OpPanelDialog, nullptr);
    ASSERT_NE(GetDlgItem(OpPanelDialog, SAMPLE_NOW_BUTTON), nullptr);
    SendDlgItemMessageA(OpPanelDialog, SAMPLE_NOW_BUTTON, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(MaskWidth, 320);
    EXPECT_TRUE(AreaMask() == ellipse) << "Sample Now with c acting changed b's area";
    EXPECT_TRUE(OpRegion.Left == region.Left && OpRegion.Top == region.Top && OpRegion.Right == region.Right &&
                OpRegion.Bottom == region.Bottom)
        << "the area's region: " << OpRegion.Left << "," << OpRegion.Top << " " << OpRegion.Right << ","
        << OpRegion.Bottom;
    const std::string c1 = programrun::Pixels(C);
    uint64_t sums[3] = {0, 0, 0};
    for (size_t i = 0; i < c1.size(); i += 4)
        for (int k = 0; k < 3; k++) sums[k] += (uint8_t)c1[i + k];
    for (int k = 0; k < 3; k++) EXPECT_EQ(SampleColor[k], (int32_t)(sums[k] / (c1.size() / 4))) << "channel " << k;
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
    Pump();
    ClickInto(BView);
    programrun::Key(BView, 'E', Ctrl);
    Judged j = JudgeNegative(b0, programrun::Pixels(B), ellipse);
    EXPECT_EQ(j.Wrong, 0) << "b changed outside the feathered ellipse, or not inside it";
    EXPECT_GT(j.Soft, 50) << "the soft edge";
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// A rectangle combined by Complement with the ellipse drawn before it: the op bar's Negative
// builds the area again for itself and then runs; the overlap of the two shapes stays
// unselected, as it was drawn, and the parts outside it are turned over.
TEST_F(AreaOwnerTest, AnAreaCombinedByComplementIsTheSameWhenBuiltAgain)
{
    ASSERT_NO_FATAL_FAILURE(Launch("[LumQv]\nFeathering=0\n"));   // hard edges: a pixel is in a shape or not
    ASSERT_EQ(Feathering, 0);
    ASSERT_NO_FATAL_FAILURE(DrawEllipseOnB());
    const std::vector<uint8_t> ellipse = AreaMask();
    ASSERT_NE(AreaToolsWindow, nullptr);
    InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its first paint
    UpdateWindow(AreaToolsWindow);
    int32_t row = SoftButtonRowOf(AreaToolsWindow, COMPLEMENT_BUTTON);
    ASSERT_GE(row, 0);
    LPARAM at = At((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
    SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_EQ(SelectionCombineMode, 1);
    Drag(BView, 150, 100, 260, 200);
    const std::vector<uint8_t> combined = AreaMask();
    ASSERT_EQ(combined.size(), ellipse.size());
    int32_t overlap = 0, ellipseAlone = 0, rectangleAlone = 0;
    for (size_t i = 0; i < combined.size(); i++) {
        overlap += ellipse[i] == 255 && combined[i] == 0;
        ellipseAlone += ellipse[i] == 255 && combined[i] == 255;
        rectangleAlone += ellipse[i] == 0 && combined[i] == 255;
    }
    ASSERT_GT(overlap, 100);
    ASSERT_GT(ellipseAlone, 100);
    ASSERT_GT(rectangleAlone, 100);
    const std::string b0 = programrun::Pixels(B);
    ToolbarButtonCommand(FrameWindow, OP_NEGATIVE);
    Pump();
    EXPECT_TRUE(AreaMask() == combined) << "the area built again";
    EXPECT_EQ(JudgeNegative(b0, programrun::Pixels(B), combined).Wrong, 0);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}
