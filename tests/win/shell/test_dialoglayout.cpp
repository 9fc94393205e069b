// The dialog templates as the dialog manager lays them out: every label shows whole in its
// control and no control crosses the group box it sits in; and the layout check itself,
// on one-control dialogs made in memory, measures a label as its control paints it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/host.h"
#include "qv_res.h"
#include "services/win/appwin.h"
#include "services/win/msgdlg.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialoglayout.h"

TEST(ShellDialogLayoutTest, LabelsFitTheirControlsAndGroups)
{
    // Preferences cut "Save Plug-in Settings (slow)", Quick Reference its longest line and
    // Display Information "Recommended display mode:" before they were widened.
    for (const char* name : {"PREFERENCES", "HELPLOC", "TODLOC", "MHELPLOC", "MIHELPLOC", "TIPOFTHEDAY", "MAKEBRU_DLG",
                             "ChangeDlg", "ColorsDlg", "AboutBox", "QuickDlg", "SaveImage", "NewView", "PrintImage",
                             "ImgInfo", "AskSaveit", "NewImage", "NewHF", "ResBox", "EjectDlg", "RateDlg", "WinSize",
                             "DispInfo", "JPEGQuality", "MethodDlg"})
        EXPECT_EQ(DialogLayoutFaults(name), std::vector<std::string>{}) << name;
}

// ---- Dialogs as they show filled ----

namespace {

// The largest figures a 64-bit machine reports: 128 TiB of address space, all of it in use.
void LargestPlatform(PlatformFacts* f)
{
    memset(f, 0, sizeof *f);
    f->PlatformId = 2;
    f->MajorVersion = 10;
    f->TotalPhysical = f->TotalPageFile = f->TotalVirtual = 140737488355328LL;
    snprintf(f->ComputerName, sizeof f->ComputerName, "%s", "WORKSTATION-0123456789");
    f->ProcessorCount = 64;
}

std::vector<std::string> FilledFaults;

void CALLBACK CheckSystemInformation(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA(nullptr, "System Information");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    FilledFaults = dialoglayout::LaidOutDialogFaults("MemDlg", dialog);
    // The figures and the "Mb" texts beside them stand apart.
    const int pairs[][2] = {{IDC_SYS_PHYS, IDC_SYS_PHYS_MB},
                            {IDC_SYS_PAGE, IDC_SYS_PAGE_MB},
                            {IDC_SYS_INUSE, IDC_SYS_INUSE_MB},
                            {IDC_SYS_PROG, IDC_SYS_PROG_MB}};
    for (const auto& p : pairs) {
        RECT figure, megabytes, overlap;
        GetWindowRect(GetDlgItem(dialog, p[0]), &figure);
        GetWindowRect(GetDlgItem(dialog, p[1]), &megabytes);
        if (IntersectRect(&overlap, &figure, &megabytes))
            FilledFaults.push_back("figure " + std::to_string(p[0]) + " under its Mb");
    }
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

// The figures were cut: 17 digits and more with their commas do not fit a field made for a
// 32-bit count.
TEST(ShellDialogLayoutTest, SystemInformationShowsTheLargestFiguresWhole)
{
    AppInstance = GetModuleHandleA(nullptr);
    ShellHostInstall();
    Host.QueryPlatform = LargestPlatform;
    FilledFaults = {"not shown"};
    SetTimer(nullptr, 0, 30, CheckSystemInformation);
    RunModalDialog(SystemInfoDlgProc, "MemDlg");
    EXPECT_EQ(FilledFaults, std::vector<std::string>{});
    ShellHostInstall();
}

// ---- One-control dialogs in memory ----

namespace {

const char* const Font = "MS Shell Dlg";

struct TemplateWriter {
    std::vector<WORD> Words;
    void Align(size_t bytes)
    {
        while (Words.size() * 2 % bytes) Words.push_back(0);
    }
    void Long(DWORD v)
    {
        Words.push_back(LOWORD(v));
        Words.push_back(HIWORD(v));
    }
    void Text(const char* s)
    {
        for (; *s; s++) Words.push_back((WORD)(unsigned char)*s);
        Words.push_back(0);
    }
};

// A 240 x 80 dialog in the program's dialog font holding one control at (4, 4).
std::vector<WORD> OneControlTemplate(WORD atom, DWORD style, DWORD exStyle, const char* text, int cx, int cy)
{
    TemplateWriter t;
    t.Long(WS_POPUP | WS_CAPTION | DS_SETFONT);
    t.Long(0);
    t.Words.insert(t.Words.end(), {1, 0, 0, 240, 80});
    t.Words.insert(t.Words.end(), {0, 0});   // no menu, the standard class
    t.Text("");
    t.Words.push_back(8);
    t.Text(Font);
    t.Align(4);
    t.Long(style | WS_CHILD | WS_VISIBLE);
    t.Long(exStyle);
    t.Words.insert(t.Words.end(), {4, 4, (WORD)cx, (WORD)cy, 100, 0xFFFF, atom});
    t.Text(text);
    t.Words.push_back(0);
    return t.Words;
}

// Pixels per horizontal dialog unit, and the text's width, both in the dialog's font.
struct FontFacts {
    double UnitX;
    int Width;
};

FontFacts MeasureInDialogFont(const char* text, UINT format)
{
    std::vector<WORD> probe = OneControlTemplate(0x0082, SS_LEFT, 0, "", 10, 10);
    HWND dialog =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)probe.data(), nullptr,
                                   dialoglayout::PlainDialogProc, 0);
    RECT units = {0, 0, 400, 8};
    MapDialogRect(dialog, &units);
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0));
    RECT need = {0, 0, 4000, 0};
    DrawTextA(dc, text, -1, &need, format | DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    return {units.right / 400.0, (int)need.right};
}

struct CheckCase {
    const char* What;
    WORD Atom;          // 0x0080 button, 0x0082 static
    DWORD Style, ExStyle;
    const char* Text;
    UINT Format;        // how the text's width is measured to size the control
    int Extra;          // pixels added to (or, below 0, taken from) that width
    int Cy;
    bool Cut;
    int Shift = 0;         // the control draws its text this many pixels right of where it belongs
};

// A static that draws its text shifted to the right, as a glyph that reaches past its
// advance does at the edge of a right-aligned label.
WNDPROC StaticProc;
int TextShift;

LRESULT CALLBACK ShiftedStatic(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT && message != WM_PRINTCLIENT) return CallWindowProcA(StaticProc, window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = message == WM_PAINT ? BeginPaint(window, &ps) : (HDC)wParam;
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    char text[100] = "";
    GetWindowTextA(window, text, sizeof text);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(window, WM_GETFONT, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    OffsetRect(&r, TextShift, 0);
    DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE);
    SelectObject(dc, old);
    if (message == WM_PAINT) EndPaint(window, &ps);
    return 0;
}

}  // namespace

TEST(DialogLayoutCheckTest, MeasuresEachLabelAsItsControlPaintsIt)
{
    const CheckCase cases[] = {
        // The frame's edges are inside the window: the text fits the window, not its client area.
        {"sunken frame", 0x0082, SS_LEFT, WS_EX_CLIENTEDGE, "Offsetting", 0, 0, 14, true},
        {"sunken frame, room", 0x0082, SS_LEFT, WS_EX_CLIENTEDGE, "Offsetting", 0, 8, 14, false},
        {"right-aligned in its frame", 0x0082, SS_RIGHT, WS_EX_CLIENTEDGE, "Shadow X Offset", 0, 0, 12, true},
        // A static that never wraps, and a simple one, are clipped at the edge.
        {"no word wrap", 0x0082, SS_LEFTNOWORDWRAP, 0, "Frame Increment", 0, -8, 30, true},
        {"no word wrap, room", 0x0082, SS_LEFTNOWORDWRAP, 0, "Frame Increment", 0, 2, 10, false},
        {"simple", 0x0082, SS_SIMPLE, 0, "Frame Increment", 0, -8, 30, true},
        // An ellipsis makes the static one line: what does not fit is replaced by dots.
        {"end ellipsis", 0x0082, SS_LEFT | SS_ENDELLIPSIS, 0, "Undercolor Threshold", 0, -8, 40, true},
        {"end ellipsis, room", 0x0082, SS_LEFT | SS_ENDELLIPSIS, 0, "Undercolor Threshold", 0, 2, 10, false},
        // Without SS_NOPREFIX "&&" shows one ampersand; with it both are drawn.
        {"no prefix", 0x0082, SS_LEFT | SS_NOPREFIX, 0, "R&&G&&B&&A&&Z", DT_NOPREFIX, -6, 10, true},
        {"prefix", 0x0082, SS_LEFT, 0, "R&&G&&B&&A&&Z", 0, 2, 10, false},
        // A group box's title stands inside its frame.
        {"group title", 0x0080, BS_GROUPBOX, 0, "Undercolor Removal", 0, 6, 30, true},
        {"group title, room", 0x0080, BS_GROUPBOX, 0, "Undercolor Removal", 0, 18, 30, false},
        // A check box's text starts after its box.
        {"check box", 0x0080, BS_AUTOCHECKBOX, 0, "Save Result", 0, 10, 10, true},
        {"check box, room", 0x0080, BS_AUTOCHECKBOX, 0, "Save Result", 0, 22, 10, false},
        // A push button's text stands inside its raised frame; a multi-line one may wrap.
        {"push button", 0x0080, BS_PUSHBUTTON, 0, "Specify Image File", 0, 1, 14, true},
        {"push button, room", 0x0080, BS_PUSHBUTTON, 0, "Specify Image File", 0, 8, 14, false},
        {"multi-line push button", 0x0080, BS_PUSHBUTTON | BS_MULTILINE, 0, "Specify Image File", 0, -20, 26, false},
        // A label is also judged by what it draws: right-aligned text stands flush with the
        // edge, and ink that reaches past the last advance is cut however wide the static is.
        {"right-aligned, room", 0x0082, SS_RIGHT, 0, "Diffusion", 0, 30, 10, false},
        {"right-aligned, drawn past its edge", 0x0082, SS_RIGHT, 0, "Diffusion", 0, 30, 10, true, 12},
    };
    for (const CheckCase& c : cases) {
        FontFacts f = MeasureInDialogFont(c.Text, c.Format);
        // The narrowest width in dialog units that gives the control the wanted pixels.
        int cx = (int)std::ceil((f.Width + c.Extra) / f.UnitX);
        std::vector<WORD> t = OneControlTemplate(c.Atom, c.Style, c.ExStyle, c.Text, cx, c.Cy);
        HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)t.data(), nullptr,
                                                 dialoglayout::PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr) << c.What;
        if (c.Shift) {
            TextShift = c.Shift;
            StaticProc = (WNDPROC)SetWindowLongPtrA(GetDlgItem(dialog, 100), GWLP_WNDPROC, (LONG_PTR)ShiftedStatic);
        }
        std::vector<std::string> faults = dialoglayout::LaidOutDialogFaults(c.What, dialog);
        DestroyWindow(dialog);
        EXPECT_EQ(!faults.empty(), c.Cut) << c.What << " (" << cx << " units) " << ::testing::PrintToString(faults);
    }
}

// ---- Every template of every deliverable ----

namespace {

// The operation panels' templates, checked with the panels themselves.
std::set<std::string> PanelTemplates()
{
    std::set<std::string> names;
    std::regex header("^(\\w+)\\s+DIALOG(EX)?\\s");
    for (const char* file : {"/resources/opdialogs.rc", "/resources/particles.rc"}) {
        std::ifstream in(std::string(QV_SOURCE_ROOT) + file);
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, header)) {
                // The resource compiler keeps template names in capitals.
                std::string name = m[1];
                for (char& c : name) c = (char)toupper((unsigned char)c);
                names.insert(name);
            }
    }
    return names;
}

std::vector<std::string> ModuleFaults(HMODULE module, const std::set<std::string>& skip, int* checked)
{
    std::vector<std::string> faults;
    for (const std::string& name : dialoglayout::DialogTemplateNames(module)) {
        if (skip.count(name)) continue;
        ++*checked;
        for (const std::string& f : DialogLayoutFaults(dialoglayout::TemplateArgument(name), module)) faults.push_back(f);
    }
    return faults;
}

}  // namespace

TEST(DialogLayoutSweepTest, EveryTemplateOfEveryDeliverableShowsItsLabelsWhole)
{
    std::set<std::string> panels = PanelTemplates();
    ASSERT_GT(panels.size(), 100u);
    int checked = 0;
    EXPECT_EQ(ModuleFaults(GetModuleHandleA(nullptr), panels, &checked), std::vector<std::string>{});
    EXPECT_GT(checked, 100);
    // The palette editor's library and the installer carry templates of their own; the FITS
    // importer has none.
    for (const char* file : {"QVPAL.dll", "qvsetup.exe"}) {
        HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << file;
        checked = 0;
        EXPECT_EQ(ModuleFaults(module, {}, &checked), std::vector<std::string>{}) << file;
        EXPECT_GT(checked, 0) << file;
        FreeLibrary(module);
    }
}


