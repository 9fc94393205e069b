// Every door of the program, walked with three pictures open: the program started fresh in this
// process on a.png (changed by a Negative and not saved), b.png (of another size, made active by
// a click) and c.png (larger than both). Every item of the frame's menus and of a view's system
// menu, every row of the key table, every button and box of the Layer Control and every button of
// the tool windows (time line, exposure sheet, caddy, filmstrip, Area Tools) is read from the
// live menus, the table and the windows, and run with each box and dialog answered by Cancel or
// Escape; once more with a.png active and a feathered area drawn on it (an item greyed before
// and live now runs then too); and once more by its default button where a box came up (all
// file dialogs start in the test's folder). After each, the invariants a user relies on are
// checked: the program answers a key and shows no box; no changed picture went without the
// question; only the active or a new picture changed, and a command that changed one raised
// its change count; with no area drawn, an operation run next on c.png changes all of it, and
// with the area drawn, it changes on a.png exactly the pixels it changed before the item; the
// area tool, the working method, the current operation and the active view are as they were;
// nothing was written outside the test's folder. Between commands the pictures are put back,
// from their files when a command closed or rebuilt them, and the settings a command toggled
// are put back too.
// QV_SWEEP_TRACE names a file that gets a line per command run (with the boxes it showed), and
// QV_SWEEP_ONLY ('|'-separated parts of names) sweeps only the items it names.
#include <windows.h>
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
#include "display/views.h"
#include "display/viewtable.h"
#include "display/win/displaywinhooks.h"
#include "execution/execute.h"
#include "imagefiles/loadcmds.h"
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
#include "services/selectionstate.h"
#include "services/win/appwin.h"
#include "shell/keys.h"
#include "shell/settingsfile.h"
#include "shell/win/shellwin.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"

namespace {

// ---- What is swept ----

enum ItemKind { FRAME_ITEM, VIEW_ITEM, KEY_ITEM, LAYER_BUTTON, LAYER_BOX, TOOL_BUTTON, ELSEWHERE };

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
};
enum ToolWindowIndex { TOOL_TIMELINE, TOOL_SHEET, TOOL_CADDY, TOOL_FILM, TOOL_AREA, TOOL_WINDOW_COUNT };
static_assert(sizeof ToolWindows / sizeof ToolWindows[0] == TOOL_WINDOW_COUNT, "one row per tool window");

// The two states an item is run in: b.png active with no area; a.png, the changed picture,
// active with a feathered area drawn on it.
enum Live : unsigned { LIVE_FIRST = 1, LIVE_CHANGED = 2 };

struct SweepItem {
    int Kind;
    int32_t Id;          // menu id, system command, virtual key, control or button id
    int Held;            // keys: HostKey bits held (bit 0 Shift, bit 1 Alt, bit 2 Ctrl)
    std::string Handler; // keys: the handler the row names
    std::string Name;    // as a report names it
    int Context;         // keys: KeyContext of the row; tool buttons: ToolWindowIndex
    int OfChanged;       // view items: on the view of the changed picture, a.png, not the active one
    unsigned Live = LIVE_FIRST;   // the states whose menus offered it
};

// What a command may change of what the checks hold still.
enum Sets : unsigned {
    SETS_ACTIVE_VIEW = 1,     // it activates another view
    SETS_AREA = 2,            // it draws, clears or changes the area
    SETS_METHOD = 4,          // it chooses the working method
    SETS_AREA_TOOL = 8,       // it chooses the area tool
    SETS_OPERATION = 16,      // it chooses the current operation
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
    {ELSEWHERE,  0,     0,     "the image manager's buttons", 0,           EVERY_PASS,   "a browser of folders of thumbnails, with no picture of the sweep in it"},
    // Commands whose work is to change what the checks hold still.
    {FRAME_ITEM, FRAME_FIRST_CHILD_ID, FRAME_FIRST_CHILD_ID + 9, nullptr, SETS_ACTIVE_VIEW, 0,  "the Window menu's list activates a view"},
    {FRAME_ITEM, OP_PERSPECTIVE, OP_PERSPECTIVE, nullptr, SETS_AREA,     0,            "Perspective's covered area becomes the selection"},
    {FRAME_ITEM, 608,   609,   nullptr,                SETS_AREA,          0,            "the area menu's undo and clear"},
    {VIEW_ITEM,  SC_NEXTWINDOW, SC_NEXTWINDOW, nullptr, SETS_ACTIVE_VIEW,  0,            "Next window"},
    {VIEW_ITEM,  SC_MINIMIZE, SC_MINIMIZE, nullptr,    SETS_ACTIVE_VIEW,   0,            "a minimised view passes the activation on"},
    {KEY_ITEM,   0,     0,     "KeyDrawFirst",         SETS_METHOD,        0,            "D chooses Draw First"},
    {KEY_ITEM,   0,     0,     "KeyImmediatePainting", SETS_METHOD,        0,            "I chooses Immediate Painting"},
    {KEY_ITEM,   0,     0,     "KeyNextView",          SETS_ACTIVE_VIEW,   0,            "V activates the next view"},
    {KEY_ITEM,   0,     0,     "KeyPreviousView",      SETS_ACTIVE_VIEW,   0,            "Shift+V activates the previous view"},
    {TOOL_BUTTON, AREA_FREEHAND, AREA_KEY, nullptr,    SETS_AREA_TOOL | SETS_AREA, 0,    "the Area Tools' shapes and options choose the area tool"},
    {TOOL_BUTTON, 3101,  3999,  nullptr,               SETS_OPERATION,     0,            "a click in the caddy chooses its operation"},
};
// clang-format on

const ItemRule* RuleOf(const SweepItem& item)
{
    for (const ItemRule& r : Rules) {
        if (r.Kind != item.Kind) continue;
        if (r.Handler ? item.Handler == r.Handler : item.Id >= r.First && item.Id <= r.Last) return &r;
    }
    return nullptr;
}

// ---- The pictures ----

const int32_t WidthA = 72, HeightA = 54, WidthB = 96, HeightB = 64, WidthC = 128, HeightC = 88;

FixtureRgb PatternA(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 3 + 10), (uint8_t)(y * 4 + 20), (uint8_t)((x ^ y) * 2 + 1)};
}

FixtureRgb PatternB(int32_t x, int32_t y)
{
    return {(uint8_t)(200 - y * 2), (uint8_t)(x * 2 + 5), (uint8_t)(((x / 8 + y / 8) & 1) ? 220 : 30)};
}

FixtureRgb PatternC(int32_t x, int32_t y)
{
    return {(uint8_t)(x + y), (uint8_t)(250 - x), (uint8_t)(y * 2 + 3)};
}

std::string ScratchFolder()
{
    return programrun::SettingsFolder();
}

std::string PathA()
{
    return ScratchFolder() + "\\a.png";
}

std::string PathB()
{
    return ScratchFolder() + "\\b.png";
}

std::string PathC()
{
    return ScratchFolder() + "\\c.png";
}

// Every picture's state as the checks compare it.
struct PictureState {
    ImageRecord* Record;
    std::string Name, FileName, Bytes;
    int32_t Width, Height;
    uint16_t ChangeCount;
    std::vector<ImageRecord*> Layers;   // in order
    std::vector<std::string> LayerBytes;
    std::vector<uint16_t> LayerChanges;
    std::string LayerFields;            // what a layered file keeps of each layer besides its pixels
    int Kind;                           // 0 plain, 1 a layer, 2 a master
    std::string MasterName;
    struct Fields {
        char Name[256], MasterName[256];
        int32_t OffsetX, OffsetY, TransferMode;
        uint32_t Flags;
        int32_t Opacity, Factor, Width, Height;
    };
    std::vector<Fields> LayerKept;      // each layer's fields as they were, to put back
};

// The names, offsets, modes, flags, opacities and factors of the layers, and the master's name.
std::string LayerFieldsOf(const ImageRecord* master, const std::vector<ImageRecord*>& layers)
{
    std::string out = master->MasterName;
    for (const ImageRecord* l : layers) {
        if (!l) continue;
        char text[400];
        snprintf(text, sizeof text, "|%s %d %d %d %u %d %d %d %d", l->Name, (int)l->OffsetX, (int)l->OffsetY,
                 (int)l->TransferMode, (unsigned)l->Flags, (int)l->Opacity, (int)l->Factor, (int)l->Width, (int)l->Height);
        out += text;
    }
    return out;
}

void LayerList(ImageRecord* master, std::vector<ImageRecord*>* out)
{
    out->clear();
    if (!master->IsMaster || !master->Layers || master->Layers->Key != ListHeaderKey) return;
    for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey; n = n->ln_succ) out->push_back((ImageRecord*)n->Data);
}

std::vector<PictureState> Pictures()
{
    std::vector<PictureState> all;
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (!image) continue;
        PictureState s;
        s.Record = image;
        s.Name = image->Name;
        s.FileName = image->FileName;
        s.Bytes = programrun::Pixels(image);
        s.Width = image->Width;
        s.Height = image->Height;
        s.ChangeCount = image->ChangeCount;
        LayerList(image, &s.Layers);
        for (ImageRecord* layer : s.Layers) {
            s.LayerBytes.push_back(layer ? programrun::Pixels(layer) : "");
            s.LayerChanges.push_back(layer ? layer->ChangeCount : 0);
        }
        if (image->IsMaster) s.LayerFields = LayerFieldsOf(image, s.Layers);
        s.Kind = image->IsMaster ? 2 : image->IsLayer ? 1 : 0;
        s.MasterName = image->MasterName;
        for (ImageRecord* l : s.Layers) {
            PictureState::Fields f = {};
            if (l) {
                memcpy(f.Name, l->Name, sizeof f.Name), memcpy(f.MasterName, l->MasterName, sizeof f.MasterName);
                f.OffsetX = l->OffsetX, f.OffsetY = l->OffsetY, f.TransferMode = l->TransferMode, f.Flags = l->Flags;
                f.Opacity = l->Opacity, f.Factor = l->Factor, f.Width = l->Width, f.Height = l->Height;
            }
            s.LayerKept.push_back(f);
        }
        all.push_back(s);
    }
    return all;
}

// Whether the picture counts as changed: its own count or one of its layers'.
bool Marked(const PictureState& s)
{
    bool marked = s.ChangeCount != 0;
    for (uint16_t c : s.LayerChanges) marked = marked || c != 0;
    return marked;
}

// Whether a count rose from the one state to the other: the picture's own, or a layer's (a
// layer that came since counts when it is marked).
bool CountRose(const PictureState& before, const PictureState& after)
{
    if (after.ChangeCount > before.ChangeCount) return true;
    for (size_t k = 0; k < after.Layers.size(); k++) {
        uint16_t was = 0;
        for (size_t j = 0; j < before.Layers.size(); j++)
            if (before.Layers[j] == after.Layers[k]) was = before.LayerChanges[j];
        if (after.LayerChanges[k] > was) return true;
    }
    return false;
}

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

void PutFileBytes(const std::string& path, const std::string& bytes)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// ---- Files outside the test's folder ----

struct FileEntry {
    uint64_t Size, Written;
};

// The folders a command might write to besides the test's own, each walked all the way down:
// the prefix's drive, the user's folders (which Wine may link to one home folder, walked once
// on their own), the program's folder and the current one.
struct WatchedSet {
    std::vector<std::string> Roots;
    std::set<std::string> Skipped;   // lower case: the test's folder, and the user's folders inside the drive
};

std::string Lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

WatchedSet WatchedFolders()
{
    WatchedSet w;
    char path[MAX_PATH];
    std::vector<std::string> folders;
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string bin(path);
    folders.push_back(bin.substr(0, bin.find_last_of('\\')));
    if (GetCurrentDirectoryA(sizeof path, path)) folders.push_back(path);
    if (GetWindowsDirectoryA(path, sizeof path)) folders.push_back(std::string(path).substr(0, 2));
    for (int id : {CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_MYPICTURES, CSIDL_MYMUSIC, CSIDL_MYVIDEO})
        if (SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) {
            folders.push_back(path);
            w.Skipped.insert(Lower(path));
        }
    w.Skipped.insert(Lower(programrun::SettingsFolder()));
    std::set<std::string> seen;
    for (const std::string& f : folders)
        if (seen.insert(Lower(f)).second) w.Roots.push_back(f);
    return w;
}

// Every file under the folder (dot files are the desktop's own: the user's folders may be the
// home folder), leaving out the skipped folders below it.
void ListFolder(const std::string& folder, const std::set<std::string>& skipped, std::map<std::string, FileEntry>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> below;
    do {
        if (found.cFileName[0] == '.') continue;
        std::string path = folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!skipped.count(Lower(path))) below.push_back(path);
            continue;
        }
        (*files)[path] = {(uint64_t)found.nFileSizeHigh << 32 | found.nFileSizeLow,
                          (uint64_t)found.ftLastWriteTime.dwHighDateTime << 32 | found.ftLastWriteTime.dwLowDateTime};
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& f : below) ListFolder(f, skipped, files);
}

std::map<std::string, FileEntry> ListFolders(const WatchedSet& watched)
{
    std::map<std::string, FileEntry> files;
    for (const std::string& root : watched.Roots) ListFolder(root, watched.Skipped, &files);
    return files;
}

// Change notifications over the same folders, one for each folder (Wine's notices reach only
// the folder watched, not those below it). The walk runs only after one fired; the gate is
// trusted only once it was seen to fire for a file made and then written in a watched folder
// (else every item walks).
struct WatchGate {
    std::vector<HANDLE> Handles;
    bool Trusted = false;
};

void WatchFolder(const std::string& folder, const std::set<std::string>& skipped, WatchGate* gate)
{
    const DWORD what = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
    HANDLE h = FindFirstChangeNotificationA(folder.c_str(), FALSE, what);
    if (h != INVALID_HANDLE_VALUE) gate->Handles.push_back(h);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> below;
    do {
        std::string path = folder + "\\" + found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.' && !skipped.count(Lower(path)))
            below.push_back(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& f : below) WatchFolder(f, skipped, gate);
}

// Whether a watch fired since the last look; each one that did is armed again.
bool GateFired(WatchGate* gate)
{
    bool fired = false;
    for (HANDLE h : gate->Handles)
        if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
            fired = true;
            FindNextChangeNotification(h);
        }
    return fired;
}

// Whether a watch fires within half a second.
bool GateFiresSoon(WatchGate* gate)
{
    for (int i = 0; i < 100; i++) {
        if (GateFired(gate)) return true;
        Sleep(5);
    }
    return false;
}

void OpenGate(const WatchedSet& watched, WatchGate* gate)
{
    for (const std::string& root : watched.Roots) WatchFolder(root, watched.Skipped, gate);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    std::string probe = std::string(windows) + "\\temp\\qvsweep-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    GateFired(gate);
    FILE* f = fopen(probe.c_str(), "wb");
    if (f) fclose(f);
    bool made = GateFiresSoon(gate);
    f = fopen(probe.c_str(), "ab");
    if (f) fputs("probe", f), fclose(f);
    gate->Trusted = made && GateFiresSoon(gate);
    DeleteFileA(probe.c_str());
    GateFiresSoon(gate);
}

void CloseGate(WatchGate* gate)
{
    for (HANDLE h : gate->Handles) FindCloseChangeNotification(h);
    gate->Handles.clear();
    gate->Trusted = false;
}

// ---- The settings, put back after each command ----

// Every value of the settings file's rows, as bytes at its address (or through its owner's
// access), so that a toggle or a mode one command sets does not carry into the next.
struct SettingsSnapshot {
    std::vector<std::pair<void*, std::string>> Bytes;
    std::vector<std::pair<const SettingsKeyRow*, std::vector<int32_t>>> Through;
};

SettingsSnapshot TakeSettings()
{
    SettingsSnapshot s;
    auto keep = [&s](void* at, size_t n) {
        if (at && n) s.Bytes.push_back({at, std::string((const char*)at, n)});
    };
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        if (!row) continue;
        switch (row->Kind) {
        case SK_I32: keep(row->Target, 4 * (size_t)row->FieldCount); break;
        case SK_I16: keep(row->Target, 2 * (size_t)row->FieldCount); break;
        case SK_RGB:
        case SK_FLOAT: keep(row->Target, 4); break;
        case SK_TEXT:
        case SK_TEXT_ALWAYS: keep(row->Target, (size_t)row->TargetSize); break;
        case SK_FIELDS:
            for (int32_t f = 0; f < row->FieldCount; f++)
                keep(row->Fields[f].Address, row->Fields[f].Type == SF_I32 ? 4 : row->Fields[f].Type == SF_I16 ? 2 : 1);
            break;
        case SK_THROUGH: {
            std::vector<int32_t> values((size_t)row->FieldCount + 4);
            ((const SettingsAccess*)row->Target)->Get(row->Param, values.data());
            s.Through.push_back({row, values});
            break;
        }
        }
    }
    return s;
}

void PutSettingsBack(const SettingsSnapshot& s)
{
    for (const auto& b : s.Bytes) memcpy(b.first, b.second.data(), b.second.size());
    for (const auto& t : s.Through) ((const SettingsAccess*)t.first->Target)->Set(t.first->Param, t.second.data());
}

// ---- The area an operation would work on ----

// What decides the area of the next run: whether there is a mask and whether it is the one that
// stands for none, its size and bytes, how far it reaches past the box, the box, centre and
// radii, the view it was made for, and a region a script placed. Two equal states make the
// same next run.
std::string AreaState()
{
    std::string s((const char*)SelectionBox, sizeof SelectionBox);
    int32_t words[] = {SelectionMaskHandle != 0, SelectionMaskHandle && SelectionMaskHandle == WholeMaskHandle,
                       MaskWidth,        MaskHeight,         RegionPreset,       MaskReach[0],       MaskReach[1],
                       MaskReach[2],     MaskReach[3],       SelectionCentre[0], SelectionCentre[1], SelectionRadii[0],
                       SelectionRadii[1], MaskViewIndex};
    s.append((const char*)words, sizeof words);
    const uint8_t* mask = SelectionMask;
    int locked = 0;
    if (!mask && SelectionMaskHandle) mask = (const uint8_t*)MemLock(SelectionMaskHandle), locked = mask != nullptr;
    if (mask && MaskWidth > 0 && MaskHeight > 0) s.append((const char*)mask, (size_t)MaskWidth * (size_t)MaskHeight);
    if (locked) MemUnlock(SelectionMaskHandle);
    return s;
}

// The area tool's options a user sets from the Area Tools and the Area menu, put back after
// each command as the area tool is.
struct AreaOptions {
    int32_t Values[10];
};

AreaOptions TakeAreaOptions()
{
    return {{AreaToolMode, ColorKeyOption, SplatterOption, ExcludeArea, SelectionCombineMode, AreaHoldMode, AreaAutoFill,
             AreaAutoClose, AreaAntialias, AreaEditOn}};
}

void PutAreaOptions(const AreaOptions& o)
{
    AreaToolMode = (int16_t)o.Values[0], ColorKeyOption = o.Values[1], SplatterOption = o.Values[2], ExcludeArea = o.Values[3];
    SelectionCombineMode = o.Values[4], AreaHoldMode = o.Values[5], AreaAutoFill = (int16_t)o.Values[6];
    AreaAutoClose = (int16_t)o.Values[7], AreaAntialias = o.Values[8], AreaEditOn = o.Values[9];
}

// ---- Answering boxes and dialogs ----

struct AnswerState {
    int Armed = 0;
    int Pass = PASS_CANCEL;
    DWORD Started = 0;
    DWORD Limit = 30000;
    std::set<HWND> Baseline;                // modeless dialogs open before the command
    std::map<HWND, std::pair<int, DWORD>> Tries;   // attempts and the time of the last one
    std::vector<std::string> Seen;          // captions answered
    std::vector<std::string> Stuck;         // dialogs that did not close on Cancel or Escape
    int Hung = 0;
    UINT_PTR Timer = 0;
    // Acts on a dialog before it is answered (the Layer Control's buttons): 1 when it acted
    // and the dialog is to be left alone this time.
    std::function<int(HWND)> Drive;
};

AnswerState Answers;

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Plain(const char* label)
{
    std::string out;
    for (const char* c = label; *c && *c != '\t'; c++)
        if (*c != '&') out += *c;
    while (!out.empty() && out[0] == ' ') out.erase(0, 1);
    size_t cut = out.find("  ");
    if (cut != std::string::npos) out.resize(cut);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct ButtonSearch {
    const char* const* Texts;
    int Id;
    HWND Found;
};

BOOL CALLBACK FindButton(HWND child, LPARAM lParam)
{
    ButtonSearch* s = (ButtonSearch*)lParam;
    if (ClassOf(child) != "Button" || !IsWindowVisible(child) || !IsWindowEnabled(child)) return TRUE;
    LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
    if (style != BS_PUSHBUTTON && style != BS_DEFPUSHBUTTON) return TRUE;
    std::string text = Plain(Caption(child).c_str());
    for (const char* const* t = s->Texts; *t; t++)
        if (_stricmp(text.c_str(), *t) == 0 || GetDlgCtrlID(child) == s->Id) {
            s->Found = child;
            return FALSE;
        }
    return TRUE;
}

BOOL CALLBACK CountButton(HWND child, LPARAM lParam)
{
    LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
    if (ClassOf(child) == "Button" && IsWindowVisible(child) && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON))
        ++*(int*)lParam;
    return TRUE;
}

int PushButtons(HWND dialog)
{
    int n = 0;
    EnumChildWindows(dialog, CountButton, (LPARAM)&n);
    return n;
}

HWND Button(HWND dialog, const char* const* texts, int id)
{
    ButtonSearch s = {texts, id, nullptr};
    EnumChildWindows(dialog, FindButton, (LPARAM)&s);
    return s.Found;
}

// The first lines of text a box shows, for the trace.
std::string BoxText(HWND dialog)
{
    std::string text;
    for (HWND c = GetWindow(dialog, GW_CHILD); c && text.size() < 120; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "Static" && IsWindowVisible(c)) {
            std::string t = Caption(c);
            if (!t.empty()) text += " | " + t;
        }
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return text.substr(0, 160);
}

struct DefaultSearch {
    HWND Found;
};

BOOL CALLBACK FindDefault(HWND child, LPARAM lParam)
{
    LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
    if (ClassOf(child) != "Button" || style != BS_DEFPUSHBUTTON || !IsWindowVisible(child) || !IsWindowEnabled(child))
        return TRUE;
    ((DefaultSearch*)lParam)->Found = child;
    return FALSE;
}

// The dialog's default button: the one its default id names, or where that names none (a
// Yes/No message box answers with IDOK, a button it has not) the push button it shows as its
// default, which Enter presses. Null when there is none.
HWND DefaultButton(HWND dialog)
{
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
    if (button) return IsWindowEnabled(button) ? button : nullptr;
    DefaultSearch s = {nullptr};
    EnumChildWindows(dialog, FindDefault, (LPARAM)&s);
    return s.Found;
}

void Press(HWND dialog, HWND button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

struct DialogList {
    std::vector<HWND> Found;
};

BOOL CALLBACK TakeDialog(HWND window, LPARAM lParam)
{
    if (ClassOf(window) == "#32770" && IsWindowVisible(window)) ((DialogList*)lParam)->Found.push_back(window);
    return TRUE;
}

std::vector<HWND> ThreadDialogs()
{
    DialogList list;
    EnumThreadWindows(GetCurrentThreadId(), TakeDialog, (LPARAM)&list);
    return list.Found;
}

// One step of answering the dialog: the pass's answer first, then Cancel, No, Escape, the
// close box, and at last the end of its modal loop; a dialog that needed more than Escape is
// noted.
void AnswerDialog(HWND dialog)
{
    auto& tries = Answers.Tries[dialog];
    DWORD now = GetTickCount();
    // A default that leaves its dialog open (a file dialog with no name) is followed soon by
    // Cancel; every later step gives the dialog longer to close.
    DWORD wait = Answers.Pass == PASS_DEFAULT && tries.first == 1 ? 250 : 700;
    if (tries.first > 0 && now - tries.second < wait) return;
    int step = tries.first++;
    tries.second = now;
    if (step == 0) Answers.Seen.push_back(Caption(dialog) + BoxText(dialog));
    static const char* const cancel[] = {"Cancel", nullptr};
    static const char* const no[] = {"No", nullptr};
    if (Answers.Pass == PASS_DEFAULT) {
        if (step == 0) {
            HWND button = DefaultButton(dialog);
            if (button) {
                Press(dialog, button);
                return;
            }
        }
        step--;
    }
    if (step < 0) step = 0;
    HWND button = Button(dialog, cancel, IDCANCEL);
    if (!button) button = Button(dialog, no, IDNO);
    // A box whose one button is OK: Escape answers it with OK.
    static const char* const ok[] = {"OK", nullptr};
    HWND only = Button(dialog, ok, IDOK);
    if (!button && only && PushButtons(dialog) == 1) button = only;
    switch (step) {
    case 0:
        if (button) {
            Press(dialog, button);
        } else {
            HWND focus = GetFocus();
            if (!focus || (focus != dialog && !IsChild(dialog, focus))) focus = dialog;
            PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        }
        return;
    case 1: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return;
    case 2:
        Answers.Stuck.push_back(Caption(dialog));
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    case 3: {
        HWND any = Button(dialog, ok, IDOK);
        if (any) Press(dialog, any);
        return;
    }
    default: EndDialog(dialog, IDCANCEL); return;
    }
}

void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!Answers.Armed) return;
    HWND menu = FindWindowA("#32768", nullptr);
    if (menu && IsWindowVisible(menu)) EndMenu();
    std::vector<HWND> dialogs = ThreadDialogs();
    HWND target = nullptr;
    for (HWND d : dialogs)
        if (!Answers.Baseline.count(d) && d != OpPanelDialog && IsWindowEnabled(d)) target = d;
    if (target && Answers.Drive && Answers.Drive(target))
        target = nullptr;
    else if (target)
        AnswerDialog(target);
    // A move or size of a window from its system menu: Escape ends the system's own loop.
    HWND captured = GetCapture();
    if (!target && captured && GetTickCount() - Answers.Started > 500) {
        PostMessageA(captured, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(captured, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    }
    if (!Answers.Hung && GetTickCount() - Answers.Started > Answers.Limit) {
        Answers.Hung = 1;
        RequestProgressAbort();
    }
}

void ArmAnswers(int pass)
{
    Answers.Armed = 1;
    Answers.Pass = pass;
    Answers.Started = GetTickCount();
    Answers.Tries.clear();
    Answers.Seen.clear();
    Answers.Stuck.clear();
    Answers.Hung = 0;
    Answers.Drive = nullptr;
    Answers.Baseline.clear();
    for (HWND d : ThreadDialogs()) Answers.Baseline.insert(d);
    if (!Answers.Timer) Answers.Timer = SetTimer(nullptr, 0, 25, AnswerTick);
}

void DisarmAnswers()
{
    Answers.Armed = 0;
}

// Lets the program run its loop for a while, as it does between a user's commands.
void RunFor(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        programrun::Pump();
        Sleep(5);
    }
}

// Pumps until no dialog of the command is left (answering them) and the queue is quiet, or the
// time is up; 1 when settled.
int Settle(DWORD limit)
{
    DWORD start = GetTickCount();
    int quiet = 0;
    while (GetTickCount() - start < limit) {
        programrun::Pump();
        int open = 0;
        for (HWND d : ThreadDialogs())
            if (!Answers.Baseline.count(d) && d != OpPanelDialog) open = 1;
        quiet = open ? 0 : quiet + 1;
        if (quiet >= 4) return 1;
        Sleep(2);
    }
    return 0;
}

// ---- The crash names its command ----

std::string Running;

LONG WINAPI NameTheCommand(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "\n*** the program crashed (exception 0x%08lx) while the sweep ran: %s\n",
            (unsigned long)info->ExceptionRecord->ExceptionCode, Running.c_str());
    fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// ---- The test ----

class SweepProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvsweep"));
        SetUnhandledExceptionFilter(NameTheCommand);
        ASSERT_TRUE(programrun::WritePngFixture(PathA(), WidthA, HeightA, PatternA));
        ASSERT_TRUE(programrun::WritePngFixture(PathB(), WidthB, HeightB, PatternB));
        ASSERT_TRUE(programrun::WritePngFixture(PathC(), WidthC, HeightC, PatternC));
        FileA = FileBytes(PathA());
        FileB = FileBytes(PathB());
        FileC = FileBytes(PathC());
    }
    static void TearDownTestSuite() { programrun::EndSuite(); }

    void TearDown() override
    {
        DisarmAnswers();
        if (Answers.Timer) KillTimer(nullptr, Answers.Timer);
        Answers.Timer = 0;
        if (KeptHelp) Host.ShowHelpTopic = KeptHelp;
        // The part's time line and pictures go without the exit's questions.
        int (*kept[EXIT_QUESTION_COUNT])(void);
        for (int q = 0; q < EXIT_QUESTION_COUNT; q++) kept[q] = ExitQuestions[q], ExitQuestions[q] = [] { return 0; };
        StopProgramInTestFolder();
        for (int q = 0; q < EXIT_QUESTION_COUNT; q++) ExitQuestions[q] = kept[q];
        MdiClientWindow = nullptr;
        LogClose();
        CloseGate(&Gate);
    }

    // ---- The start: a.png changed, b.png active, and the part's own state ----

    // The program started on the three pictures, with every file dialog starting in the test's
    // folder (settings holds the part's own lines); a.png changed by a user's Negative; b.png
    // clicked; the part's state made, and every picture but a.png unmarked.
    void Begin(const std::string& settings, std::function<void()> fixture)
    {
        std::string f = ScratchFolder() + "\\";
        std::string text = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\n" + settings;
        for (const char* key : {"ImagePath", "SavePath", "CSepPath", "OutPath", "SeqImagesPath", "SeqListPath", "FilmPath",
                                "FilmAVIPath", "FilmFLCPath", "FilmMNGPath", "FilmGIFPath", "TimeLinePath", "ProjPath",
                                "ProjectPath", "PartiPath", "PartiPalPath", "ConvoPath", "SettingsPath", "CaddyPath",
                                "PalUsePath", "TTR_Path", "ScriptPath", "DEMPath", "RawTriPath", "L3DPath", "ScenePath",
                                "AreaPath", "SpacePath", "TodPath", "HelpLoc"})
            text += std::string(key) + "=" + f + "\n";
        text += "[IShapes]\nIShapePath=" + f + "\n" + Sections;
        ASSERT_EQ(programrun::Start("\"" + PathA() + "\" \"" + PathB() + "\" \"" + PathC() + "\"", text.c_str()), 1);
        Host.KeyDown = programrun::FakeKeyDown;
        // Help pages would open in the system's browser: the request is taken and dropped.
        KeptHelp = Host.ShowHelpTopic;
        Host.ShowHelpTopic = [](const char*) {};
        RunFor(300);
        ASSERT_EQ(ImageCount, 3);
        ASSERT_EQ(ViewCount, 3);
        Watched = WatchedFolders();
        Listed = ListFolders(Watched);
        OpenGate(Watched, &Gate);
        if (Trace()) fprintf(Trace(), "== %d watches, %s, %d files\n", (int)Gate.Handles.size(), Gate.Trusted ? "trusted" : "not trusted", (int)Listed.size());
        PartMethod = WorkMethod;
        ViewSizes.clear();
        Arrange();
        ASSERT_TRUE(ClickView(ViewOfFile(PathA())));
        SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
        SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
        RunFor(100);
        ImageRecord* a = ImageOfFile(PathA());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->ChangeCount, 0);
        ChangedA = programrun::Pixels(a);
        ASSERT_TRUE(ClickView(ViewOfFile(PathB())));
        Fixture = std::move(fixture);
        if (Fixture) Fixture();
        Arrange();
        UnmarkAllButA();
        RunFor(50);
        Rebase();
    }

    // The picture opened from the file (a layered one by its master, whose base layer is the
    // picture that was opened).
    static ImageRecord* ImageOfFile(const std::string& path)
    {
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && !ImageList[i]->IsLayer && OfFile(ImageList[i], path)) return ImageList[i];
        return nullptr;
    }
    // The first view of the picture, or of one of its layers.
    static HWND ViewOfImage(const ImageRecord* image)
    {
        for (int32_t i = 0; image && i < ViewCount; i++)
            if (ViewTable[i].Image == image || (ViewTable[i].Image && ViewTable[i].Image->IsLayer && ViewTable[i].Image->Master == image))
                return (HWND)ViewTable[i].Window;
        return nullptr;
    }
    // Whether the picture, or the layered picture it is part of, was opened from the file.
    static bool OfFile(ImageRecord* image, const std::string& path)
    {
        ImageRecord* own = image && image->IsLayer && image->Master ? image->Master : image;
        if (!own) return false;
        if (_stricmp(own->FileName, path.c_str()) == 0) return true;
        std::vector<ImageRecord*> layers;
        LayerList(own, &layers);
        for (const ImageRecord* l : layers)
            if (l && _stricmp(l->FileName, path.c_str()) == 0) return true;
        return false;
    }
    static void UnmarkAllButA()
    {
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && !ImageList[i]->IsLayer && !OfFile(ImageList[i], PathA())) Unmark(ImageList[i]);
    }
    static HWND ViewOfFile(const std::string& path) { return ViewOfImage(ImageOfFile(path)); }
    // A click on the view where no other window covers it (views cascade), as a user makes
    // it active.
    static bool ClickView(HWND view)
    {
        if (!view) return false;
        RECT r;
        GetClientRect(view, &r);
        POINT at = {-1, -1};
        for (int32_t y = r.bottom - 4; y > 2 && at.x < 0; y -= 6)
            for (int32_t x = r.right - 4; x > 2 && at.x < 0; x -= 6) {
                POINT p = {x, y};
                ClientToScreen(view, &p);
                if (WindowFromPoint(p) == view) at = p;
            }
        if (at.x < 0) return false;
        ClickScreen(at);
        for (int i = 0; i < 100 && ActiveViewWindow != view; i++) RunFor(10);
        RunFor(30);
        return ActiveViewWindow == view;
    }

    // The views side by side at the top of the frame, each at its first size, and the small
    // tool windows beside them, so that nothing covers a view a user would click; the time line,
    // sheet and filmstrip below them.
    void Arrange()
    {
        int32_t x = 0;
        for (const std::string& path : {PathA(), PathB(), PathC()}) {
            HWND view = ViewOfFile(path);
            if (!view) continue;
            RECT r;
            GetWindowRect(view, &r);
            if (!ViewSizes.count(path)) ViewSizes[path] = {r.right - r.left, r.bottom - r.top};
            x = Place(view, x, 0, ViewSizes[path].cx, ViewSizes[path].cy) + 8;
        }
        for (HWND tool : {CaddyWindow, AreaToolsWindow}) x = Place(tool, x, 0, 0, 0) + 8;
        Place((HWND)TimeLineWindow, 0, 150, 0, 0);
        Place((HWND)FilmWindow, 0, 340, 0, 0);
    }
    // The window's left top at (x, y) of its parent's client area, and its size when one is
    // given; its right edge.
    static int32_t Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        if (!window || !IsWindow(window)) return x;
        RECT r;
        GetWindowRect(window, &r);
        POINT at = {r.left, r.top};
        if (GetParent(window)) ScreenToClient(GetParent(window), &at);
        if (!width) width = r.right - r.left, height = r.bottom - r.top;
        if (at.x != x || at.y != y || r.right - r.left != width || r.bottom - r.top != height)
            SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return x + width;
    }
    // The view made active again as a user clicks it, or as the Window menu does it where a
    // window the command left covers it.
    void ActivateBase() { ActivateView(BaseActive); }
    static void ActivateView(HWND view)
    {
        if (view && (HWND)ActiveViewWindow != view && !ClickView(view)) {
            SendMessageA(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
            RunFor(20);
        }
    }

    // What the commands are measured against, taken once the part's state is in place.
    void Rebase()
    {
        Base = Pictures();
        BaseActive = (HWND)ActiveViewWindow;
        int32_t i = ViewIndexFromWindow(BaseActive);
        BaseActiveImage = i >= 0 ? ViewTable[i].Image : nullptr;
        BaseOp = CurrentOpId;
        BaseMethod = WorkMethod;
        BaseAreaTool = AreaToolMode;
        BaseOptions = TakeAreaOptions();
        BaseWindows.clear();
        for (HWND w : OpenWindows()) BaseWindows.insert(w);
        BasePanel = OpPanelDialog != nullptr;
        BaseViews.clear();
        for (int32_t v = 0; v < ViewCount; v++) BaseViews.insert((HWND)ViewTable[v].Window);
        Verified.clear();
    }

    // ---- The items ----

    static void WalkMenu(HMENU menu, const std::string& path, int kind, std::vector<SweepItem>* items)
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
    static std::set<std::string>& Greyed()
    {
        static std::set<std::string> names;
        return names;
    }
    // The popups of the frame's menu bar with those names, as the user opens them.
    static std::vector<SweepItem> FrameItems(const std::vector<std::string>& names)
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
    static std::vector<SweepItem> ViewItems(HWND view)
    {
        std::vector<SweepItem> items;
        HMENU menu = GetSystemMenu(view, FALSE);
        SendMessageA(view, WM_INITMENU, (WPARAM)menu, 0);
        SendMessageA(view, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(0, TRUE));
        WalkMenu(menu, "View menu", VIEW_ITEM, &items);
        return items;
    }
    // One press per row of the key table that the context takes, with the modifiers the row asks for.
    static std::vector<SweepItem> KeyItems(const std::function<bool(const KeyRow&)>& take)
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
    static std::vector<SweepItem> LayerButtons()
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
    static std::vector<SweepItem> ToolButtons(const std::vector<int>& windows)
    {
        std::vector<SweepItem> items;
        for (int w : windows) {
            HostWindow window = ToolWindows[w].Window();
            for (int32_t row = 0; window && row < SoftButtonCount; row++) {
                if (SoftButtons.bwnd[row] != window || SoftButtons.btyp[row] != SOFT_BUTTON) continue;
                std::string caption = SoftButtons.btxt1[row] ? SoftButtons.btxt1[row] : "";
                if (SoftButtons.btxt2[row] && SoftButtons.btxt2[row][0]) caption += std::string(" ") + SoftButtons.btxt2[row];
                std::string name = std::string(ToolWindows[w].Title) + " > " +
                                   (caption.empty() ? "button " : caption + " ") + std::to_string(SoftButtons.bret[row]);
                items.push_back({TOOL_BUTTON, SoftButtons.bret[row], 0, "", name, w, 0});
            }
        }
        return items;
    }
    static bool IsOperationItem(const SweepItem& item)
    {
        if (item.Kind != FRAME_ITEM) return false;
        for (int32_t i = 0; i < OpCount; i++)
            if (OpTable[i].OpId == item.Id) return true;
        return false;
    }

    // ---- One item ----

    void Fail(const SweepItem& item, int pass, const std::string& what)
    {
        if (Trace()) fprintf(Trace(), "  FINDING %s\n", what.c_str());
        const char* as = pass == PASS_CANCEL ? "Cancel" : pass == PASS_CHANGED ? "changed picture, area drawn" : "default";
        ADD_FAILURE() << "[" << as << "] " << item.Name << ": " << what;
    }

    // The item as the user gives it: a menu choice, a view's menu choice, a key where the
    // keyboard is. An operation chosen from the menu is run as well, with what its panel shows.
    // False when the item's window or button was not there to be clicked.
    bool Run(const SweepItem& item, int pass)
    {
        if (item.Kind == FRAME_ITEM) {
            SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)item.Id, 0);
            if (IsOperationItem(item) && FrameWindow) {
                Settle(8000);
                SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
            }
        } else if (item.Kind == LAYER_BUTTON) {
            // The Layer Control opened by L on the layered view, its deepest row selected (the
            // top one for Deeper, which can go deeper) and the button pressed; then the dialog is
            // answered as any other.
            int pressed = 0;
            int32_t button = item.Id;
            Answers.Drive = [&pressed, button](HWND dialog) {
                if (pressed || !GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
                SelectLayerRow(dialog, button == IDC_LAYER_DEEPER ? 0 : -1);
                HWND b = GetDlgItem(dialog, button);
                if ((GetWindowLongA(b, GWL_STYLE) & 0x0F) == BS_AUTOCHECKBOX)
                    SendMessageA(b, BM_SETCHECK, !SendMessageA(b, BM_GETCHECK, 0, 0), 0);
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)b);
                pressed = 1;
                return 1;
            };
            programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
            Answers.Drive = nullptr;
        } else if (item.Kind == LAYER_BOX) {
            // The Layer Control opened by L, its deepest row selected, and the box given another
            // value as a user does: the next mode in the list, or a number typed and left (in
            // Factor, once a mode that takes one is chosen).
            int done = 0;
            int32_t box = item.Id;
            Answers.Drive = [&done, box](HWND dialog) {
                if (done || !GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
                SelectLayerRow(dialog, -1);
                HWND control = GetDlgItem(dialog, box);
                HWND modes = GetDlgItem(dialog, IDC_LAYER_MODE);
                int count = (int)SendMessageA(modes, CB_GETCOUNT, 0, 0);
                // The mode list moved on one row; for Factor, on to the first mode that has one.
                for (int step = 0; step < count && (box == IDC_LAYER_MODE ? step < 1 : !IsWindowEnabled(control)); step++) {
                    int now = (int)SendMessageA(modes, CB_GETCURSEL, 0, 0);
                    SendMessageA(modes, CB_SETCURSEL, (now + 1) % count, 0);
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_MODE, CBN_SELCHANGE), (LPARAM)modes);
                }
                if (box != IDC_LAYER_MODE && IsWindowEnabled(control)) {
                    char text[40] = "";
                    GetWindowTextA(control, text, sizeof text);
                    SetWindowTextA(control, atoi(text) == 50 ? "60" : "50");
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box, EN_KILLFOCUS), (LPARAM)control);
                }
                done = 1;
                return 1;
            };
            programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
            Answers.Drive = nullptr;
        } else if (item.Kind == TOOL_BUTTON) {
            // A click on the button where the window draws it.
            HWND window = (HWND)ToolWindows[item.Context].Window();
            int32_t row = window ? SoftButtonRowOf(window, item.Id) : -1;
            if (row < 0) return false;
            LPARAM at = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(window, WM_LBUTTONUP, 0, at);
        } else if (item.Kind == VIEW_ITEM) {
            HWND view = item.OfChanged ? ViewOfFile(PathA()) : (HWND)ActiveViewWindow;
            if (view) SendMessageA(view, WM_SYSCOMMAND, (WPARAM)item.Id, 0);
        } else {
            HWND to = GetFocus() ? GetFocus() : FrameWindow;
            if (item.Context == KEYCTX_TIMELINE && TimeLineWindow) to = (HWND)TimeLineWindow;
            programrun::Key(to, (WPARAM)item.Id, item.Held);
        }
        return true;
    }
    // The row of the Layer Control's list selected as a user clicks it (-1: the deepest).
    static void SelectLayerRow(HWND dialog, int row)
    {
        HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
        if (row < 0) row = (int)SendMessageA(list, LB_GETCOUNT, 0, 0) - 1;
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        SendMessageA(list, LB_SETSEL, TRUE, row);
        SendMessageA(list, LB_SETCARETINDEX, row, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_LIST, LBN_SELCHANGE), (LPARAM)list);
    }

    // What a run of an item did, as SweepOne returns it.
    enum Did { ASKED = 1, ACTED = 2, PIXELS = 4 };

    // ASKED when the item showed a box or dialog (the default answers differ from Cancel only
    // then); PIXELS when it changed only the active picture's pixels, in place and counted;
    // ACTED when it changed anything else the checks look at or opened a window.
    int SweepOne(const SweepItem& item, int pass)
    {
        const ItemRule* rule = RuleOf(item);
        if (rule && (rule->Skipped & pass)) return 0;
        unsigned sets = rule ? rule->Sets : 0;
        std::vector<PictureState> before = Pictures();
        SettingsSnapshot settings = TakeSettings();
        std::string area = AreaState();
        AreaOptions options = TakeAreaOptions();
        Running = item.Name;
        DWORD started = GetTickCount();
        ArmAnswers(pass);
        bool ran = Run(item, pass);
        int settled = Settle(8000);
        DisarmAnswers();
        DWORD ranFor = GetTickCount() - started;
        if (!ran) Fail(item, pass, "its window or button was not there to click");
        int did = 0;
        for (const std::string& seen : Answers.Seen)
            if (item.Kind != LAYER_BUTTON || seen.compare(0, 3, "[M-") != 0) did |= ASKED;
        if (!FrameWindow || !IsWindow(FrameWindow)) {
            Fail(item, pass, "the program ended");
            return did;
        }
        if (Answers.Hung) Fail(item, pass, "did not come back within 30 s");
        if (!settled) Fail(item, pass, "a box or dialog stayed open");
        for (const std::string& s : Answers.Stuck) Fail(item, pass, "\"" + s + "\" did not close on Cancel or Escape");
        int pictures = CheckPictures(item, pass, before);
        if (pictures == ACTIVE_PIXELS) did |= PIXELS;
        if (pictures == PICTURES || AreaState() != area || memcmp(&options, &Options(), sizeof options) != 0 ||
            (CurrentOpId != BaseOp && !IsOperationItem(item)) || WorkMethod != BaseMethod || (HWND)ActiveViewWindow != BaseActive ||
            ViewCount != (int32_t)BaseViews.size() || OpenedWindows() || (!SameSettings(settings) && !IsOperationItem(item)))
            did |= ACTED;
        if (!(sets & SETS_METHOD) && WorkMethod != BaseMethod)
            Fail(item, pass, "changed the working method from " + std::to_string(BaseMethod) + " to " + std::to_string(WorkMethod));
        if (!(sets & SETS_AREA_TOOL) && AreaToolMode != BaseAreaTool)
            Fail(item, pass, "changed the area tool from " + std::to_string(BaseAreaTool) + " to " + std::to_string(AreaToolMode));
        if (CurrentOpId != BaseOp && !IsOperationItem(item) && !(sets & SETS_OPERATION))
            Fail(item, pass, "changed the current operation from " + std::to_string(BaseOp) + " to " + std::to_string(CurrentOpId));
        bool viewGone = ViewIndexFromWindow(BaseActive) < 0;
        bool newView = ViewCount > (int32_t)BaseViews.size();
        if (!(sets & SETS_ACTIVE_VIEW) && (HWND)ActiveViewWindow != BaseActive && !newView && !viewGone)
            Fail(item, pass, "activated another view");
        CheckFiles(item, pass);
        // What the command opened goes and its settings come back; then the keyboard and the
        // next operation are tried.
        CloseNewWindows();
        PutSettingsBack(settings);
        CheckKeyAnswered(item, pass);
        Restore();
        // An area the command drew goes as a user clears it (or the area drawn for the pass
        // comes back); else the next operation is tried.
        if (pass == PASS_CHANGED && (sets & SETS_AREA))
            DrawArea();
        else if (pass == PASS_CHANGED)
            CheckAreaKept(item, pass);
        else if (sets & SETS_AREA)
            SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
        else
            CheckWholePictureRun(item, pass);
        if (Trace())
            fprintf(Trace(), "%s [%s] %lu ms, %lu ms with the checks%s\n", item.Name.c_str(),
                    pass == PASS_CANCEL ? "C" : pass == PASS_CHANGED ? "A" : "D", (unsigned long)ranFor,
                    (unsigned long)(GetTickCount() - started), Answers.Seen.empty() ? "" : (" boxes: " + Join(Answers.Seen)).c_str());
        return did;
    }
    // Whether a window came that was not there at the start (the operation panel aside).
    bool OpenedWindows() const
    {
        for (HWND w : OpenWindows())
            if (!BaseWindows.count(w) && w != OpPanelDialog) return true;
        return false;
    }
    static AreaOptions& Options()
    {
        static AreaOptions now;
        now = TakeAreaOptions();
        return now;
    }
    static bool SameSettings(const SettingsSnapshot& was)
    {
        for (const auto& b : was.Bytes)
            if (memcmp(b.first, b.second.data(), b.second.size()) != 0) return false;
        return true;
    }

    static FILE* Trace()
    {
        static FILE* trace = getenv("QV_SWEEP_TRACE") ? fopen(getenv("QV_SWEEP_TRACE"), "a") : nullptr;
        return trace;
    }
    static std::string Join(const std::vector<std::string>& list)
    {
        std::string out;
        for (const std::string& s : list) out += (out.empty() ? "\"" : ", \"") + s + "\"";
        return out;
    }
    // The questions that may let a changed picture go: closing its last view, and a project's.
    static bool AskedToClose()
    {
        for (const std::string& s : Answers.Seen)
            if (s.compare(0, 26, "Closing Last View on Image") == 0 || s.compare(0, 12, "Save Changes") == 0) return true;
        return false;
    }
    // The active picture, or the layered picture it is part of: its master and every layer.
    bool IsActivePicture(const ImageRecord* image) const
    {
        const ImageRecord* family = BaseActiveImage && BaseActiveImage->IsLayer ? BaseActiveImage->Master : BaseActiveImage;
        return image == family || (image->IsLayer && image->Master == family);
    }

    // What CheckPictures saw the item do to the pictures.
    enum Touched { NO_PICTURE, ACTIVE_PIXELS, PICTURES };

    // NO_PICTURE when none changed; ACTIVE_PIXELS when only the active picture's pixels or
    // layers changed, in place and counted; else PICTURES (one went, came, grew or shrank).
    int CheckPictures(const SweepItem& item, int pass, const std::vector<PictureState>& before)
    {
        std::vector<PictureState> after = Pictures();
        bool madeNew = false, touched = false, other = after.size() != before.size();
        for (const PictureState& s : after) {
            bool known = false;
            for (const PictureState& b : before) known = known || b.Record == s.Record;
            madeNew = madeNew || (!known && s.Kind != 1);
        }
        for (const PictureState& b : before) {
            const PictureState* a = nullptr;
            for (const PictureState& s : after)
                if (s.Record == b.Record && s.Name == b.Name && s.FileName == b.FileName) a = &s;
            if (!a) {
                other = true;
                if (Marked(b) && !(pass == PASS_DEFAULT && AskedToClose()))
                    Fail(item, pass, "closed or replaced the changed picture \"" + b.Name + "\" " +
                                         (AskedToClose() ? "although its question was answered Cancel" : "without asking"));
                continue;
            }
            // A master's own pixels are its layers' composite, made again when a view is drawn:
            // its layers are judged instead.
            bool bytes = (b.Kind != 2 && a->Bytes != b.Bytes) || a->Width != b.Width || a->Height != b.Height;
            bool layers = a->Layers != b.Layers || a->LayerBytes != b.LayerBytes || a->LayerFields != b.LayerFields;
            if (!bytes && !layers) continue;
            touched = true;
            other = other || a->Width != b.Width || a->Height != b.Height || !IsActivePicture(b.Record) || !CountRose(b, *a);
            if (!IsActivePicture(b.Record))
                Fail(item, pass, "changed \"" + b.Name + "\", which is neither the active picture nor a new one");
            if (!CountRose(b, *a) && !madeNew)
                Fail(item, pass, std::string("changed the ") + (bytes ? "pixels" : "layers") + " of \"" + b.Name +
                                     "\" without raising its change count (" + std::to_string(b.ChangeCount) + " before, " +
                                     std::to_string(a->ChangeCount) + " after)");
        }
        return other || madeNew ? PICTURES : touched ? ACTIVE_PIXELS : NO_PICTURE;
    }

    // A key reaches the program's key dispatch from where the keyboard is, within a few
    // seconds: X, the first key of the sequence that opens the exposure sheet.
    void CheckKeyAnswered(const SweepItem& item, int pass)
    {
        HWND to = GetFocus();
        if (!to || (OpPanelDialog && IsChild(OpPanelDialog, to))) to = FrameWindow;
        KeySequenceState = 0;
        PostMessageA(to, WM_KEYDOWN, 'X', 0);
        PostMessageA(to, WM_KEYUP, 'X', 0);
        DWORD start = GetTickCount();
        while (KeySequenceState != 1 && GetTickCount() - start < 3000) {
            programrun::Pump();
            if (KeySequenceState != 1) Sleep(1);
        }
        if (KeySequenceState != 1) Fail(item, pass, "the program did not answer a key (X) within 3 s");
        KeySequenceState = 0;
    }

    // The family's change counts (the picture's, its master's and every layer's), to put back.
    static std::vector<std::pair<ImageRecord*, uint16_t>> Counts(ImageRecord* image)
    {
        std::vector<std::pair<ImageRecord*, uint16_t>> counts;
        ImageRecord* own = image->IsLayer && image->Master ? image->Master : image;
        counts.push_back({own, own->ChangeCount});
        std::vector<ImageRecord*> layers;
        LayerList(own, &layers);
        for (ImageRecord* l : layers)
            if (l) counts.push_back({l, l->ChangeCount});
        return counts;
    }
    static void PutCounts(const std::vector<std::pair<ImageRecord*, uint16_t>>& counts)
    {
        for (const auto& c : counts)
            if (ImageListIndexOf(c.first) >= 0) c.first->ChangeCount = c.second;
    }

    // Negative over every channel, pasted plainly, run once on the view as Execute runs it;
    // then the picture is put back. One byte per pixel, '1' where it changed; empty when the
    // run left the picture of another size or gone.
    static std::string NegativeMarks(HWND window)
    {
        int32_t view = ViewIndexFromWindow(window);
        if (view < 0 || !ViewTable[view].Image || ViewTable[view].ViewKind != 0) return "";
        ImageRecord* image = ViewTable[view].Image;
        auto counts = Counts(image);
        std::string was = programrun::Pixels(image);
        int32_t op = CurrentOpId, mode = PixelTransferMode, splatter = SplatterOption, negative = NegativeMode;
        int32_t channels[3] = {NegativeChannel[0], NegativeChannel[1], NegativeChannel[2]};
        CurrentOpId = OP_NEGATIVE;
        PixelTransferMode = SplatterOption = NegativeMode = 0;
        NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
        RunOperationOnView((HostWindow)window, view);
        CurrentOpId = op;
        PixelTransferMode = mode, SplatterOption = splatter, NegativeMode = negative;
        for (int c = 0; c < 3; c++) NegativeChannel[c] = channels[c];
        RunFor(5);
        if (ImageListIndexOf(image) < 0) return "";
        std::string now = programrun::Pixels(image);
        SetBytes(image, was);
        PutCounts(counts);
        if (now.size() != was.size()) return "";
        std::string marks(now.size() / 4, '0');
        for (size_t p = 0; p < marks.size(); p++)
            if (memcmp(&now[p * 4], &was[p * 4], 3) != 0) marks[p] = '1';
        return marks;
    }
    // "N pixels, x 3..40, y 5..33" of a picture of that width.
    static std::string Describe(const std::string& marks, int32_t width)
    {
        int32_t n = 0, x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
        for (size_t p = 0; width > 0 && p < marks.size(); p++) {
            if (marks[p] != '1') continue;
            int32_t x = (int32_t)(p % width), y = (int32_t)(p / width);
            n++, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        if (!n) return "no pixel";
        return std::to_string(n) + " pixels, x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) +
               ".." + std::to_string(y1);
    }

    // With no area drawn, Negative run next on c.png, larger than the others, changes all of
    // it: an area a command left behind (of the active picture's size, say) shows.
    void CheckWholePictureRun(const SweepItem& item, int pass)
    {
        // An area in which a run was seen to change every pixel is still in force.
        std::string area = AreaState();
        if (Verified.count(area)) return;
        HWND view = ViewOfFile(PathC());
        std::string marks = NegativeMarks(view);
        if (marks.empty()) return;
        if (marks.find('0') == std::string::npos) {
            Verified.insert(area);
            return;
        }
        Fail(item, pass, "an operation run next with no area drawn changed only " + Describe(marks, WidthC) + " of \"c.png\" (" +
                             std::to_string(WidthC) + " x " + std::to_string(HeightC) + ")");
        // The area left behind goes as a user clears it, so the next command starts clean.
        SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
    }

    // With the area drawn on the active picture, Negative run next changes exactly the pixels
    // it changed before the item, its soft edge included.
    void CheckAreaKept(const SweepItem& item, int pass)
    {
        // An area state in which the run was seen to change those pixels is still in force.
        std::string area = AreaState();
        if (Verified.count(area)) return;
        int32_t view = ViewIndexFromWindow(BaseActive);
        int32_t width = view >= 0 && ViewTable[view].Image ? ViewTable[view].Image->Width : 0;
        std::string marks = NegativeMarks(BaseActive);
        if (marks == AreaMarks) {
            Verified.insert(area);
            return;
        }
        Fail(item, pass, "an operation run next on the area drawn changed " + Describe(marks, width) +
                             ", where before the item it changed " + Describe(AreaMarks, width));
        DrawArea();
    }

    // The watched folders walked again where a watch fired, and compared with the last walk.
    void CheckFiles(const SweepItem& item, int pass)
    {
        if (Gate.Trusted && !GateFired(&Gate)) return;
        // A folder made since has a watch of its own from now on.
        if (Gate.Trusted) {
            CloseGate(&Gate);
            for (const std::string& root : Watched.Roots) WatchFolder(root, Watched.Skipped, &Gate);
            Gate.Trusted = true;
        }
        std::map<std::string, FileEntry> after = ListFolders(Watched);
        for (auto f = after.begin(); f != after.end();) {
            auto was = Listed.find(f->first);
            if (was == Listed.end()) {
                Fail(item, pass, "wrote " + f->first + ", outside the test's folder");
                DeleteFileA(f->first.c_str());
                f = after.erase(f);
                continue;
            }
            if (was->second.Size != f->second.Size || was->second.Written != f->second.Written)
                Fail(item, pass, "changed " + f->first + ", outside the test's folder");
            ++f;
        }
        Listed = after;
    }

    // ---- Back to the start ----

    // Whether every picture of the start is there as it was made: the same records, sizes and
    // layers (their pixels may differ), and no view of them lost.
    bool StartStillStands() const
    {
        for (const PictureState& b : Base) {
            if (ImageListIndexOf(b.Record) < 0) return false;
            ImageRecord* r = b.Record;
            std::vector<ImageRecord*> layers;
            LayerList(r, &layers);
            int kind = r->IsMaster ? 2 : r->IsLayer ? 1 : 0;
            if (r->Name != b.Name || r->FileName != b.FileName || r->Width != b.Width || r->Height != b.Height || kind != b.Kind)
                return false;
            // Layers added, moved or set otherwise are put back in place; a layer gone or resized is not.
            for (size_t k = 0; k < b.Layers.size(); k++)
                if (std::find(layers.begin(), layers.end(), b.Layers[k]) == layers.end() ||
                    b.Layers[k]->Width != b.LayerKept[k].Width || b.Layers[k]->Height != b.LayerKept[k].Height)
                    return false;
        }
        for (HWND v : BaseViews)
            if (ViewIndexFromWindow(v) < 0) return false;
        return true;
    }
    // Pictures that came since the start go without a question.
    void DropNewPictures()
    {
        std::set<ImageRecord*> kept;
        for (const PictureState& b : Base) kept.insert(b.Record);
        for (int32_t i = ViewCount - 1; i >= 0; i--) {
            ImageRecord* image = i < ViewCount ? ViewTable[i].Image : nullptr;
            if (!image || kept.count(image) || (image->IsLayer && kept.count(image->Master))) continue;
            Unmark(image->IsLayer && image->Master ? image->Master : image);
            LayeredViewClose(ViewTable[i].Window);
        }
        for (int32_t i = ImageCount - 1; i >= 0; i--) {
            ImageRecord* image = i < ImageCount ? ImageList[i] : nullptr;
            if (!image || kept.count(image) || image->IsLayer) continue;
            Unmark(image);
            ImageDiscard(image);
        }
    }
    static void Unmark(ImageRecord* image)
    {
        image->ChangeCount = 0;
        std::vector<ImageRecord*> layers;
        LayerList(image, &layers);
        for (ImageRecord* l : layers)
            if (l) l->ChangeCount = 0;
    }

    void Restore()
    {
        CloseNewWindows();
        if (FileBytes(PathA()) != FileA) PutFileBytes(PathA(), FileA);
        if (FileBytes(PathB()) != FileB) PutFileBytes(PathB(), FileB);
        if (FileBytes(PathC()) != FileC) PutFileBytes(PathC(), FileC);
        if (StartStillStands()) {
            DropNewPictures();
            for (int32_t i = ViewCount - 1; i >= 0; i--)
                if (i < ViewCount && !BaseViews.count((HWND)ViewTable[i].Window)) ViewClose(ViewTable[i].Window);
            // Only what changed is put back, so that views are drawn again only where needed.
            for (const PictureState& b : Base) {
                PutLayersBack(b);
                if (programrun::Pixels(b.Record) != b.Bytes) SetBytes(b.Record, b.Bytes);
                b.Record->ChangeCount = b.ChangeCount;
                for (size_t k = 0; k < b.Layers.size(); k++) {
                    if (programrun::Pixels(b.Layers[k]) != b.LayerBytes[k]) SetBytes(b.Layers[k], b.LayerBytes[k]);
                    b.Layers[k]->ChangeCount = b.LayerChanges[k];
                }
            }
        } else {
            Reload();
        }
        for (int32_t i = 0; i < ViewCount; i++)
            if (IsZoomed((HWND)ViewTable[i].Window) || IsIconic((HWND)ViewTable[i].Window))
                SendMessageA(MdiClientWindow, WM_MDIRESTORE, (WPARAM)ViewTable[i].Window, 0);
        if (CurrentOpId != BaseOp) SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)BaseOp, 0);
        WorkMethod = BaseMethod;
        PutAreaOptions(BaseOptions);
        Arrange();
        ActivateBase();
        if (Fixture) {
            Fixture();
            Arrange();
            ActivateBase();
        }
        BaseWindows.clear();
        for (HWND w : OpenWindows()) BaseWindows.insert(w);
    }
    // A master's layers as they were: the ones added since go, the others go back to their
    // order and fields.
    static void PutLayersBack(const PictureState& b)
    {
        ImageRecord* master = b.Record;
        if (!master->IsMaster) return;
        std::vector<ImageRecord*> now;
        LayerList(master, &now);
        if (now == b.Layers && LayerFieldsOf(master, now) == b.LayerFields) return;
        for (ImageRecord* l : now)
            if (l && std::find(b.Layers.begin(), b.Layers.end(), l) == b.Layers.end()) LayerDestroy(master, l);
        size_t k = 0;
        for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey && k < b.Layers.size(); n = n->ln_succ)
            n->Data = (uintptr_t)b.Layers[k++];
        snprintf(master->MasterName, sizeof master->MasterName, "%s", b.MasterName.c_str());
        for (k = 0; k < b.Layers.size(); k++) {
            ImageRecord* l = b.Layers[k];
            const PictureState::Fields& f = b.LayerKept[k];
            memcpy(l->Name, f.Name, sizeof f.Name), memcpy(l->MasterName, f.MasterName, sizeof f.MasterName);
            l->OffsetX = f.OffsetX, l->OffsetY = f.OffsetY, l->TransferMode = f.TransferMode, l->Flags = f.Flags;
            l->Opacity = f.Opacity, l->Factor = f.Factor;
        }
        master->LayersChanged = 1;
    }
    static void SetBytes(ImageRecord* image, const std::string& bytes)
    {
        if (!image || ImageLock(image)) return;
        if (bytes.size() == (size_t)image->Width * image->Height * 4) memcpy(image->Pixels, bytes.data(), bytes.size());
        ImageUnlock(image);
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image || (image->IsLayer && ViewTable[i].Image == image->Master)) {
                ViewTable[i].NeedsRender = 1;
                InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
            }
        if (image->IsLayer && image->Master) image->Master->LayersChanged = 1;
    }
    // Every picture goes without a question; the three come back from their files, a.png
    // changed again, and the part's state (and the pass's) is made again.
    void Reload()
    {
        for (int32_t i = 0; i < ImageCount; i++) Unmark(ImageList[i]);
        while (ViewCount > 0) {
            int32_t n = ViewCount;
            LayeredViewClose(ViewTable[ViewCount - 1].Window);
            if (ViewCount == n) break;
        }
        while (ImageCount > 0) {
            int32_t n = ImageCount;
            Unmark(ImageList[ImageCount - 1]);
            ImageDiscard(ImageList[ImageCount - 1]);
            if (ImageCount == n) break;
        }
        OpenAnyFile(PathA().c_str());
        OpenAnyFile(PathB().c_str());
        OpenAnyFile(PathC().c_str());
        RunFor(50);
        ImageRecord* a = ImageOfFile(PathA());
        if (a) {
            SetBytes(a, ChangedA);
            a->ChangeCount = 1;
        }
        Arrange();
        ClickView(ViewOfFile(PathB()));
        if (Fixture) Fixture();
        Arrange();
        UnmarkAllButA();
        RunFor(20);
        Rebase();
        if (ChangedPass) EnterChangedState(AreaMethod);
    }
    struct WindowList {
        std::vector<HWND> Found;
    };
    static BOOL CALLBACK TakeWindow(HWND window, LPARAM lParam)
    {
        if (IsWindowVisible(window)) ((WindowList*)lParam)->Found.push_back(window);
        return TRUE;
    }
    static std::vector<HWND> OpenWindows()
    {
        WindowList list;
        EnumThreadWindows(GetCurrentThreadId(), TakeWindow, (LPARAM)&list);
        for (HWND child = MdiClientWindow ? GetWindow(MdiClientWindow, GW_CHILD) : nullptr; child;
             child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) != "viewClass") list.Found.push_back(child);
        return list.Found;
    }
    void CloseNewWindows()
    {
        int closed = 0;
        for (HWND w : OpenWindows()) {
            if (!IsWindow(w) || BaseWindows.count(w) || w == FrameWindow || w == OpPanelDialog || ClassOf(w) == "viewClass")
                continue;
            closed = 1;
            if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)
                SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            else if (ClassOf(w) == "#32770")
                SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
            else
                SendMessageA(w, WM_CLOSE, 0, 0);
        }
        if (closed) RunFor(5);
        if (!OpPanelDialog && BasePanel) OpenOpPanel(0, CurrentOpId);
    }

    // ---- A part ----

    // Whether the name holds one of the '|'-separated parts of the pick.
    static bool Picked(const std::string& name, const std::string& pick)
    {
        for (size_t at = 0; at <= pick.size();) {
            size_t bar = pick.find('|', at);
            if (bar == std::string::npos) bar = pick.size();
            if (bar > at && name.find(pick.substr(at, bar - at)) != std::string::npos) return true;
            at = bar + 1;
        }
        return false;
    }

    // The items the collector reads are run with Cancel in the first state; then, under each
    // method named (the part's own when none is), with a.png active and an area drawn on it,
    // where the items read again add those live only there; then by their defaults where they
    // asked in the first state.
    void Sweep(const std::function<std::vector<SweepItem>()>& collect, std::vector<int16_t> methods = {},
               const std::function<bool(const SweepItem&)>& underEvery = nullptr)
    {
        std::vector<SweepItem> items = collect();
        ASSERT_FALSE(items.empty());
        if (methods.empty()) methods.push_back(PartMethod);
        if (Trace()) fprintf(Trace(), "== %s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        DWORD started = GetTickCount();
        // The default answers differ from Cancel only where a box or dialog came up. An item
        // that did nothing with b.png active (no box, no change, no window) is not run again
        // with a.png active, unless it was greyed then; nor is an operation that only changed
        // b.png's pixels in place, counted, with no box (its work does not reach the area or
        // the picture's records; the runs among the operations show a box).
        std::vector<int> did(items.size(), 0);
        const char* only = getenv("QV_SWEEP_ONLY");   // a part of the items' names, for a look at one
        int16_t method = PartMethod;
        auto sweepPass = [&](int pass, unsigned live) {
            for (size_t i = 0; i < items.size(); i++) {
                if (!(items[i].Live & live)) continue;
                if (pass == PASS_DEFAULT && !(did[i] & ASKED)) continue;
                bool firstToo = (items[i].Live & LIVE_FIRST) != 0;
                bool pixelsOnly = !(did[i] & (ASKED | ACTED)) && (!(did[i] & PIXELS) || IsOperationItem(items[i]));
                if (pass == PASS_CHANGED && firstToo && pixelsOnly) continue;
                if (pass == PASS_CHANGED && method != methods[0] && !(underEvery && underEvery(items[i]))) continue;
                if (only && *only && !Picked(items[i].Name, only)) continue;
                int now = SweepOne(items[i], pass);
                if (pass == PASS_CANCEL) did[i] = now;
                if (!FrameWindow || !IsWindow(FrameWindow)) return false;
            }
            return true;
        };
        if (!sweepPass(PASS_CANCEL, LIVE_FIRST)) return;
        for (int16_t m : methods) {
            method = m;
            EnterChangedState(m);
            ASSERT_FALSE(HasFatalFailure());
            for (SweepItem& more : collect()) {
                bool known = false;
                for (SweepItem& item : items)
                    if (item.Kind == more.Kind && item.Id == more.Id && item.Held == more.Held && item.Context == more.Context &&
                        item.OfChanged == more.OfChanged) {
                        item.Live |= LIVE_CHANGED;
                        known = true;
                    }
                if (known) continue;
                more.Live = LIVE_CHANGED;
                items.push_back(more);
                did.push_back(0);
            }
            if (!sweepPass(PASS_CHANGED, LIVE_CHANGED)) return;
        }
        LeaveChangedState();
        if (!sweepPass(PASS_DEFAULT, LIVE_FIRST)) return;
        if (Trace()) fprintf(Trace(), "== %d items in %lu ms\n", (int)items.size(), (unsigned long)(GetTickCount() - started));
        std::set<std::string> swept;
        for (const SweepItem& item : items) {
            swept.insert(item.Name);
            const ItemRule* rule = RuleOf(item);
            if (rule && rule->Skipped)
                printf("not judged%s: %s (%s)\n", rule->Skipped == PASS_DEFAULT ? " with its default" : "", item.Name.c_str(), rule->Why);
        }
        for (const std::string& name : Greyed())
            if (!swept.count(name)) printf("greyed in every state, not run: %s\n", name.c_str());
        Greyed().clear();
    }

    // ---- The changed picture's pass ----

    // A feathered area drawn on the active view as a user drags it (a rectangle under Immediate
    // Painting, an ellipse from its centre under Draw First); what the drag itself painted is
    // put back.
    void DrawArea()
    {
        HWND view = (HWND)ActiveViewWindow;
        int32_t index = ViewIndexFromWindow(view);
        if (index < 0 || !ViewTable[index].Image) return;
        ImageRecord* image = ViewTable[index].Image;
        auto counts = Counts(image);
        std::string was = programrun::Pixels(image);
        Feathering = 60;
        AreaToolMode = WorkMethod ? AREA_ELLIPSE : AREA_RECT;
        int32_t x0 = WorkMethod ? 36 : 12, y0 = WorkMethod ? 27 : 10, x1 = WorkMethod ? 52 : 44, y1 = WorkMethod ? 40 : 36;
        SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
        RunFor(20);
        if (ImageListIndexOf(image) < 0) return;
        SetBytes(image, was);
        PutCounts(counts);
    }
    // a.png active under the method, with the part's state made on it and the area drawn; what
    // Negative changes there is measured once and for all of the pass.
    void EnterChangedState(int16_t method)
    {
        ChangedPass = 1;
        AreaMethod = method;
        WorkMethod = method;
        Arrange();
        ActivateView(ViewOfFile(PathA()));
        if (Fixture) Fixture();
        Arrange();
        ActivateView(ViewOfFile(PathA()));
        RunFor(20);
        int32_t active = ViewIndexFromWindow(ActiveViewWindow);
        ASSERT_TRUE(active >= 0 && OfFile(ViewTable[active].Image, PathA())) << "a.png's view could not be made active";
        DrawArea();
        Rebase();
        std::string drawn = AreaState();
        AreaMarks = NegativeMarks(BaseActive);
        Verified.insert(drawn);
        int32_t view = ViewIndexFromWindow(BaseActive);
        ASSERT_GE(view, 0);
        ASSERT_TRUE(AreaMarks.find('1') != std::string::npos && AreaMarks.find('0') != std::string::npos)
            << "the area drawn on a.png changes " << Describe(AreaMarks, ViewTable[view].Image->Width);
        if (Trace()) fprintf(Trace(), "== a.png active, method %d, area %s\n", method, Describe(AreaMarks, ViewTable[view].Image->Width).c_str());
    }
    // Back to b.png active with no area, under the part's method.
    void LeaveChangedState()
    {
        ChangedPass = 0;
        SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
        WorkMethod = PartMethod;
        Arrange();
        ActivateView(ViewOfFile(PathB()));
        if (Fixture) Fixture();
        Arrange();
        ActivateView(ViewOfFile(PathB()));
        RunFor(20);
        int32_t active = ViewIndexFromWindow(ActiveViewWindow);
        ASSERT_TRUE(active >= 0 && OfFile(ViewTable[active].Image, PathB())) << "b.png's view could not be made active";
        Rebase();
    }

    // ---- The parts' states ----

    // The time line open, with the current operation's cell at its first frame (dropped there
    // from the op bar when a command took it away).
    static void TimeLineState()
    {
        if (!TimeLineWindow) SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
        if (TimeLineWindow && TimeLineLevelCount() == 0)
            TimeLineDropItem(CurrentOpId, TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2, 0);
    }
    // b.png layered, with a second layer made by Layer Control's Create: L on its view, the
    // conversion asked for answered with OK; then b.png's own view, now its base layer's, clicked.
    static void LayeredState()
    {
        int32_t view = ViewIndexFromWindow(ActiveViewWindow);
        ImageRecord* shown = view >= 0 ? ViewTable[view].Image : nullptr;
        std::vector<ImageRecord*> layers;
        if (shown && shown->IsLayer && shown->Master) LayerList(shown->Master, &layers);
        if (layers.size() >= 2) return;
        HWND own = (HWND)ActiveViewWindow;
        int created = 0;
        ArmAnswers(PASS_CANCEL);
        Answers.Drive = [&created](HWND dialog) {
            if (Caption(dialog).compare(0, 7, "Convert") == 0) {
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                return 1;
            }
            if (!GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
            PostMessageA(dialog, WM_COMMAND, created++ ? IDOK : IDC_LAYER_CREATE, 0);
            return 1;
        };
        programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
        Settle(3000);
        DisarmAnswers();
        ClickView(own);
    }
    // The filmstrip open with b.png in its last frame.
    static void FilmState()
    {
        if (!FilmWindow) FilmStripOpen();
        if (FilmWindow && !FilmHasFrames() && ViewOfFile(PathB()))
            SendMessageA(ViewOfFile(PathB()), WM_SYSCOMMAND, VIEWMENU_FILMSTRIP, 0);
    }

    // The exposure sheet opened as a user opens it, X, P, O and Z typed where the keyboard is
    // (the zoom tool the Z arms put away again by the other zoom key), moved below the views;
    // the current operation dropped into its first operation cell, which is selected.
    static void SheetState()
    {
        if (!SheetWindow) {
            HWND to = GetFocus() ? GetFocus() : FrameWindow;
            for (WPARAM key : {'X', 'P', 'O', 'Z'}) programrun::Key(to, key, 0);
            for (int32_t r = 0; ZoomInPending && r < KeyRowCount; r++)
                if (!strcmp(KeyRows[r].Handler, "KeyZoomOutTool"))
                    programrun::Key(to, KeyRows[r].Key, (KeyRows[r].Want & KeyRows[r].Care & KEYMOD_SHIFT) ? 1 : 0);
            if (SheetWindow) MoveWindow((HWND)SheetWindow, 380, 150, 620, 280, TRUE);
        }
        if (SheetGridWindow && !SheetCellAt(1, 0)) {
            int32_t x = SheetLayout.HeaderWidth + (1 - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2;
            SheetDropItem(CurrentOpId, x, SheetLayout.HeaderHeight + SheetCellHeight() / 2, 0);
        }
        if (SheetWindow) SheetSetSelection(1, 0, 1, 0);
    }
    // The op caddy opened from its menu item, holding Negative as a drop from the op bar leaves it.
    static void CaddyState()
    {
        if (!CaddyWindow) SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
        if (CaddyWindow && SoftButtonRowOf(CaddyWindow, OP_NEGATIVE) < 0) {
            DraggedOp = OP_NEGATIVE;
            AddOpToCaddy();
            DraggedOp = 0;
        }
    }
    // The Area Tools open, and AutoFill off (which AutoClose needs) from the Area menu.
    static void AreaToolsState()
    {
        if (!AreaToolsWindow) SendMessageA(FrameWindow, WM_COMMAND, 616, 0);
        if (AreaAutoFill) SendMessageA(FrameWindow, WM_COMMAND, 40016, 0);
    }

    static std::string FileA, FileB, FileC;
    std::string Sections;   // more sections of the settings file
    void (*KeptHelp)(const char*) = nullptr;
    std::function<void()> Fixture;
    std::string ChangedA;
    WatchedSet Watched;
    std::map<std::string, FileEntry> Listed;   // the watched folders' files at the last walk
    WatchGate Gate;
    std::vector<PictureState> Base;
    HWND BaseActive = nullptr;
    ImageRecord* BaseActiveImage = nullptr;
    std::set<HWND> BaseWindows, BaseViews;
    std::set<std::string> Verified;   // area states in which the next run was seen to work as it should
    int ChangedPass = 0;    // 1 while a.png is active with the area drawn
    int16_t AreaMethod = 0; // the method the area was drawn under
    int16_t PartMethod = 0; // the part's own method, with b.png active
    std::string AreaMarks;  // what Negative changes within the area drawn, before any item
    std::map<std::string, SIZE> ViewSizes;   // the views' first sizes, by file
    bool BasePanel = false;
    int32_t BaseOp = 0;
    int16_t BaseMethod = 0, BaseAreaTool = 0;
    AreaOptions BaseOptions = {};
};

std::string SweepProgramTest::FileA, SweepProgramTest::FileB, SweepProgramTest::FileC;

TEST_F(SweepProgramTest, FileAndEditMenus)
{
    Begin("", nullptr);
    Sweep([] { return FrameItems({"File", "Edit"}); });
}

// The time line, the exposure sheet and the caddy open, and their buttons swept with the menus;
// the runs they start (and Generate) are swept with the area drawn under both working methods.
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
            for (const SweepItem& button : ToolButtons({TOOL_TIMELINE, TOOL_SHEET, TOOL_CADDY})) items.push_back(button);
            return items;
        },
        {0, 1}, [](const SweepItem& item) { return item.Kind == TOOL_BUTTON || (item.Kind == FRAME_ITEM && item.Id == 201); });
}

// With a film, the Area Tools open with AutoFill off, and the FITS importer installed as a
// plug-in and an importer.
TEST_F(SweepProgramTest, AreaFilmstripPlugInsWindowExtrasAndHelpMenusWithAFilm)
{
    std::string plugins = ScratchFolder() + "\\plugins";
    CreateDirectoryA(plugins.c_str(), nullptr);
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string bin(program);
    ASSERT_TRUE(CopyFileA((bin.substr(0, bin.find_last_of('\\')) + "\\qvfits.lvp").c_str(), (plugins + "\\qvfits.lvp").c_str(), FALSE));
    Begin("PlugPath=" + plugins + "\nImporterPath=" + plugins + "\n", [] {
        FilmState();
        AreaToolsState();
    });
    Sweep([] {
        std::vector<SweepItem> items = FrameItems({"Area", "Filmstrip", "Plug-Ins", "Window", "Extras", "Help"});
        for (const SweepItem& button : ToolButtons({TOOL_FILM, TOOL_AREA})) items.push_back(button);
        return items;
    });
}

// With a scene for Ray Trace: a sphere and a light.
TEST_F(SweepProgramTest, OperationsMenu)
{
    PutFileBytes(ScratchFolder() + "\\ball.ray", "<position 0 0 5><radius 2><object sphere \"s\"><position 0 0 -5><object light \"l\">\n");
    Begin("SceneFile=ball.ray\n", nullptr);
    Sweep([] { return FrameItems({"Operations"}); });
}

// The Layer Control's buttons and boxes with the base layer's view active (b.png's, then the
// changed a.png's, layered too), and the keys that move a layer.
TEST_F(SweepProgramTest, LayerControlAndLayerKeysOnALayeredPicture)
{
    Begin("", LayeredState);
    Sweep([] {
        std::vector<SweepItem> items = LayerButtons();
        for (const SweepItem& key : KeyItems([](const KeyRow& row) {
                 return !strcmp(row.Handler, "KeyHome") || !strcmp(row.Handler, "KeyArrow");
             }))
            items.push_back(key);
        return items;
    });
}

// In Draw First, where the shifted function keys run their scripts: each brightens the area.
TEST_F(SweepProgramTest, ViewMenuAndKeysWithAFilmAndKeyScripts)
{
    PutFileBytes(ScratchFolder() + "\\bright.lvs", "10 X = BRIGHT(40)\n");
    Sections = "[FKeys]\n";
    for (int k = 1; k <= 9; k++)
        Sections += "F" + std::to_string(k) + "=bright.lvs\nPF" + std::to_string(k) + "=" + ScratchFolder() + "\n";
    Begin("WorkMethod=1\n", FilmState);
    Sweep([] {
        std::vector<SweepItem> items = ViewItems((HWND)ActiveViewWindow);
        // The changed picture's view closed from its own menu: the question a user gets.
        items.push_back({VIEW_ITEM, SC_CLOSE, 0, "", "View menu of a.png > Close", 0, 1});
        for (const SweepItem& key : KeyItems([](const KeyRow& row) { return row.Context == KEYCTX_ANY; })) items.push_back(key);
        return items;
    });
}
