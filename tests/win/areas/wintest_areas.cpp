// Wine tests of the selection masks' windows: the "Selection Feathering" dialog driven as a
// user would (scroll bar, typed value, OK, Cancel, closing), and the area-selection file
// dialogs saving a selection and loading it back into a view.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "areas/asffile.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "qv_res.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/win/appwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/unixtools.h"

namespace {

// The system's temp path ends in a backslash, so callers append a file name to it directly.
std::string TempFolder(void)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

// The buffer starts empty, so a missing control gives an empty string; text beyond 299 characters
// is cut.
std::string ItemText(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Passes the scroll bar's handle as a scroll bar control does. The message is sent, not posted, so
// the edit field can be read as soon as this returns.
void Scroll(HWND dialog, int code)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, 0), (LPARAM)GetDlgItem(dialog, IDC_FEATHER_SCROLL));
}

// A screenshot of the screen under QV_SHOT_DIR, when that is set.
void Shot(HWND dialog, const char* stem)
{
    const char* shots = getenv("QV_SHOT_DIR");
    if (!shots || !*shots) return;
    // Paints the dialog and its children at once, so that pending changes are on the screen before
    // it is captured.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    UnixOutput(TempFolder(), std::string("import -window root '") + shots + "/" + stem + ".png' && echo done");
}

// Reports the image's own size as the client size, which puts the view at one to one. An unknown
// window or a view without an image gives 1 and leaves w and h unset.
int ClientOfView(HostWindow window, int32_t* w, int32_t* h)
{
    int32_t view = ViewIndexFromWindow(window);
    if (view < 0 || !ViewTable[view].Image) return 1;
    *w = ViewTable[view].Image->Width, *h = ViewTable[view].Image->Height;
    return 0;
}

class WinAreasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        SelectionReset();
        ViewTablesReset();
        ViewHostReset();
        // Set after ViewHostReset, so that the reset cannot undo it.
        ViewHost.ClientSize = ClientOfView;
        ViewTablesAlloc();
        Feathering = 15;
    }
    void TearDown() override
    {
        FreeSelectionBuffers();
        SelectionReset();
        ViewTablesReset();
        ViewHostReset();
    }
};

}  // namespace

TEST_F(WinAreasTest, FeatheringDialogKeepsItsValueWithinRange)
{
    std::string shown, afterLine, afterPage;
    // The callback is registered first because RunModalDialog does not return until the dialog has
    // ended.
    WhenShown("Selection Feathering", [&](HWND dialog) {
        shown = ItemText(dialog, IDC_FEATHER_EDIT);
        Scroll(dialog, SB_LINERIGHT);
        afterLine = ItemText(dialog, IDC_FEATHER_EDIT);
        Scroll(dialog, SB_PAGERIGHT);
        afterPage = ItemText(dialog, IDC_FEATHER_EDIT);
        Shot(dialog, "feather");
        // A radius far beyond the range, typed and confirmed at once.
        SetDlgItemTextA(dialog, IDC_FEATHER_EDIT, "100000");
        // Posted, so the callback can return before the dialog handles OK.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunModalDialog(FeatherDlgProc, "FEATHER"), 1);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(shown, "15");
    // From 15 a line step adds 1 to give 16, and a page step adds 10 to give 26.
    EXPECT_EQ(afterLine, "16");
    EXPECT_EQ(afterPage, "26");
    // The typed 100000 is cut to the upper limit, 200.
    EXPECT_EQ(Feathering, 200);
    // Cancel and closing the window put the value back.
    for (WPARAM command : {(WPARAM)IDC_CANCEL_BUTTON, (WPARAM)0}) {
        // Neither the starting 15 nor the limit 200, so a value left over from the first part
        // would show.
        Feathering = 40;
        WhenShown("Selection Feathering", [command](HWND dialog) {
            Scroll(dialog, SB_PAGELEFT);
            SetDlgItemTextA(dialog, IDC_FEATHER_EDIT, "-7");
            // The field must hold the focus first, or moving to OK would not count as leaving it.
            SetFocus(GetDlgItem(dialog, IDC_FEATHER_EDIT));
            SetFocus(GetDlgItem(dialog, IDOK));   // leaving the field reads it, clamped
            if (command)
                PostMessageA(dialog, WM_COMMAND, command, 0);
            else
                PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        RunModalDialog(FeatherDlgProc, "FEATHER");
        EXPECT_EQ(Feathering, 40) << command;
    }
}

TEST_F(WinAreasTest, AreaSelectionFilesThroughTheirDialogs)
{
    ImageRecord* image = ImageCreate(64, 48, "area");
    ImageListAppend(image);
    // An invented handle with no real window behind it; here it serves as the key by which the
    // view is found.
    HostWindow window = (HostWindow)(uintptr_t)0x5000;
    int32_t view = ViewTableAppend(window);
    ViewTable[view].Image = image;
    ActiveViewWindow = window, ActiveViewIndex = view;
    // Without smoothing or feathering the mask has hard edges, so the exact 255 and 0 checked
    // below hold.
    AreaAntialias = 0;
    Feathering = 0;
    AreaToolMode = AREA_ELLIPSE;
    // The box spans 40 by 32 about the centre (30, 24), which gives the radii 20 and 16 expected
    // in the file.
    WindowBox[BOX_LEFT] = 10, WindowBox[BOX_TOP] = 8, WindowBox[BOX_RIGHT] = 50, WindowBox[BOX_BOTTOM] = 40;
    WindowCentre[0] = 30, WindowCentre[1] = 24;
    ASSERT_EQ(FinishAreaShape(window, view), 0);
    std::string path = TempFolder() + "wintest-" + std::to_string(GetCurrentProcessId()) + ".asf";
    DeleteFileA(path.c_str());
    snprintf(AreaPath, sizeof AreaPath, "%s", "x");   // under 5 characters: the dialog starts empty
    std::string startName;
    WhenShown("Save Area Selection", [&](HWND dialog) {
        // The name field is a combo box in some dialog styles and a plain edit in others, so
        // whichever exists is used.
        HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
        char text[MAX_PATH] = "";
        GetWindowTextA(name, text, sizeof text);
        startName = text;
        SetWindowTextA(name, path.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(SaveAreaSelectionDialog(), 0);
    // Needed beside the next check: startName would also be empty if the callback had not run.
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(startName, "");
    EXPECT_EQ(std::string(AreaPath), path);
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("AREASELECT Lumivexor:Q/v File\r\n", 0), 0u);
    EXPECT_NE(text.find("Mode: ELLIPSE\r\nSize:   64   48\r\nPos:   30   24\r\nRad:   20   16\r\n"), std::string::npos);
    // Loaded under Draw First the selection is built at once in the active view.
    SelectionFreeMasks();
    // Differs from the file's ellipse, so the check below can tell whether loading changed the
    // tool.
    AreaToolMode = AREA_RECT;
    WorkMethod = 1;
    // No name is typed here, so the load depends on the path that saving left in AreaPath.
    WhenShown("Load Area Selection", [&](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(LoadAreaSelectionDialog(), 0);
    WorkMethod = 0;
    EXPECT_EQ(AreaToolMode, AREA_RECT);   // the user's tool stays
    EXPECT_EQ(SelectionFromRecord, 0);
    ASSERT_NE(SelectionMaskHandle, 0u);
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    ASSERT_NE(mask, nullptr);
    // One byte per pixel in rows of 64: index 24 * 64 + 30 = 1566 is the ellipse's centre, while
    // index 0 is a corner outside it.
    EXPECT_EQ(mask[24 * 64 + 30], 255);
    EXPECT_EQ(mask[0], 0);
    // Hands back the flag that MaskBytes filled in, once the last read of the mask is done.
    MaskRelease(locked);
    // A cancelled dialog reads nothing.
    WhenShown("Load Area Selection", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(LoadAreaSelectionDialog(), 1);
    DeleteFileA(path.c_str());
}
