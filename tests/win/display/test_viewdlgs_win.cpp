// Wine tests of the display's small dialogs, shown from the resources and answered by
// messages (the closing question, the layered-image warning, the number of undo levels with
// its scroll bar, the undo choice list, the alpha-view choice), the rubber bands inverted onto
// a window, a band of a view's rows rendered again into its screen bitmap, and a failed render
// that loses no bitmap block.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/render.h"
#include "display/viewhost.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "qv_res.h"
#include "display/displaysettings.h"
#include "services/win/appwin.h"
#include "tests/win/threaddialog.h"

namespace {

// What to do inside the dialog once it shows; runs on a timer of the dialog's modal loop.
std::function<void(HWND)> Inside;
// Caption of the dialog last acted on. RunDialog empties it first, so a dialog that was not found
// leaves it empty and the caption checks fail.
std::string SeenCaption;

// Timer callback. A tick that comes before the dialog exists returns with the timer still running,
// so the next tick, 50 ms later, tries again.
void CALLBACK ActWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    // Stopped before Inside runs: should Inside let messages through, a second tick could
    // otherwise act on the same dialog again. The timer has no window, so it is ended by the id
    // the callback was given.
    KillTimer(nullptr, timer);
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    SeenCaption = caption;
    Inside(dialog);
}

// Runs one dialog to its end and returns its result. The modal call blocks here, so inside is
// handed over beforehand and is reached through the timer; it may hold references to the caller's
// locals. It has to end the dialog, or the call does not return.
INT_PTR RunDialog(DLGPROC procedure, const char* name, std::function<void(HWND)> inside)
{
    Inside = std::move(inside);
    SeenCaption.clear();
    // Set before the dialog opens, as nothing after the modal call runs until the dialog has
    // closed. With no window, the tick is dispatched to the callback by the dialog's own message
    // loop.
    SetTimer(nullptr, 0, 50, ActWhenShown);
    return RunModalDialog(procedure, name);
}

// Text of a dialog item, cut at 511 characters; an item that does not exist gives an empty string.
std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Makes an action that answers the dialog with a button's command, or closes it when the command
// is 0. The message is posted, so the timer callback has returned before the dialog handles it. A
// bare id leaves the high word 0, which is BN_CLICKED.
std::function<void(HWND)> Press(WPARAM command)
{
    return [command](HWND dialog) {
        if (command)
            PostMessageA(dialog, WM_COMMAND, command, 0);
        else
            PostMessageA(dialog, WM_CLOSE, 0, 0);
    };
}

// Gives each test an empty undo stack and a known number of levels. TearDown also runs after a
// failed ASSERT, so levels captured by a test that stopped early are still freed.
class WinDisplayDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        UndoReset();
        // The scroll bar test counts from this number: 20 plus its page and line steps gives 31.
        UndoLevels = 20;
    }
    void TearDown() override
    {
        UndoFreeAll();
        UndoReset();
    }
};

}  // namespace

TEST_F(WinDisplayDialogTest, ClosingQuestionAnswersThroughAskSaveResult)
{
    ImageRecord image = {};
    snprintf(image.Name, sizeof image.Name, "harbour.png");
    // A global pointing at a record on this test's stack, so it has to be cleared before the test
    // returns.
    AskSaveImage = &image;
    // The last case, command 0, closes the dialog by its caption and must give the same -1 as
    // Cancel.
    struct Case {
        WPARAM Command;
        int16_t Expected;
    } cases[] = {{IDC_ASKSAVE_YES, 1}, {IDC_ASKSAVE_NO, 0}, {IDC_ASKSAVE_CANCEL, -1}, {0, -1}};
    for (const Case& c : cases) {
        // 5 is none of the three answers, so a dialog that leaves the result unset fails the
        // check, as does an answer left over from the case before.
        AskSaveResult = 5;
        std::string question;
        RunDialog(AskSaveDlgProc, "AskSave", [&](HWND dialog) {
            question = ItemText(dialog, IDC_ASKSAVE_TEXT);
            Press(c.Command)(dialog);
        });
        EXPECT_EQ(AskSaveResult, c.Expected) << c.Command;
        EXPECT_EQ(SeenCaption, "Closing Last View on Image");
        EXPECT_EQ(question, "Do you want to save changes to:\rharbour.png\rbefore closing?");
    }
    AskSaveImage = nullptr;
}

// A picture kept by its file's short name, as the code page has no letters for the file's own,
// is named in both questions by the name the user gave the file.
TEST_F(WinDisplayDialogTest, TheQuestionsNameAPictureKeptByItsShortNameAsTheUserGaveIt)
{
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    const std::wstring given = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.png";
    const std::wstring file = folder + given;
    // The file has to exist, as the system gives a short name only for a file it finds on the
    // disk.
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    wchar_t shortName[MAX_PATH] = L"";
    GetShortPathNameW(file.c_str(), shortName, MAX_PATH);
    ImageRecord image = {};
    // The record holds names in the ANSI code page. The short form can be stored there where the
    // Greek name would lose its letters.
    WideCharToMultiByte(CP_ACP, 0, shortName, -1, image.FileName, sizeof image.FileName, nullptr, nullptr);
    const char* own = strrchr(image.FileName, '\\');
    // The name is what follows the last backslash of the path, as for a picture loaded from that
    // file.
    snprintf(image.Name, sizeof image.Name, "%s", own ? own + 1 : "");
    AskSaveImage = &image;
    struct Case {
        DLGPROC Procedure;
        const char* Name;
        int Text, Cancel;
    } cases[] = {{AskSaveDlgProc, "AskSave", IDC_ASKSAVE_TEXT, IDC_ASKSAVE_CANCEL},
                 {AskSaveChangesDlgProc, "AskSaveit", IDC_ASKSAVEIT_TEXT, IDC_ASKSAVEIT_CANCEL}};
    std::vector<std::wstring> shown;
    for (const Case& c : cases)
        RunDialog(c.Procedure, c.Name, [&](HWND dialog) {
            wchar_t text[512] = L"";
            // Read as wide text: the ANSI call used by ItemText would turn the Greek letters into
            // substitutes on most code pages.
            GetDlgItemTextW(dialog, c.Text, text, 512);
            shown.push_back(text);
            Press(c.Cancel)(dialog);
        });
    AskSaveImage = nullptr;
    // Deleted ahead of the checks, so that a failed ASSERT leaves no file in the temporary folder.
    DeleteFileW(file.c_str());
    // Proves the case is the intended one: without a tilde the system gave no short name and the
    // two questions below would test nothing.
    EXPECT_NE(strchr(image.Name, '~'), nullptr) << image.FileName;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], L"Do you want to save changes to:\r" + given + L"\rbefore closing?");
    // The second dialog puts the name after the last pair of blanks in its text, so the check
    // takes what follows that pair.
    EXPECT_EQ(shown[1].substr(shown[1].rfind(L"  ") + 2), given);
}

TEST_F(WinDisplayDialogTest, LayeredImageWarningKeepsOrDestroys)
{
    // Each button starts from the value opposite to the one it must set, so it has to write it.
    // The two closing cases, command 0, start from 0 and from 1 and must leave each as it was.
    struct Case {
        int32_t Before;
        WPARAM Command;
        int32_t Expected;
    } cases[] = {{0, IDC_CATCH_KEEP, 1}, {1, IDC_CATCH_DESTROY, 0}, {0, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        KeepLoaded = c.Before;
        RunDialog(CatchLastLayerDlgProc, "CATCHLASTLAYER", Press(c.Command));
        EXPECT_EQ(KeepLoaded, c.Expected) << c.Before << " " << c.Command;
        EXPECT_EQ(SeenCaption, "Warning!");
    }
}

TEST_F(WinDisplayDialogTest, UndoLevelsFollowTheScrollBarAndOkKeepsThem)
{
    std::string shown;
    RunDialog(UndoNumDlgProc, "UndoNum", [&](HWND dialog) {
        HWND bar = GetDlgItem(dialog, IDC_UNDONUM_SCROLL);
        // Sent, not posted: both scroll steps are done before the edit field and the bar are read.
        SendMessageA(dialog, WM_HSCROLL, SB_PAGERIGHT, (LPARAM)bar);
        SendMessageA(dialog, WM_HSCROLL, SB_LINERIGHT, (LPARAM)bar);
        // The number in the field and the bar's position are joined in one string, so "31 31" also
        // proves that they agree.
        shown = ItemText(dialog, IDC_UNDONUM_EDIT) + " " + std::to_string(GetScrollPos(bar, SB_CTL));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(SeenCaption, "Specify Number of Undo Levels");
    EXPECT_EQ(shown, "31 31");
    EXPECT_EQ(UndoLevels, 31);
    // OK also resizes the undo stack to the new number, besides storing it.
    EXPECT_EQ(UndoStackSlots, 31);
    // Typed past the end, then cancelled: the old number stays.
    RunDialog(UndoNumDlgProc, "UndoNum", [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_UNDONUM_EDIT, "99999");
        // Setting the text by code does not move the focus, so the notice of leaving the field is
        // sent by hand. The dialog then limits the number: 99999 becomes 32000.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_UNDONUM_EDIT, EN_KILLFOCUS), 0);
        shown = ItemText(dialog, IDC_UNDONUM_EDIT);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(shown, "32000");
    // 31 comes from the first dialog above, so the two runs depend on their order.
    EXPECT_EQ(UndoLevels, 31);
}

TEST_F(WinDisplayDialogTest, TheUndoChoiceListsLevelsAndUndoesToTheChosenLine)
{
    ImageRecord* image = ImageCreate(4, 4, "test");
    snprintf(image->Name, sizeof image->Name, "dunes");
    ImageListAppend(image);
    for (int k = 0; k < 2; k++) {
        UndoLabelOverride = 1;
        snprintf(UndoLabelText, sizeof UndoLabelText, "Step %d", k + 1);
        // Captured before the change is counted, so each level remembers the count from before its
        // step: 0 for Step 1, 1 for Step 2.
        ASSERT_EQ(CaptureUndo(0, 0, 0, 0, image), 0);
        image->ChangeCount++;
    }
    ViewRefreshPaint = nullptr;
    std::vector<std::string> lines;
    // Inside and the timer are set here by hand, since UndoToChosenLevelAsk opens the dialog
    // itself and RunDialog cannot wrap it.
    Inside = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_UNDO_LIST);
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char text[200] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            lines.push_back(text);
        }
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    SetTimer(nullptr, 0, 50, ActWhenShown);
    EXPECT_EQ(UndoToChosenLevelAsk(), 0);
    EXPECT_EQ(SeenCaption, "Choose Undo Level");
    EXPECT_EQ(lines, (std::vector<std::string>{"[1]  dunes              (Step 2)", "[2]  dunes              (Step 1)"}));
    EXPECT_EQ(image->ChangeCount, 0);
    UndoFreeAll();
    ImageListRemove(image);
    ImageDestroy(image);
}

TEST_F(WinDisplayDialogTest, AlphaViewChoiceListsTheViewsAndTicksOne)
{
    ASSERT_EQ(ViewTablesAlloc(), 0);
    const char* titles[3] = {"View - a", "View[1] - b", "View[2] - b"};
    std::vector<HWND> windows;
    for (const char* title : titles) {
        // Plain hidden static windows are enough here: the dialog lists the views by their window
        // titles.
        HWND w = CreateWindowExA(0, "STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
        windows.push_back(w);
        ViewTableAppend(w);
    }
    std::vector<std::string> lines;
    RunDialog(DisplayAlphaViewDlgProc, "VAlphaDlg", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_VALPHA_LIST);
        for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
            char text[200] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            lines.push_back(text);
        }
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        // LB_SETCURSEL and BM_SETCHECK do not notify the parent as a user's click does, so the
        // selection notice here and the click notice below are sent by hand, in the order a user
        // would cause them.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_VALPHA_LIST, LBN_SELCHANGE), (LPARAM)list);
        SendDlgItemMessageA(dialog, IDC_VALPHA_CHECK, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_VALPHA_CHECK, BN_CLICKED), 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(SeenCaption, "Display Alpha View");
    EXPECT_EQ(lines, (std::vector<std::string>{"View - a", "View[1] - b", "View[2] - b"}));
    EXPECT_EQ(ViewTable[2].ViewKind, 1);
    EXPECT_EQ(ViewTable[2].NeedsRender, 1);
    EXPECT_EQ(ViewTable[0].ViewKind, 0);
    for (HWND w : windows) DestroyWindow(w);
    ViewTablesFree();
    ViewTablesReset();
}

TEST_F(WinDisplayDialogTest, RubberBandsDrawnTwiceLeaveTheScreenAsItWas)
{
    // Visible and topmost, as GetPixel on a window's DC can read only pixels that are not clipped
    // away by other windows.
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr, nullptr,
                                  AppInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    RECT all = {0, 0, 120, 90};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // GDI may batch drawing calls; flushing completes them before pixels are read. The same holds
    // after each pair of bands below.
    GdiFlush();
    struct Probe {
        int32_t X, Y;
    } probes[] = {{8, 30}, {51, 20}, {30, 8}, {100, 89}};   // zoom band sides, outside
    COLORREF before[4], drawn[4], after[4];
    COLORREF lineBefore = GetPixel(dc, 70, 30);
    for (int k = 0; k < 4; k++) before[k] = GetPixel(dc, probes[k].X, probes[k].Y);
    // For corners 10 and 50 the band lies outside them: its left side covers x 8 and its right
    // side x 51. Black inverts to white, so the probes on it go from 0 to 255.
    DrawXorZoomRect(window, 10, 10, 50, 50);
    DrawXorLine(window, 70, 10, 70, 60);
    GdiFlush();
    COLORREF onLine = GetPixel(dc, 70, 30);
    for (int k = 0; k < 4; k++) drawn[k] = GetPixel(dc, probes[k].X, probes[k].Y);
    // The same shapes once more: inverting a pixel twice gives its first value, which is how a
    // band is taken off without saving what lay under it.
    DrawXorZoomRect(window, 10, 10, 50, 50);
    DrawXorLine(window, 70, 10, 70, 60);
    GdiFlush();
    for (int k = 0; k < 4; k++) after[k] = GetPixel(dc, probes[k].X, probes[k].Y);
    COLORREF lineAfter = GetPixel(dc, 70, 30);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    EXPECT_EQ(before[0], RGB(0, 0, 0));
    EXPECT_EQ(drawn[0], RGB(255, 255, 255));   // left side, 2 outside the corner
    EXPECT_EQ(drawn[1], RGB(255, 255, 255));   // right side, inside its exclusive edge
    EXPECT_EQ(drawn[2], RGB(255, 255, 255));   // top side at y 8
    EXPECT_EQ(drawn[3], RGB(0, 0, 0));
    EXPECT_EQ(onLine, RGB(255, 255, 255));
    for (int k = 0; k < 4; k++) EXPECT_EQ(after[k], before[k]) << k;
    EXPECT_EQ(lineAfter, lineBefore);
}

// Reads one pixel of a screen bitmap through a memory DC. The old bitmap is selected back before
// the DC is deleted, so the caller's bitmap is free to be deleted or selected elsewhere. A point
// outside the bitmap gives CLR_INVALID, which equals no RGB value.
static COLORREF BitmapPixel(HBITMAP bitmap, int32_t x, int32_t y)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF c = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return c;
}

// Gives the whole picture one opaque colour. Pixel addresses are taken while the image is locked.
static void FillImage(ImageRecord* image, uint8_t r, uint8_t g, uint8_t b)
{
    ImageLock(image);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    ImageUnlock(image);
}

TEST_F(WinDisplayDialogTest, ARefreshRendersABandOfRowsIntoTheScreenBitmap)
{
    ViewHostInstall();
    ViewRefreshPaint = nullptr;
    OutlineReset();   // the platform painter back
    ASSERT_EQ(ViewTablesAlloc(), 0);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, AppInstance,
                                  nullptr);
    ImageRecord* image = ImageCreate(64, 48, "test");
    FillImage(image, 200, 40, 10);
    int32_t view = ViewTableAppend(window);
    ViewTable[view].Image = image;
    DisplayDepthMode = 0;
    // Rows -10 to 100 reach past both ends of a picture 48 rows high, so the refresh has to limit
    // them to 0 to 47. This first call also creates the screen bitmap.
    ASSERT_EQ(ViewRefreshRegion(view, 0, -10, 64, 100), 0);
    ASSERT_NE(ViewTable[view].Bitmap, nullptr);
    EXPECT_EQ(DisplayDib, nullptr);
    EXPECT_EQ(BitmapPixel(ViewTable[view].Bitmap, 32, 24), RGB(200, 40, 10));
    FillImage(image, 10, 20, 30);
    // The whole picture has the new colour, but rows 10 to 19 are asked for, both ends included.
    // Rows 9 and 20 must therefore keep the old colour in the bitmap.
    ASSERT_EQ(ViewRefreshRegion(view, 0, 10, 64, 19), 0);
    EXPECT_EQ(BitmapPixel(ViewTable[view].Bitmap, 32, 10), RGB(10, 20, 30));
    EXPECT_EQ(BitmapPixel(ViewTable[view].Bitmap, 32, 19), RGB(10, 20, 30));
    EXPECT_EQ(BitmapPixel(ViewTable[view].Bitmap, 32, 9), RGB(200, 40, 10));
    EXPECT_EQ(BitmapPixel(ViewTable[view].Bitmap, 32, 20), RGB(200, 40, 10));
    // A palette depth keeps its logical palette for the next refresh.
    DisplayDepthMode = 2;
    EXPECT_EQ(ViewRefreshRegion(view, 0, 0, 64, 47), 0);
    EXPECT_NE(ViewLogicalPalette, nullptr);
    DisplayDepthMode = 0;
    EXPECT_EQ(ViewRefreshRegion(view, 0, 0, 64, 47), 0);
    EXPECT_EQ(ViewLogicalPalette, nullptr);
    // Deleted here while the entry still holds the handle, before the tables are freed.
    DeleteObject(ViewTable[view].Bitmap);
    DestroyWindow(window);
    ImageDestroy(image);
    ViewTablesFree();
    ViewTablesReset();
    ViewHostReset();
}

static std::vector<void*> FreedBlocks;

// Notes the block and really frees it, so the test can tell which blocks went. GlobalFree returns
// null on success, so 0 means freed and 1 means failed.
static int RecordFree(void* handle)
{
    FreedBlocks.push_back(handle);
    return GlobalFree((HGLOBAL)handle) != nullptr;
}

// A block left from an earlier render is freed even when the next render fails before it
// allocates its own bitmap, for the full render and for a band of rows.
TEST_F(WinDisplayDialogTest, ARenderThatFailsEarlyFreesTheBlockOfTheRenderBefore)
{
    HostReset();   // the out-of-memory note ends quietly
    ViewHostInstall();
    OutlineReset();   // the platform painter
    ASSERT_EQ(ViewTablesAlloc(), 0);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, AppInstance,
                                  nullptr);
    ImageRecord* image = ImageCreate(64, 48, "test");
    int32_t view = ViewTableAppend(window);
    ViewTable[view].Image = image;
    DisplayDepthMode = 0;
    // The operations are process-wide, so they are copied here and put back at the end for the
    // tests that follow.
    DibMemoryOps kept = DibMemory;
    DibMemory.Free = RecordFree;
    struct Case {
        const char* Name;
        std::function<int()> Render;
        // What a failed render returns, which differs between the two: 0 from the full view, 1
        // from the band of rows.
        int Result;
    } cases[] = {
        {"full view", [&] { return ViewInitDib(window); }, 0},
        {"band of rows", [&] { return ViewRefreshRegion(view, 0, 0, 64, 47); }, 1},
    };
    for (const Case& c : cases) {
        HGLOBAL earlier = GlobalAlloc(GMEM_MOVEABLE, 64);
        // Plays the block an earlier render left behind. It is taken straight from GlobalAlloc,
        // and before the forced failure is switched on.
        DisplayDib = earlier;
        FreedBlocks.clear();
        MemFailAfter = 0;   // the render's maps: it fails before its bitmap exists
        EXPECT_EQ(c.Render(), c.Result) << c.Name;
        MemFailAfter = -1;
        EXPECT_EQ(DisplayDib, nullptr) << c.Name;
        // The list must hold exactly this one handle: an empty list means the block was lost, a
        // second entry that something was freed twice or too much.
        EXPECT_EQ(FreedBlocks, std::vector<void*>{earlier}) << c.Name;
    }
    DibMemory = kept;
    DisplayDib = nullptr;
    DestroyWindow(window);
    ImageDestroy(image);
    ViewTablesFree();
    ViewTablesReset();
    ViewHostReset();
}

// The view whose entry goes while the next bitmap block is taken: a view closed by a message
// that a render pumps. -1 closes none.
static int32_t ClosedDuringRender = -1;

// Allocates as usual, but first removes the chosen entry from the table, in the middle of the
// render. The index is reset at once, so a further allocation closes no other view.
static void* AllocAfterClosingView(size_t bytes)
{
    if (ClosedDuringRender >= 0) ViewTableRemove(ClosedDuringRender);
    ClosedDuringRender = -1;
    return GlobalAlloc(GMEM_MOVEABLE, bytes);
}

// A band rendered while a view closes lands in the refreshed view's entry wherever it moved,
// and in none when the refreshed view itself went.
TEST_F(WinDisplayDialogTest, ARefreshFindsItsViewAgainAfterAViewClosesDuringTheRender)
{
    ViewHostInstall();
    OutlineReset();   // the platform painter
    DisplayDepthMode = 0;
    DibMemoryOps kept = DibMemory;
    DibMemory.Alloc = AllocAfterClosingView;
    struct Case {
        const char* Name;
        // With entry 1 refreshed and entry 0 closed, the refreshed view moves down to 0 and the
        // bitmap must follow it. With entry 0 both refreshed and closed, the other view moves to 0
        // and must not receive the bitmap.
        int32_t Refreshed, Closed;
        int Result;
        int32_t BitmapAt;   // the entry that gets the screen bitmap afterwards, -1 none
    } cases[] = {
        {"an earlier view closes", 1, 0, 0, 0},
        {"the refreshed view closes", 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ViewTablesAlloc(), 0);
        HWND windows[2];
        ImageRecord* images[2];
        for (int k = 0; k < 2; k++) {
            windows[k] = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr,
                                         AppInstance, nullptr);
            images[k] = ImageCreate(64, 48, "test");
            ViewTable[ViewTableAppend(windows[k])].Image = images[k];
        }
        // The window is remembered because the view's index may change during the render, while
        // its window handle does not.
        HWND refreshed = windows[c.Refreshed];
        ClosedDuringRender = c.Closed;
        EXPECT_EQ(ViewRefreshRegion(c.Refreshed, 0, 0, 64, 47), c.Result) << c.Name;
        EXPECT_EQ(ViewCount, 1) << c.Name;
        EXPECT_EQ(DisplayDib, nullptr) << c.Name;
        for (int32_t k = 0; k < 2; k++) {
            // Both slots are looked at although one view is left, so a bitmap put in the slot the
            // view moved from is found too.
            EXPECT_EQ(ViewTable[k].Bitmap != nullptr, k == c.BitmapAt) << c.Name << " entry " << k;
            if (ViewTable[k].Bitmap) DeleteObject(ViewTable[k].Bitmap);
        }
        if (c.BitmapAt >= 0) {
            EXPECT_EQ(ViewTable[c.BitmapAt].Window, refreshed) << c.Name;
        }
        // Goes through the test's own arrays, since the table has lost one of the two views by
        // now.
        for (int k = 0; k < 2; k++) {
            DestroyWindow(windows[k]);
            ImageDestroy(images[k]);
        }
        ViewTablesFree();
        ViewTablesReset();
    }
    DibMemory = kept;
    ViewHostReset();
}
