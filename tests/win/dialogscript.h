// Driving modal dialogs from a Wine test: a script of steps runs on a thread timer, which
// keeps firing inside every modal loop. Each step waits for an enabled dialog of this thread
// with its caption, acts on it, and hands over to the next. A step that finds no dialog in
// time fails the test and closes every dialog of the thread, so a test never hangs.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qv_res.h"
#include "tests/win/threaddialog.h"

struct DialogStep {
    std::string Caption;                 // empty: any dialog
    std::function<void(HWND)> Act;
    std::function<bool(HWND)> Ready;     // when set, the step waits until the dialog is ready

    DialogStep(std::string caption, std::function<void(HWND)> act, std::function<bool(HWND)> ready = nullptr)
        : Caption(std::move(caption)), Act(std::move(act)), Ready(std::move(ready))
    {
    }
};

struct DialogScriptState {
    std::vector<DialogStep> Steps;
    size_t Next = 0;
    int Waited = 0;
    UINT_PTR Timer = 0;
    std::string Missed;                  // the caption of a step that never came
};

inline DialogScriptState& DialogScript(void)
{
    static DialogScriptState state;
    return state;
}

inline BOOL CALLBACK CloseThreadDialog(HWND window, LPARAM)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770") PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

inline HWND FindEnabledDialog(const std::string& caption)
{
    struct Search {
        const std::string* Caption;
        HWND Found;
    } search = {&caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL {
            Search* s = (Search*)lParam;
            char name[16] = "", text[256] = "";
            GetClassNameA(window, name, sizeof name);
            GetWindowTextA(window, text, sizeof text);
            if (std::string(name) != "#32770" || !IsWindowEnabled(window)) return TRUE;
            if (!s->Caption->empty() && *s->Caption != text) return TRUE;
            s->Found = window;
            return FALSE;
        },
        (LPARAM)&search);
    return search.Found;
}

inline void CALLBACK DialogScriptTick(HWND, UINT, UINT_PTR, DWORD)
{
    DialogScriptState& s = DialogScript();
    if (s.Next >= s.Steps.size()) return;
    HWND dialog = FindEnabledDialog(s.Steps[s.Next].Caption);
    // A dialog whose own work still runs (and pumps messages) is not ready for the next step.
    if (dialog && s.Steps[s.Next].Ready && !s.Steps[s.Next].Ready(dialog)) dialog = nullptr;
    if (!dialog) {
        if (++s.Waited > 250) {
            s.Missed = s.Steps[s.Next].Caption.empty() ? "(any dialog)" : s.Steps[s.Next].Caption;
            s.Next = s.Steps.size();
            EnumThreadWindows(GetCurrentThreadId(), CloseThreadDialog, 0);
        }
        return;
    }
    s.Waited = 0;
    DialogStep step = s.Steps[s.Next++];
    step.Act(dialog);
}

// A step's Ready that holds the step until its dialog has been up for ms: long enough to have
// painted and reached the screen before a picture of it is taken.
inline std::function<bool(HWND)> UpFor(DWORD ms)
{
    DWORD since = 0;
    return [since, ms](HWND) mutable {
        DWORD now = GetTickCount();
        if (!since) since = now;
        return now - since >= ms;
    };
}

// Starts a script; the next modal dialogs of the thread meet its steps in order.
inline void ScriptDialogs(std::vector<DialogStep> steps)
{
    DialogScriptState& s = DialogScript();
    if (s.Timer) KillTimer(nullptr, s.Timer);
    s.Steps = std::move(steps);
    s.Next = 0;
    s.Waited = 0;
    s.Missed.clear();
    s.Timer = SetTimer(nullptr, 0, 40, DialogScriptTick);
}

// Ends the script; every step must have run.
inline void ExpectScriptDone(void)
{
    DialogScriptState& s = DialogScript();
    if (s.Timer) KillTimer(nullptr, s.Timer);
    s.Timer = 0;
    EXPECT_EQ(s.Missed, "") << "a dialog never came";
    EXPECT_EQ(s.Next, s.Steps.size()) << "steps left over";
}

// While one lives, a dialog of one of the captions that comes when no step waits for it is
// recorded (its caption) and closed (Cancel where it has one, else OK), so that a test meeting
// one fails instead of waiting on it.
struct StrayDialogs {
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> seen;
        return seen;
    }
    static std::vector<std::string>& Captions()
    {
        static std::vector<std::string> captions;
        return captions;
    }
    static void CALLBACK Close(HWND, UINT, UINT_PTR, DWORD)
    {
        const DialogScriptState& s = DialogScript();
        for (const std::string& caption : Captions()) {
            HWND d = FindEnabledDialog(caption);
            bool awaited = s.Next < s.Steps.size() && s.Steps[s.Next].Caption == caption;
            if (!d || awaited) continue;
            Seen().push_back(caption);
            PostMessageA(d, WM_COMMAND, GetDlgItem(d, IDCANCEL) ? IDCANCEL : IDOK, 0);
        }
    }
    UINT_PTR Timer;
    explicit StrayDialogs(std::vector<std::string> captions)
    {
        Seen().clear();
        Captions() = std::move(captions);
        Timer = SetTimer(nullptr, 0, 300, Close);
    }
    ~StrayDialogs() { KillTimer(nullptr, Timer); }
};

// ---- What a step does ----

inline std::string DialogText(HWND dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// What a common file dialog says of itself (CDM_GETFOLDERPATH, CDM_GETSPEC): a wide dialog
// (the program's image and file dialogs) answers in wide characters however it is asked.
inline std::string FileDialogAnswer(HWND dialog, UINT message)
{
    char text[2 * MAX_PATH] = "";
    if (!IsWindowUnicode(dialog)) {
        SendMessageA(dialog, message, MAX_PATH, (LPARAM)text);
        return text;
    }
    wchar_t wide[MAX_PATH] = L"";
    SendMessageW(dialog, message, MAX_PATH, (LPARAM)wide);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// The names a common file dialog lists in its folder, as its list shows them.
inline std::vector<std::string> FileDialogListed(HWND dialog)
{
    std::vector<std::string> listed;
    HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
    HWND list = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    int count = list ? (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (int i = 0; i < count; i++) {
        char name[MAX_PATH] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = name;
        item.cchTextMax = sizeof name;
        SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
        listed.push_back(name);
    }
    return listed;
}

inline std::string WindowCaption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Types into a field and moves the focus on to another control, as a user leaving it does.
inline void TypeAndLeave(HWND dialog, int id, const char* text, int next)
{
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text);
    SetFocus(GetDlgItem(dialog, next));
}

inline void Command(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// A command that may open a dialog of its own: posted, so the timer goes on inside it.
inline void PostCommand(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

inline void ClickCheck(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

inline void CloseBox(HWND dialog)
{
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

// Text typed on the keyboard into the window that has the focus, each character with the
// shift state it needs, as the input queue gets it.
inline void TypeText(const char* text)
{
    for (const char* c = text; *c; c++) {
        SHORT scan = VkKeyScanA(*c);
        INPUT keys[4] = {};
        int n = 0;
        auto key = [&](WORD vk, DWORD flags) {
            keys[n].type = INPUT_KEYBOARD;
            keys[n].ki.wVk = vk;
            keys[n++].ki.dwFlags = flags;
        };
        bool shift = (scan >> 8) & 1;
        if (shift) key(VK_SHIFT, 0);
        key((WORD)(scan & 0xFF), 0);
        key((WORD)(scan & 0xFF), KEYEVENTF_KEYUP);
        if (shift) key(VK_SHIFT, KEYEVENTF_KEYUP);
        SendInput((UINT)n, keys, sizeof keys[0]);
    }
}

// Text of any script typed into the window that has the focus, one character at a time as
// the input queue gets it from an input method.
inline void TypeUnicodeText(const wchar_t* text)
{
    for (const wchar_t* c = text; *c; c++) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wScan = keys[1].ki.wScan = (WORD)*c;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof keys[0]);
    }
}

// One key pressed and released, as the input queue gets it.
inline void PressKey(WORD vk)
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = vk;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
}

// A numbered message as its dialog showed it.
struct NoteSeen {
    std::string Title, Text, Detail;
};

// A step that reads the numbered message's dialog and closes it with Enter.
inline DialogStep ReadNote(NoteSeen* seen)
{
    return DialogStep("Note !",
                      [seen](HWND d) {
                          seen->Title = DialogText(d, IDC_MSG_TITLE);
                          seen->Text = DialogText(d, IDC_MSG_TEXT);
                          seen->Detail = DialogText(d, IDC_MSG_DETAIL);
                          PressKey(VK_RETURN);
                      },
                      UpFor(200));
}
