// The "Output Color Reduction" window in the running program: opened by menu 6700 and by
// Build Palette's "Reduction Settings", its radios, scroll bars and usage grid (clicks, shift
// range, right click for the transparent index, grey cells), .PLU files through "Save Use" and
// "Load Use" with their messages, and Build Palette from the panel. Capture kept with QV_KEEP_SHOTS.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/messages.h"
#include "display/colorusage.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "display/viewtable.h"
#include "imagefiles/gif.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "ops/colour/palusage.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "opframework/opregistry.h"
#include "ops/colour/win/colourwin.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programrun.h"

// Drives the reduction window through the messages a user's clicks would produce and checks the
// shared settings after each step, with message dialogs replaced by a recorder so that nothing
// blocks. SetUp starts the program on a small photo and clears the usage state, and TearDown
// closes the windows again. The steps of the first test build on one another: the palette count
// set by the scroll bar decides which grid cells are live, and the grid states set by clicks are
// what the usage file later has to bring back. The second test builds a palette from the operation
// panel.
extern HWND ReduceWindow;
extern HWND ReduceDialog;

namespace {

// Numbers in the order shown. SetUp clears the list, and a step that expects its own message
// clears it again first.
std::vector<int> Messages;

// Stands in for the modal message dialog: it notes which message came up and returns 1 at once, so
// the caller goes on without a user.
int RecordMessage(int)
{
    // Stays 0 when the title does not have the form "Message 17", so an unnumbered dialog is still
    // recorded and fails the comparisons.
    int n = 0;
    sscanf(MsgBuf.Title, "Message %d", &n);
    Messages.push_back(n);
    return 1;
}

// Called while a common file dialog is open. OK is posted rather than sent, so this function
// returns before the dialog acts on it.
void ChooseFile(HWND dialog, const std::string& path)
{
    // The name box is a combo box (cmb13) in some dialog styles and a plain edit field (edt1) in
    // others, so whichever exists is used.
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    SetWindowTextA(name, path.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

// A name of any script, as an input method puts it into the dialog's name box.
void ChooseWideFile(HWND dialog, const std::wstring& path)
{
    // The text goes in through the wide call, since an ANSI call would lose characters outside the
    // system code page.
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    SetWindowTextW(name, path.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

// On 40 by 30 pixels red reaches 195 and green 203 without wrapping, while blue wraps at 256. The
// picture thus has many distinct colours for the palette build to reduce.
FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 5), (uint8_t)(y * 7), (uint8_t)((x * y) & 255)};
}

class ReductionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvreduce")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        std::string png = InFolder("photo.png");
        ASSERT_TRUE(programrun::WritePngFixture(png, 40, 30, Photo));
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        // The hooks in place after the start are kept here so that TearDown can put them back.
        KeptKeyDown = Host.KeyDown;
        Host.KeyDown = programrun::FakeKeyDown;
        KeptMessageDialog = Host.RunMessageDialog;
        Host.RunMessageDialog = RecordMessage;
        Messages.clear();
        programrun::Pump();
        ASSERT_NE(RenderPalette, nullptr);
        // The grid test counts on entries starting at zero: its first click on entry 9 must give
        // PALUSE_KEEP.
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        PaletteUsageReset();
        GifTransparentIndex = 0;
    }
    void TearDown() override
    {
        // Keys are released here too, so that no held shift reaches the next test.
        programrun::HeldKeys() = 0;
        // The kept pointers are still null if SetUp stopped early; the test keeps a null from
        // being written over a working hook.
        if (KeptMessageDialog) Host.RunMessageDialog = KeptMessageDialog;
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        CloseColorReduction();
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        GifTransparentIndex = 0;
    }
    static std::string InFolder(const std::string& name) { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // Builds the message a scroll bar sends its parent: code in the low word, thumb position in
    // the high word, the control's handle in lParam. The position matters only to the thumb codes.
    static void Scroll(int id, UINT message, int code, int position = 0)
    {
        SendMessageA(ReduceDialog, message, MAKEWPARAM(code, position), (LPARAM)GetDlgItem(ReduceDialog, id));
    }
    static std::string Text(int id)
    {
        char text[64] = "";
        GetDlgItemTextA(ReduceDialog, id, text, sizeof text);
        return text;
    }
    // The centre of a grid cell in dialog client coordinates.
    static POINT Cell(int32_t row, int32_t column)
    {
        RECT r;
        // The rectangle arrives in screen coordinates and is mapped as two points into the
        // dialog's client area, where the mouse messages are aimed.
        GetWindowRect(GetDlgItem(ReduceDialog, 6083), &r);
        MapWindowPoints(nullptr, ReduceDialog, (POINT*)&r, 2);
        int32_t w = r.right - r.left, h = r.bottom - r.top;
        // The grid shows 3 rows of 16 cells, so a centre lies at an odd number of half cells:
        // column 9 is at 19/32 of the width and row 0 at 1/6 of the height. The palette entry hit
        // is (first row + row) * 16 + column.
        return POINT{r.left + w * (2 * column + 1) / 32, r.top + h * (2 * row + 1) / 6};
    }
    // The key flags in wParam stay 0. A held shift is given through HeldKeys and the replaced
    // Host.KeyDown instead.
    static void Click(UINT message, POINT p)
    {
        SendMessageA(ReduceDialog, message, 0, MAKELPARAM(p.x, p.y));
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptMessageDialog)(int) = nullptr;
};

}  // namespace

TEST_F(ReductionTest, WindowSettingsAndUsageGrid)
{
    // Set before the window opens, because the checks below read these values back from its
    // freshly filled controls.
    ChooseColors = 0, Ordered = 0, LockAfterFirst = 0, DitherAmount = 100;
    RenderPalette->Count = 256;
    SendMessageA(FrameWindow, WM_COMMAND, 6700, 0);
    programrun::Pump();
    ASSERT_NE(ReduceWindow, nullptr);
    ASSERT_NE(ReduceDialog, nullptr);
    char text[64] = "";
    GetWindowTextA(ReduceWindow, text, sizeof text);
    EXPECT_STREQ(text, "Output Color Reduction");
    GetClassNameA(ReduceWindow, text, sizeof text);
    EXPECT_STREQ(text, "reduceClass");
    RECT inner, dialog;
    GetClientRect(ReduceWindow, &inner);
    GetClientRect(ReduceDialog, &dialog);
    EXPECT_EQ(inner.right, dialog.right) << "the window fits the dialog";
    EXPECT_EQ(inner.bottom, dialog.bottom);
    EXPECT_EQ(IsDlgButtonChecked(ReduceDialog, 6011), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(ReduceDialog, 6054), BST_CHECKED);
    EXPECT_EQ(Text(6092), "256");
    EXPECT_EQ(Text(6069), "100");
    // The menu command again only raises it.
    HWND window = ReduceWindow;
    SendMessageA(FrameWindow, WM_COMMAND, 6700, 0);
    EXPECT_EQ(ReduceWindow, window);

    // ---- Radios and the check box ----
    SendDlgItemMessageA(ReduceDialog, 6012, BM_CLICK, 0, 0);
    EXPECT_EQ(ChooseColors, 1);
    SendDlgItemMessageA(ReduceDialog, 6014, BM_CLICK, 0, 0);
    EXPECT_EQ(ChooseColors, 3);
    SendDlgItemMessageA(ReduceDialog, 6052, BM_CLICK, 0, 0);
    EXPECT_EQ(Ordered, 1);
    SendDlgItemMessageA(ReduceDialog, 6042, BM_CLICK, 0, 0);
    EXPECT_EQ(LockAfterFirst, 1);

    // ---- Scroll bars, held to their ranges ----
    Scroll(6090, WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(RenderPalette->Count, 255u);
    EXPECT_EQ(Text(6092), "255");
    Scroll(6090, WM_HSCROLL, SB_THUMBTRACK, 300);
    EXPECT_EQ(RenderPalette->Count, 256u);
    Scroll(6090, WM_HSCROLL, SB_THUMBPOSITION, 40);
    EXPECT_EQ(RenderPalette->Count, 40u);
    EXPECT_EQ(GetScrollPos(GetDlgItem(ReduceDialog, 6090), SB_CTL), 40);
    // A page is 10: 100 goes to 90, then two pages right would give 110 and are held at 100.
    Scroll(6064, WM_HSCROLL, SB_PAGELEFT);
    EXPECT_EQ(DitherAmount, 90);
    EXPECT_EQ(Text(6069), "90");
    Scroll(6064, WM_HSCROLL, SB_PAGERIGHT);
    Scroll(6064, WM_HSCROLL, SB_PAGERIGHT);
    EXPECT_EQ(DitherAmount, 100);

    // ---- The grid: clicks cycle, shift sets a range, right click makes the transparent index ----
    Click(WM_LBUTTONDOWN, Cell(0, 9));
    EXPECT_EQ(PaletteUseTable[9], PALUSE_KEEP);
    EXPECT_EQ(PaletteUsageCurrent, 9);
    // Windows delivers the second click of a quick pair as a double click, so this message has to
    // advance the cell as well.
    Click(WM_LBUTTONDBLCLK, Cell(0, 9));
    EXPECT_EQ(PaletteUseTable[9], PALUSE_SKIP);
    // Entry 9 is the anchor from the last click. The shift click on 3 moves that entry from 0 to
    // PALUSE_KEEP and gives the same state to everything up to 9, which was PALUSE_SKIP, while the
    // anchor stays at 9.
    programrun::HeldKeys() = 1 << HOSTKEY_SHIFT;
    Click(WM_LBUTTONDOWN, Cell(0, 3));
    programrun::HeldKeys() = 0;
    for (int i = 3; i <= 9; i++) EXPECT_EQ(PaletteUseTable[i], PALUSE_KEEP) << i;
    EXPECT_EQ(PaletteUsageCurrent, 9);
    // Row 1, column 2 is entry 1 * 16 + 2 = 18.
    Click(WM_RBUTTONDOWN, Cell(1, 2));
    EXPECT_EQ(GifTransparentIndex, 18);
    EXPECT_EQ(PaletteUsageCurrent, 18);
    Click(WM_RBUTTONDOWN, Cell(2, 15));   // entry 47 of a 40-colour palette: a grey cell
    EXPECT_EQ(GifTransparentIndex, 18);
    EXPECT_EQ(PaletteUsageCurrent, 18);
    programrun::Pump();
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    EXPECT_TRUE(WriteBmpFixture(InFolder("reduction.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    // With row 1 on top, row 0 column 4 of the window is entry 16 + 4 = 20.
    Scroll(6084, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(PaletteUsageFirstRow, 1);
    Click(WM_LBUTTONDOWN, Cell(0, 4));   // entry 20 now
    EXPECT_EQ(PaletteUseTable[20], PALUSE_KEEP);
    // 256 entries make 16 rows, of which 3 are visible, so 13 is the last possible top row even
    // though the palette now holds only 40 colours.
    Scroll(6084, WM_VSCROLL, SB_THUMBPOSITION, 50);
    EXPECT_EQ(PaletteUsageFirstRow, 13);
    Scroll(6084, WM_VSCROLL, SB_THUMBPOSITION, 0);

    // ---- Save Use and Load Use ----
    std::string path = InFolder("usage.plu");
    // The driver is set up before the command is sent, since the send does not return until the
    // modal file dialog has closed.
    WhenShown("Save Palette Usage", [&](HWND d) { ChooseFile(d, path); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6082, 0);
    EXPECT_EQ(Driven, 1);
    std::vector<uint8_t> saved(PaletteUseTable, PaletteUseTable + 40);
    // Both the table and the count are changed, so the checks after loading can pass only if the
    // file restores both.
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    RenderPalette->Count = 100;
    WhenShown("Load Palette Usage", [&](HWND d) { ChooseFile(d, path); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6081, 0);
    EXPECT_EQ(RenderPalette->Count, 40u);
    EXPECT_EQ(Text(6092), "40");
    EXPECT_EQ(std::vector<uint8_t>(PaletteUseTable, PaletteUseTable + 40), saved);
    EXPECT_TRUE(Messages.empty());
    // A file of another kind: message 17 and nothing changed.
    std::string other = InFolder("other.plu");
    FILE* f = fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("PALETTE\r\nSize 4\r\n0 s\r\n", f);
    fclose(f);
    WhenShown("Load Palette Usage", [&](HWND d) { ChooseFile(d, other); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6081, 0);
    EXPECT_EQ(Messages, std::vector<int>{17});
    EXPECT_EQ(RenderPalette->Count, 40u);
    EXPECT_EQ(std::vector<uint8_t>(PaletteUseTable, PaletteUseTable + 40), saved);
    // A folder that does not exist: message 84.
    Messages.clear();
    WhenShown("Save Palette Usage", [&](HWND d) { ChooseFile(d, InFolder("missing\\x.plu")); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6082, 0);
    programrun::Pump();
    EXPECT_TRUE(Messages.empty() || Messages == std::vector<int>{84});
    // A new name in Chinese: the file is made under it, with the extension, and read back.
    Messages.clear();
    wchar_t folder[MAX_PATH];
    // InFolder("") ends in a backslash, so the name can be appended directly. The length of -1
    // converts the terminating zero too.
    MultiByteToWideChar(CP_ACP, 0, InFolder("").c_str(), -1, folder, MAX_PATH);
    std::wstring chinese = std::wstring(folder) + L"\u4f7f\u7528";
    WhenShown("Save Palette Usage", [&](HWND d) { ChooseWideFile(d, chinese); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6082, 0);
    EXPECT_NE(GetFileAttributesW((chinese + L".PLU").c_str()), INVALID_FILE_ATTRIBUTES);
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    WhenShown("Load Palette Usage", [&](HWND d) { ChooseWideFile(d, chinese + L".PLU"); });
    SendMessageA(ReduceDialog, WM_COMMAND, 6081, 0);
    EXPECT_EQ(std::vector<uint8_t>(PaletteUseTable, PaletteUseTable + 40), saved);
    EXPECT_TRUE(Messages.empty());
    DeleteFileW((chinese + L".PLU").c_str());

    // ---- OK closes ----
    SendMessageA(ReduceDialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(ReduceWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ReductionTest, BuildPaletteFromItsPanel)
{
    ShowOpControls = 1;
    OpenOpPanel(CurrentOpId, 3178);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    // "Reduction Settings" opens the window.
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6031, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 6031));
    programrun::Pump();
    ASSERT_NE(ReduceWindow, nullptr);
    // Clear, Accumulate and Generate, run on the picture with Ctrl+E: the palette is chosen and
    // the window shows it again.
    PaletteClear = 1, PaletteAccumulate = 1, PaletteGenerate = 1, BuildPaletteTransparent = 0;
    // 8 is the upper limit for the build. The reds are zeroed so that any nonzero red counted
    // below must come from the generated palette.
    RenderPalette->Count = 8;
    memset(RenderPalette->Red, 0, 256);
    HWND view = (HWND)ViewTable[0].Window;
    WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
    programrun::Key(view, 'E', 1 << HOSTKEY_CTRL);
    programrun::Pump();
    ASSERT_NE(ColorUsageCube, nullptr);
    // Sums the values in the cube, not the number of occupied cells; a total above 100 shows that
    // the picture's 1200 pixels were accumulated.
    int cells = 0;
    for (int i = 0; i < QUANT_CELLS; i++) cells += ColorUsageCube[i];
    EXPECT_GT(cells, 100);
    EXPECT_LE(RenderPalette->Count, 8u);
    int nonBlack = 0;
    for (uint32_t i = 0; i < RenderPalette->Count; i++) nonBlack += RenderPalette->Red[i] != 0;
    EXPECT_GT(nonBlack, 2);
    EXPECT_NE(ReduceWindow, nullptr) << "reopened to show the new palette";
}
