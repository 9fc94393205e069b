// Wine tests of the plug-in host with real modules built in the tree (testinvert.lvp and its
// two outcast twins, one with a wrong identification word, one with DevKey 0x02000000): the
// plug-ins menu lists only the good one, the Plugin operation's worker runs it to invert the
// selection and frees what it left, its error text comes up in "Plug-in Error", and the
// Plug In panel shows the labels the module set.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "core/blend.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/transfer.h"
#include "services/win/msgdlg.h"
#include "imagefiles/importers.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/win/modulebind.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "scripting/plugins.h"
#include "scripting/script.h"
#include "scripting/scriptops.h"
#include "imagefiles/filesettings.h"
#include "scripting/scriptsettings.h"
#include "opframework/opregistry.h"
#include "scripting/win/scriptwin.h"
#include "services/win/appwin.h"
#include "tests/win/paneldriver.h"
#include "tests/win/threaddialog.h"
#include "shell/win/shellwin.h"

// Builds the path from the running program's own location, so the tests do not depend on the
// current directory. The cut falls just after the last backslash: C:\out\run.exe gives
// C:\out\testplugins.
static std::string PluginFolder(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return std::string(path) + "testplugins";
}

// Holds one entry for each box ReadErrorBox has answered. SetUp empties it, so its size counts the
// boxes of the current test alone.
static std::vector<std::string> ErrorBoxes;

// Runs from the message loop of the open box, while the test itself is still held up in the call
// that raised it. A tick that finds no box does nothing, and the timer keeps running until the
// test kills it. The OK is posted, and posted messages are fetched ahead of timer ticks, so one
// box is not read twice.
static void CALLBACK ReadErrorBox(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindThreadDialog("Plug-in Error");
    if (!box) return;
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    ErrorBoxes.push_back(text);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The frame only has to carry the menu. Commands that reach it end in the default procedure, so
// the tests call the plug-in functions directly.
static LRESULT CALLBACK PlainFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

class WinPluginTest : public ::testing::Test {
protected:
    std::string Path;
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        ShellHostInstall();
        ImageRegistryClear();
        ModuleLoaderReset();
        ModuleBindInstall();
        PluginWinInstall();
        PluginHostReset();
        PluginHostInit();
        // Written after the host's reset and init, so the tests see this folder whatever those two
        // leave in the path.
        snprintf(PlugPath, sizeof PlugPath, "%s", PluginFolder().c_str());
        Path = PluginFolder() + "\\testinvert.lvp";
        ErrorBoxes.clear();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainFrame;
        wc.hInstance = AppInstance;
        wc.lpszClassName = "wintestPluginFrame";
        // The class stays registered between tests. In a later test of the same process this call
        // fails, and the window is made from the first registration, which has the same procedure.
        RegisterClassA(&wc);
        // The window owns the loaded menu, so destroying the frame in TearDown frees the menu with
        // it.
        FrameWindow = CreateWindowA("wintestPluginFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                    LoadMenuA(AppInstance, "mainMenu"), AppInstance, nullptr);
    }
    void TearDown() override
    {
        PluginHostReset();
        if (FrameWindow) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ModuleLoaderReset();
    }
};

static std::string MenuText(UINT id)
{
    char text[64] = "";
    HMENU menu = GetMenu(FrameWindow);
    if (GetMenuState(menu, id, MF_BYCOMMAND) == (UINT)-1) return "<none>";
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// Whether the user can choose the item: neither a line nor greyed.
static bool Choosable(UINT id)
{
    UINT state = GetMenuState(GetMenu(FrameWindow), id, MF_BYCOMMAND);
    return state != (UINT)-1 && !(state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

TEST_F(WinPluginTest, MenuListsOnlyTheModuleThatAnswersAsAPluginOperation)
{
    ASSERT_NE(FrameWindow, nullptr);
    EXPECT_EQ(MenuText(42000), "");
    EXPECT_FALSE(Choosable(42000)) << "the template's blank item";
    ASSERT_EQ(PluginMenuBuild(), 0);
    EXPECT_EQ(PluginEntryCount, 1);
    EXPECT_EQ(MenuText(42000), "Test Invert");
    EXPECT_TRUE(Choosable(42000));
    // The identifiers on both sides of 42000 must be absent, which shows that the two outcasts got
    // no items of their own.
    EXPECT_EQ(MenuText(42001), "<none>");
    EXPECT_EQ(MenuText(41999), "<none>");
    // The outcasts are no importers either, and neither can be chosen.
    snprintf(ImporterPath, sizeof ImporterPath, "%s", PluginFolder().c_str());
    BuildImporterList();
    EXPECT_EQ(ImporterCount, 0);
    FreeImporterList();
    // Naming a file directly, without the menu, must be refused as well; 1 is the refusal.
    EXPECT_EQ(PluginChooseFile((PluginFolder() + "\\testbadword.lvp").c_str()), 1);
    EXPECT_EQ(PluginChooseFile((PluginFolder() + "\\testkey2.lvp").c_str()), 1);
    // An empty folder leaves the one blank item, as the template has it: nothing to choose. A
    // refresh with the plug-in there lists it again.
    snprintf(PlugPath, sizeof PlugPath, "%s\\none", PluginFolder().c_str());
    ASSERT_EQ(PluginMenuBuild(), 0);
    EXPECT_EQ(MenuText(42000), "");
    EXPECT_FALSE(Choosable(42000));
    EXPECT_EQ(MenuText(42001), "<none>");
    snprintf(PlugPath, sizeof PlugPath, "%s", PluginFolder().c_str());
    ASSERT_EQ(PluginMenuBuild(), 0);
    EXPECT_EQ(MenuText(42000), "Test Invert");
    EXPECT_TRUE(Choosable(42000));
}

TEST_F(WinPluginTest, PluginInvertsTheSelectionAndLeavesNothingBehind)
{
    ASSERT_EQ(BlendTablesBuild(), 0);
    ImageRecord* image = ImageCreate(10, 4, "wplg");
    ASSERT_NE(image, nullptr);
    uint8_t mask[40];
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t i = 0; i < 40; i++) {
        uint8_t* p = ImagePixel(image, i % 10, i / 10);
        // The first byte differs from pixel to pixel and still fits: the last one is 39 * 6 = 234.
        // A result written to the wrong place therefore shows.
        p[0] = (uint8_t)(i * 6), p[1] = 30, p[2] = 200, p[3] = 255;
        // Columns 5 to 9 are selected at full strength and columns 0 to 4 not at all.
        mask[i] = i % 10 >= 5 ? 255 : 0;
    }
    ImageUnlock(image);
    ActionImage = image;
    SourceImage = BrushImage = nullptr;
    // The bounds are inclusive: 9 and 3 are the last column and row of the 10 x 4 image.
    OpRegion = {0, 0, 9, 3};
    SelectionMask = mask;
    MaskWidth = 10;
    MaskHeight = 4;
    PluginSelectByPath(Path.c_str());
    EXPECT_STREQ(CurrentPlugStruct.Name, "Test Invert");
    // Counted after the module is chosen, so that the comparison covers only what the worker's run
    // takes and gives back.
    int32_t places = MemPlacesInUse;
    ASSERT_EQ(PluginOpWorker(nullptr, mask), 0);
    EXPECT_EQ(MemPlacesInUse, places);
    // SetUp emptied the registry, so the one image left is the test's own.
    EXPECT_EQ(ImageRegistryCount, 1);
    EXPECT_EQ(PluginPendingPoints, nullptr);
    EXPECT_STREQ(CurrentPlugStruct.ControlLabel[6], "Amount");
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t i = 0; i < 40; i++) {
        // Pixels are compared as little-endian words, first byte lowest. For i = 17 (column 7,
        // selected) the bytes 102, 30, 200 become 153, 225, 55, so 0xFFC81E66 turns into
        // 0xFF37E199; the fourth byte stays 255.
        uint32_t was = (uint32_t)(i * 6) | 30u << 8 | 200u << 16 | 0xFF000000u;
        uint32_t inverted = (uint32_t)(255 - i * 6) | 225u << 8 | 55u << 16 | 0xFF000000u;
        uint32_t now;
        memcpy(&now, ImagePixel(image, i % 10, i / 10), 4);
        EXPECT_EQ(now, i % 10 >= 5 ? inverted : was) << i;   // opaque at full strength: exactly
    }
    ImageUnlock(image);
    // The mask is a local array, so the global pointer must be cleared before the test returns.
    // ActionImage is likewise cleared before its image is destroyed.
    SelectionMask = nullptr;
    MaskWidth = MaskHeight = 0;
    ActionImage = nullptr;
    ImageDestroy(image);
    BlendTablesFree();
}

TEST_F(WinPluginTest, PanelShowsTheModulesLabelsAndItsErrorText)
{
    PluginSelectByPath(Path.c_str());
    int32_t previous = CurrentOpId;
    CurrentOpId = 3731;
    HWND panel = Open("PLUGIN", {[] { PluginResetAndRefresh(); }, PluginPanelCommand});
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(CurrentPlugStruct.ControlLabel[6], "Amount");
    EXPECT_EQ(CurrentPlugStruct.ControlEnabled[6], 1);
    // Ties label 6 of the record to control 1118, whose text is read below.
    EXPECT_EQ(PluginSlotTable[6].Ids[0], 1118u);
    EXPECT_EQ(Text(panel, 1143), "Test Invert");
    EXPECT_EQ(Text(panel, 1118), "Amount");
    EXPECT_EQ(Text(panel, 10106), "5");
    EXPECT_TRUE(Enabled(panel, 10106));
    EXPECT_FALSE(Enabled(panel, 10107));
    EXPECT_EQ(Text(panel, 1039), "Complain");
    EXPECT_TRUE(Enabled(panel, 2112));
    // The module's captions show whole (the function button once showed "ompla").
    for (int id : {1039, 1118, 1143}) {
        HWND c = GetDlgItem(panel, id);
        std::string caption = Text(panel, id);
        HDC dc = GetDC(c);
        // A fresh device context holds the system font, so the control's own font is selected
        // before measuring. The old one goes back before the release.
        HGDIOBJ font = SelectObject(dc, (HFONT)SendMessageA(c, WM_GETFONT, 0, 0));
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, caption.c_str(), (int)caption.size(), &size);
        SelectObject(dc, font);
        ReleaseDC(c, dc);
        RECT r;
        GetClientRect(c, &r);
        // Asks for 4 pixels to spare: a caption 60 wide needs a client width of at least 64.
        EXPECT_LE(size.cx + 4, r.right) << id << " \"" << caption << "\"";
    }
    // The field showed 5 before, so an 8 in the record can only come from the typing.
    Type(panel, 10106, "8");
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 8);
    // The timer must run before the click, because nothing else would close the modal box.
    UINT_PTR timer = SetTimer(nullptr, 0, 40, ReadErrorBox);
    Click(panel, 1039);
    KillTimer(nullptr, timer);
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(ErrorBoxes[0], "Test Invert: nothing to complain about");
    // The text is emptied once shown, so the same complaint does not come up again.
    EXPECT_EQ(CurrentPlugStruct.ErrorText[0], 0);
    Close(panel);
    CurrentOpId = previous;
}

// A script chooses the module, presses its function button (the module's error text comes up
// and the script goes on) and fills its record; the first call after the choice initialises it.
TEST_F(WinPluginTest, AScriptChoosesTheModuleAndFillsItsRecord)
{
    ScriptResetForTests();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string script = std::string(temp) + "wintest_plugscript.lvs";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "10 X = LOADPLUG(\"%s\")\n20 X = PUCMD(0)\n30 X = PUINTEGER(0, 41): X = PUSTRING(1, \"done\")\n",
            Path.c_str());
    fclose(f);
    // Cleared so that the 41 checked below can only come from the script.
    CurrentPlugStruct.Longs[0] = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 40, ReadErrorBox);
    // Laid out like a program's argument list: the script's path is entry 1, after the name.
    const char* vector[2] = {"qv", script.c_str()};
    RunScript(2, vector);
    KillTimer(nullptr, timer);
    DeleteFileA(script.c_str());
    EXPECT_STREQ(CurrentPluginPath, Path.c_str());
    EXPECT_STREQ(CurrentPlugStruct.ControlLabel[6], "Amount");
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    EXPECT_EQ(ErrorBoxes[0], "Test Invert: nothing to complain about");
    EXPECT_EQ(CurrentPlugStruct.Command, 0);
    EXPECT_EQ(CurrentPlugStruct.Dirty, 0);
    EXPECT_EQ(CurrentPlugStruct.Longs[0], 41);
    EXPECT_STREQ(CurrentPlugStruct.Str2, "done");
}
