// Tells a shell script where the windows of a program running in the same Wine prefix are,
// so that it can click their controls with the X server's mouse, and which window has the
// keyboard. Screen coordinates are the X screen's.
//   winprobe rect <title>             the window's rectangle: x y width height
//   winprobe client <title>           its client area on the screen: x y width height
//   winprobe control <title> <text>   a control of the window by its text ("&" ignored) or #id
//   winprobe focus                    the title of the captioned window that holds the keyboard
// A title ending in "*" matches every title that begins with the rest. Exit status 1 when the
// window or control is not there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static std::string TextOf(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

static std::string WithoutAmpersands(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

static bool TitleMatches(const std::string& title, const std::string& wanted)
{
    if (!wanted.empty() && wanted.back() == '*') return title.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
    return title == wanted;
}

struct Search {
    std::string Wanted;
    HWND Found;
};

static BOOL CALLBACK VisitChild(HWND window, LPARAM lParam);

static BOOL CALLBACK VisitTop(HWND window, LPARAM lParam)
{
    Search* s = (Search*)lParam;
    if (!IsWindowVisible(window)) return TRUE;
    if (TitleMatches(TextOf(window), s->Wanted)) {
        s->Found = window;
        return FALSE;
    }
    EnumChildWindows(window, VisitChild, lParam);
    return s->Found ? FALSE : TRUE;
}

static BOOL CALLBACK VisitChild(HWND window, LPARAM lParam)
{
    Search* s = (Search*)lParam;
    if (!IsWindowVisible(window) || !(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION)) return TRUE;
    if (!TitleMatches(TextOf(window), s->Wanted)) return TRUE;
    s->Found = window;
    return FALSE;
}

// A visible top-level window, or a captioned child window (an MDI child, a tool window).
static HWND FindTitled(const char* title)
{
    Search s = {title, nullptr};
    EnumWindows(VisitTop, (LPARAM)&s);
    return s.Found;
}

struct ControlSearch {
    std::string Text;
    int Id;
    HWND Found;
};

static BOOL CALLBACK VisitControl(HWND window, LPARAM lParam)
{
    ControlSearch* s = (ControlSearch*)lParam;
    bool match = s->Id ? GetDlgCtrlID(window) == s->Id : WithoutAmpersands(TextOf(window)) == s->Text;
    if (!match || !IsWindowVisible(window)) return TRUE;
    s->Found = window;
    return FALSE;
}

static int PrintRect(const RECT& r)
{
    printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

static int Control(HWND window, const char* which)
{
    ControlSearch s = {WithoutAmpersands(which), which[0] == '#' ? atoi(which + 1) : 0, nullptr};
    EnumChildWindows(window, VisitControl, (LPARAM)&s);
    if (!s.Found) return 1;
    RECT r;
    GetWindowRect(s.Found, &r);
    return PrintRect(r);
}

static int Focus(void)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND foreground = GetForegroundWindow();
    if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return 1;
    HWND w = info.hwndFocus ? info.hwndFocus : info.hwndActive;
    while (w && !(GetWindowLongA(w, GWL_STYLE) & WS_CAPTION)) w = GetParent(w);
    if (!w) return 1;
    printf("%s\n", TextOf(w).c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "focus") return Focus();
    if (argc < 3) {
        fprintf(stderr, "usage: winprobe rect|client|control <title> [text] | focus\n");
        return 2;
    }
    std::string command = argv[1];
    HWND window = FindTitled(argv[2]);
    if (!window) return 1;
    RECT r;
    if (command == "rect" && GetWindowRect(window, &r)) return PrintRect(r);
    if (command == "client" && GetClientRect(window, &r)) {
        MapWindowPoints(window, nullptr, (POINT*)&r, 2);
        return PrintRect(r);
    }
    if (command == "control" && argc == 4) return Control(window, argv[3]);
    return 2;
}
