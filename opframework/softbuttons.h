// The soft-button kit: one program-wide table of the owner-drawn buttons, sliders and
// clickable areas of every tool window, with the press/drag/release state machine and the hit
// tests. The table is portable; painting goes through SoftButtonPainter, which the Windows
// build fills (opframework/win/softbuttons_win.cpp) and tests replace with a recorder.
//
// Users: a press returns the id under the pointer (or -1), a release returns the id under the
// pointer at release (the owner compares the two), and a latched button (state 2) stays drawn
// down through clicks until its owner releases it with SetSoftButtonState.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

enum {
    SOFT_BUTTON_CAPACITY = 380,    // rows of the table
    SOFT_CAPTION_SLOT = 20,        // a caption line: 19 characters and the terminator
    SOFT_SLIDER_RANGE = 1000,      // a slider's value runs 0..1000
    SOFT_SLIDER_TRACK_END = 8      // pixels at the right end of a track the knob cannot reach
};

// btyp
enum SoftButtonKind { SOFT_BUTTON = 0, SOFT_SLIDER = 1, SOFT_AREA = 2 };
// SoftButtonMouse actions
enum SoftMouseAction { SOFT_PRESS = 0, SOFT_MOVE = 1, SOFT_RELEASE = 2 };

// The table: parallel columns, rows 0..SoftButtonCount-1 in use and kept dense. Edges are
// inclusive window client coordinates.
struct SoftButtonTable {
    int32_t* bx1;
    int32_t* by1;
    int32_t* bx2;
    int32_t* by2;
    int32_t* bret;         // control id
    int32_t* btyp;         // SoftButtonKind
    HostWindow* bwnd;      // owning window
    char** btxt1;          // caption line 1, a slot of "btxt1 txt"
    char** btxt2;          // caption line 2, a slot of "btxt2 txt"
    void** bbmp;           // face bitmap, or a slider's knob; null = none
    uint16_t* bflags;      // low byte non-zero: a one-line caption without bitmap uses the UI font
    int32_t* bdwn;         // button: drawn 0 released, 1 pressed, 2 latched; slider: 1 while dragged
    int32_t* bsel;         // button: press tracking 0, 1 pressed, 2 latched; slider: value 0..1000
    int32_t* bxt;          // slider: x where the track starts, set by each paint
};

// How the kit reaches the screen. Every entry may be null (nothing is drawn).
struct SoftButtonPainter {
    void (*Button)(int32_t row);                    // face, frame and content of a button row
    void (*Slider)(int32_t row);                    // a whole slider; sets bxt
    void (*Knob)(int32_t row, int32_t newValue);    // moves a slider's knob (bsel still the old value)
};

extern SoftButtonTable SoftButtons;
extern int32_t SoftButtonCount;
extern int32_t SoftButtonLastHit;       // row found by the last hit test, -1 none
extern int32_t SliderValue;             // last slider value computed by the mouse, 0..1000
extern int16_t SoftButtonReleaseHalf;   // 1 when the last release fell in a button's lower-left half
extern const SoftButtonPainter* SoftButtonPaint;
// The frame's operation bar: its buttons (op ids) are hidden outside OpBarSpanLeft..Right.
extern HostWindow SoftButtonOpBarWindow;
extern int32_t OpBarSpanLeft;
extern int32_t OpBarSpanRight;

// The columns for 380 rows. 0, or 1 after numbered message 54 when a block is refused.
int SoftButtonTableAlloc(void);
int FreeSoftButtons(void);
// Back to no table without freeing (tests).
void SoftButtonsReset(void);

// 1 when id is an operation id (3100..3999, last digit not 0).
int SoftIdIsOperation(int32_t id);
// 1 when the row is an op-bar button that lies outside the visible span at x.
int SoftRowHiddenAt(int32_t row, int32_t x);
// Row of the first (window, id), -1 when none.
int32_t SoftButtonRowOf(HostWindow window, int32_t id);
// A caption split at newlines: line 1 before the first, line 2 after the last, each cut to 19.
void SoftSplitCaption(const char* caption, char* line1, char* line2);

// Adding: 0, or 1 when the table is full (nothing added or drawn).
int AddOpButton(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const char* caption, void* bitmap, int32_t flags);
int AddSoftArea(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom);
int AddSoftSlider(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const char* caption, void* knobBitmap, int32_t value);
int RemoveWindowSoftButtons(HostWindow window);

// State and painting.
void SetSoftButtonState(HostWindow window, int32_t id, int32_t state);
void DrawSoftButton(HostWindow window, int32_t id);
void RedrawSoftButtons(HostWindow window);
void PaintSoftSlider(HostWindow window, int32_t id, int32_t value);
int MoveSoftSliderKnob(HostWindow window, int32_t id, int32_t value);
int SetSoftButtonBitmap(HostWindow window, int32_t id, void* bitmap);

// Geometry (no repaint).
int MoveSoftButton(HostWindow window, int32_t id, int32_t x, int32_t y);
int SetSoftButtonRect(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom);
int SetSoftSliderRect(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t value);
// Part of the soft buttons' interface, kept for its callers; the program itself does not call it.
int GetSoftButtonSpan(HostWindow window, int32_t id, int32_t* left, int32_t* right);

// The slider value at x for a row: 0..1000, 0 when the track is 8 pixels or less.
int32_t SoftSliderValueAt(int32_t row, int32_t x);
// action SoftMouseAction -> the id of the last row of the window hit, or -1.
int32_t SoftButtonMouse(HostWindow window, int32_t x, int32_t y, int32_t action);
// The id of a control under the point (the first row), 0 when none.
int32_t SoftButtonHitTest(HostWindow window, int32_t x, int32_t y);

// The UI font's height for a screen width: 11 above 640 pixels, else 10.
int32_t UiFontHeightFor(int32_t screenWidth);
