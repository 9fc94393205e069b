// The soft-button table and its mouse state machine. Rows of a window are found by
// (window, id); the first row wins. Everything that draws goes through SoftButtonPaint so the
// same state machine runs natively under test.
#include "opframework/softbuttons.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"

// Keeps the rows of all windows in parallel columns and turns mouse events into drawn states,
// slider values and control ids. SoftButtonTableAlloc must succeed before rows can be added;
// AppendRow fills the next free row and DropRow closes the gap of a removed one, so row numbers
// shift and owners address controls by window and id. SoftButtonMouse shows each event to each row
// of the window: ButtonHit and SliderHit handle the rows under the pointer, MouseMissed the
// others. They work on two shared columns, bdwn for what is drawn and bsel for press tracking or
// the slider's value, and then paint the row.
SoftButtonTable SoftButtons;
int32_t SoftButtonCount;
int32_t SoftButtonLastHit = -1;
int32_t SliderValue;
int16_t SoftButtonReleaseHalf;
const SoftButtonPainter* SoftButtonPaint;
HostWindow SoftButtonOpBarWindow;
int32_t OpBarSpanLeft = 1;
int32_t OpBarSpanRight = 0x7FFFFFFF;

// These two blocks own the caption texts. Row i uses slot i of each for as long as the table
// lives; btxt1 and btxt2 only point into them.
static char* CaptionBlock1;
static char* CaptionBlock2;

// The blocks are forgotten, not freed, and the installed painter stays as it is.
void SoftButtonsReset(void)
{
    SoftButtons = SoftButtonTable{};
    CaptionBlock1 = CaptionBlock2 = nullptr;
    SoftButtonCount = 0;
    SoftButtonLastHit = -1;
    SliderValue = 0;
    SoftButtonReleaseHalf = 0;
    SoftButtonOpBarWindow = nullptr;
    OpBarSpanLeft = 1;
    OpBarSpanRight = 0x7FFFFFFF;
}

// Requests all blocks first and tests them together. The old pointers are overwritten, so a table
// in use has to go through FreeSoftButtons before this is called again.
int SoftButtonTableAlloc(void)
{
    SoftButtonTable& t = SoftButtons;
    const uint32_t n = SOFT_BUTTON_CAPACITY;
    t.bx1 = (int32_t*)MemAlloc(n * 4, "bx1");
    t.by1 = (int32_t*)MemAlloc(n * 4, "by1");
    t.bx2 = (int32_t*)MemAlloc(n * 4, "bx2");
    t.by2 = (int32_t*)MemAlloc(n * 4, "by2");
    t.bret = (int32_t*)MemAlloc(n * 4, "bret");
    t.btyp = (int32_t*)MemAlloc(n * 4, "btyp");
    t.bwnd = (HostWindow*)MemAlloc(n * sizeof(HostWindow), "bwnd");
    t.btxt1 = (char**)MemAlloc(n * sizeof(char*), "btxt1");
    t.btxt2 = (char**)MemAlloc(n * sizeof(char*), "btxt2");
    t.bbmp = (void**)MemAlloc(n * sizeof(void*), "bbmp");
    t.bflags = (uint16_t*)MemAlloc(n * 2, "bflags");
    t.bdwn = (int32_t*)MemAlloc(n * 4, "bdwn");
    t.bsel = (int32_t*)MemAlloc(n * 4, "bsel");
    t.bxt = (int32_t*)MemAlloc(n * 4, "bxt");
    CaptionBlock1 = (char*)MemAlloc(n * SOFT_CAPTION_SLOT, "btxt1 txt");
    CaptionBlock2 = (char*)MemAlloc(n * SOFT_CAPTION_SLOT, "btxt2 txt");
    if (!t.bx1 || !t.by1 || !t.bx2 || !t.by2 || !t.bret || !t.btyp || !t.bwnd || !t.btxt1 || !t.btxt2 || !t.bbmp ||
        !t.bflags || !t.bdwn || !t.bsel || !t.bxt || !CaptionBlock1 || !CaptionBlock2) {
        // FreeSoftButtons skips null blocks, so it can also clear a table that was only partly
        // allocated.
        FreeSoftButtons();
        ShowNumberedMessage(54, 0);
        return 1;
    }
    for (uint32_t i = 0; i < n; i++) {
        // With 20 bytes a slot, row 3's captions start at byte 60 of each block.
        t.btxt1[i] = CaptionBlock1 + i * SOFT_CAPTION_SLOT;
        t.btxt2[i] = CaptionBlock2 + i * SOFT_CAPTION_SLOT;
    }
    SoftButtonCount = 0;
    SoftButtonLastHit = -1;
    return 0;
}

int FreeSoftButtons(void)
{
    SoftButtonTable& t = SoftButtons;
    void* blocks[] = {t.bx1,  t.by1,  t.bx2,    t.by2,  t.bret, t.btyp,        t.bwnd,        t.btxt1,
                      t.btxt2, t.bbmp, t.bflags, t.bdwn, t.bsel, t.bxt, CaptionBlock1, CaptionBlock2};
    for (void* b : blocks)
        if (b) MemFree(b);
    // With the pointers cleared, a second call frees nothing, AppendRow refuses new rows and
    // SoftButtonRowOf finds none.
    t = SoftButtonTable{};
    CaptionBlock1 = CaptionBlock2 = nullptr;
    SoftButtonCount = 0;
    SoftButtonLastHit = -1;
    return 0;
}

int SoftIdIsOperation(int32_t id)
{
    // 3101 is an operation, 3110 is not, and neither is 4001.
    return id >= 3100 && id <= 3999 && id % 10 != 0;
}

// Tests the pointer's x, not the button's edges, so a button cut by the end of the span still
// reacts on its visible part. Rows of other windows, and bar rows without an operation id, are
// never hidden.
int SoftRowHiddenAt(int32_t row, int32_t x)
{
    const SoftButtonTable& t = SoftButtons;
    if (!SoftButtonOpBarWindow || t.bwnd[row] != SoftButtonOpBarWindow || !SoftIdIsOperation(t.bret[row])) return 0;
    return x < OpBarSpanLeft || x > OpBarSpanRight;
}

int32_t SoftButtonRowOf(HostWindow window, int32_t id)
{
    if (!SoftButtons.bwnd) return -1;
    for (int32_t i = 0; i < SoftButtonCount; i++)
        if (SoftButtons.bwnd[i] == window && SoftButtons.bret[i] == id) return i;
    return -1;
}

static void CopyLine(char* slot, const char* text, size_t length)
{
    // A slot holds 19 characters and the terminator; a longer line is cut, because it would run
    // into the next row's slot.
    if (length > SOFT_CAPTION_SLOT - 1) length = SOFT_CAPTION_SLOT - 1;
    memcpy(slot, text, length);
    slot[length] = 0;
}

void SoftSplitCaption(const char* caption, char* line1, char* line2)
{
    line1[0] = line2[0] = 0;
    if (!caption) return;
    const char* first = strchr(caption, '\n');
    if (!first) {
        CopyLine(line1, caption, strlen(caption));
        return;
    }
    CopyLine(line1, caption, (size_t)(first - caption));
    // A newline was found above, so strrchr cannot return null here.
    const char* last = strrchr(caption, '\n') + 1;
    CopyLine(line2, last, strlen(last));
}

// An area has nothing to draw, and a missing painter or painter entry leaves the state change
// without a picture.
static void PaintRow(int32_t row)
{
    if (!SoftButtonPaint) return;
    if (SoftButtons.btyp[row] == SOFT_SLIDER) {
        if (SoftButtonPaint->Slider) SoftButtonPaint->Slider(row);
    } else if (SoftButtons.btyp[row] == SOFT_BUTTON) {
        if (SoftButtonPaint->Button) SoftButtonPaint->Button(row);
    }
}

// Returns the new row's number, or -1 when there is no table or no room. It does not paint,
// because its callers still have to set flags or a value.
static int32_t AppendRow(HostWindow window, int32_t id, int32_t kind, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, const char* caption, void* bitmap)
{
    if (!SoftButtons.bwnd || SoftButtonCount >= SOFT_BUTTON_CAPACITY) return -1;
    SoftButtonTable& t = SoftButtons;
    int32_t i = SoftButtonCount++;
    t.bx1[i] = left;
    t.by1[i] = top;
    t.bx2[i] = right;
    t.by2[i] = bottom;
    t.bret[i] = id;
    t.btyp[i] = kind;
    t.bwnd[i] = window;
    SoftSplitCaption(caption, t.btxt1[i], t.btxt2[i]);
    t.bbmp[i] = bitmap;
    t.bflags[i] = 0;
    t.bdwn[i] = 0;
    t.bsel[i] = 0;
    // A first guess for the track's start, so that SoftSliderValueAt has a usable origin until the
    // painter sets the real one.
    t.bxt[i] = left;
    return i;
}

int AddOpButton(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const char* caption, void* bitmap, int32_t flags)
{
    int32_t row = AppendRow(window, id, SOFT_BUTTON, left, top, right, bottom, caption, bitmap);
    if (row < 0) return 1;
    // Stored before painting, because the painter gets only the row number and must find the flags
    // in the table.
    SoftButtons.bflags[row] = (uint16_t)flags;
    PaintRow(row);
    return 0;
}

int AddSoftArea(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return AppendRow(window, id, SOFT_AREA, left, top, right, bottom, nullptr, nullptr) < 0;
}

int AddSoftSlider(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const char* caption, void* knobBitmap, int32_t value)
{
    int32_t row = AppendRow(window, id, SOFT_SLIDER, left, top, right, bottom, caption, knobBitmap);
    if (row < 0) return 1;
    // Stored as given; only values computed from the mouse are limited to 0..1000.
    SoftButtons.bsel[row] = value;
    PaintRow(row);
    return 0;
}

// Moves every row after `row` one place down; caption texts are copied into the lower slot.
static void DropRow(int32_t row)
{
    SoftButtonTable& t = SoftButtons;
    for (int32_t i = row; i + 1 < SoftButtonCount; i++) {
        t.bx1[i] = t.bx1[i + 1];
        t.by1[i] = t.by1[i + 1];
        t.bx2[i] = t.bx2[i + 1];
        t.by2[i] = t.by2[i + 1];
        t.bret[i] = t.bret[i + 1];
        t.btyp[i] = t.btyp[i + 1];
        t.bwnd[i] = t.bwnd[i + 1];
        // The texts move, not the pointers: copying the pointers would leave two rows sharing one
        // slot, and a later row would overwrite the other's caption.
        memcpy(t.btxt1[i], t.btxt1[i + 1], SOFT_CAPTION_SLOT);
        memcpy(t.btxt2[i], t.btxt2[i + 1], SOFT_CAPTION_SLOT);
        t.bbmp[i] = t.bbmp[i + 1];
        t.bflags[i] = t.bflags[i + 1];
        t.bdwn[i] = t.bdwn[i + 1];
        t.bsel[i] = t.bsel[i + 1];
        t.bxt[i] = t.bxt[i + 1];
    }
    if (SoftButtonCount > 0) SoftButtonCount--;
}

int RemoveWindowSoftButtons(HostWindow window)
{
    if (!SoftButtons.bwnd) return 0;
    for (int32_t i = 0; i < SoftButtonCount;) {
        // After a drop, i stays where it is, because the next row has just moved into this place.
        if (SoftButtons.bwnd[i] == window)
            DropRow(i);
        else
            i++;
    }
    // A remembered row that is still in range may now be a different control; SoftButtonHitTest
    // checks its window and rectangle before using it.
    if (SoftButtonLastHit >= SoftButtonCount) SoftButtonLastHit = -1;
    return 0;
}

// Sets the drawn state and paints. State 2 also goes into bsel, so that the release after it
// leaves the button down.
static void DrawState(int32_t row, int32_t state)
{
    SoftButtons.bdwn[row] = state;
    if (state == 2) SoftButtons.bsel[row] = 2;
    PaintRow(row);
}

void SetSoftButtonState(HostWindow window, int32_t id, int32_t state)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row >= 0) DrawState(row, state);
}

void DrawSoftButton(HostWindow window, int32_t id)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row >= 0) PaintRow(row);
}

// Draws buttons in the state they already have, so latched ones stay down, and sliders at their
// stored value.
void RedrawSoftButtons(HostWindow window)
{
    for (int32_t i = 0; i < SoftButtonCount; i++) {
        if (SoftButtons.bwnd[i] != window) continue;
        if (SoftButtons.btyp[i] == SOFT_BUTTON)
            SetSoftButtonState(window, SoftButtons.bret[i], SoftButtons.bdwn[i]);
        else if (SoftButtons.btyp[i] == SOFT_SLIDER)
            PaintSoftSlider(window, SoftButtons.bret[i], SoftButtons.bsel[i]);
    }
}

void PaintSoftSlider(HostWindow window, int32_t id, int32_t value)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row < 0) return;
    SoftButtons.bsel[row] = value;
    PaintRow(row);
}

// The painter is called before bsel changes, so it can still read the old value and knows where
// the knob was.
static void MoveKnob(int32_t row, int32_t value)
{
    if (SoftButtonPaint && SoftButtonPaint->Knob) SoftButtonPaint->Knob(row, value);
    SoftButtons.bsel[row] = value;
}

int MoveSoftSliderKnob(HostWindow window, int32_t id, int32_t value)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row >= 0) MoveKnob(row, value);
    return 0;
}

int SetSoftButtonBitmap(HostWindow window, int32_t id, void* bitmap)
{
    int32_t row = SoftButtonRowOf(window, id);
    // The same bitmap again causes no repaint.
    if (row < 0 || SoftButtons.bbmp[row] == bitmap) return 0;
    SoftButtons.bbmp[row] = bitmap;
    SetSoftButtonState(window, id, SoftButtons.bsel[row]);
    return 0;
}

int MoveSoftButton(HostWindow window, int32_t id, int32_t x, int32_t y)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row < 0) return 0;
    SoftButtonTable& t = SoftButtons;
    // The far edges move first, while bx1 and by1 still hold the old corner. Moving a button at
    // 10..50 to x 30 adds 20 and gives 30..70; with bx1 set first the difference would be 0 and
    // the width would change.
    t.bx2[row] += x - t.bx1[row];
    t.by2[row] += y - t.by1[row];
    t.bx1[row] = x;
    t.by1[row] = y;
    return 0;
}

int SetSoftButtonRect(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row < 0) return 0;
    SoftButtons.bx1[row] = left;
    SoftButtons.by1[row] = top;
    SoftButtons.bx2[row] = right;
    SoftButtons.by2[row] = bottom;
    return 0;
}

int SetSoftSliderRect(HostWindow window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t value)
{
    int32_t row = SoftButtonRowOf(window, id);
    if (row < 0) return 0;
    // Finds the same first row again and sets only its edges. The track start bxt is left for the
    // next paint.
    SetSoftButtonRect(window, id, left, top, right, bottom);
    SoftButtons.bsel[row] = value;
    return 0;
}

// Both edges are 0 when the control is not found, and the return value is 0 either way.
int GetSoftButtonSpan(HostWindow window, int32_t id, int32_t* left, int32_t* right)
{
    int32_t row = SoftButtonRowOf(window, id);
    *left = row < 0 ? 0 : SoftButtons.bx1[row];
    *right = row < 0 ? 0 : SoftButtons.bx2[row];
    return 0;
}

int32_t SoftSliderValueAt(int32_t row, int32_t x)
{
    // With the track starting at 100 and the right edge at 308, the track is 308 - 100 - 8 = 200
    // pixels. At x 150 the value is 50 * 1000 / 200 = 250; x 90 gives -50 and becomes 0, x 305
    // gives 1025 and becomes 1000. The 64-bit sums keep the product from overflowing.
    int64_t track = (int64_t)SoftButtons.bx2[row] - SoftButtons.bxt[row] - SOFT_SLIDER_TRACK_END;
    if (track <= 0) return 0;
    int64_t v = ((int64_t)x - SoftButtons.bxt[row]) * SOFT_SLIDER_RANGE / track;
    return v < 0 ? 0 : v > SOFT_SLIDER_RANGE ? SOFT_SLIDER_RANGE : (int32_t)v;
}

static int RowContains(int32_t row, int32_t x, int32_t y)
{
    const SoftButtonTable& t = SoftButtons;
    return x >= t.bx1[row] && x <= t.bx2[row] && y >= t.by1[row] && y <= t.by2[row];
}

// Handles a row the pointer is not on. This is what makes a pressed button come up when the
// pointer leaves it, and what ends a press or a drag that is released elsewhere.
static void MouseMissed(int32_t row, int32_t action)
{
    SoftButtonTable& t = SoftButtons;
    if (t.btyp[row] == SOFT_BUTTON) {
        if (action == SOFT_MOVE && t.bsel[row] && t.bdwn[row] == 1) {
            // Only the drawing goes up; bsel stays set, so that ButtonHit presses the button again
            // if the pointer comes back before the release.
            DrawState(row, 0);
        } else if (action == SOFT_RELEASE && t.bsel[row] && t.bdwn[row] != 2) {
            // Tracking ends here. The button is painted only if it is still drawn pressed, which
            // happens when no move came between leaving it and the release.
            if (t.bdwn[row]) DrawState(row, 0);
            t.bsel[row] = 0;
        }
    } else if (t.btyp[row] == SOFT_SLIDER && action == SOFT_RELEASE) {
        // Ends the drag and keeps the value of the last move.
        t.bdwn[row] = 0;
    }
}

// Runs the button's states while the pointer is on it. Press starts tracking, move restores a
// press that was dragged off, and release ends tracking; a button is latched only by its owner.
static void ButtonHit(int32_t row, int32_t x, int32_t y, int32_t action)
{
    SoftButtonTable& t = SoftButtons;
    if (action == SOFT_PRESS) {
        if (t.bdwn[row] == 0) {
            DrawState(row, 1);
            t.bsel[row] = 1;
        } else {
            // Already down: the button is redrawn as it is and bsel takes over its state, so a
            // latched one carries 2 into the release.
            int32_t state = t.bdwn[row];
            DrawState(row, state);
            t.bsel[row] = state;
        }
    } else if (action == SOFT_MOVE) {
        // Without a press on this button bsel is 0, and moving over it changes nothing.
        if (t.bsel[row] && t.bdwn[row] == 0) DrawState(row, 1);
    } else {
        // With bsel 2 the button is latched and stays drawn down; otherwise it comes up.
        if (t.bsel[row] < 2) DrawState(row, 0);
        t.bsel[row] = 0;
        int32_t cx = (t.bx1[row] + t.bx2[row]) / 2, cy = (t.by1[row] + t.by2[row]) / 2;
        // Compares the offsets from the centre, which splits the button along a 45-degree
        // diagonal. For a button 0..40 by 0..20 the centre is (20, 10): a release at (10, 15)
        // compares -10 < 5 and gives 1, one at (30, 5) compares 10 < -5 and gives 0. A point on
        // the diagonal gives 0.
        SoftButtonReleaseHalf = x - cx < y - cy ? 1 : 0;
    }
}

// The knob goes straight to the pointer, on a press as well. While bdwn is 1, SoftButtonMouse
// keeps sending moves here even when the pointer is outside the slider.
static void SliderHit(int32_t row, int32_t x, int32_t action)
{
    SliderValue = SoftSliderValueAt(row, x);
    MoveKnob(row, SliderValue);
    if (action == SOFT_PRESS) SoftButtons.bdwn[row] = 1;
    if (action == SOFT_RELEASE) SoftButtons.bdwn[row] = 0;
}

// The loop does not stop at the first hit, because the remaining rows must also see the event to
// come up or end their tracking. Where rows overlap, each of them reacts and the last one's id is
// returned.
int32_t SoftButtonMouse(HostWindow window, int32_t x, int32_t y, int32_t action)
{
    int32_t result = -1;
    for (int32_t i = 0; i < SoftButtonCount; i++) {
        if (SoftButtons.bwnd[i] != window) continue;
        int32_t kind = SoftButtons.btyp[i];
        // A dragged slider follows moves outside its rectangle, where SoftSliderValueAt limits the
        // value at both ends. A release out there is no hit and goes to MouseMissed.
        int hit = (RowContains(i, x, y) && !SoftRowHiddenAt(i, x)) ||
                  (kind == SOFT_SLIDER && SoftButtons.bdwn[i] && action == SOFT_MOVE);
        if (!hit) {
            MouseMissed(i, action);
            continue;
        }
        if (kind == SOFT_BUTTON) ButtonHit(i, x, y, action);
        if (kind == SOFT_SLIDER) SliderHit(i, x, action);
        // An area has no state and does nothing but report its id.
        result = SoftButtons.bret[i];
    }
    return result;
}

// Changes no button state. It tries the row found last time first, which spares the scan while the
// pointer rests on one control; where rows overlap, that row therefore keeps winning until the
// pointer leaves it.
int32_t SoftButtonHitTest(HostWindow window, int32_t x, int32_t y)
{
    int32_t last = SoftButtonLastHit;
    // The remembered number may be out of date after rows were removed, so its range, window,
    // rectangle and visibility are all tested again.
    if (last >= 0 && last < SoftButtonCount && SoftButtons.bwnd[last] == window && RowContains(last, x, y) &&
        !SoftRowHiddenAt(last, x))
        return SoftButtons.bret[last];
    for (int32_t i = 0; i < SoftButtonCount; i++) {
        if (SoftButtons.bwnd[i] != window || !RowContains(i, x, y) || SoftRowHiddenAt(i, x)) continue;
        // Only a hit is remembered; a miss leaves the earlier row in place.
        SoftButtonLastHit = i;
        return SoftButtons.bret[i];
    }
    return 0;
}

int32_t UiFontHeightFor(int32_t screenWidth)
{
    return screenWidth > 640 ? 11 : 10;
}
