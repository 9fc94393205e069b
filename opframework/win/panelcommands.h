// The panel's built-in commands: each row turns one control of one operation's template into a
// change of a variable, a chooser, a preset or a refresh. The dispatcher (panelcommands.cpp)
// runs the current operation's own rows (its descriptor's) and then its rows in the tables of
// the families the catalogue hands in (panelcatalogue.h): the rows that call a function of
// their group's Win32 file.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "opframework/opcontrols.h"

struct ImageRecord;
struct PaletteRecord;

typedef void (*PanelCommandFn)(HWND dialog, int32_t control, int32_t notification);

// One row. The variable is Value when set, else the current operation's row whose caption id
// is Param[0]. Text is a fixed picker title, or a palette's table name.
struct PanelCommandRow {
    int32_t OpId;
    int32_t Control;
    int32_t Kind;          // PanelCommandKind
    int32_t Param[3];
    void* Value;
    int32_t K;
    const char* Text;
    PanelCommandFn Call;
    int32_t Flags;         // PanelCommandFlags
};

struct PanelCommandTable {
    const PanelCommandRow* Rows;
    size_t Count;
};

enum { PANEL_COMMAND_ROWS = 128 };   // room for the rows of the operation that has the most
// The rows of op in the order they run: its own (its descriptor's command rows), then those of
// its panel family. Their count, at most capacity.
int32_t PanelCommandRowsOf(int32_t op, PanelCommandRow* rows, int32_t capacity);

// Row makers, so a table reads as the list of its controls.
constexpr PanelCommandRow PcRow(int32_t op, int32_t control, int32_t kind, int32_t id, void* value = nullptr,
                                int32_t k = 0, const char* text = nullptr, PanelCommandFn call = nullptr,
                                int32_t flags = 0)
{
    return {op, control, kind, {id, 0, 0}, value, k, text, call, flags};
}
constexpr PanelCommandRow PcCheck(int32_t op, int32_t control, int32_t id, void* value = nullptr, int32_t flags = 0)
{
    return PcRow(op, control, PCK_CHECK, id, value, 0, nullptr, nullptr, flags);
}
constexpr PanelCommandRow PcTrend(int32_t op, int32_t control, int32_t id)
{
    return PcRow(op, control, PCK_TREND, id);
}
constexpr PanelCommandRow PcRadio(int32_t op, int32_t control, int32_t id, int32_t k, void* value = nullptr,
                                  int32_t flags = 0)
{
    return PcRow(op, control, PCK_RADIO, id, value, k, nullptr, nullptr, flags);
}
constexpr PanelCommandRow PcRadioAlways(int32_t op, int32_t control, int32_t id, int32_t k, void* value = nullptr,
                                        int32_t flags = 0)
{
    return PcRow(op, control, PCK_RADIO_ALWAYS, id, value, k, nullptr, nullptr, flags);
}
constexpr PanelCommandRow PcColor(int32_t op, int32_t control, int32_t red, int32_t green, int32_t blue,
                                  const char* title = nullptr)
{
    return {op, control, PCK_COLOR, {red, green, blue}, nullptr, 0, title, nullptr, 0};
}
constexpr PanelCommandRow PcColorAt(int32_t op, int32_t control, int32_t* rgb, const char* title = nullptr)
{
    return {op, control, PCK_COLOR, {0, 0, 0}, rgb, 0, title, nullptr, 0};
}
constexpr PanelCommandRow PcUnsigned(int32_t op, int32_t control, int32_t* value, int32_t minimum = 0,
                                     int32_t maximum = 0, int32_t flags = 0)
{
    return {op, control, PCK_UNSIGNED, {0, minimum, maximum}, value, 0, nullptr, nullptr, flags};
}
constexpr PanelCommandRow PcCall(int32_t op, int32_t control, PanelCommandFn call, int32_t flags = 0)
{
    return PcRow(op, control, PCK_CALL, 0, nullptr, 0, nullptr, call, flags);
}
constexpr PanelCommandRow PcPalette(int32_t op, int32_t control, int32_t kind, PaletteRecord** slot)
{
    return PcRow(op, control, kind, 0, slot);
}
constexpr PanelCommandRow PcSimple(int32_t op, int32_t control, int32_t kind, const char* text = nullptr)
{
    return PcRow(op, control, kind, 0, nullptr, 0, text);
}

// ---- Shared steps the group files use ----
// The variable of the current operation's row with that caption id, or null.
void* PanelParamAddress(int32_t paramId);
// The palette of the current operation's row with that table name, or null.
PaletteRecord* PanelPaletteNamed(const char* tableName);
// The image at the combo's selection when an image is open and the combo has one, else null.
ImageRecord* PanelComboImage(HWND dialog, int32_t combo);
// The edit's text, at most size - 1 characters (size at most 256).
void PanelEditText(HWND dialog, int32_t control, char* text, size_t size);
// The edit's unsigned number (PanelScanUnsigned); 0 in *value and result 0 when it holds none.
int PanelEditUnsigned(HWND dialog, int32_t control, uint32_t* value);
// The current operation's name, the default title of its colour pickers.
const char* PanelOpTitle(void);
