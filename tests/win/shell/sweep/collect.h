// The items a part sweeps, read from the live menus, the key table, the Layer Control and
// the tool windows' buttons as they are drawn.
#pragma once
#include "tests/win/shell/sweep/fixture.h"

namespace sweep {

inline void SweepProgramTest::WalkMenu(HMENU menu, const std::string& path, int kind, std::vector<SweepItem>* items)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char label[200] = "";
        GetMenuStringA(menu, (UINT)i, label, sizeof label, MF_BYPOSITION);
        std::string name = path + " > " + Plain(label);
        HMENU sub = GetSubMenu(menu, i);
        if (sub) {
            WalkMenu(sub, name, kind, items);
            continue;
        }
        UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        if (state & (MF_GRAYED | MF_DISABLED)) {
            Greyed().insert(name);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == (UINT)-1) continue;
        items->push_back({kind, (int32_t)id, 0, "", name, 0, 0});
    }
}

// The menu items found greyed when the items were read, in any state.
inline std::set<std::string>& SweepProgramTest::Greyed()
{
    static std::set<std::string> names;
    return names;
}

// The popups of the frame's menu bar with those names, as the user opens them.
inline std::vector<SweepItem> SweepProgramTest::FrameItems(const std::vector<std::string>& names)
{
    std::vector<SweepItem> items;
    HMENU bar = GetMenu(FrameWindow);
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)bar, 0);
    for (int i = 0; i < GetMenuItemCount(bar); i++) {
        char label[100] = "";
        GetMenuStringA(bar, (UINT)i, label, sizeof label, MF_BYPOSITION);
        HMENU popup = GetSubMenu(bar, i);
        std::string name = Plain(label);
        bool wanted = false;
        for (const std::string& n : names) wanted = wanted || n == name;
        if (!popup || !wanted) continue;
        SendMessageA(FrameWindow, WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(i, FALSE));
        WalkMenu(popup, name, FRAME_ITEM, &items);
    }
    return items;
}

// The system menu of the view, with the view's own items.
inline std::vector<SweepItem> SweepProgramTest::ViewItems(HWND view)
{
    std::vector<SweepItem> items;
    HMENU menu = GetSystemMenu(view, FALSE);
    SendMessageA(view, WM_INITMENU, (WPARAM)menu, 0);
    SendMessageA(view, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(0, TRUE));
    WalkMenu(menu, "View menu", VIEW_ITEM, &items);
    return items;
}

// One press per row of the key table that the context takes, with the modifiers the row asks for.
inline std::vector<SweepItem> SweepProgramTest::KeyItems(const std::function<bool(const KeyRow&)>& take)
{
    std::vector<SweepItem> items;
    for (int32_t r = 0; r < KeyRowCount; r++) {
        const KeyRow& row = KeyRows[r];
        if (!take(row)) continue;
        int mods = row.Want & row.Care;
        int held = ((mods & KEYMOD_SHIFT) ? 1 : 0) | ((mods & KEYMOD_ALT) ? 2 : 0) | ((mods & KEYMOD_CTRL) ? 4 : 0);
        char name[80];
        snprintf(name, sizeof name, "key %s0x%02X%s%s (%s)", (held & 4) ? "Ctrl+" : "", (unsigned)row.Key,
                 (held & 1) ? " with Shift" : "", (held & 2) ? " with Alt" : "", row.Handler);
        items.push_back({KEY_ITEM, row.Key, held, row.Handler, name, row.Context, 0});
    }
    return items;
}

// The buttons and boxes of the Layer Control dialog, as it shows them for the active view:
// its push buttons and check boxes, its mode list and its number boxes.
inline std::vector<SweepItem> SweepProgramTest::LayerButtons()
{
    static std::vector<SweepItem> items;
    items.clear();
    ArmAnswers(PASS_CANCEL);
    Answers.Drive = [](HWND dialog) {
        if (!GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            LONG type = GetWindowLongA(c, GWL_STYLE) & 0x0F;
            int id = GetDlgCtrlID(c);
            std::string kind = ClassOf(c);
            if (id == IDC_LAYER_MODE || id == IDC_LAYER_OPACITY || id == IDC_LAYER_FACTOR) {
                const char* what = id == IDC_LAYER_MODE ? "mode list" : id == IDC_LAYER_OPACITY ? "Opacity" : "Factor";
                items.push_back({LAYER_BOX, id, 0, "", std::string("Layer Control > ") + what, 0, 0});
                continue;
            }
            if (kind != "Button" || id == IDOK || (type != BS_PUSHBUTTON && type != BS_AUTOCHECKBOX)) continue;
            std::string label = Plain(Caption(c).c_str());
            items.push_back({LAYER_BUTTON, id, 0, "", "Layer Control > " + (label.empty() ? "arrow " + std::to_string(id) : label), 0, 0});
        }
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Answers.Drive = nullptr;
        return 1;
    };
    programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
    Settle(3000);
    DisarmAnswers();
    return items;
}

// The buttons of the open tool windows named, read from the soft-button table as they are
// drawn.
inline std::vector<SweepItem> SweepProgramTest::ToolButtons(const std::vector<int>& windows)
{
    std::vector<SweepItem> items;
    for (int w : windows) {
        HostWindow window = ToolWindows[w].Window();
        for (int32_t row = 0; window && row < SoftButtonCount; row++) {
            if (SoftButtons.bwnd[row] != window || SoftButtons.btyp[row] != SOFT_BUTTON) continue;
            if (w == TOOL_OPBAR && std::find(std::begin(OpBarButtons), std::end(OpBarButtons), SoftButtons.bret[row]) == std::end(OpBarButtons))
                continue;
            std::string caption = SoftButtons.btxt1[row] ? SoftButtons.btxt1[row] : "";
            if (SoftButtons.btxt2[row] && SoftButtons.btxt2[row][0]) caption += std::string(" ") + SoftButtons.btxt2[row];
            std::string name = std::string(ToolWindows[w].Title) + " > " +
                               (caption.empty() ? "button " : caption + " ") + std::to_string(SoftButtons.bret[row]);
            if (w == TOOL_OPBAR && SplitButton(SoftButtons.bret[row])) {
                items.push_back({TOOL_BUTTON, SoftButtons.bret[row], 0, "", name + " upper-right half", w, 0});
                items.push_back({TOOL_BUTTON, SoftButtons.bret[row], 1, "", name + " lower-left half", w, 0});
                continue;
            }
            items.push_back({TOOL_BUTTON, SoftButtons.bret[row], 0, "", name, w, 0});
        }
    }
    return items;
}

// Share `share` of `shares` nearly equal shares of the items, whole submenus to each: items
// that share a submenu share the state the submenu's commands leave.
inline std::vector<SweepItem> SweepProgramTest::Share(const std::vector<SweepItem>& items, int share, int shares)
{
    auto submenu = [](const SweepItem& item) {
        size_t first = item.Name.find(" > ");
        size_t second = first == std::string::npos ? first : item.Name.find(" > ", first + 3);
        return item.Name.substr(0, second);
    };
    std::vector<SweepItem> out;
    size_t taken = 0;
    std::string last;
    int side = 0;
    for (const SweepItem& item : items) {
        std::string s = submenu(item);
        if (s != last && side + 1 < shares && taken * shares >= items.size() * (side + 1)) side++;
        last = s;
        taken++;
        if (side == share) out.push_back(item);
    }
    return out;
}

// The status bar's Pause and Stop, each clicked while the time line generates.
inline std::vector<SweepItem> SweepProgramTest::StatusItems()
{
    return {{STATUS_ITEM, 9728, 0, "", "Status Bar > Pause during TimeLine > Generate", 0, 0},
            {STATUS_ITEM, 9727, 0, "", "Status Bar > Stop during TimeLine > Generate", 0, 0}};
}

// The items whose command the program lets run while a save is under way, and those it refuses
// only then, each given during a save of the active picture: refused, or what it changes counts.
inline std::vector<SweepItem> SweepProgramTest::DuringSaveItems(const std::vector<SweepItem>& items)
{
    std::vector<SweepItem> out;
    for (const SweepItem& item : items) {
        int32_t busy = -1;
        if (item.Kind == FRAME_ITEM) {
            int32_t row = FrameCommandIndex(item.Id);
            busy = row >= 0 ? FrameCommands[row].Busy : -1;
        } else if (item.Kind == KEY_ITEM) {
            for (int32_t r = 0; r < KeyRowCount && busy < 0; r++)
                if (KeyRows[r].Key == item.Id && item.Handler == KeyRows[r].Handler) busy = KeyRows[r].Busy;
        }
        if (busy != BUSY_ANY && busy != BUSY_REFUSED_SAVING) continue;
        SweepItem during = item;
        during.DuringSave = 1;
        during.Name += DuringSaveSuffix;
        out.push_back(during);
    }
    return out;
}

inline bool SweepProgramTest::IsOperationItem(const SweepItem& item)
{
    if (item.Kind != FRAME_ITEM) return false;
    for (int32_t i = 0; i < OpCount; i++)
        if (OpTable[i].OpId == item.Id) return true;
    return false;
}

// The items of the image manager's right-click menus, with a picture under the mouse, with
// none, and in an empty folder, and the Delete key the pane takes.
inline std::vector<SweepItem> SweepProgramTest::ManagerItems()
{
    std::vector<SweepItem> items;
    std::set<UINT> seen;
    for (const char* name : {"THUMBMENU", "THUMBYES", "THUMBNO"}) {
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), name);
        std::vector<SweepItem> found;
        if (menu) WalkMenu(GetSubMenu(menu, 0), std::string("Image Manager > ") + name, MANAGER_ITEM, &found);
        if (menu) DestroyMenu(menu);
        for (const SweepItem& item : found)
            if (seen.insert((UINT)item.Id).second) items.push_back(item);
    }
    items.push_back({MANAGER_ITEM, -VK_DELETE, 0, "", "Image Manager > key Delete", 0, 0});
    return items;
}

}  // namespace sweep
