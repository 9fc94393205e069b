// Stand-in for the owner-drawn button kit until the operation framework lands: a plain table
// of buttons and areas per window, drawn as raised or pressed frames with their bitmap and
// caption, and hit-tested, so the tool strip and the status bar's Stop and Pause work.
#include <windows.h>

#include <cstring>

#include "shell/win/neighbours.h"

// Keeps buttons and clickable areas in one fixed array, where a null Window marks a free slot and
// window plus id names an entry. Add fills a slot and paints it; most setters find the entry,
// change it and repaint it at once through Draw. Areas share the slots and answer
// SoftButtonHitTest, but Draw and SoftButtonMouse pass them over. Nothing here reacts to window
// messages, so a window's owner calls RedrawSoftButtons to paint its buttons again.
enum { SOFT_BUTTON_CAPACITY = 380 };

struct SoftButton {
    HWND Window;      // null: free slot
    int32_t Id;
    RECT Box;
    char Caption[32];
    // Borrowed: clearing or replacing an entry doesn't delete the bitmap.
    HBITMAP Bitmap;
    int32_t State;    // 2 latched, 0 released
    int16_t IsArea;   // clickable area, never drawn
    int16_t Down;     // pressed by the mouse
};

static SoftButton Buttons[SOFT_BUTTON_CAPACITY];

// The array is static and starts zeroed, so every slot is already free; 0 means success, as in
// Add.
int AllocSoftButtons(void)
{
    return 0;
}

void FreeSoftButtons(void)
{
    for (SoftButton& b : Buttons) b = SoftButton{};
}

static SoftButton* Find(HWND window, int32_t id)
{
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++)
        if (Buttons[i].Window == window && Buttons[i].Id == id) return &Buttons[i];
    return nullptr;
}

static SoftButton* FreeSlot(void)
{
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++)
        if (!Buttons[i].Window) return &Buttons[i];
    return nullptr;
}

static void Draw(const SoftButton& b)
{
    if (b.IsArea || !IsWindow(b.Window)) return;
    HDC dc = GetDC(b.Window);
    RECT r = b.Box;
    FillRect(dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    // A latched button and one held by the mouse look the same; either is enough for the sunken
    // edge.
    DrawEdge(dc, &r, b.State == 2 || b.Down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (b.Bitmap) {
        BITMAP info = {};
        GetObject(b.Bitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, b.Bitmap);
        // Centres the bitmap in the box: 20 wide in a box from 10 to 50 starts at (10 + 50 - 20) /
        // 2 = 20.
        int x = (r.left + r.right - info.bmWidth) / 2, y = (r.top + r.bottom - info.bmHeight) / 2;
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (b.Caption[0]) {
        SetBkMode(dc, TRANSPARENT);
        RECT text = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        // DT_BOTTOM works only together with DT_SINGLELINE.
        DrawTextA(dc, b.Caption, -1, &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    }
    ReleaseDC(b.Window, dc);
}

// Adding an id the window already has reuses its slot, so the pair stays unique and Find has one
// answer. Returns 1 when all slots are taken.
static int Add(HWND window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, const char* caption,
               HBITMAP bitmap, int16_t isArea)
{
    SoftButton* b = Find(window, id);
    if (!b) b = FreeSlot();
    if (!b) return 1;
    *b = SoftButton{};
    b->Window = window;
    b->Id = id;
    b->Box = {left, top, right, bottom};
    // Copies at most 31 bytes; the slot was just zeroed, so the last byte stays 0 and a longer
    // caption is cut but still terminated.
    if (caption) strncpy(b->Caption, caption, sizeof b->Caption - 1);
    b->Bitmap = bitmap;
    b->IsArea = isArea;
    Draw(*b);
    return 0;
}

int AddOpButton(HWND window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const char* caption, HBITMAP bitmap, int32_t)
{
    return Add(window, id, left, top, right, bottom, caption, bitmap, 0);
}

int AddSoftArea(HWND window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return Add(window, id, left, top, right, bottom, nullptr, nullptr, 1);
}

void RedrawSoftButtons(HWND window)
{
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++)
        if (Buttons[i].Window == window) Draw(Buttons[i]);
}

// Frees the slots without touching the screen.
void RemoveWindowSoftButtons(HWND window)
{
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++)
        if (Buttons[i].Window == window) Buttons[i] = SoftButton{};
}

void MoveSoftButton(HWND window, int32_t id, int32_t x, int32_t y)
{
    SoftButton* b = Find(window, id);
    if (!b) return;
    // x and y are the new top left corner, and the size is kept: a box from 10 to 40 moved to x 50
    // shifts by 40 and ends at 80.
    OffsetRect(&b->Box, x - b->Box.left, y - b->Box.top);
    Draw(*b);
}

// Stores the box only; unlike MoveSoftButton it doesn't paint, so the change shows at the next
// draw.
void SetSoftButtonRect(HWND window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (SoftButton* b = Find(window, id)) b->Box = {left, top, right, bottom};
}

void SetSoftButtonState(HWND window, int32_t id, int32_t state)
{
    SoftButton* b = Find(window, id);
    if (!b) return;
    b->State = state;
    Draw(*b);
}

void SetSoftButtonBitmap(HWND window, int32_t id, HBITMAP bitmap)
{
    SoftButton* b = Find(window, id);
    // Setting the same bitmap again returns early, which spares a needless repaint.
    if (!b || b->Bitmap == bitmap) return;
    b->Bitmap = bitmap;
    Draw(*b);
}

// The first matching slot wins, areas included. Returns 0 for a miss, whereas SoftButtonMouse
// returns -1. PtInRect leaves out the right and bottom edges.
int32_t SoftButtonHitTest(HWND window, int32_t x, int32_t y)
{
    POINT p = {x, y};
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++)
        if (Buttons[i].Window == window && PtInRect(&Buttons[i].Box, p)) return Buttons[i].Id;
    return 0;
}

// phase 0 press, 1 move, 2 release: the pressed look follows the pointer.
int32_t SoftButtonMouse(HWND window, int32_t x, int32_t y, int32_t phase)
{
    int32_t hit = -1;
    POINT p = {x, y};
    for (int i = 0; i < SOFT_BUTTON_CAPACITY; i++) {
        SoftButton& b = Buttons[i];
        if (b.Window != window || b.IsArea) continue;
        int inside = PtInRect(&b.Box, p);
        if (inside) hit = b.Id;
        // A press sets Down from the pointer's position, a release clears it, and a move can only
        // clear it: once the pointer leaves, coming back doesn't press the button again.
        int16_t down = phase == 2 ? 0 : phase == 0 ? (int16_t)inside : (int16_t)(b.Down && inside);
        // Repaints only buttons whose look changed, so mouse moves don't make the others flicker.
        if (down != b.Down) {
            b.Down = down;
            Draw(b);
        }
    }
    return hit;
}

HBITMAP ToolBitmapOf(int32_t)
{
    return nullptr;
}
