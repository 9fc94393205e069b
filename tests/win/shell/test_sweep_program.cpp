// Every door of the program, walked with two pictures open: the program started fresh in this
// process on a.png (changed by a Negative and not saved) and b.png (of another size, made
// active by a click). Every item of the frame's menus and of a view's system menu, every row of
// the key table and every button of the Layer Control is read from the live menus, the table
// and the dialog, and run once with each box and dialog answered by Cancel or Escape, and once
// more by its default button where one came up (all file dialogs start in the test's folder).
// After each, the invariants a user relies on are checked: the program answers a key and shows
// no box; no changed picture went without the question; only the active or a new picture
// changed, and a picture whose pixels or layers changed is marked changed; an operation run
// next with no area drawn changes the whole active picture; the area tool, the working method,
// the current operation and the active view are as they were; nothing was written outside the
// test's folder. Between commands the pictures are put back, from their files when a command
// closed or rebuilt them, and the settings a command toggled are put back too.
// QV_SWEEP_TRACE names a file that gets a line per command run (with the boxes it showed), and
// QV_SWEEP_ONLY ('|'-separated parts of names) sweeps only the items it names.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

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
#include "animation/win/animwin.h"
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
#include "opframework/opregistry.h"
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

enum ItemKind { FRAME_ITEM, VIEW_ITEM, KEY_ITEM, LAYER_BUTTON, ELSEWHERE };

struct SweepItem {
    int Kind;
    int32_t Id;          // menu id, system command, or virtual key
    int Held;            // keys: HostKey bits held (bit 0 Shift, bit 1 Alt, bit 2 Ctrl)
    std::string Handler; // keys: the handler the row names
    std::string Name;    // as a report names it
    int Context;         // keys: KeyContext of the row
    int OfChanged;       // view items: on the view of the changed picture, a.png, not the active one
};

// What a command may change of what the checks hold still.
enum Sets : unsigned {
    SETS_ACTIVE_VIEW = 1,     // it activates another view
    SETS_AREA = 2,            // it leaves an area selected
    SETS_METHOD = 4,          // it chooses the working method
};

// Which items a pass leaves out, and why: what the sweep cannot judge, and default answers
// that would leave the test's folder or end the program; and the doors that are no menu item
// or key, which the sweep does not reach.
enum Passes : unsigned { PASS_CANCEL = 1, PASS_DEFAULT = 2, BOTH_PASSES = 3 };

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
    {FRAME_ITEM, 40012, 40012, nullptr,                0,                  BOTH_PASSES,  "printing: the printer's own dialogs and spooler"},
    {FRAME_ITEM, 6702,  6704,  nullptr,                0,                  BOTH_PASSES,  "printing: the printer's own dialogs and spooler"},
    {VIEW_ITEM,  9888,  9888,  nullptr,                0,                  BOTH_PASSES,  "printing: the printer's own dialogs and spooler"},
    {FRAME_ITEM, 26817, 26817, nullptr,                0,                  BOTH_PASSES,  "the web page opens in the system's browser"},
    {FRAME_ITEM, 40204, 40204, nullptr,                0,                  BOTH_PASSES,  "the web page opens in the system's browser"},
    {FRAME_ITEM, 710,   710,   nullptr,                0,                  BOTH_PASSES,  "starts the system's media player, outside the program"},
    {FRAME_ITEM, 40013, 40014, nullptr,                0,                  BOTH_PASSES,  "TWAIN: the source manager's own dialogs"},
    {FRAME_ITEM, 9898,  9898,  nullptr,                0,                  PASS_DEFAULT, "Exit's default ends the program (its question is judged with Cancel)"},
    {KEY_ITEM,   0,     0,     "KeyCaptureScreen",     0,                  BOTH_PASSES,  "screen capture: a timer and the whole screen"},
    {FRAME_ITEM, 108,   108,   nullptr,                0,                  PASS_DEFAULT, "screen capture: a timer and the whole screen"},
    {ELSEWHERE,  0,     0,     "the remote server",    0,                  BOTH_PASSES,  "its commands come by DDE and on the command line, not from menus or keys"},
    {ELSEWHERE,  0,     0,     "the warping program",  0,                  BOTH_PASSES,  "a program of its own, reached by no menu item or key"},
    {ELSEWHERE,  0,     0,     "tool windows' buttons",0,                  BOTH_PASSES,  "the time line, exposure sheet, filmstrip, caddy and image manager have their own"},
    // Commands whose work is to change what the checks hold still.
    {FRAME_ITEM, FRAME_FIRST_CHILD_ID, FRAME_FIRST_CHILD_ID + 9, nullptr, SETS_ACTIVE_VIEW, 0,  "the Window menu's list activates a view"},
    {FRAME_ITEM, OP_PERSPECTIVE, OP_PERSPECTIVE, nullptr, SETS_AREA,     0,            "Perspective's covered area becomes the selection"},
    {VIEW_ITEM,  SC_NEXTWINDOW, SC_NEXTWINDOW, nullptr, SETS_ACTIVE_VIEW,  0,            "Next window"},
    {VIEW_ITEM,  SC_MINIMIZE, SC_MINIMIZE, nullptr,    SETS_ACTIVE_VIEW,   0,            "a minimised view passes the activation on"},
    {KEY_ITEM,   0,     0,     "KeyDrawFirst",         SETS_METHOD,        0,            "D chooses Draw First"},
    {KEY_ITEM,   0,     0,     "KeyImmediatePainting", SETS_METHOD,        0,            "I chooses Immediate Painting"},
    {KEY_ITEM,   0,     0,     "KeyNextView",          SETS_ACTIVE_VIEW,   0,            "V activates the next view"},
    {KEY_ITEM,   0,     0,     "KeyPreviousView",      SETS_ACTIVE_VIEW,   0,            "Shift+V activates the previous view"},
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

const int32_t WidthA = 72, HeightA = 54, WidthB = 96, HeightB = 64;

FixtureRgb PatternA(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 3 + 10), (uint8_t)(y * 4 + 20), (uint8_t)((x ^ y) * 2 + 1)};
}

FixtureRgb PatternB(int32_t x, int32_t y)
{
    return {(uint8_t)(200 - y * 2), (uint8_t)(x * 2 + 5), (uint8_t)(((x / 8 + y / 8) & 1) ? 220 : 30)};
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
        all.push_back(s);
    }
    return all;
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

std::vector<std::string> WatchedFolders()
{
    std::vector<std::string> folders;
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string bin(path);
    folders.push_back(bin.substr(0, bin.find_last_of('\\')));
    if (GetCurrentDirectoryA(sizeof path, path)) folders.push_back(path);
    if (GetWindowsDirectoryA(path, sizeof path)) folders.push_back(path);
    if (GetTempPathA(sizeof path, path)) folders.push_back(std::string(path).substr(0, strlen(path) - 1));
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) folders.push_back(path);
    std::vector<std::string> outside;
    for (const std::string& f : folders)
        if (_stricmp(f.c_str(), programrun::SettingsFolder()) != 0) outside.push_back(f);
    return outside;
}

std::map<std::string, FileEntry> ListFolders(const std::vector<std::string>& folders)
{
    std::map<std::string, FileEntry> files;
    for (const std::string& folder : folders) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            // Dot files are the desktop's own (the documents folder may be the user's home).
            if (found.cFileName[0] == '.') continue;
            int isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            FileEntry e = {isFolder ? 0 : ((uint64_t)found.nFileSizeHigh << 32 | found.nFileSizeLow),
                           isFolder ? 0 : ((uint64_t)found.ftLastWriteTime.dwHighDateTime << 32 | found.ftLastWriteTime.dwLowDateTime)};
            files[folder + "\\" + found.cFileName] = e;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return files;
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

// What decides the area of the next run: the mask, the one that stands for none, their size
// and bytes, the box, and a region a script placed.
std::string AreaState()
{
    std::string s((const char*)SelectionBox, sizeof SelectionBox);
    int32_t words[5] = {(int32_t)SelectionMaskHandle, (int32_t)WholeMaskHandle, MaskWidth, MaskHeight, RegionPreset};
    s.append((const char*)words, sizeof words);
    const uint8_t* mask = SelectionMask;
    int locked = 0;
    if (!mask && SelectionMaskHandle) mask = (const uint8_t*)MemLock(SelectionMaskHandle), locked = mask != nullptr;
    if (mask && MaskWidth > 0 && MaskHeight > 0) s.append((const char*)mask, (size_t)MaskWidth * (size_t)MaskHeight);
    if (locked) MemUnlock(SelectionMaskHandle);
    return s;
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
    if (tries.first > 0 && now - tries.second < 700) return;
    int step = tries.first++;
    tries.second = now;
    if (step == 0) Answers.Seen.push_back(Caption(dialog) + BoxText(dialog));
    static const char* const cancel[] = {"Cancel", nullptr};
    static const char* const no[] = {"No", nullptr};
    if (Answers.Pass == PASS_DEFAULT) {
        if (step == 0) {
            LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
            if (button && IsWindowEnabled(button)) {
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
        if (quiet >= 3) return 1;
        Sleep(5);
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
        FileA = FileBytes(PathA());
        FileB = FileBytes(PathB());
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
    }

    // ---- The start: a.png changed, b.png active, and the part's own state ----

    // The program started on both pictures, with every file dialog starting in the test's folder
    // (settings holds the part's own lines); a.png changed by a user's Negative; b.png clicked.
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
        ASSERT_EQ(programrun::Start("\"" + PathA() + "\" \"" + PathB() + "\"", text.c_str()), 1);
        Host.KeyDown = programrun::FakeKeyDown;
        // Help pages would open in the system's browser: the request is taken and dropped.
        KeptHelp = Host.ShowHelpTopic;
        Host.ShowHelpTopic = [](const char*) {};
        RunFor(300);
        ASSERT_EQ(ImageCount, 2);
        ASSERT_EQ(ViewCount, 2);
        Watched = WatchedFolders();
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
        RunFor(50);
        Rebase();
    }

    static ImageRecord* ImageOfFile(const std::string& path)
    {
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && !ImageList[i]->IsLayer && _stricmp(ImageList[i]->FileName, path.c_str()) == 0)
                return ImageList[i];
        return nullptr;
    }
    static HWND ViewOfImage(const ImageRecord* image)
    {
        for (int32_t i = 0; image && i < ViewCount; i++)
            if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
        return nullptr;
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
        BaseWindows.clear();
        for (HWND w : OpenWindows()) BaseWindows.insert(w);
        BasePanel = OpPanelDialog != nullptr;
        BaseViews.clear();
        for (int32_t v = 0; v < ViewCount; v++) BaseViews.insert((HWND)ViewTable[v].Window);
        BaseArea.clear();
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
            if (state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
            UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == (UINT)-1) continue;
            items->push_back({kind, (int32_t)id, 0, "", name, 0, 0});
        }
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
    // The buttons and boxes of the Layer Control dialog, as it shows them for the active view.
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
                if (ClassOf(c) != "Button" || id == IDOK || (type != BS_PUSHBUTTON && type != BS_AUTOCHECKBOX)) continue;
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
        ADD_FAILURE() << "[" << (pass == PASS_CANCEL ? "Cancel" : "default") << "] " << item.Name << ": " << what;
    }

    // The item as the user gives it: a menu choice, a view's menu choice, a key where the
    // keyboard is. An operation chosen from the menu is run as well, with what its panel shows.
    void Run(const SweepItem& item, int pass)
    {
        if (item.Kind == FRAME_ITEM) {
            SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)item.Id, 0);
            if (IsOperationItem(item) && FrameWindow) {
                Settle(8000);
                SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
            }
        } else if (item.Kind == LAYER_BUTTON) {
            // The Layer Control opened by L on the layered view, its deepest row selected and
            // the button pressed; then the dialog is answered as any other.
            int pressed = 0;
            int32_t button = item.Id;
            Answers.Drive = [&pressed, button](HWND dialog) {
                if (pressed || !GetDlgItem(dialog, IDC_LAYER_LIST)) return 0;
                HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
                int last = (int)SendMessageA(list, LB_GETCOUNT, 0, 0) - 1;
                SendMessageA(list, LB_SETSEL, FALSE, -1);
                SendMessageA(list, LB_SETSEL, TRUE, last);
                SendMessageA(list, LB_SETCARETINDEX, last, 0);
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_LIST, LBN_SELCHANGE), (LPARAM)list);
                HWND b = GetDlgItem(dialog, button);
                if ((GetWindowLongA(b, GWL_STYLE) & 0x0F) == BS_AUTOCHECKBOX)
                    SendMessageA(b, BM_SETCHECK, !SendMessageA(b, BM_GETCHECK, 0, 0), 0);
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)b);
                pressed = 1;
                return 1;
            };
            programrun::Key(GetFocus() ? GetFocus() : FrameWindow, 'L', 0);
            Answers.Drive = nullptr;
        } else if (item.Kind == VIEW_ITEM) {
            HWND view = item.OfChanged ? ViewOfFile(PathA()) : (HWND)ActiveViewWindow;
            if (view) SendMessageA(view, WM_SYSCOMMAND, (WPARAM)item.Id, 0);
        } else {
            HWND to = GetFocus() ? GetFocus() : FrameWindow;
            if (item.Context == KEYCTX_TIMELINE && TimeLineWindow) to = (HWND)TimeLineWindow;
            programrun::Key(to, (WPARAM)item.Id, item.Held);
        }
    }

    // 1 when the item showed a box or dialog (pass 2 answers it otherwise).
    int SweepOne(const SweepItem& item, int pass)
    {
        const ItemRule* rule = RuleOf(item);
        if (rule && (rule->Skipped & pass)) return 0;
        unsigned sets = rule ? rule->Sets : 0;
        std::vector<PictureState> before = Pictures();
        std::map<std::string, FileEntry> files = ListFolders(Watched);
        SettingsSnapshot settings = TakeSettings();
        Running = item.Name;
        DWORD started = GetTickCount();
        ArmAnswers(pass);
        Run(item, pass);
        int settled = Settle(8000);
        DisarmAnswers();
        if (Trace())
            fprintf(Trace(), "%s [%s] %lu ms%s\n", item.Name.c_str(), pass == PASS_CANCEL ? "C" : "D",
                   (unsigned long)(GetTickCount() - started), Answers.Seen.empty() ? "" : (" boxes: " + Join(Answers.Seen)).c_str());
        int asked = 0;
        for (const std::string& seen : Answers.Seen)
            asked += item.Kind != LAYER_BUTTON || seen.compare(0, 3, "[M-") != 0;
        if (!FrameWindow || !IsWindow(FrameWindow)) {
            Fail(item, pass, "the program ended");
            return asked;
        }
        if (Answers.Hung) Fail(item, pass, "did not come back within 30 s");
        if (!settled) Fail(item, pass, "a box or dialog stayed open");
        for (const std::string& s : Answers.Stuck) Fail(item, pass, "\"" + s + "\" did not close on Cancel or Escape");
        CheckPictures(item, pass, before);
        if (!(sets & SETS_METHOD) && WorkMethod != BaseMethod)
            Fail(item, pass, "changed the working method from " + std::to_string(BaseMethod) + " to " + std::to_string(WorkMethod));
        if (AreaToolMode != BaseAreaTool)
            Fail(item, pass, "changed the area tool from " + std::to_string(BaseAreaTool) + " to " + std::to_string(AreaToolMode));
        if (CurrentOpId != BaseOp && !IsOperationItem(item))
            Fail(item, pass, "changed the current operation from " + std::to_string(BaseOp) + " to " + std::to_string(CurrentOpId));
        bool viewGone = ViewIndexFromWindow(BaseActive) < 0;
        bool newView = ViewCount > (int32_t)BaseViews.size();
        if (!(sets & SETS_ACTIVE_VIEW) && (HWND)ActiveViewWindow != BaseActive && !newView && !viewGone)
            Fail(item, pass, "activated another view");
        CheckFiles(item, pass, files);
        // What the command opened goes and its settings come back; then the keyboard and the
        // next operation are tried.
        CloseNewWindows();
        PutSettingsBack(settings);
        CheckKeyAnswered(item, pass);
        Restore();
        // An area the command drew goes as a user clears it; else the next operation is tried.
        if (sets & SETS_AREA)
            SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
        else
            CheckWholePictureRun(item, pass);
        return asked;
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

    void CheckPictures(const SweepItem& item, int pass, const std::vector<PictureState>& before)
    {
        std::vector<PictureState> after = Pictures();
        for (const PictureState& b : before) {
            const PictureState* a = nullptr;
            for (const PictureState& s : after)
                if (s.Record == b.Record && s.Name == b.Name && s.FileName == b.FileName) a = &s;
            if (!a) {
                if (b.ChangeCount && !(pass == PASS_DEFAULT && AskedToClose()))
                    Fail(item, pass, "closed or replaced the changed picture \"" + b.Name + "\" without asking");
                continue;
            }
            bool bytes = a->Bytes != b.Bytes || a->Width != b.Width || a->Height != b.Height;
            bool layers = a->Layers != b.Layers || a->LayerBytes != b.LayerBytes || a->LayerFields != b.LayerFields;
            if (!bytes && !layers) continue;
            if (!IsActivePicture(b.Record))
                Fail(item, pass, "changed \"" + b.Name + "\", which is neither the active picture nor a new one");
            bool marked = a->ChangeCount != 0;
            for (uint16_t c : a->LayerChanges) marked = marked || c != 0;
            if (!marked)
                Fail(item, pass, std::string("changed the ") + (bytes ? "pixels" : "layers") + " of \"" + b.Name +
                                     "\" without marking it changed");
        }
    }

    // D reaches the key table from where the keyboard is, within a few seconds.
    void CheckKeyAnswered(const SweepItem& item, int pass)
    {
        int16_t kept = WorkMethod;
        WorkMethod = 0;
        HWND to = GetFocus();
        if (!to || (OpPanelDialog && IsChild(OpPanelDialog, to))) to = FrameWindow;
        PostMessageA(to, WM_KEYDOWN, 'D', 0);
        PostMessageA(to, WM_KEYUP, 'D', 0);
        DWORD start = GetTickCount();
        while (WorkMethod != 1 && GetTickCount() - start < 3000) RunFor(5);
        if (WorkMethod != 1) Fail(item, pass, "the program did not answer a key (D) within 3 s");
        WorkMethod = kept;
    }

    // Negative run on the active view with no area drawn changes every pixel of its picture;
    // then the picture is put back.
    void CheckWholePictureRun(const SweepItem& item, int pass)
    {
        // An area in which a run was seen to change every pixel is still in force.
        std::string area = AreaState();
        if (area == BaseArea) return;
        int32_t view = ViewIndexFromWindow(ActiveViewWindow);
        if (view < 0 || !ViewTable[view].Image || ViewTable[view].ViewKind != 0) return;
        ImageRecord* image = ViewTable[view].Image;
        if (image->IsMaster || image->IsLayer) return;
        uint16_t changes = image->ChangeCount;
        std::string was = programrun::Pixels(image);
        // Negative over every channel, pasted plainly, once.
        int32_t op = CurrentOpId, mode = PixelTransferMode, splatter = SplatterOption, negative = NegativeMode;
        int32_t channels[3] = {NegativeChannel[0], NegativeChannel[1], NegativeChannel[2]};
        CurrentOpId = OP_NEGATIVE;
        PixelTransferMode = SplatterOption = NegativeMode = 0;
        NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
        RunOperationOnView(ActiveViewWindow, view);
        CurrentOpId = op;
        PixelTransferMode = mode, SplatterOption = splatter, NegativeMode = negative;
        for (int c = 0; c < 3; c++) NegativeChannel[c] = channels[c];
        RunFor(5);
        if (ImageListIndexOf(image) < 0) return;
        std::string now = programrun::Pixels(image);
        SetBytes(image, was);
        image->ChangeCount = changes;
        if (now.size() != was.size()) return;
        size_t unchanged = 0, total = now.size() / 4;
        for (size_t p = 0; p < total; p++)
            if (memcmp(&now[p * 4], &was[p * 4], 3) == 0) unchanged++;
        if (!unchanged) {
            BaseArea = area;
            return;
        }
        Fail(item, pass, "an operation run next changed only part of \"" + std::string(image->Name) + "\" (" +
                             std::to_string(total - unchanged) + " of " + std::to_string(total) + " pixels)");
        // The area left behind goes as a user clears it, so the next command starts clean.
        SendMessageA(FrameWindow, WM_COMMAND, 609, 0);
    }

    void CheckFiles(const SweepItem& item, int pass, const std::map<std::string, FileEntry>& before)
    {
        std::map<std::string, FileEntry> after = ListFolders(Watched);
        for (const auto& f : after) {
            auto was = before.find(f.first);
            if (was == before.end()) {
                Fail(item, pass, "wrote " + f.first + ", outside the test's folder");
                DeleteFileA(f.first.c_str());
            } else if (was->second.Size != f.second.Size || was->second.Written != f.second.Written) {
                Fail(item, pass, "changed " + f.first + ", outside the test's folder");
            }
        }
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
            if (r->Name != b.Name || r->FileName != b.FileName || r->Width != b.Width || r->Height != b.Height || kind != b.Kind ||
                layers != b.Layers || (r->IsMaster && LayerFieldsOf(r, layers) != b.LayerFields))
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
        if (StartStillStands()) {
            DropNewPictures();
            for (int32_t i = ViewCount - 1; i >= 0; i--)
                if (i < ViewCount && !BaseViews.count((HWND)ViewTable[i].Window)) ViewClose(ViewTable[i].Window);
            for (const PictureState& b : Base) {
                SetBytes(b.Record, b.Bytes);
                b.Record->ChangeCount = b.ChangeCount;
                for (size_t k = 0; k < b.Layers.size(); k++) {
                    SetBytes(b.Layers[k], b.LayerBytes[k]);
                    b.Layers[k]->ChangeCount = b.LayerChanges[k];
                }
            }
        } else {
            Reload();
        }
        if (Fixture) Fixture();
        for (int32_t i = 0; i < ViewCount; i++)
            if (IsZoomed((HWND)ViewTable[i].Window) || IsIconic((HWND)ViewTable[i].Window))
                SendMessageA(MdiClientWindow, WM_MDIRESTORE, (WPARAM)ViewTable[i].Window, 0);
        if (CurrentOpId != BaseOp) SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)BaseOp, 0);
        WorkMethod = BaseMethod;
        AreaToolMode = BaseAreaTool;
        // A view the command's windows left covered is activated as the Window menu does it.
        if (ActiveViewWindow != BaseActive && !ClickView(BaseActive))
            SendMessageA(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)BaseActive, 0);
        BaseWindows.clear();
        for (HWND w : OpenWindows()) BaseWindows.insert(w);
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
    // Every picture goes without a question; a.png and b.png come back from their files, a.png
    // changed again, and the part's state is made again.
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
        RunFor(50);
        ImageRecord* a = ImageOfFile(PathA());
        if (a) {
            SetBytes(a, ChangedA);
            a->ChangeCount = 1;
        }
        ClickView(ViewOfFile(PathB()));
        if (Fixture) Fixture();
        RunFor(20);
        Rebase();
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
        for (HWND w : OpenWindows()) {
            if (!IsWindow(w) || BaseWindows.count(w) || w == FrameWindow || w == OpPanelDialog || ClassOf(w) == "viewClass")
                continue;
            if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)
                SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            else if (ClassOf(w) == "#32770")
                SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
            else
                SendMessageA(w, WM_CLOSE, 0, 0);
        }
        RunFor(5);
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

    void Sweep(const std::vector<SweepItem>& items)
    {
        ASSERT_FALSE(items.empty());
        if (Trace()) fprintf(Trace(), "== %s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        DWORD started = GetTickCount();
        // The default answers differ from Cancel only where a box or dialog came up.
        std::vector<int> asked(items.size(), 0);
        const char* only = getenv("QV_SWEEP_ONLY");   // a part of the items' names, for a look at one
        for (int pass : {PASS_CANCEL, PASS_DEFAULT})
            for (size_t i = 0; i < items.size(); i++) {
                if (pass == PASS_DEFAULT && !asked[i]) continue;
                if (only && *only && !Picked(items[i].Name, only)) continue;
                asked[i] = SweepOne(items[i], pass);
                if (!FrameWindow || !IsWindow(FrameWindow)) return;
            }
        if (Trace()) fprintf(Trace(), "== %d items twice in %lu ms\n", (int)items.size(), (unsigned long)(GetTickCount() - started));
        for (const SweepItem& item : items) {
            const ItemRule* rule = RuleOf(item);
            if (rule && rule->Skipped)
                printf("not judged%s: %s (%s)\n", rule->Skipped == PASS_DEFAULT ? " with its default" : "", item.Name.c_str(), rule->Why);
        }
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

    static std::string FileA, FileB;
    std::string Sections;   // more sections of the settings file
    void (*KeptHelp)(const char*) = nullptr;
    std::function<void()> Fixture;
    std::string ChangedA;
    std::vector<std::string> Watched;
    std::vector<PictureState> Base;
    HWND BaseActive = nullptr;
    ImageRecord* BaseActiveImage = nullptr;
    std::set<HWND> BaseWindows, BaseViews;
    std::string BaseArea;   // the area state in which the last run changed every pixel
    bool BasePanel = false;
    int32_t BaseOp = 0;
    int16_t BaseMethod = 0, BaseAreaTool = 0;
};

std::string SweepProgramTest::FileA, SweepProgramTest::FileB;

TEST_F(SweepProgramTest, FileAndEditMenus)
{
    Begin("", nullptr);
    Sweep(FrameItems({"File", "Edit"}));
}

TEST_F(SweepProgramTest, TimeLineDisplayAndSettingsMenusWithATimeLine)
{
    Begin("", TimeLineState);
    std::vector<SweepItem> items = FrameItems({"TimeLine", "Display", "Settings"});
    for (const SweepItem& key : KeyItems([](const KeyRow& row) {
             return row.Context == KEYCTX_TIMELINE || !strcmp(row.Handler, "KeyTimeLineRemove") || !strcmp(row.Handler, "KeyEnter");
         }))
        items.push_back(key);
    Sweep(items);
}

TEST_F(SweepProgramTest, AreaFilmstripPlugInsWindowExtrasAndHelpMenusWithAFilm)
{
    Begin("", FilmState);
    Sweep(FrameItems({"Area", "Filmstrip", "Plug-Ins", "Window", "Extras", "Help"}));
}

// With a scene for Ray Trace: a sphere and a light.
TEST_F(SweepProgramTest, OperationsMenu)
{
    PutFileBytes(ScratchFolder() + "\\ball.ray", "<position 0 0 5><radius 2><object sphere \"s\"><position 0 0 -5><object light \"l\">\n");
    Begin("SceneFile=ball.ray\n", nullptr);
    Sweep(FrameItems({"Operations"}));
}

// The Layer Control's buttons and boxes with the base layer's view active, and the keys that
// move a layer.
TEST_F(SweepProgramTest, LayerControlAndLayerKeysOnALayeredPicture)
{
    Begin("", LayeredState);
    std::vector<SweepItem> items = LayerButtons();
    for (const SweepItem& key : KeyItems([](const KeyRow& row) {
             return !strcmp(row.Handler, "KeyHome") || !strcmp(row.Handler, "KeyArrow");
         }))
        items.push_back(key);
    Sweep(items);
}

// In Draw First, where the shifted function keys run their scripts: each brightens the area.
TEST_F(SweepProgramTest, ViewMenuAndKeysWithAFilmAndKeyScripts)
{
    PutFileBytes(ScratchFolder() + "\\bright.lvs", "10 X = BRIGHT(40)\n");
    Sections = "[FKeys]\n";
    for (int k = 1; k <= 9; k++)
        Sections += "F" + std::to_string(k) + "=bright.lvs\nPF" + std::to_string(k) + "=" + ScratchFolder() + "\n";
    Begin("WorkMethod=1\n", FilmState);
    std::vector<SweepItem> items = ViewItems(BaseActive);
    // The changed picture's view closed from its own menu: the question a user gets.
    items.push_back({VIEW_ITEM, SC_CLOSE, 0, "", "View menu of a.png > Close", 0, 1});
    for (const SweepItem& key : KeyItems([](const KeyRow& row) { return row.Context == KEYCTX_ANY; })) items.push_back(key);
    Sweep(items);
}
