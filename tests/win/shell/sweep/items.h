// What the sweep walks: the kinds of item, the tool windows whose buttons it clicks, and the
// rules that say what an item may change and which passes leave it out.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/win/animwin.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/transfer.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "display/win/displaywinhooks.h"
#include "execution/execute.h"
#include "imagefiles/loadcmds.h"
#include "imagemanager/entries.h"
#include "imagemanager/pane.h"
#include "layers/lifecycle.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "qv_res.h"
#include "services/currentop.h"
#include "services/log.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellstate.h"
#include "services/selectionstate.h"
#include "services/win/appwin.h"
#include "shell/keys.h"
#include "shell/menucmd.h"
#include "shell/settingsfile.h"
#include "shell/win/shellwin.h"
#include "tests/win/imagemanager/managertree.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"

namespace sweep {

// ---- What is swept ----

enum ItemKind { FRAME_ITEM, VIEW_ITEM, KEY_ITEM, LAYER_BUTTON, LAYER_BOX, TOOL_BUTTON, MANAGER_ITEM, STATUS_ITEM, ELSEWHERE, CLICK_VIEW };

struct ClassSearch {
    const char* Name;
    HWND Found;
};

inline BOOL CALLBACK FindOfClass(HWND window, LPARAM lParam)
{
    ClassSearch* s = (ClassSearch*)lParam;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (IsWindowVisible(window) && _stricmp(name, s->Name) == 0) s->Found = window;
    return s->Found ? FALSE : TRUE;
}

// The program's shown window of that class, top-level or inside the frame; null when none.
inline HostWindow WindowOfClass(const char* name)
{
    ClassSearch s = {name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOfClass, (LPARAM)&s);
    if (!s.Found && FrameWindow) EnumChildWindows(FrameWindow, FindOfClass, (LPARAM)&s);
    return (HostWindow)s.Found;
}

// The tool windows whose buttons are swept, as ToolButton items name them (Context).
struct ToolWindowRow {
    const char* Title;
    HostWindow (*Window)(void);
};

const ToolWindowRow ToolWindows[] = {
    {"Time Line", [] { return TimeLineWindow; }},
    {"Exposure Sheet", [] { return SheetWindow; }},
    {"Op Caddy", [] { return (HostWindow)CaddyWindow; }},
    {"Filmstrip", [] { return FilmWindow; }},
    {"Area Tools", [] { return (HostWindow)AreaToolsWindow; }},
    {"Op Bar", [] { return (HostWindow)FrameWindow; }},
    {"Colour Map", [] { return WindowOfClass("mapClass"); }},
    {"Profile", [] { return WindowOfClass("profileClass"); }},
    {"Trend", [] { return WindowOfClass("trendClass"); }},
};
enum ToolWindowIndex { TOOL_TIMELINE, TOOL_SHEET, TOOL_CADDY, TOOL_FILM, TOOL_AREA, TOOL_OPBAR, TOOL_MAP, TOOL_PROFILE, TOOL_TREND, TOOL_WINDOW_COUNT };

// The op bar's own buttons (its operations are the Operations menu's): the two arrows, and
// FILM, TIME, ZOOM and UNDO; ZOOM and UNDO are split, each half a button of its own.
const int32_t OpBarButtons[] = {3090, 3091, 9723, 9724, 9722, 9721};
inline bool SplitButton(int32_t id)
{
    return id == 9722 || id == 9721;
}
static_assert(sizeof ToolWindows / sizeof ToolWindows[0] == TOOL_WINDOW_COUNT, "one row per tool window");

// The two states an item is run in: b.png active with no area; a.png, the changed picture,
// active with a feathered area drawn on it.
enum Live : unsigned { LIVE_FIRST = 1, LIVE_CHANGED = 2 };

struct SweepItem {
    int Kind;
    int32_t Id;          // menu id, system command, virtual key, control or button id
    int Held;            // keys: HostKey bits held (bit 0 Shift, bit 1 Alt, bit 2 Ctrl); split buttons: 1 the lower-left half
    std::string Handler; // keys: the handler the row names
    std::string Name;    // as a report names it
    int Context;         // keys: KeyContext of the row; tool buttons: ToolWindowIndex
    int OfChanged;       // view items: on the view of the changed picture, a.png, not the active one
    unsigned Live = LIVE_FIRST;   // the states whose menus offered it
    // A door of more than one step: the steps before the last, run first and not judged; the
    // item is the last step, judged against the state they left.
    std::vector<SweepItem> Before = {};
    std::string May = "";   // entries of the snapshot it may change besides its rule's (see Declared)
    int Whole = 0;       // 1: it works every pixel of the active picture (a script with no area of that picture's)
    int Shifted = 0;     // 1: a plug-in moves every pixel of the active picture one to the right, read from the undo copy
    int DuringSave = 0;  // 1: given while File > Save Image writes the active picture (see DuringSaveSuffix)
};

// The name a command given during a save goes by: its own, then this.
const char* const DuringSaveSuffix = " during File > Save Image";
// What the save itself may change: the active picture's file and its marks of a saved record.
const char* const DuringSaveMay = "{active file}|{active}: ChangeCount|{active}: undo levels|setting */LastFile*";

// What a command may change of what the checks hold still.
enum Sets : unsigned {
    SETS_ACTIVE_VIEW = 1,     // it activates another view
    SETS_AREA = 2,            // it draws, clears or changes the area
    SETS_METHOD = 4,          // it chooses the working method
    SETS_AREA_TOOL = 8,       // it chooses the area tool
    SETS_OPERATION = 16,      // it chooses the current operation
    SETS_AREA_OPTION = 32,    // it sets an option of the area tools
    SETS_SETTINGS = 64,       // it sets a setting of the settings file
    SETS_UNDO = 128,          // it undoes or redoes the newest levels, whichever picture owns them
};

// Which items a pass leaves out, and why: what the sweep cannot judge, and default answers
// that would leave the test's folder or end the program; and the doors that are no menu item,
// key or tool window's button, which the sweep does not reach.
enum Passes : unsigned { PASS_CANCEL = 1, PASS_DEFAULT = 2, PASS_CHANGED = 4, EVERY_PASS = 7 };

struct ItemRule {
    int Kind;
    int32_t First, Last;     // ids (keys: virtual key; 0 with a handler name)
    const char* Handler;     // keys by handler; null: by id
    unsigned Sets;
    unsigned Skipped;        // Passes the item is left out of
    const char* Why;
};

// clang-format off
const ItemRule Rules[] = {
    // kind       first  last   handler                 sets                skipped       why
    {FRAME_ITEM, 40012, 40012, nullptr,                0,                  EVERY_PASS,   "printing: the printer's own dialogs and spooler"},
    {FRAME_ITEM, 6702,  6704,  nullptr,                0,                  EVERY_PASS,   "printing: the printer's own dialogs and spooler"},
    {VIEW_ITEM,  9888,  9888,  nullptr,                0,                  EVERY_PASS,   "printing: the printer's own dialogs and spooler"},
    {FRAME_ITEM, 26817, 26817, nullptr,                0,                  EVERY_PASS,   "the web page opens in the system's browser"},
    {FRAME_ITEM, 40204, 40204, nullptr,                0,                  EVERY_PASS,   "the web page opens in the system's browser"},
    {FRAME_ITEM, 710,   710,   nullptr,                0,                  EVERY_PASS,   "starts the system's media player, outside the program"},
    {FRAME_ITEM, 40013, 40014, nullptr,                0,                  EVERY_PASS,   "TWAIN: the source manager's own dialogs"},
    {FRAME_ITEM, 9898,  9898,  nullptr,                0,                  PASS_DEFAULT, "Exit's default ends the program (its question is judged with Cancel)"},
    {KEY_ITEM,   0,     0,     "KeyCaptureScreen",     0,                  EVERY_PASS,   "screen capture: a timer and the whole screen"},
    {FRAME_ITEM, 108,   108,   nullptr,                0,                  PASS_DEFAULT, "screen capture: a timer and the whole screen"},
    {ELSEWHERE,  0,     0,     "the remote server",    0,                  EVERY_PASS,   "its commands come by DDE and on the command line, not from menus or keys"},
    {ELSEWHERE,  0,     0,     "the warping program",  0,                  EVERY_PASS,   "a program of its own, reached by no menu item or key"},
    {MANAGER_ITEM, IDM_TV_PRINT, IDM_TV_PRINT, nullptr, 0,                 EVERY_PASS,   "printing: the printer's own dialogs and spooler"},
    {MANAGER_ITEM, IDM_TV_MOVE, IDM_TV_MOVE, nullptr,  0,                  PASS_DEFAULT, "the folder chooser's default is the user's folder, outside the test's"},
    {MANAGER_ITEM, IDM_TV_COPY, IDM_TV_COPY, nullptr,  0,                  PASS_DEFAULT, "the folder chooser's default is the user's folder, outside the test's"},
    {MANAGER_ITEM, 0,   65535, nullptr,                SETS_SETTINGS,      0,            "the manager keeps its order, filter and preferences in its settings"},
    // Commands whose work is to change what the checks hold still.
    {FRAME_ITEM, FRAME_FIRST_CHILD_ID, FRAME_FIRST_CHILD_ID + 9, nullptr, SETS_ACTIVE_VIEW, 0,  "the Window menu's list activates a view"},
    {FRAME_ITEM, OP_PERSPECTIVE, OP_PERSPECTIVE, nullptr, SETS_AREA,     0,            "Perspective's covered area becomes the selection"},
    {FRAME_ITEM, 608,   609,   nullptr,                SETS_AREA,          0,            "the area menu's undo and clear"},
    {VIEW_ITEM,  SC_NEXTWINDOW, SC_NEXTWINDOW, nullptr, SETS_ACTIVE_VIEW,  0,            "Next window"},
    {VIEW_ITEM,  SC_MINIMIZE, SC_MINIMIZE, nullptr,    SETS_ACTIVE_VIEW,   0,            "a minimised view passes the activation on"},
    {KEY_ITEM,   0,     0,     "KeyDrawFirst",         SETS_METHOD | SETS_SETTINGS, 0,   "D chooses Draw First"},
    {KEY_ITEM,   0,     0,     "KeyImmediatePainting", SETS_METHOD | SETS_SETTINGS, 0,   "I chooses Immediate Painting"},
    {KEY_ITEM,   0,     0,     "KeyChronographOpen",   SETS_SETTINGS,      0,            "C shows the chronograph, which its setting remembers"},
    {KEY_ITEM,   0,     0,     "KeyFilmClose",         SETS_SETTINGS,      0,            "Shift+F closes the filmstrip, which its setting remembers"},
    {LAYER_BUTTON, IDC_LAYER_SAVE, IDC_LAYER_SAVE, nullptr, SETS_SETTINGS, 0,            "a layered save proposes the master's name with .elf"},
    {KEY_ITEM,   0,     0,     "KeyNextView",          SETS_ACTIVE_VIEW,   0,            "V activates the next view"},
    {KEY_ITEM,   0,     0,     "KeySequenceControls",  SETS_SETTINGS,      0,            "the sequence controls propose the output type's extension"},
    {KEY_ITEM,   0,     0,     "KeyShrinkSelection",   SETS_AREA,          0,            "comma shrinks the area, made of the whole picture when none is drawn"},
    {KEY_ITEM,   0,     0,     "KeyGrowSelection",     SETS_AREA,          0,            "full stop grows the area, made of the whole picture when none is drawn"},
    {KEY_ITEM,   0,     0,     "KeyUndoAsk",           SETS_UNDO,          0,            "Undo takes back the newest levels of any picture"},
    {KEY_ITEM,   0,     0,     "KeyUndoOne",           SETS_UNDO,          0,            "Undo takes back the newest levels of any picture"},
    {KEY_ITEM,   0,     0,     "KeyRedoAsk",           SETS_UNDO,          0,            "Redo puts back the levels last taken back"},
    {KEY_ITEM,   0,     0,     "KeyRedoOne",           SETS_UNDO,          0,            "Redo puts back the levels last taken back"},
    {TOOL_BUTTON, 9723, 9723,  nullptr,                SETS_SETTINGS,      0,            "the op bar's FILM shows or hides the filmstrip, which its setting remembers"},
    {TOOL_BUTTON, 9721, 9721,  nullptr,                SETS_UNDO,          0,            "the op bar's UNDO: Undo or Redo by the half clicked"},
    {KEY_ITEM,   0,     0,     "KeyPreviousView",      SETS_ACTIVE_VIEW,   0,            "Shift+V activates the previous view"},
    {TOOL_BUTTON, AREA_FREEHAND, AREA_KEY, nullptr,    SETS_AREA_TOOL | SETS_AREA | SETS_SETTINGS, 0, "the Area Tools' shapes and options choose the area tool"},
    {TOOL_BUTTON, AREA_KEY + 1, 9799, nullptr,         SETS_AREA_OPTION | SETS_SETTINGS, 0, "the Area Tools' options"},
    {FRAME_ITEM, 40252, 40252, nullptr,                SETS_SETTINGS,      0,            "the tip of the day shown next"},
    {FRAME_ITEM, 42000, 42500, nullptr,                SETS_SETTINGS,      0,            "a plug-in module chosen from its menu is the one the Plugin operation runs next"},
    {TOOL_BUTTON, 3101,  3999,  nullptr,               SETS_OPERATION,     0,            "a click in the caddy chooses its operation"},
    {FRAME_ITEM, 109,   109,   nullptr,                SETS_SETTINGS,      0,            "New Heightfield makes the next new image black, and its size the last"},
    {FRAME_ITEM, 40023, 40023, nullptr,                SETS_SETTINGS,      0,            "the JPEG quality preview sets the quality"},
    {FRAME_ITEM, 613,   613,   nullptr,                SETS_SETTINGS,      0,            "the sequence controls propose the output type's extension"},
    {TOOL_BUTTON, 6410, 6410,  nullptr,                SETS_SETTINGS,      0,            "the sequence controls propose the output type's extension"},
    {TOOL_BUTTON, 6442, 6442,  nullptr,                SETS_SETTINGS,      0,            "the sequence controls propose the output type's extension"},
};
// clang-format on

// What each kind of change a rule names lets an item change of the snapshot: '|'-separated
// entries, '*' standing for any text; "{active}" is the active picture (its layers too) as the
// item found it, "{new picture}" and "{new window}" the entries of a picture or window that came.
struct SetsEntries {
    unsigned Sets;
    const char* Entries;
};
const SetsEntries SetsMay[] = {
    {SETS_ACTIVE_VIEW, "view: active"},
    {SETS_AREA, "area: *"},
    {SETS_METHOD, "working method|setting LumQv/WorkMethod"},
    {SETS_AREA_TOOL, "area tools: *"},
    {SETS_OPERATION, "operation: current"},
    {SETS_AREA_OPTION, "area tools: *"},
    {SETS_SETTINGS, "setting *"},
    {SETS_UNDO, "picture *: pixels|picture *: undo levels|picture *: ChangeCount|picture *: Undone|picture *: Width|picture *: Height"},
};

// What every item may change: the active picture but for its undo levels ("{active picture}";
// its count is judged), and what a command opens, which the sweep closes: a new window, a new
// picture. The keyboard may go only to a window that came or to the view then active.
const char* const EveryItemMay =
    "{active picture}|{new window}|{new picture}|setting */Pos*|setting */LastDir*|setting */LastFile*|"
    "view: active family";
// The fields of a picture's record that its file does not hold (its name in the program, the
// picture it came from, its locks and place in a film, what the last save wrote): they change
// without a change to count. The marks of a save go with a file written.
const char* const NotInTheFile = "Name|Origin|OriginX|OriginY|LockCount|Undone|AnimFrame|ChangeCount|undo levels|FileName|"
                                 "FormatName|FileType|BitsPerPixel|Compression|Quality";

// What a question's default answer may change besides: the files of the folder (a save; each
// file of a picture is judged by what it holds), the settings its dialog keeps, the active
// picture saved (its undo levels among them).
const char* const DefaultAnswerMay = "file *|setting *|{active}: *";
// An operation changes the active picture and its undo levels, and keeps its own settings
// ("{own operation}": the operation the item chooses), not another's; its result goes into
// the film as the film's update mode says (every frame moves on when it scrolls).
const char* const OperationMay = "{active}: *|operation {own operation}: settings|operation: current|setting *|film: *";

// The entries items may change besides their rules' kinds of change, by the item's name as a
// report gives it ('*' any text): what the windows, menus and keys are for.
struct DeclaredRow {
    const char* Name;
    const char* Entries;
};

// clang-format off
const DeclaredRow Declared[] = {
    // item                                  entries
    {"Display > *",                          "setting LumQv/DisplayMode|setting LumQv/GridDisplayMode|view of {active}"},
    // The TimeLine menu adds no level, cell or trend to a time line in use. The sequence
    // controls change its frame count and range (its record holds a row of cells per frame),
    // which the exposure sheet and the trends (kept in the operations' settings) follow; the
    // first showing of a time line never used makes it, its first level running the current
    // operation; Generate works on the pictures and ends with the time line as it was; the rest
    // are flags, settings and the window.
    {"TimeLine > Show TimeLine*",            "time line: record"},
    {"TimeLine > Generate",                  "picture *: undo levels|view of *"},
    {"TimeLine > Sequence controls*",        "time line: frames|time line: record|exposure sheet: record|operation *: settings"},
    {"key * (KeySequenceControls)",          "time line: frames|time line: record|exposure sheet: record|operation *: settings"},
    {"key 0x0D (KeyEnter)",                  "time line: record|time line: changed|operation 3115: settings"},
    // The time line's bottom bar: Load replaces the time line (its question's Yes saves it
    // first), Erase empties it, which counts as a change to save; Save marks it saved; Generate
    // works on the pictures with the settings its cells hold; Sizing sets the size of the cells,
    // a setting; Setup is the sequence controls.
    {"Time Line > Load *",                   "time line: *|operation *: settings"},
    {"Time Line > Save *",                   "time line: changed"},
    {"Time Line > button 6408",              "time line: record|time line: changed"},
    {"Time Line > Generate *",               "picture *: undo levels|view of *|operation *: settings"},
    {"Time Line > Setup *",                  "time line: frames|time line: record|exposure sheet: record|operation *: settings"},
    // A trend window's buttons and its Off change the trend it shows, which the time line's
    // record and its operation's settings hold: the fixture's trend is of the time line's
    // Negative. No trend button changes the frames or another operation's trends.
    {"Trend > *",                            "time line: record|operation 3115: settings"},
    // The sheet's buttons work on its cells (Cut, Paste, Clear and Import change them, a change
    // to save; Save and Export mark it saved); Load and Merge replace or add a saved sheet,
    // whose frame count and trends come with it; Frames is the sequence controls.
    {"Exposure Sheet > *",                   "exposure sheet: record|exposure sheet: changed"},
    {"Exposure Sheet > Load *",              "exposure sheet: *|time line: frames|operation *: settings"},
    {"Exposure Sheet > Merge *",             "exposure sheet: *|time line: frames|operation *: settings"},
    {"Exposure Sheet > Perform *",           "picture *: undo levels|view of *|view: active|operation: *|area: *"},
    {"Exposure Sheet > Preview *",           "picture *: undo levels|view of *|view: active|operation: *|area: *"},
    {"Exposure Sheet > Run *",               "{active}: undo levels|view of *|view: active|operation: *|area: *"},
    {"Status Bar > * during TimeLine > Generate", "picture *: undo levels|view of *|time line: changed"},
    // T shows the time line as the menu does; Delete and Ctrl+D take the entry at the cursor or
    // the level's track away, a change to save.
    {"key * (KeyTimeLineOpen)",              "time line: record"},
    {"key * (KeyTimeLineRemove)",            "time line: record|time line: changed"},
    {"key * (KeyClearLevelTrack)",           "time line: record|time line: changed"},
    // A script's operation keywords leave their values as the operation's settings: the
    // fixture's scripts run Brightness and Negative.
    {"key * (KeyFunctionScript)",            "{active}: undo levels|area: *|operation 3182: settings|operation 3115: settings"},
    {"key * (KeyExecute)",                   "{active}: undo levels|area: *"},
    {"Operations > Execute Operation*",      "{active}: undo levels|area: *"},
    {"Operations > *",                       "area: *|view of {active}|operation: *"},
    {"key * (KeyZoom*Tool)",                 "mouse: captured by"},
    {"key * (KeyZoomIn*)",                   "view of {active}"},
    {"key * (KeyZoomOut)",                   "view of {active}"},
    {"key * (KeyZoomOff)",                   "view of {active}"},
    {"key * (KeyColorDiscriminator)",        "area tools: *"},
    {"key * (KeyTransparency)",              "area tools: *"},
    {"key * (KeyCreateBrush)",               "operation: brush"},
    {"Area > *",                             "area tools: *"},
    {"Op Caddy > *",                         "{active}: undo levels"},
    {"Exposure Sheet > Frames *",            "time line: frames|time line: record|exposure sheet: record|operation *: settings"},
    {"View menu > Maximize",                 "window mainClass: caption"},
    // The tool windows' own doors: each shows or closes its window.
    {"Area > Show Area Toolbox",             "window areaClass: *"},
    {"key * (KeyCloseAreaTools)",            "window areaClass: *"},
    {"Filmstrip > Show Filmstrip",           "window filmClass: *"},
    {"key * (KeyFilmClose)",                 "window filmClass: *"},
    {"Op Bar > button 9723",                 "window filmClass: *"},
    {"TimeLine > Show TimeLine*",            "window timeClass: *|window trendClass: *"},
    {"Op Bar > button 9724",                 "window timeClass: *|window trendClass: *"},
    {"Time Line > Close *",                  "window timeClass: *|window trendClass: *"},
    {"Exposure Sheet > Close *",             "window expClass: *"},
    {"Profile > Close *",                    "window profileClass: *"},
    {"Colour Map > Close *",                 "window mapClass: *"},
    {"Trend > OK *",                         "window trendClass: *"},
    {"Trend > Off *",                        "window trendClass: *"},
    // The toolbar's height and the views' sizes move the windows beside them.
    {"Display > Show Toolbar Text",          "window *: place"},
    {"Display > Size Windows*",              "window *: place"},
    {"View menu of a.png > Close",           "picture a.png*|view of picture a.png*"},
    // Display Alpha View chooses which views show the alpha channel.
    {"Window > Display Alpha View*",         "view of *|alpha view of *"},
    // The project's doors save or let go the changed pictures they ask about (each judged by
    // what its file then holds).
    {"File > Close Project",                 "picture *|view of *|view: active*|area: picture|operation: source|operation: brush"},
    {"File > Save Project As*",              "picture *: ChangeCount|picture *: undo levels"},
    {"Op Bar > button 9722 *",               "mouse: captured by"},
    {"View menu*",                           "view of {active}|view: active|operation: source|operation: brush|{active}: undo levels|area: *"},
    {"Layer Control > *",                    "{active}: *|view of {active}|view: active|operation: source|operation: brush|area: *"},
    {"Layer Control > Attach",               "picture *"},
    {"Image Manager > *",                    "window tv_class*: caption"},
    {"Plug-Ins > Test Shift",                "operation 3731: settings"},
    {"Image Manager > THUMBMENU > Re-Thumb*", "file *\\*.jpg"},
    // Operations that share a variable with another (a panel row, the sampled key colour).
    {"Operations > * > Blue Print",          "operation 3159: settings"},
    {"Operations > * > Contour",             "operation 3716: settings"},
    {"Operations > * > Sample",              "operation 3177: settings|operation 3193: settings"},
    // A run feeds the film by its update mode; the film's size and length are the time line's
    // and the filmstrip's; a filmstrip closed or its film ejected lets the frames go.
    {"key * (KeyExecute)",                   "film: *"},
    {"Operations > Execute Operation*",      "film: *"},
    {"key * (KeyFunctionScript)",            "film: *"},
    {"key Shift+F9 (its script)*",           "film: *"},
    {"Op Caddy > *",                         "film: *"},
    {"Exposure Sheet > Perform *",           "film: *"},
    {"Exposure Sheet > Preview *",           "film: *"},
    {"Exposure Sheet > Run *",               "film: *"},
    {"Exposure Sheet > Frames *",            "film: *"},
    {"Time Line > Setup *",                  "film: *"},
    {"Time Line > Generate *",               "film: *"},
    {"TimeLine > Generate",                  "film: *"},
    {"TimeLine > Sequence controls*",        "film: *"},
    {"key * (KeySequenceControls)",          "film: *"},
    {"Status Bar > * during TimeLine > Generate", "film: *"},
    {"Filmstrip > *",                        "film: *"},
    {"View menu > Quick Ops > Insert to Filmstrip", "film: *"},
    {"key * (KeyFilmClose)",                 "film: *"},
    {"key * (KeyEjectFilm)",                 "film: *"},
    {"Op Bar > button 9723",                 "film: *"},
};
// clang-format on

inline const ItemRule* RuleOf(const SweepItem& item)
{
    for (const ItemRule& r : Rules) {
        if (r.Kind != item.Kind) continue;
        if (r.Handler ? item.Handler == r.Handler : item.Id >= r.First && item.Id <= r.Last) return &r;
    }
    return nullptr;
}

}  // namespace sweep
