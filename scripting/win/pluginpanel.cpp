// The Win32 side of the plug-in host: the Plugin panel's commands, its redraw of the slots a
// plug-in flagged and its colour swatches, the "Select Plug-In" file dialog, the plug-ins
// menu items of the frame, and the windows that services 13, 14 and 53 open or update.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/trends.h"
#include "core/lists.h"
#include "core/text.h"
#include "display/win/palettelib.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/panelcommands.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "scripting/win/quickedit.h"
#include "scripting/scriptsettings.h"
#include "services/opids.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/win/curvewnd.h"
#include "scripting/win/scriptwin.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// Joins the plug-in record CurrentPlugStruct to the controls of its panel. A command is looked up
// in PluginSlotTable, its control's value is stored in the record, the module is run on that
// record, and a refresh then draws the slots flagged in ControlRefresh. PanelRefreshing links the
// two directions: while a redraw sets controls, the notifications it causes are ignored. The same
// code rebuilds the plug-in items of the frame's menu, and PluginWinInstall hands these functions
// to the plug-in host through hooks.
enum {
    ID_SELECT_PLUGIN = 1038,
    ID_SELECTED_NAME = 1143,
    ID_FUNCTIONS_BOX = 2112,
    MENU_FIRST_PLUGIN = 42000,
    MENU_LAST_PLUGIN = 42500,
    MENU_PLACE_HOLDER = 41999,
    GREY_DISABLED = 192
};

// Gives the panel's window only while the plug-in operation is current and its dialog still
// exists; otherwise null, so a refresh with another panel open touches none of its controls.
static HWND PluginPanel(void)
{
    return CurrentOpId == OP_PLUGIN && OpPanelDialog && IsWindow(OpPanelDialog) ? OpPanelDialog : nullptr;
}

// ---- Redraw ----

static void Enable(HWND dialog, uint32_t id, int on)
{
    // An id of 0 means the slot has no such control.
    if (id) EnableWindow(GetDlgItem(dialog, (int)id), on ? TRUE : FALSE);
}

// A disabled slot shows an empty field, not its stored number; the record's value is left as it
// is. SetReal and SetText work the same way.
static void SetNumber(HWND dialog, uint32_t id, int on, int32_t value)
{
    char text[24] = "";
    if (on) snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dialog, (int)id, text);
}

static void SetReal(HWND dialog, uint32_t id, int on, float value)
{
    char text[48] = "";
    if (on) {
        snprintf(text, sizeof text, "%f", (double)value);
        TrimTrailingZeros(text);
    }
    SetDlgItemTextA(dialog, (int)id, text);
}

static void SetText(HWND dialog, uint32_t id, int on, const char* value)
{
    char text[PLUGIN_STRING_SIZE] = "";
    if (on) CopyText(text, value, sizeof text);
    SetDlgItemTextA(dialog, (int)id, text);
}

// Labels in the record are 32 bytes and may fill them without a terminator, so the copy adds one;
// out must have room for 33 bytes.
static void SlotLabel(char* out, const char* label)
{
    memcpy(out, label, 32);
    out[32] = 0;
}

// The index i is both the slot and the row of Color, which fits because the colour slots come
// first in the table. A disabled slot is painted grey while its colour stays in the record.
static void PaintSwatch(HWND dialog, int32_t i)
{
    const PluginControlSlot& slot = PluginSlotTable[i];
    const uint8_t* c = CurrentPlugStruct.Color[i];
    int on = CurrentPlugStruct.ControlEnabled[i];
    FrameColorSwatch((intptr_t)dialog, (int)slot.Ids[2]);
    if (on) PaintColorSwatchRGB((intptr_t)dialog, (int)slot.Ids[2], c[0], c[1], c[2]);
    else PaintColorSwatchRGB((intptr_t)dialog, (int)slot.Ids[2], GREY_DISABLED, GREY_DISABLED, GREY_DISABLED);
}

// The radio groups share one label array, and this gives the index of a group's first label.
// Button 2 of group 1 has label 8 + 2 = 10; a group outside 0 to 4 falls back to 0.
static int RadioFirstLabel(int32_t group)
{
    static const int first[5] = {0, 8, 12, 16, 18};
    return first[group < 0 || group > 4 ? 0 : group];
}

// One flagged slot drawn from the record.
static void RefreshSlot(HWND dialog, int32_t s)
{
    PlugStruct* p = &CurrentPlugStruct;
    const PluginControlSlot& slot = PluginSlotTable[s];
    int on = p->ControlEnabled[s];
    int32_t i = slot.Index;
    char label[33];
    // The first id of a source or brush slot is its combo box, where setting a label would disturb
    // the selection, so these two kinds take none.
    if (slot.Kind != PLUGKIND_SOURCE && slot.Kind != PLUGKIND_BRUSH) {
        SlotLabel(label, p->ControlLabel[s]);
        SetDlgItemTextA(dialog, (int)slot.Ids[0], label);
    }
    switch (slot.Kind) {
    case PLUGKIND_COLOR:
        SetNumber(dialog, slot.Ids[1], on, p->ColorValue[i]);
        Enable(dialog, slot.Ids[0], on);
        Enable(dialog, slot.Ids[1], on);
        Enable(dialog, slot.Ids[3], on);
        PaintSwatch(dialog, s);
        break;
    case PLUGKIND_SOURCE:
    case PLUGKIND_BRUSH:
        if (slot.Kind == PLUGKIND_SOURCE) FillSourceImageCombo(dialog);
        else FillBrushImageCombo(dialog);
        Enable(dialog, slot.Ids[0], on);
        Enable(dialog, slot.Ids[1], on);
        break;
    case PLUGKIND_INTEGER:
        SetNumber(dialog, slot.Ids[1], on, p->Longs[i]);
        for (int k = 0; k < 3; k++) Enable(dialog, slot.Ids[k], on);
        break;
    case PLUGKIND_REAL:
        SetReal(dialog, slot.Ids[1], on, p->Floats[i]);
        Enable(dialog, slot.Ids[0], on);
        Enable(dialog, slot.Ids[1], on);
        break;
    case PLUGKIND_SWITCH:
        // Only the value 1 shows as checked; another non-zero value shows as unchecked.
        CheckDlgButton(dialog, (int)slot.Ids[0], on && p->Switches[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
        Enable(dialog, slot.Ids[0], on);
        break;
    case PLUGKIND_RADIO:
        for (int32_t b = 0; b < slot.Buttons; b++) {
            SlotLabel(label, p->RadioLabel[RadioFirstLabel(i) + b]);
            SetDlgItemTextA(dialog, (int)slot.Ids[1 + b], label);
            CheckDlgButton(dialog, (int)slot.Ids[1 + b], on && p->Rads[i] == b ? BST_CHECKED : BST_UNCHECKED);
        }
        // The bound is inclusive because id 0 is the group's caption and ids 1 to Buttons are the
        // buttons: 4 buttons mean 5 controls.
        for (int32_t k = 0; k <= slot.Buttons; k++) Enable(dialog, slot.Ids[k], on);
        break;
    case PLUGKIND_STRING:
        SetText(dialog, slot.Ids[1], on, i == 0 ? p->Str1 : p->Str2);
        Enable(dialog, slot.Ids[0], on);
        Enable(dialog, slot.Ids[1], on);
        break;
    case PLUGKIND_FUNCTION: Enable(dialog, slot.Ids[0], on); break;
    }
}

// Set while the panel is redrawn: filling a combo sends notifications that are not the user's.
static int PanelRefreshing;

static void PanelRefresh(void)
{
    HWND dialog = PluginPanel();
    if (!dialog || PanelRefreshing) return;
    PanelRefreshing = 1;
    PlugStruct* p = &CurrentPlugStruct;
    uint8_t flagged[PLUGIN_SLOTS];
    // The pass works from a copy of the flags, so a flag that changes during the drawing does not
    // alter which slots it visits.
    memcpy(flagged, p->ControlRefresh, sizeof flagged);
    int functionFlagged = 0, functionEnabled = 0;
    // A row whose first id is 0 ends the table.
    for (int32_t s = 0; s < PLUGIN_SLOTS && PluginSlotTable[s].Ids[0]; s++) {
        if (!flagged[s]) continue;
        RefreshSlot(dialog, s);
        if (PluginSlotTable[s].Kind == PLUGKIND_FUNCTION) {
            functionFlagged = 1;
            functionEnabled |= p->ControlEnabled[s];
        }
    }
    // The box around the function buttons follows the flagged ones together: with one enabled and
    // one disabled the OR gives 1 and the box is enabled. With no function slot flagged it keeps
    // its state.
    if (functionFlagged) Enable(dialog, ID_FUNCTIONS_BOX, functionEnabled);
    char name[PLUGIN_NAME_SIZE + 1];
    SlotLabel(name, p->Name);
    SetDlgItemTextA(dialog, ID_SELECTED_NAME, name);
    PanelRefreshing = 0;
}

void PluginPaintSwatches(void)
{
    HWND dialog = OpPanelDrawDialog;
    if (!dialog) return;
    PAINTSTRUCT ps;
    // The pair marks the window's update region as valid, without which Windows would keep sending
    // WM_PAINT. The swatches are painted after it, so they are not clipped to that region.
    BeginPaint(dialog, &ps);
    EndPaint(dialog, &ps);
    for (int32_t i = 0; i < 4; i++) PaintSwatch(dialog, i);
}

// ---- Commands ----

static void SelectPluginFile(void)
{
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    static const char filter[] = "*.LVP\0*.lvp\0All Files (*.*)\0*.*\0";
    CopyText(folder, PlugPath, sizeof folder);
    SplitPath(path, name, extension, PlugFile);
    path[0] = 0;
    if (!extension[0]) CopyText(extension, "lvp", sizeof extension);
    // A non-zero result leaves PlugPath, PlugFile and the chosen plug-in as they were.
    if (FileDialog(path, folder, name, extension, "Load Lumivexor Plug-in", filter, 0, 0)) return;
    CopyText(PlugPath, folder, sizeof PlugPath);
    // The dialog gives name and extension apart: "blur" and "lvp" become "blur.lvp", while an
    // empty extension adds no dot.
    snprintf(PlugFile, sizeof PlugFile, "%s%s%s", name, extension[0] ? "." : "", extension);
    PluginChooseFile(path);
}

// The slot holding control id among its first ids, with the id's place in *place; -1 none.
static int32_t PluginFindSlot(uint32_t id, int32_t* place)
{
    // An id of 0 ends a row's list early. The place found here is what tells StoreControl which
    // part of the slot was used, such as 1 for an edit field.
    for (int32_t s = 0; s < PLUGIN_USED_SLOTS; s++)
        for (int32_t k = 0; k < PLUGIN_SLOT_IDS && PluginSlotTable[s].Ids[k]; k++)
            if (PluginSlotTable[s].Ids[k] == id) {
                *place = k;
                return s;
            }
    return -1;
}

static void ReadEdit(HWND dialog, uint32_t id, char* text, int size)
{
    // Emptied first, so that a failed read leaves an empty string for sscanf and not old stack
    // contents.
    text[0] = 0;
    GetDlgItemTextA(dialog, (int)id, text, size);
}

static void ColorCommand(HWND dialog, int32_t s, int32_t place, int lostFocus)
{
    PlugStruct* p = &CurrentPlugStruct;
    int32_t i = PluginSlotTable[s].Index;
    char text[20];
    if (place == 1 && lostFocus) {
        ReadEdit(dialog, PluginSlotTable[s].Ids[1], text, sizeof text);
        // Text that is not a number leaves the stored value unchanged, because sscanf then assigns
        // nothing.
        sscanf(text, "%d", &p->ColorValue[i]);
    } else if (place == 3) {
        // The colour goes through ints because RequestColor works on those; the record is written
        // only when it returns 0.
        int r = p->Color[i][0], g = p->Color[i][1], b = p->Color[i][2];
        if (RequestColor(&r, &g, &b, "Plugin") == 0) {
            p->Color[i][0] = (uint8_t)r;
            p->Color[i][1] = (uint8_t)g;
            p->Color[i][2] = (uint8_t)b;
        }
    }
    PaintSwatch(dialog, s);
}

// Stores the changed control's value; 1 when the module is to be told (kinds 1-7).
static int StoreControl(HWND dialog, int32_t s, int32_t place, int notification)
{
    PlugStruct* p = &CurrentPlugStruct;
    const PluginControlSlot& slot = PluginSlotTable[s];
    int32_t i = slot.Index;
    int lostFocus = notification == EN_KILLFOCUS;
    char text[PLUGIN_STRING_SIZE];
    switch (slot.Kind) {
    case PLUGKIND_COLOR: ColorCommand(dialog, s, place, lostFocus); break;
    case PLUGKIND_INTEGER:
        if (place == 1 && lostFocus) {
            ReadEdit(dialog, slot.Ids[1], text, 20);
            sscanf(text, "%d", &p->Longs[i]);
        } else if (place == 2) {
            // The parameter number follows the slot's index: index 2 opens 3909.
            TrendOpenForParameter((uint32_t)(3907 + i));
        }
        break;
    case PLUGKIND_REAL:
        if (place == 1 && lostFocus) {
            ReadEdit(dialog, slot.Ids[1], text, 25);
            sscanf(text, "%f", &p->Floats[i]);
            // The number is already stored; only the text shown in the field is tidied.
            TrimTrailingZeros(text);
            SetDlgItemTextA(dialog, (int)slot.Ids[1], text);
        }
        break;
    case PLUGKIND_STRING:
        if (place == 1 && lostFocus) {
            char* field = i == 0 ? p->Str1 : p->Str2;
            ReadEdit(dialog, slot.Ids[1], text, 199);
            CopyText(field, text, PLUGIN_STRING_SIZE);
        }
        break;
    case PLUGKIND_RADIO:
        // Place 0 is the group's caption, so the button at place 3 stores 2, the same number
        // RefreshSlot compares with b when it checks a button.
        if (place >= 1) p->Rads[i] = place - 1;
        break;
    // PluginPanelCommand has set Command to -1 beforehand, so the module sees a function number
    // only when a function button was used.
    case PLUGKIND_FUNCTION: p->Command = i; break;
    case PLUGKIND_SWITCH: p->Switches[i] = IsDlgButtonChecked(dialog, (int)slot.Ids[0]) == BST_CHECKED; break;
    case PLUGKIND_SOURCE:
    case PLUGKIND_BRUSH: {
        int source = slot.Kind == PLUGKIND_SOURCE;
        // A combo box sends many notifications; only a changed selection may replace the image.
        if (place == 0 && notification != CBN_SELCHANGE) return 0;
        if (place == 0) {
            if (ImageRecord* image = PanelComboImage(dialog, (int32_t)slot.Ids[0])) {
                if (source) SourceImage = image;
                else BrushImage = image;
            }
        } else if (source) {
            LoadSourceImage();
        } else {
            LoadBrushImage();
        }
        // The images are globals outside the record, so the panel is filled again here and the 0
        // returned keeps the module from being run.
        FillOpPanel();
        return 0;
    }
    default: return 0;
    }
    // Reached by the other kinds even when the notification stored nothing, as when an edit field
    // reports a change before it loses the focus.
    return 1;
}

void PluginPanelCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    uint32_t id = LOWORD(wParam);
    int notification = HIWORD(wParam);
    if (PanelRefreshing) return;
    // Cleared before each command so that a function chosen earlier is not carried out again by
    // the next control.
    CurrentPlugStruct.Command = -1;
    if (id == ID_SELECT_PLUGIN) {
        SelectPluginFile();
        if (CurrentPlugStruct.Dirty) PluginResetAndRefresh();
        return;
    }
    int32_t place = 0;
    int32_t s = PluginFindSlot(id, &place);
    if (s < 0) return;
    if (!StoreControl(dialog, s, place, notification)) return;
    // The value must be in the record before the module runs, and the refresh must come last,
    // since the module may flag slots or change their values. With no plug-in chosen only the
    // refresh takes place.
    if (CurrentPluginPath[0]) LoadPluginModule(&CurrentPlugStruct, CurrentPluginPath, PLUGMODE_COMMAND);
    PluginDialogRefresh();
}

// ---- The plug-ins menu ----

static void MenuItems(int32_t oldCount)
{
    HMENU menu = FrameWindow ? GetMenu(FrameWindow) : nullptr;
    if (!menu) return;
    // A temporary item holds the position: once the old plug-in items are deleted, no other id
    // would tell where the new ones belong.
    InsertMenuA(menu, MENU_FIRST_PLUGIN, MF_BYCOMMAND | MF_STRING, MENU_PLACE_HOLDER, "");
    // At least one item is deleted even for a count of 0, since the blank item then stands under
    // MENU_FIRST_PLUGIN.
    for (int32_t i = 0; i < (oldCount > 1 ? oldCount : 1); i++)
        DeleteMenu(menu, (UINT)(MENU_FIRST_PLUGIN + i), MF_BYCOMMAND);
    int32_t i = 0;
    // Inserting each item before the place holder keeps the list's order, and its id is 42000 plus
    // its position, so the fourth entry gets 42003. The ids up to 42500 allow 501 items.
    for (ListNode* node = PluginList ? PluginList->First : nullptr; node && i <= MENU_LAST_PLUGIN - MENU_FIRST_PLUGIN;
         node = node->ln_succ, i++) {
        const PluginMenuEntry* entry = (const PluginMenuEntry*)node->Data;
        InsertMenuA(menu, MENU_PLACE_HOLDER, MF_BYCOMMAND | MF_STRING, (UINT_PTR)(MENU_FIRST_PLUGIN + i),
                    entry ? entry->Name : "");
    }
    // No plug-in: the blank item the menu template holds, which the menu draws as a line and
    // nobody can choose, not an empty entry.
    if (i == 0) InsertMenuA(menu, MENU_PLACE_HOLDER, MF_BYCOMMAND | MF_SEPARATOR, MENU_FIRST_PLUGIN, nullptr);
    DeleteMenu(menu, MENU_PLACE_HOLDER, MF_BYCOMMAND);
    DrawMenuBar(FrameWindow);
}

// ---- Windows the services open ----

static void EditPalette(PaletteRecord* palette)
{
    PaletteLibOpen(palette);
}

static void EditProfile(int16_t* profile, const char* title)
{
    OpenProfileWindow(profile, title, 0, 255);
}

static void TransferModeChanged(void)
{
    // The hook is read at each call, so it may be set after PluginWinInstall has run.
    FrameHooks.MenuCheckPixelTransferMode();
}

// The host reaches the panel, the menu and the editor windows through these pointers, so this has
// to run before it needs any of them.
void PluginWinInstall(void)
{
    PluginPanelRefreshHook = PanelRefresh;
    PluginMenuItemsHook = MenuItems;
    PluginUi.EditPalette = EditPalette;
    PluginUi.EditProfile = EditProfile;
    PluginUi.EditText = EditPluginTextFile;
    PluginUi.TransferModeChanged = TransferModeChanged;
}
