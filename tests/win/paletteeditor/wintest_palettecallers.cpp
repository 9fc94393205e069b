// The program's palette buttons open the palette editor on their own palette: an operation
// panel's "Set Palette" (Julia), New Heightfield's Custom and Cloud palette buttons and the HTML
// text gradient's "Set Palette". Each button is pressed as the user presses it and the editor's
// frame window is then looked up by its class and title.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/host.h"
#include "core/messages.h"
#include "display/palette.h"
#include "display/win/htmlgradientwin.h"
#include "display/win/palettelib.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "catalogue/catalogue.h"
#include "catalogue/win/cataloguewin.h"
#include "qv_res.h"
#include "scene3d/terrain.h"
#include "services/globaltables.h"
#include "display/viewtable.h"
#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"
#include "ops/starttables.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/paneldriver.h"
#include "tests/win/unixtools.h"

namespace {

int IgnoreMessage(int)
{
    return 1;
}

int IgnoreBox(const char*, const char*, int)
{
    return 1;
}

void Pump(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

BOOL CALLBACK FindEditorFrame(HWND window, LPARAM found)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "palClass") == 0 && IsWindowVisible(window)) {
        *(HWND*)found = window;
        return FALSE;
    }
    EnumChildWindows(window, FindEditorFrame, found);
    return *(HWND*)found ? FALSE : TRUE;
}

// The title of the editor's frame window (a child window of the program's), found by its
// class among this thread's windows; empty when none is open.
std::string EditorTitle(void)
{
    HWND frame = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindEditorFrame, (LPARAM)&frame);
    if (!frame) return "";
    char title[128] = "";
    GetWindowTextA(frame, title, sizeof title);
    return title;
}

// The entry count the open editor shows.
std::string EditorSize(void)
{
    return PaletteEditorWindow ? Text(PaletteEditorWindow, 1032) : "";
}

HWND MakeFrame(void)
{
    static ATOM atom;
    if (!atom) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = "palCallerHost";
        atom = RegisterClassA(&wc);
    }
    HWND window = CreateWindowExA(0, "palCallerHost", "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900, 700,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void Ramp(PaletteRecord* pal, const char* name, int seed, uint32_t count)
{
    memset(pal, 0, sizeof *pal);
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        pal->Red[i] = (uint8_t)(i + seed);
        pal->Green[i] = (uint8_t)(255 - i);
        pal->Blue[i] = (uint8_t)(i * 3 + seed);
    }
    pal->Count = count;
    snprintf(pal->Name, sizeof pal->Name, "%s", name);
}

// The screen under QV_SHOT_DIR, when that is set.
void Shot(const char* stem)
{
    const char* shots = getenv("QV_SHOT_DIR");
    if (!shots || !*shots) return;
    GdiFlush();
    Sleep(300);
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    UnixOutput(temp, std::string("import -window root '") + shots + "/" + stem + ".png' && echo done");
}

void PanelInit(void) {}

void PanelCommandOf(HostWindow dialog, uintptr_t wParam, intptr_t lParam)
{
    PanelCommand((HWND)dialog, (WPARAM)wParam, (LPARAM)lParam);
}

}  // namespace

class PaletteCallersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostReset();
        CataloguePanelsInstall();   // the panel's command rows, as start-up hands them in
        CatalogueInstall();         // and the registry, whose rows hold each operation's own
        ASSERT_EQ(InitGlobalTables(), 0);
        Host.RunMessageDialog = IgnoreMessage;
        Host.MessageBox = IgnoreBox;
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = MakeFrame();
        PaletteLibFileName = "qvpal.dll";
        saved[0] = JuliaPalette, saved[1] = HeightfieldCustomPalette, saved[2] = HeightfieldCloudPalette;
        saved[3] = HtmlGradientPalette;
        // Each its own count, so the editor's Size tells which record it edits.
        Ramp(&julia, "Julia.pal", 0, 200);
        Ramp(&custom, "GRAY256.pal", 10, 64);
        Ramp(&cloud, "CLOUD256.pal", 20, 128);
        Ramp(&html, "html.pal", 30, 256);
        JuliaPalette = &julia, HeightfieldCustomPalette = &custom, HeightfieldCloudPalette = &cloud;
        HtmlGradientPalette = &html;
    }
    void TearDown() override
    {
        PaletteLibClose();
        EXPECT_EQ(EditorTitle(), "");
        JuliaPalette = saved[0], HeightfieldCustomPalette = saved[1], HeightfieldCloudPalette = saved[2];
        HtmlGradientPalette = saved[3];
        FreeGlobalTables();
        OpCatalogueReset();
        DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        CurrentOpId = 0;
    }
    PaletteRecord julia, custom, cloud, html;
    PaletteRecord* saved[4] = {};
};

TEST_F(PaletteCallersTest, TheOperationPanelsSetPaletteOpensTheEditorOnTheOperationsPalette)
{
    CurrentOpId = 3216;
    HWND panel = Open("JULIAD", {PanelInit, PanelCommandOf});
    ASSERT_NE(panel, nullptr);
    SetWindowPos(panel, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(EditorTitle(), "");
    Click(panel, 1034);
    Pump();
    EXPECT_EQ(EditorTitle(), "Q/v Palette Editor: Julia.pal");
    EXPECT_EQ(EditorSize(), "200");
    RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    Shot("palette-editor-from-panel");
    Close(panel);
}

TEST_F(PaletteCallersTest, NewHeightfieldsTwoPaletteButtonsOpenTheirPalettes)
{
    HWND dialog = CreateDialogParamA(AppInstance, "NewHF", FrameWindow, NewHeightfieldDlgProc, 0);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int Button;
        int Type;
        const char* Title;
        const char* Size;
    } cases[] = {
        {IDC_HF_CUSTOM_PALETTE, HF_TYPE_CUSTOM, "Q/v Palette Editor: GRAY256.pal", "64"},
        {IDC_HF_CLOUD_PALETTE, HF_TYPE_CLOUDFIELD, "Q/v Palette Editor: CLOUD256.pal", "128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        PaletteLibClose();   // an open editor would only be raised
        EXPECT_EQ(EditorTitle(), "");
        SendDlgItemMessageA(dialog, c.Button, BM_CLICK, 0, 0);
        Pump();
        EXPECT_EQ(EditorTitle(), c.Title);
        EXPECT_EQ(EditorSize(), c.Size);
        EXPECT_EQ(HeightfieldSettings.Type, c.Type);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_HF_TYPE_FIRST + c.Type), BST_CHECKED);
    }
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(PaletteCallersTest, TheHtmlGradientsSetPaletteOpensTheGradientsPalette)
{
    HWND dialog = OpenHtmlTextGradient();
    ASSERT_NE(dialog, nullptr);
    SendDlgItemMessageA(dialog, IDC_TGRAD_PALETTE, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(EditorTitle(), "Q/v Palette Editor: html.pal");
    EXPECT_EQ(EditorSize(), "256");
    EXPECT_EQ(ActiveModelessDialog, 0);   // the editor takes the keys now
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(dialog));
}
