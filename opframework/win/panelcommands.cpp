// The panel's built-in commands: the dispatch over the families' tables and the kinds of
// command the tables are made of. Rows of the current operation run in table order: first
// those marked to run before every command, then the clicked control's, then those after.
#include "opframework/win/panelcommands.h"

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/win/palettelib.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/panelcommandlogic.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/opwinhooks.h"
#include "opframework/win/panelcatalogue.h"

void* PanelParamAddress(int32_t paramId)
{
    if (!OpTable || !paramId) return nullptr;
    void* value = nullptr;
    int32_t lo, hi;
    if (FindParamEntryRange(FindOpIndex(CurrentOpId), paramId, &value, &lo, &hi) != 0) return nullptr;
    return value;
}

PaletteRecord* PanelPaletteNamed(const char* tableName)
{
    if (!OpTable || !tableName) return nullptr;
    const OperationDescriptor& op = OpTable[FindOpIndex(CurrentOpId)];
    for (int r = 0; r < OP_PARAM_ROWS && (op.ParamId[r] || op.ParamValue[r]); r++)
        if ((op.ParamKind[r] == PARAM_PALETTE1 || op.ParamKind[r] == PARAM_PALETTE2) &&
            strcmp(op.ParamTableName[r], tableName) == 0)
            return (PaletteRecord*)op.ParamValue[r];
    return nullptr;
}

ImageRecord* PanelComboImage(HWND dialog, int32_t combo)
{
    if (ImageCount <= 0 || !ImageList) return nullptr;
    LRESULT i = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
    return i >= 0 && i < ImageCount ? ImageList[i] : nullptr;
}

void PanelEditText(HWND dialog, int32_t control, char* text, size_t size)
{
    if (size > 256) size = 256;
    text[0] = 0;
    GetDlgItemTextA(dialog, control, text, (int)size);
}

const char* PanelOpTitle(void)
{
    return LoadResString(CurrentOpId);
}

static void* Target(const PanelCommandRow& row)
{
    return row.Value ? row.Value : PanelParamAddress(row.Param[0]);
}

static int Checked(HWND dialog, int32_t control)
{
    return IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

static void SetInt(const PanelCommandRow& row, int32_t v)
{
    if (int32_t* p = (int32_t*)Target(row)) *p = v;
}

// The picker on three int32_t variables; result 0 refreshes the panel.
static void ColorSet(const PanelCommandRow& row)
{
    int32_t* rgb[3] = {};
    for (int c = 0; c < 3; c++)
        rgb[c] = row.Value ? (int32_t*)row.Value + c : (int32_t*)PanelParamAddress(row.Param[c]);
    if (!rgb[0] || !rgb[1] || !rgb[2]) return;
    int v[3] = {*rgb[0], *rgb[1], *rgb[2]};
    if (RequestColor(&v[0], &v[1], &v[2], row.Text ? row.Text : PanelOpTitle()) != 0) return;
    for (int c = 0; c < 3; c++) *rgb[c] = v[c];
    FillOpPanel();
}

static void PackedColorSet(const PanelCommandRow& row)
{
    uint8_t* rgb = (uint8_t*)Target(row);
    if (!rgb) return;
    if (RequestColorArray(rgb, row.Text ? row.Text : LoadResString(row.Param[0])) == 0) FillOpPanel();
}

// A palette row's record: the variable its Value points at, else the op's row by table name.
static PaletteRecord* RowPalette(const PanelCommandRow& row)
{
    if (row.Value) return *(PaletteRecord* const*)row.Value;
    return PanelPaletteNamed(row.Text);
}

static void SourceCombo(HWND dialog, int32_t control)
{
    if (ImageRecord* image = PanelComboImage(dialog, control)) SourceImage = image;
}

int PanelEditUnsigned(HWND dialog, int32_t control, uint32_t* value)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    *value = 0;
    return PanelScanUnsigned(text, value);
}

static void ReadUnsigned(HWND dialog, const PanelCommandRow& row)
{
    uint32_t v;
    PanelEditUnsigned(dialog, row.Control, &v);
    int32_t lo = row.Param[1], hi = row.Param[2];
    if (hi > lo) v = v < (uint32_t)lo ? (uint32_t)lo : v > (uint32_t)hi ? (uint32_t)hi : v;
    SetInt(row, (int32_t)v);
}

// A number field left after typing shows the number kept, not the text typed.
static void ShowLeft(HWND dialog, const PanelCommandRow& row)
{
    if (row.Kind != PCK_UNSIGNED || !OpPanelDialog) return;
    if (const int32_t* p = (const int32_t*)Target(row)) PanelShowKept(dialog, row.Control, *p, 0);
}

static void ReadFloat(HWND dialog, const PanelCommandRow& row)
{
    float* p = (float*)Target(row);
    if (!p) return;
    char text[256];
    PanelEditText(dialog, row.Control, text, sizeof text);
    float v;
    if (sscanf(text, "%f", &v) == 1) *p = v;
}

static void RunRow(HWND dialog, const PanelCommandRow& row, int32_t control, int32_t code)
{
    // A template without the control has nothing to read: its variable keeps its value.
    if ((row.Kind == PCK_CHECK || row.Kind == PCK_INVERSE) && !GetDlgItem(dialog, row.Control)) return;
    switch (row.Kind) {
    case PCK_CHECK: SetInt(row, Checked(dialog, row.Control)); break;
    case PCK_INVERSE: SetInt(row, 1 - Checked(dialog, row.Control)); break;
    case PCK_RADIO:
        if (Checked(dialog, row.Control)) SetInt(row, row.K);
        break;
    case PCK_RADIO_ALWAYS: SetInt(row, row.K); break;
    case PCK_TREND: PanelCatalogue.OpenTrend((uint32_t)row.Param[0]); break;
    case PCK_COLOR: ColorSet(row); break;
    case PCK_PACKED_COLOR: PackedColorSet(row); break;
    case PCK_SOURCE: SourceCombo(dialog, row.Control); break;
    case PCK_LOAD_SOURCE: PanelCatalogue.LoadSource(); break;
    case PCK_PALETTE_EDIT:
        if (PaletteRecord* p = RowPalette(row)) PaletteLibOpen(p);
        break;
    case PCK_PALETTE_LOAD:
        if (PaletteRecord* p = RowPalette(row)) PaletteLibLoadPal(p);
        break;
    case PCK_PALETTE_SAVE:
        if (PaletteRecord* p = RowPalette(row)) PaletteLibSavePal(p);
        break;
    case PCK_SETTINGS_LOAD: OpWinHooks.SettingsFileDialog(0); break;
    case PCK_SETTINGS_SAVE: OpWinHooks.SettingsFileDialog(1); break;
    case PCK_UNSIGNED: ReadUnsigned(dialog, row); break;
    case PCK_FLOAT: ReadFloat(dialog, row); break;
    case PCK_CALL:
        if (row.Call) row.Call(dialog, control, code);
        break;
    }
}

// An edit's own rows copy what the user typed: on its EN_CHANGE, and on EN_KILLFOCUS after
// typing (rows that wait for the focus to leave only then). Its focus notifications alone copy
// nothing.
static int EditRowRuns(HWND dialog, const PanelCommandRow& row, int32_t code)
{
    int left = code == EN_KILLFOCUS && PanelEditTyped(dialog, row.Control);
    if (row.Flags & PCF_ON_LEAVE) return left;
    return code == EN_CHANGE || left;
}

static int IsComboBox(HWND dialog, int32_t control)
{
    char name[16] = "";
    HWND item = GetDlgItem(dialog, control);
    return item && GetClassNameA(item, name, sizeof name) && lstrcmpiA(name, "ComboBox") == 0;
}

int32_t PanelCommandRowsOf(int32_t op, PanelCommandRow* rows, int32_t capacity)
{
    int32_t n = 0;
    const OperationDescriptor* d = OpDescriptorById(op);
    for (int32_t i = 0; d && i < d->PanelCommandCount && n < capacity; i++) {
        const OpCommandRow& r = d->PanelCommands[i];
        rows[n++] = {op, r.Control, r.Kind, {r.Param[0], r.Param[1], r.Param[2]}, r.Value, r.K, r.Text, nullptr, r.Flags};
    }
    for (int32_t f = 0; f < PanelCatalogue.FamilyCount; f++) {
        const PanelCommandTable* family = PanelCatalogue.Families[f];
        for (size_t i = 0; i < family->Count && n < capacity; i++)
            if (family->Rows[i].OpId == op) rows[n++] = family->Rows[i];
    }
    return n;
}

// The rows of one pass: flag PCF_BEFORE or PCF_AFTER, or (pass 0) the clicked control's. A
// combo's rows follow a changed choice only, not the focus passing through it.
static int RunPass(HWND dialog, int32_t op, int32_t control, int32_t code, int32_t pass)
{
    int end = 0;
    int edit = !pass && PanelIsEdit(dialog, control);
    if (!pass && code != CBN_SELCHANGE && IsComboBox(dialog, control)) return 0;
    PanelCommandRow rows[PANEL_COMMAND_ROWS];
    int32_t count = PanelCommandRowsOf(op, rows, PANEL_COMMAND_ROWS);
    for (int32_t i = 0; i < count; i++) {
        const PanelCommandRow& row = rows[i];
        int32_t when = row.Flags & (PCF_BEFORE | PCF_AFTER);
        if (when != pass || (!pass && row.Control != control)) continue;
        if ((row.Flags & PCF_ON_LEAVE) && code != EN_KILLFOCUS) continue;
        if (edit && !EditRowRuns(dialog, row, code)) continue;
        RunRow(dialog, row, control, code);
        // A row may close or re-create the panel (a file dialog, a preset's refresh).
        if (!OpPanelDialog && pass != PCF_AFTER) return 1;
        if (row.Flags & PCF_REFRESH) FillOpPanel();
        if (edit && code == EN_KILLFOCUS) ShowLeft(dialog, row);
        if (row.Flags & PCF_END) end = 1;
    }
    return end;
}

int PanelControlRunsAnyTime(int32_t opId, int32_t control)
{
    PanelCommandRow rows[PANEL_COMMAND_ROWS];
    int32_t count = PanelCommandRowsOf(opId, rows, PANEL_COMMAND_ROWS);
    for (int32_t i = 0; i < count; i++)
        if (rows[i].Control == control && (rows[i].Flags & PCF_ANY_TIME)) return 1;
    return 0;
}

int PanelCommand(HWND dialog, WPARAM wParam, LPARAM)
{
    if (PanelFillInProgress) return 0;
    int32_t op = CurrentOpId, control = LOWORD(wParam), code = HIWORD(wParam);
    int end = RunPass(dialog, op, control, code, PCF_BEFORE);
    if (OpPanelDialog) end |= RunPass(dialog, op, control, code, 0);
    // Rows after every command restore what rows before it changed: they run in any case.
    end |= RunPass(dialog, op, control, code, PCF_AFTER);
    return end;
}
