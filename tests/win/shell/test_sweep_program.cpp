// Every door of the program, walked with three pictures open: the program started fresh in this
// process on a.png (changed twice and not saved, with two more changes taken back by Undo), b.png
// (of another size, made active by a click) and c.png (larger than both). Every item of the
// frame's menus and of a view's system menu, every row of the key table, every button and box of
// the Layer Control, every button of the tool windows (time line, exposure sheet, caddy,
// filmstrip, Area Tools, colour map, profile, trend), the op bar's own buttons, the status bar's
// Pause and Stop during a run and the image manager's right-click items are read from the live
// menus, the table and the windows, and run with each box and dialog answered by Cancel or
// Escape; once more with a.png active and a feathered area drawn on it (an item greyed before
// and live now runs then too); and once more by its default button where a box came up (all
// file dialogs start in the test's folder). After each, the invariants a user relies on are
// checked: a window of the program has the keyboard and a key typed reaches it; every window is
// shown, on the screen and above its owner; no changed picture went without the question; only
// the active or a new picture changed (Undo and Redo: the one whose levels they take), a change
// raised its count, and no count fell to 0 while the pixels differ from the file; with no area
// drawn, an operation run next on c.png changes all of it, and with the area drawn, it changes
// on a.png exactly the pixels it changed before the item; the area tool and its options, the
// settings, the working method, the current operation and the active view are as they were (a
// view clicked while a question was open aside); no run is left under way or paused; nothing
// was written outside the test's folder; and a part's private bytes grow by no more than a
// bound. Between commands the pictures, their undo levels and the views' zoom are put back,
// from their files when a command closed or rebuilt them, and so are the settings; what had to
// be put back is a finding unless the item declares it. Where a dialog's OK changed a picture's
// record, the item runs again with each of the dialog's fields changed alone; every command the
// program lets run during a save, or refuses only then, is given while a save runs.
// QV_SWEEP_TRACE names a file that gets a line per command run (with the boxes it showed), and
// QV_SWEEP_ONLY ('|'-separated parts of names) sweeps only the items it names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/win/shell/sweep/start.h"
#include "tests/win/shell/sweep/collect.h"
#include "tests/win/shell/sweep/one.h"
#include "tests/win/shell/sweep/checks.h"
#include "tests/win/shell/sweep/restore.h"
#include "tests/win/shell/sweep/part.h"
#include "tests/win/shell/sweep/partstates.h"

using namespace sweep;

// The File and Edit menus in two halves; in the second, the door of a clone of the changed
// picture left as the only copy of its changes (the picture itself taken back to its file by
// Undo in its view), then Exit.
TEST_F(SweepProgramTest, FileAndEditMenusFirstHalf)
{
    Begin("", nullptr);
    Sweep([] { return Share(FrameItems({"File", "Edit"}), 0, 2); });
}

TEST_F(SweepProgramTest, FileAndEditMenusSecondHalf)
{
    Begin("", nullptr);
    Sweep([] {
        std::vector<SweepItem> items = Share(FrameItems({"File", "Edit"}), 1, 2);
        SweepItem exit = {FRAME_ITEM, 9898, 0, "", "a clone of a.png, a.png undone to its file, then File > Exit", 0, 0};
        std::vector<SweepItem> undo = KeyItems([](const KeyRow& row) { return !strcmp(row.Handler, "KeyUndoOne"); });
        exit.Before = {{VIEW_ITEM, 9887, 0, "", "View menu of a.png > Clone Image", 0, 1},
                       {CLICK_VIEW, 0, 0, "a.png", "a click in a.png's view", 0, 0}};
        for (int twice = 0; twice < 2 && !undo.empty(); twice++) exit.Before.push_back(undo[0]);
        items.push_back(exit);
        return items;
    });
}

// The time line, the exposure sheet and the caddy open while the menus are swept; Generate is
// swept with the area drawn under both working methods.
TEST_F(SweepProgramTest, TimeLineDisplayAndSettingsMenusWithATimeLineASheetAndACaddy)
{
    Begin("", [] {
        TimeLineState();
        SheetState();
        CaddyState();
    });
    Sweep(
        [] {
            std::vector<SweepItem> items = FrameItems({"TimeLine", "Display", "Settings"});
            for (const SweepItem& key : KeyItems([](const KeyRow& row) {
                     return row.Context == KEYCTX_TIMELINE || !strcmp(row.Handler, "KeyTimeLineRemove") || !strcmp(row.Handler, "KeyEnter");
                 }))
                items.push_back(key);
            return items;
        },
        {0, 1}, [](const SweepItem& item) { return item.Kind == FRAME_ITEM && item.Id == 201; });
}

// The buttons of the time line, the exposure sheet and the caddy; the runs they start are
// swept with the area drawn under both working methods.
TEST_F(SweepProgramTest, TimeLineSheetAndCaddyButtons)
{
    Begin("", [] {
        TimeLineState();
        SheetState();
        CaddyState();
    });
    Sweep([] { return ToolButtons({TOOL_TIMELINE, TOOL_SHEET, TOOL_CADDY}); }, {0, 1},
          [](const SweepItem& item) { return item.Kind == TOOL_BUTTON; });
}

// The Area menu and the Area Tools' buttons, the Area Tools open with AutoFill off.
TEST_F(SweepProgramTest, AreaMenuAndAreaTools)
{
    Begin("", AreaToolsState);
    Sweep([] {
        std::vector<SweepItem> items = FrameItems({"Area"});
        for (const SweepItem& button : ToolButtons({TOOL_AREA})) items.push_back(button);
        return items;
    });
}

// With a film (its buttons are swept with the op bar's), and the FITS importer installed as a
// plug-in and an importer, beside a module that moves each pixel one to the right from the copy
// made for undo: the door of that module chosen from Plug-Ins, then the Plugin operation from
// the Operations menu, which runs it on b.png: b comes out shifted, not smeared, also after a
// Negative over all of b.
TEST_F(SweepProgramTest, FilmstripPlugInsWindowExtrasAndHelpMenusWithAFilm)
{
    std::string plugins = ScratchFolder() + "\\plugins";
    CreateDirectoryA(plugins.c_str(), nullptr);
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string bin(program);
    bin = bin.substr(0, bin.find_last_of('\\'));
    ASSERT_TRUE(CopyFileA((bin + "\\qvfits.lvp").c_str(), (plugins + "\\qvfits.lvp").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "\\testplugins\\shift\\testshift.lvp").c_str(), (plugins + "\\testshift.lvp").c_str(), FALSE));
    Begin("PlugPath=" + plugins + "\nImporterPath=" + plugins + "\n", FilmState);
    Sweep([] {
        std::vector<SweepItem> items = FrameItems({"Filmstrip", "Plug-Ins", "Window", "Extras", "Help"});
        std::vector<SweepItem> module;
        for (const SweepItem& item : items)
            if (item.Name.size() >= 10 && item.Name.compare(item.Name.size() - 10, 10, "Test Shift") == 0) module.push_back(item);
        std::vector<SweepItem> operations = FrameItems({"Operations"}), negative;
        for (const SweepItem& item : operations)
            if (item.Id == OP_NEGATIVE) negative.push_back(item);
        for (SweepItem shift : operations) {
            if (shift.Id != OP_PLUGIN || module.size() != 1) continue;
            const std::string name = shift.Name;
            shift.Name = name + " with the plug-in Test Shift chosen";
            shift.Before = module;
            shift.Shifted = 1;
            items.push_back(shift);
            // A whole-picture Negative before hands the picture new rows.
            if (negative.size() != 1) continue;
            shift.Name = name + " with the plug-in Test Shift chosen, after a Negative";
            shift.Before = {negative[0], module[0]};
            items.push_back(shift);
        }
        EXPECT_EQ(module.size(), 1u) << "no Plug-Ins > Test Shift";
        return items;
    });
}

// The Operations menu in three thirds, each with a scene for Ray Trace: a sphere and a light.
static void PutScene()
{
    PutFileBytes(ScratchFolder() + "\\ball.ray", "<position 0 0 5><radius 2><object sphere \"s\"><position 0 0 -5><object light \"l\">\n");
}

TEST_F(SweepProgramTest, OperationsMenuFirstThird)
{
    PutScene();
    Begin("SceneFile=ball.ray\n", nullptr);
    Sweep([] { return Share(FrameItems({"Operations"}), 0, 3); });
}

TEST_F(SweepProgramTest, OperationsMenuSecondThird)
{
    PutScene();
    Begin("SceneFile=ball.ray\n", nullptr);
    Sweep([] { return Share(FrameItems({"Operations"}), 1, 3); });
}

TEST_F(SweepProgramTest, OperationsMenuThirdThird)
{
    PutScene();
    Begin("SceneFile=ball.ray\n", nullptr);
    Sweep([] { return Share(FrameItems({"Operations"}), 2, 3); });
}

// The Layer Control's push buttons and check boxes with the base layer's view active (b.png's,
// then the changed a.png's, layered too), in two halves.
static std::vector<SweepItem> OfKind(const std::vector<SweepItem>& items, int kind)
{
    std::vector<SweepItem> out;
    for (const SweepItem& item : items)
        if (item.Kind == kind) out.push_back(item);
    return out;
}

TEST_F(SweepProgramTest, LayerControlButtonsFirstHalfOnALayeredPicture)
{
    Begin("", LayeredState);
    Sweep([] { return Share(OfKind(LayerButtons(), LAYER_BUTTON), 0, 2); });
}

TEST_F(SweepProgramTest, LayerControlButtonsSecondHalfOnALayeredPicture)
{
    Begin("", LayeredState);
    Sweep([] { return Share(OfKind(LayerButtons(), LAYER_BUTTON), 1, 2); });
}

// The Layer Control's mode list and number boxes, and the keys that move a layer.
TEST_F(SweepProgramTest, LayerControlBoxesAndLayerKeysOnALayeredPicture)
{
    Begin("", LayeredState);
    Sweep([] {
        std::vector<SweepItem> items = OfKind(LayerButtons(), LAYER_BOX);
        for (const SweepItem& key : KeyItems([](const KeyRow& row) {
                 return !strcmp(row.Handler, "KeyHome") || !strcmp(row.Handler, "KeyArrow");
             }))
            items.push_back(key);
        return items;
    });
}

// In Draw First, where the shifted function keys run their scripts (each but the last brightens
// the area, the last inverts it), with a film: the view's menu, and the key table in two
// halves; in the first, with the area drawn on a.png, the last key's script in c.png's view,
// which works all of c.png.
static void FunctionKeyScripts(std::string* sections)
{
    PutFileBytes(ScratchFolder() + "\\bright.lvs", "10 X = BRIGHT(40)\n");
    PutFileBytes(ScratchFolder() + "\\invert.lvs", "10 X = NEGATIVE(0, 1, 1, 1, 0)\n");
    *sections = "[FKeys]\n";
    for (int k = 1; k <= 9; k++)
        *sections += "F" + std::to_string(k) + (k < 9 ? "=bright.lvs" : "=invert.lvs") + "\nPF" + std::to_string(k) + "=" + ScratchFolder() + "\n";
}

TEST_F(SweepProgramTest, ViewMenuWithAFilmAndKeyScripts)
{
    FunctionKeyScripts(&Sections);
    Begin("WorkMethod=1\n", FilmState);
    Sweep([] {
        std::vector<SweepItem> items = ViewItems((HWND)ActiveViewWindow);
        // The changed picture's view closed from its own menu: the question a user gets.
        items.push_back({VIEW_ITEM, SC_CLOSE, 0, "", "View menu of a.png > Close", 0, 1});
        return items;
    });
}

TEST_F(SweepProgramTest, KeysFirstHalfWithAFilmAndKeyScripts)
{
    FunctionKeyScripts(&Sections);
    Begin("WorkMethod=1\n", FilmState);
    Sweep([] {
        std::vector<SweepItem> items = Share(KeyItems([](const KeyRow& row) { return row.Context == KEYCTX_ANY; }), 0, 2);
        SweepItem script = {KEY_ITEM, VK_F9, 1, "", "key Shift+F9 (its script) in c.png's view, the area drawn on a.png", 0, 0};
        for (const SweepItem& key : KeyItems([](const KeyRow& row) { return row.Key == VK_F9 && row.Context == KEYCTX_ANY; }))
            if (key.Held == 1) script.Handler = key.Handler;
        script.Before = {{CLICK_VIEW, 0, 0, "c.png", "a click in c.png's view", 0, 0}};
        script.Live = LIVE_CHANGED;
        script.Whole = 1;
        script.May = "{active}: undo levels";
        items.push_back(script);
        return items;
    });
}

TEST_F(SweepProgramTest, KeysSecondHalfWithAFilmAndKeyScripts)
{
    FunctionKeyScripts(&Sections);
    Begin("WorkMethod=1\n", FilmState);
    Sweep([] { return Share(KeyItems([](const KeyRow& row) { return row.Context == KEYCTX_ANY; }), 1, 2); });
}

// The image manager on the test's folder, its four pictures thumbnailed (a.png open and
// changed), its right-click menus' items and its Delete key on b.png alone; and the profile
// window that Histogram's panel opens.
TEST_F(SweepProgramTest, ImageManagerOnTheFolderOfThePicturesAndAProfileWindow)
{
    Begin("", [] {
        ManagerState();
        HistogramMapState(0);
    });
    Sweep([] {
        std::vector<SweepItem> items = ManagerItems();
        for (const SweepItem& button : ToolButtons({TOOL_PROFILE})) items.push_back(button);
        return items;
    });
}

// The op bar's own buttons and the buttons of the time line and the filmstrip, on a film of
// three frames; the status bar's Pause and Stop while the time line generates; the colour-map
// window that Histogram's panel opens, and the trend window of the time line's operation.
TEST_F(SweepProgramTest, OpBarStatusBarCurveWindowsTimeLineAndFilmstripOnAFilm)
{
    Begin("", [] {
        FilmState();
        TimeLineState();
        HistogramMapState(1);
        TrendState();
    });
    Sweep([] {
        std::vector<SweepItem> items = ToolButtons({TOOL_OPBAR, TOOL_TIMELINE, TOOL_FILM, TOOL_MAP, TOOL_TREND});
        for (const SweepItem& item : StatusItems()) items.push_back(item);
        return items;
    });
}

// Every menu item and key whose command the program lets run while a save is under way, or
// refuses only then, each given while File > Save Image writes the active picture: what it
// changes is after the save took its copy, so it counts as a change (or it is refused).
static const std::vector<std::string> EveryMenu = {"File",       "Edit",       "TimeLine", "Display", "Settings", "Area",
                                                   "Filmstrip", "Operations", "Plug-Ins", "Window",  "Extras",   "Help"};

TEST_F(SweepProgramTest, MenusDuringASaveFirstHalf)
{
    Begin("", nullptr);
    Sweep([] { return Share(DuringSaveItems(FrameItems(EveryMenu)), 0, 2); });
}

TEST_F(SweepProgramTest, MenusDuringASaveSecondHalf)
{
    Begin("", nullptr);
    Sweep([] { return Share(DuringSaveItems(FrameItems(EveryMenu)), 1, 2); });
}

TEST_F(SweepProgramTest, KeysDuringASave)
{
    Begin("", nullptr);
    Sweep([] { return DuringSaveItems(KeyItems([](const KeyRow& row) { return row.Context == KEYCTX_ANY; })); });
}
