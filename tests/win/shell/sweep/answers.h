// The boxes and dialogs a command shows, answered from a timer of their own modal loops by
// the pass's answer, Cancel or Escape; and the crash that names the command it came in.
#pragma once
#include "tests/win/shell/sweep/screen.h"

namespace sweep {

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
    std::vector<std::string> Misplaced;     // dialogs shown off the screen or below their owners
    // Acts while a question is open and its owner still takes clicks (another view made
    // active, another file selected), as a user may do before answering; 1 when it acted.
    std::function<int(HWND)> Meanwhile;
    int MeanwhileActed = 0;
    // The picture the image choice proposed when it came up (-1: none came), and its purpose.
    int32_t Proposed = -1;
    int16_t ProposedFor = 0;
    ImageRecord* ProposedImage = nullptr;
    int Hung = 0;
    UINT_PTR Timer = 0;
    // Acts on a dialog before it is answered (the Layer Control's buttons): 1 when it acted
    // and the dialog is to be left alone this time.
    std::function<int(HWND)> Drive;
    // Acts at every tick while the item runs (the status bar's buttons during a run).
    std::function<void()> During;
    std::set<HWND> Typed;                   // dialogs whose fields were given other values
};

inline AnswerState Answers;

// Where a dialog's OK changed a picture's record, its item runs again with each field alone
// (a change that a dialog marks only beside another shows then): the field changed, or -1 for
// every one; the name of the one changed alone; how many the dialog had.
inline int TypeOnly = -1;
inline std::string TypedAlone;
inline int TypedFields = 0;
// The fields that may be presets, by their place: each is pressed alone wherever the dialog is
// typed, whether or not its OK changed a picture's record.
inline std::set<int> PresetFields;

inline std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string Plain(const char* label)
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

inline BOOL CALLBACK FindButton(HWND child, LPARAM lParam)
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

inline BOOL CALLBACK CountButton(HWND child, LPARAM lParam)
{
    LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
    if (ClassOf(child) == "Button" && IsWindowVisible(child) && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON))
        ++*(int*)lParam;
    return TRUE;
}

inline int PushButtons(HWND dialog)
{
    int n = 0;
    EnumChildWindows(dialog, CountButton, (LPARAM)&n);
    return n;
}

inline HWND Button(HWND dialog, const char* const* texts, int id)
{
    ButtonSearch s = {texts, id, nullptr};
    EnumChildWindows(dialog, FindButton, (LPARAM)&s);
    return s.Found;
}

// The first lines of text a box shows, for the trace.
inline std::string BoxText(HWND dialog)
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

inline BOOL CALLBACK FindDefault(HWND child, LPARAM lParam)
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
inline HWND DefaultButton(HWND dialog)
{
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
    if (button) return IsWindowEnabled(button) ? button : nullptr;
    DefaultSearch s = {nullptr};
    EnumChildWindows(dialog, FindDefault, (LPARAM)&s);
    return s.Found;
}

inline void Press(HWND dialog, HWND button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

struct DialogList {
    std::vector<HWND> Found;
};

inline BOOL CALLBACK TakeDialog(HWND window, LPARAM lParam)
{
    if (ClassOf(window) == "#32770" && IsWindowVisible(window)) ((DialogList*)lParam)->Found.push_back(window);
    return TRUE;
}

inline std::vector<HWND> ThreadDialogs()
{
    DialogList list;
    EnumThreadWindows(GetCurrentThreadId(), TakeDialog, (LPARAM)&list);
    return list.Found;
}

// Whether the dialog is one of the program's own (its procedure lies in the program), not a
// system box or a common dialog.
inline bool OwnDialog(HWND dialog)
{
    LONG_PTR proc = GetWindowLongPtrA(dialog, DWLP_DLGPROC);
    HMODULE module = nullptr;
    if (!proc || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     (LPCSTR)proc, &module))
        return false;
    return module == GetModuleHandleA(nullptr);
}

// One control given another value as a user gives it: a number typed one higher (a text
// gets a letter more), a check box turned over, the next radio button of its group, the next
// row of a list, the next step of a slider. 1 when it took one (or, not applied, would take one).
inline int ChangeControl(HWND dialog, HWND c, int apply)
{
    std::string kind = ClassOf(c);
    LONG style = GetWindowLongA(c, GWL_STYLE);
    int id = GetDlgCtrlID(c);
    if (!_stricmp(kind.c_str(), "Edit")) {
        if (style & ES_READONLY) return 0;
        std::string text = Caption(c);
        char* end = nullptr;
        long n = strtol(text.c_str(), &end, 10);
        std::string typed = !text.empty() && end && !*end ? std::to_string(n + 1) : text + "q";
        if (!apply) return 1;
        SetFocus(c);
        SetWindowTextA(c, typed.c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)c);
        return 1;
    }
    if (!_stricmp(kind.c_str(), "Button")) {
        LONG type = style & 0x0F;
        bool check = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTO3STATE || type == BS_3STATE;
        bool radio = (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) && SendMessageA(c, BM_GETCHECK, 0, 0) != BST_CHECKED;
        if (radio) {
            // Only the radio button after the checked one of its group.
            HWND before = GetNextDlgGroupItem(dialog, c, TRUE);
            if (!before || before == c || SendMessageA(before, BM_GETCHECK, 0, 0) != BST_CHECKED) return 0;
        }
        if (!check && !radio) return 0;
        if (!apply) return 1;
        SendMessageA(c, BM_CLICK, 0, 0);
        return 1;
    }
    bool combo = !_stricmp(kind.c_str(), "ComboBox"), list = !_stricmp(kind.c_str(), "ListBox");
    if (combo || list) {
        if (list && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return 0;
        int count = (int)SendMessageA(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        if (count < 2) return 0;
        int now = (int)SendMessageA(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        // A list of the pictures chooses which one the dialog works on: the one it proposes stays.
        char row[300] = "";
        if (SendMessageA(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, now >= 0 ? now : 0, 0) < (LRESULT)sizeof row)
            SendMessageA(c, combo ? CB_GETLBTEXT : LB_GETTEXT, now >= 0 ? now : 0, (LPARAM)row);
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i] && row[0] && strstr(row, ImageList[i]->Name)) return 0;
        if (!apply) return 1;
        SendMessageA(c, combo ? CB_SETCURSEL : LB_SETCURSEL, (now + 1) % count, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), (LPARAM)c);
        return 1;
    }
    if (!_stricmp(kind.c_str(), "msctls_trackbar32")) {
        LRESULT pos = SendMessageA(c, TBM_GETPOS, 0, 0), high = SendMessageA(c, TBM_GETRANGEMAX, 0, 0);
        if (!apply) return 1;
        SendMessageA(c, TBM_SETPOS, TRUE, pos < high ? pos + 1 : pos - 1);
        SendMessageA(dialog, (style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)c);
        return 1;
    }
    return 0;
}

struct ControlList {
    std::vector<HWND> Found;
};

inline BOOL CALLBACK TakeControl(HWND c, LPARAM lParam)
{
    if (IsWindowVisible(c) && IsWindowEnabled(c)) ((ControlList*)lParam)->Found.push_back(c);
    return TRUE;
}

// ---- Preset buttons ----

// A push button of the program's own dialog that answers nothing (no OK, Cancel, Yes, No, Close,
// the default button) and is no Help: pressed alone it may be a preset, which sets the dialog's
// fields and leaves the dialog open. Whether it was one shows only once it is pressed. The
// Layer Control's buttons are items of the sweep of their own, each judged by what it declares:
// no field of the item that opened the dialog. A button once found no preset is not pressed
// again as one from the next item on (an item's rows keep the places of its fields).
inline std::set<std::string> NotPresets, FoundNoPreset;

inline std::string PresetKey(HWND dialog, HWND c)
{
    return Caption(dialog) + "#" + std::to_string(GetDlgCtrlID(c));
}

inline bool MaybePreset(HWND dialog, HWND c)
{
    if (ClassOf(c) != "Button" || (GetWindowLongA(c, GWL_STYLE) & 0x0F) != BS_PUSHBUTTON || GetDlgItem(dialog, IDC_LAYER_LIST) ||
        NotPresets.count(PresetKey(dialog, c)))
        return false;
    int id = GetDlgCtrlID(c);
    if (id == IDOK || id == IDCANCEL || id == IDABORT || id == IDRETRY || id == IDIGNORE || id == IDYES || id == IDNO ||
        id == IDCLOSE || id == IDHELP || c == DefaultButton(dialog))
        return false;
    std::string text = Plain(Caption(c).c_str());
    for (const char* answer : {"Help", "?", "OK", "Yes", "No", "Close", "Exit", "Done", "Cancel"})
        if (!_strnicmp(text.c_str(), answer, strlen(answer)) && (text.size() == strlen(answer) || !strcmp(answer, "Cancel") ||
                                                                 !strcmp(answer, "Yes") || text[strlen(answer)] == ' '))
            return false;
    return true;
}

// What the dialog's fields hold, control by control: the texts typed, the boxes checked, the
// rows chosen, the sliders' steps.
inline std::string DialogFields(HWND dialog)
{
    std::string out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        std::string kind = ClassOf(c), value;
        LONG type = GetWindowLongA(c, GWL_STYLE) & 0x0F;
        if (!_stricmp(kind.c_str(), "Edit")) value = Caption(c);
        else if (!_stricmp(kind.c_str(), "Button") && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX)
            value = std::to_string(SendMessageA(c, BM_GETCHECK, 0, 0));
        else if (!_stricmp(kind.c_str(), "ComboBox")) value = std::to_string(SendMessageA(c, CB_GETCURSEL, 0, 0)) + " " + Caption(c);
        else if (!_stricmp(kind.c_str(), "ListBox")) value = std::to_string(SendMessageA(c, LB_GETCURSEL, 0, 0));
        else if (!_stricmp(kind.c_str(), "msctls_trackbar32")) value = std::to_string(SendMessageA(c, TBM_GETPOS, 0, 0));
        else continue;
        out += std::to_string(GetDlgCtrlID(c)) + "=" + value + "\n";
    }
    return out;
}

struct ShownList {
    std::set<HWND> Found;
};

inline BOOL CALLBACK TakeShown(HWND window, LPARAM lParam)
{
    if (IsWindowVisible(window) && ClassOf(window).compare(0, 8, "tooltips") != 0) ((ShownList*)lParam)->Found.insert(window);
    return TRUE;
}

inline std::set<HWND> ShownThreadWindows()
{
    ShownList list;
    EnumThreadWindows(GetCurrentThreadId(), TakeShown, (LPARAM)&list);
    return list.Found;
}

// What the dialog's lists hold: a button that changes their rows acts on what they list (adds,
// removes, moves), which no preset does.
inline std::string ListRows(HWND dialog)
{
    std::string out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        bool combo = !_stricmp(ClassOf(c).c_str(), "ComboBox");
        if (!combo && _stricmp(ClassOf(c).c_str(), "ListBox")) continue;
        int count = (int)SendMessageA(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char row[300] = "";
            if (SendMessageA(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0) < (LRESULT)sizeof row)
                SendMessageA(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i, (LPARAM)row);
            out += std::string(row) + "\n";
        }
    }
    return out;
}

// A press of a button that may be a preset, until the dialog shows what it did: the dialog,
// its fields and the thread's shown windows before the press.
struct PresetPress {
    HWND Dialog = nullptr;
    std::string Key, Fields, Rows;
    std::set<HWND> Windows;
    DWORD At = 0;
};
inline PresetPress Preset;
// What the press turned out to be, for the report of the row.
inline std::string PresetVerdict;
// Once a press proved no preset, every box of the item is answered by Cancel: what the button
// opened, then its dialog.
inline int CancelTheRest = 0;

inline void PressPreset(HWND dialog, HWND button)
{
    Preset.Dialog = dialog;
    Preset.Key = PresetKey(dialog, button);
    Preset.Fields = DialogFields(dialog);
    Preset.Rows = ListRows(dialog);
    Preset.Windows = ShownThreadWindows();
    Preset.At = GetTickCount();
    PresetVerdict = "no preset: its dialog never showed what it did";
    Press(dialog, button);
}

// Judges the pressed button by the dialog it left: a preset when the dialog is still open,
// nothing else came up and its fields changed; then its default answer is given. 1 when the
// dialog is to be left alone this tick.
inline int JudgePreset(HWND dialog)
{
    if (!Preset.Dialog) return 0;
    if (!IsWindow(Preset.Dialog)) {
        PresetVerdict = "no preset: it closed its dialog";
        FoundNoPreset.insert(Preset.Key);
        Preset.Dialog = nullptr;
        return 0;
    }
    if (dialog != Preset.Dialog) {
        PresetVerdict = "no preset: it opened \"" + Caption(dialog) + "\"";
        FoundNoPreset.insert(Preset.Key);
        CancelTheRest = 1;
        return 0;
    }
    if (GetTickCount() - Preset.At < 150) return 1;
    std::string opened;
    for (HWND w : ShownThreadWindows())
        if (!Preset.Windows.count(w) && w != dialog) opened = ClassOf(w) + " \"" + Caption(w) + "\"";
    Preset.Dialog = nullptr;
    if (!opened.empty()) PresetVerdict = "no preset: it opened the window " + opened, CancelTheRest = 1;
    else if (ListRows(dialog) != Preset.Rows) PresetVerdict = "no preset: it changed the rows of a list", CancelTheRest = 1;
    else if (DialogFields(dialog) == Preset.Fields) PresetVerdict = "no preset: it changed none of the dialog's fields", CancelTheRest = 1;
    if (CancelTheRest) {
        // Its dialog is answered from the first step, by its Cancel.
        FoundNoPreset.insert(Preset.Key);
        Answers.Tries[dialog] = {0, 0};
        return 0;
    }
    PresetVerdict = "a preset";
    HWND button = DefaultButton(dialog);
    if (button) Press(dialog, button);
    Answers.Tries[dialog] = {1, GetTickCount()};
    return 1;
}

// Before a default answer, every field of the program's own dialog is given another value, as
// a user changes what a dialog shows before pressing OK: what a dialog does with a change shows
// only then. The focus then moves on to the default button. The controls come from the dialog;
// its presets are fields too, each pressed only alone (pressed beside the others, the last
// one pressed would undo what was typed). 1 when a preset was pressed: the default answer waits
// until the dialog shows what it did.
inline int TypeOver(HWND dialog)
{
    // A dialog disabled under another's modal loop takes no typing from a user: changing its
    // fields then would land at a moment no user could choose (during the other's work).
    if (!OwnDialog(dialog) || !IsWindowEnabled(dialog)) return 0;
    // Once: a dialog typed into before its button was pressed is not typed into again.
    if (!Answers.Typed.insert(dialog).second) return 0;
    if (TypeOnly < 0) NotPresets.insert(FoundNoPreset.begin(), FoundNoPreset.end());
    ControlList controls;
    EnumChildWindows(dialog, TakeControl, (LPARAM)&controls);
    int changed = 0, field = 0;
    HWND preset = nullptr;
    for (HWND c : controls.Found) {
        if (!IsWindow(c) || !IsWindow(dialog)) continue;
        bool maybePreset = MaybePreset(dialog, c);
        if (!maybePreset && !ChangeControl(dialog, c, 0)) continue;
        if (TypeOnly == field) TypedAlone = ClassOf(c) + " " + std::to_string(GetDlgCtrlID(c)) + " \"" + Plain(Caption(c).c_str()) + "\"";
        if (maybePreset && TypeOnly < 0) PresetFields.insert(field);
        if (maybePreset && TypeOnly == field) preset = c;
        else if (!maybePreset && (TypeOnly < 0 || TypeOnly == field)) changed += ChangeControl(dialog, c, 1);
        field++;
    }
    TypedFields = std::max(TypedFields, field);
    if (preset) {
        PressPreset(dialog, preset);
        return 1;
    }
    HWND button = IsWindow(dialog) ? DefaultButton(dialog) : nullptr;
    if (changed && button) SetFocus(button);
    return 0;
}

// One step of answering the dialog: the pass's answer first, then Cancel, No, Escape, the
// close box, and at last the end of its modal loop; a dialog that needed more than Escape is
// noted.
inline void AnswerDialog(HWND dialog)
{
    if (JudgePreset(dialog)) return;
    int pass = CancelTheRest ? (int)PASS_CANCEL : Answers.Pass;
    auto& tries = Answers.Tries[dialog];
    DWORD now = GetTickCount();
    // A default that leaves its dialog open (a file dialog with no name) is followed soon by
    // Cancel; every later step gives the dialog longer to close.
    DWORD wait = pass == PASS_DEFAULT && tries.first == 1 ? 250 : 700;
    if (tries.first > 0 && now - tries.second < wait) return;
    int step = tries.first++;
    tries.second = now;
    if (step == 0) {
        Answers.Seen.push_back(Caption(dialog) + BoxText(dialog));
        std::string wrong = Misplaced(dialog);
        if (!wrong.empty()) Answers.Misplaced.push_back(wrong);
        if (GetWindowLongPtrA(dialog, DWLP_DLGPROC) == (LONG_PTR)SelectImageDlgProc)
            Answers.Proposed = ImageChoiceIndex, Answers.ProposedFor = ImageChoicePurpose,
            Answers.ProposedImage = ImageChoiceIndex >= 0 && ImageChoiceIndex < ImageCount ? ImageList[ImageChoiceIndex] : nullptr;
        if (Answers.Meanwhile && Answers.Meanwhile(dialog)) Answers.MeanwhileActed = 1;
        if (pass == PASS_DEFAULT && TypeOver(dialog)) return;
    }
    static const char* const cancel[] = {"Cancel", nullptr};
    static const char* const no[] = {"No", nullptr};
    if (pass == PASS_DEFAULT) {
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

inline void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD)
{
    // What a tick does may pump messages (a click made meanwhile): no tick runs inside another.
    static int ticking;
    if (!Answers.Armed || ticking) return;
    ticking = 1;
    struct Done {
        ~Done() { ticking = 0; }
    } done;
    if (Answers.During) Answers.During();
    if (Preset.Dialog && !IsWindow(Preset.Dialog)) JudgePreset(nullptr);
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

inline void ArmAnswers(int pass)
{
    Answers.Armed = 1;
    Answers.Pass = pass;
    Answers.Started = GetTickCount();
    Answers.Tries.clear();
    Answers.Seen.clear();
    Answers.Stuck.clear();
    Answers.Misplaced.clear();
    Answers.MeanwhileActed = 0;
    Answers.Proposed = -1;
    Answers.Hung = 0;
    Answers.Drive = nullptr;
    Answers.During = nullptr;
    Answers.Typed.clear();
    Answers.Baseline.clear();
    for (HWND d : ThreadDialogs()) Answers.Baseline.insert(d);
    Preset = {};
    CancelTheRest = 0;
    if (!Answers.Timer) Answers.Timer = SetTimer(nullptr, 0, 25, AnswerTick);
}

inline void DisarmAnswers()
{
    Answers.Armed = 0;
}

// While a check runs a command of its own outside an item, a box it shows is closed as Cancel
// closes it, and what the item's boxes left for the checks after it is kept.
struct BoxesClosed {
    AnswerState Kept = Answers;
    BoxesClosed()
    {
        if (!Kept.Armed) ArmAnswers(PASS_CANCEL);
    }
    ~BoxesClosed()
    {
        if (Kept.Armed) return;
        auto timer = Answers.Timer;
        Answers = Kept;
        Answers.Timer = timer;
    }
};

// What a click of the status bar during a run did: how many clicks, when the first came, and
// whether the run was held when Pause had been down a while.
struct StatusRunState {
    int Clicks = 0;
    DWORD At = 0;
    bool Held = false;
};
inline StatusRunState StatusRun;

// Lets the program run its loop for a while, as it does between a user's commands.
inline void RunFor(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        programrun::Pump();
        Sleep(5);
    }
}

// Pumps until no dialog of the command is left (answering them) and the queue is quiet, or the
// time is up; 1 when settled.
inline int Settle(DWORD limit)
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

inline std::string Running;

inline LONG WINAPI NameTheCommand(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "\n*** the program crashed (exception 0x%08lx) while the sweep ran: %s\n",
            (unsigned long)info->ExceptionRecord->ExceptionCode, Running.c_str());
    fflush(stdout);
    fflush(stderr);
    // The system's crash dialog would wait for a click until the test's time ran out.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace sweep
