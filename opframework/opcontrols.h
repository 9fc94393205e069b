// The rows that bind an operation's panel controls to its variables, written with its descriptor
// at the end of its file: its bars, what the built-in fill shows in its other controls, and what
// its controls do when used. The panel (catalogue/, opframework/win/) reads the current
// operation's rows through the registry; a command that needs code of the panel's own is a row
// of the panel's family tables instead.
#pragma once
#include <cstddef>
#include <cstdint>

struct PaletteRecord;

// ---- Bars ----
enum PanelRowFlags {
    PANEL_ROW_RANGE = 1,        // Min..Max given; else the parameter row's slider range
    PANEL_ROW_REMAP_STRIP = 2   // Remap's first shown entry: 0..palette size - 1
};

// A bar and its partner edit box. The value is Value when set, else the operation's row whose
// ParamId is ParamId. Bar 0 takes every bar of the panel.
struct OpBarRow {
    int32_t Bar;
    int32_t Edit;      // partner edit box, 0 none
    int32_t ParamId;
    int32_t Min, Max;
    int32_t Flags;     // PanelRowFlags
    int32_t* Value;
};

// ---- The built-in fill ----
enum PanelFillKind {
    PANEL_FILL_CHECK,     // check mark = the row's value
    PANEL_FILL_RADIO,     // check mark when the row's value is Position
    PANEL_FILL_CAPTION,   // the static shows Text
    PANEL_FILL_SOURCE,    // the image combos
    PANEL_FILL_VIEWS,
    PANEL_FILL_BRUSH
};

// Which control of the operation's panel shows which row or text.
struct OpFillRow {
    int32_t Kind;       // PanelFillKind
    int32_t Control;
    int32_t ParamId;
    int32_t Position;
    const char* Text;
};

// ---- Commands ----
enum PanelCommandKind {
    PCK_CHECK,            // P = the control's check state
    PCK_INVERSE,          // P = 1 - check state
    PCK_RADIO,            // P = K when the control carries the check mark after the click
    PCK_RADIO_ALWAYS,     // P = K on any notification
    PCK_TREND,            // the trend of parameter id Param[0]
    PCK_COLOR,            // the colour picker on the rows Param[0..2] (or Value, three int32_t)
    PCK_PACKED_COLOR,     // the colour picker on a packed colour (row Param[0] or Value)
    PCK_SOURCE,           // the image combo (the row's control) picks SourceImage
    PCK_LOAD_SOURCE,      // LoadSourceImage
    PCK_PALETTE_EDIT,     // the palette editor on *Value (a PaletteRecord*), else the op's palette named Text
    PCK_PALETTE_LOAD,
    PCK_PALETTE_SAVE,
    PCK_SETTINGS_LOAD,    // the op-settings file dialogs
    PCK_SETTINGS_SAVE,
    PCK_UNSIGNED,         // the edit's unsigned number (0 when it holds none) -> P, held to
                          // Param[1]..Param[2] when that range is set; shown as kept once left
    PCK_FLOAT,            // "%f" of the edit's text -> float P; no number leaves P
    PCK_CALL              // Call(dialog, control, notification): panel family rows only
};

enum PanelCommandFlags {
    PCF_REFRESH = 1,      // FillOpPanel afterwards
    PCF_ON_LEAVE = 2,     // only when the edit loses the focus (EN_KILLFOCUS)
    PCF_BEFORE = 4,       // runs first on every command of the operation, whatever the control
    PCF_AFTER = 8,        // runs last on every command of the operation
    PCF_END = 16,         // the message ends: no edit-focus tail
    PCF_ANY_TIME = 32     // also while an operation runs: it touches nothing a run holds or reads
};

// One command. The variable is Value when set, else the operation's row whose caption id is
// Param[0]. Text is a fixed picker title, or a palette's table name. An operation's own rows run
// before its panel family's rows.
struct OpCommandRow {
    int32_t Control;
    int32_t Kind;          // PanelCommandKind
    int32_t Param[3];
    void* Value;
    int32_t K;
    const char* Text;
    int32_t Flags;         // PanelCommandFlags
};

// Row makers, so a table reads as the list of its controls.
constexpr OpCommandRow PanelRow(int32_t control, int32_t kind, int32_t id, void* value = nullptr, int32_t k = 0,
                                const char* text = nullptr)
{
    return {control, kind, {id, 0, 0}, value, k, text, 0};
}
constexpr OpCommandRow PanelCheck(int32_t control, int32_t id, void* value = nullptr, int32_t flags = 0)
{
    return {control, PCK_CHECK, {id, 0, 0}, value, 0, nullptr, flags};
}
constexpr OpCommandRow PanelTrend(int32_t control, int32_t id)
{
    return {control, PCK_TREND, {id, 0, 0}, nullptr, 0, nullptr, 0};
}
constexpr OpCommandRow PanelRadio(int32_t control, int32_t id, int32_t k, void* value = nullptr, int32_t flags = 0)
{
    return {control, PCK_RADIO, {id, 0, 0}, value, k, nullptr, flags};
}
constexpr OpCommandRow PanelRadioAlways(int32_t control, int32_t id, int32_t k, void* value = nullptr,
                                        int32_t flags = 0)
{
    return {control, PCK_RADIO_ALWAYS, {id, 0, 0}, value, k, nullptr, flags};
}
constexpr OpCommandRow PanelColor(int32_t control, int32_t red, int32_t green, int32_t blue,
                                  const char* title = nullptr)
{
    return {control, PCK_COLOR, {red, green, blue}, nullptr, 0, title, 0};
}
constexpr OpCommandRow PanelColorAt(int32_t control, int32_t* rgb, const char* title = nullptr)
{
    return {control, PCK_COLOR, {0, 0, 0}, rgb, 0, title, 0};
}
constexpr OpCommandRow PanelUnsigned(int32_t control, int32_t* value, int32_t minimum = 0, int32_t maximum = 0,
                                     int32_t flags = 0)
{
    return {control, PCK_UNSIGNED, {0, minimum, maximum}, value, 0, nullptr, flags};
}
constexpr OpCommandRow PanelPalette(int32_t control, int32_t kind, PaletteRecord** slot)
{
    return {control, kind, {0, 0, 0}, slot, 0, nullptr, 0};
}
constexpr OpCommandRow PanelSimple(int32_t control, int32_t kind, const char* text = nullptr)
{
    return {control, kind, {0, 0, 0}, nullptr, 0, text, 0};
}

// The most rows a table of this kind may hold where the registry copies it into a fixed
// record; an array longer than that stops the build instead of losing its last rows.
template <typename Row>
struct OpRowLimit {
    static constexpr size_t Most = 0x7fffffff;
};

// A table of rows and its length, from an array, from nothing (nullptr) or from both.
template <typename Row>
struct OpRowList {
    const Row* Rows;
    int32_t Count;
    constexpr OpRowList(std::nullptr_t = nullptr) : Rows(nullptr), Count(0) {}
    constexpr OpRowList(const Row* rows, int32_t count) : Rows(rows), Count(count) {}
    template <size_t N>
    constexpr OpRowList(const Row (&rows)[N]) : Rows(rows), Count((int32_t)N)
    {
        static_assert(N <= OpRowLimit<Row>::Most,
                      "this table holds more rows than the operation's record takes (OP_PARAM_ROWS "
                      "in opframework/opregistry.h): raise that figure or split the table");
    }
};
