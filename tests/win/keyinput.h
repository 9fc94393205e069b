// Keys and clicks as the keyboard and the mouse give them: through the system's input queue
// to the foreground window, with the key states that go with each message, so the program
// reads its modifiers as it would from a user.
#pragma once
#include <windows.h>

#include <vector>

// Keys pressed in order and released in reverse, all queued at once (as a quick typist's
// chord arrives while the program is still busy).
inline void Chord(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < 2 * keys.size(); i++) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = i < keys.size() ? keys[i] : keys[2 * keys.size() - 1 - i];
        in.ki.dwFlags = i < keys.size() ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

// Each key pressed and released alone, one after the other.
inline void Keys(const std::vector<WORD>& keys)
{
    for (WORD key : keys) Chord({key});
}

// A click of the left button at a point of the screen.
inline void ClickScreen(POINT at)
{
    SetCursorPos(at.x, at.y);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof press[0]);
}

// A click in the middle of the window.
inline void ClickMiddle(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    ClickScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}
