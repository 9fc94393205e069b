// The filmstrip window ("filmClass", "Film Strip"): the film store drawn as a strip of film
// with sprocket holes, the control area's buttons, sliders and counters, and playback on
// timer 1110. The frames' screen bitmaps come from FilmRenderFrames, made for the frames in
// view and for each frame as it plays; the arithmetic of play order, play speed and strip
// position is animation/filmplay.cpp's.
#include <windows.h>

#include <cstdio>

#include "animation/filmplay.h"
#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "animation/win/animwin.h"
#include "animation/win/filmrender.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/win/viewwin.h"
#include "opframework/softbuttons.h"
#include "animation/animsettings.h"
#include "services/filmstate.h"
#include "services/shellmsg.h"
#include "animation/animwindows.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"

int16_t FilmPlaying;
// Set while frame bitmaps are being made. Paint then draws nothing and leaves FilmRepaintPending
// set, and whoever set FilmBusy asks for the repaint afterwards.
int16_t FilmBusy;
int16_t FilmRepaintPending;
// The control the left button went down on, or -1 for none. FilmHoverButton is the control under
// the pointer during that press; the two must match for a held arrow to repeat.
int16_t FilmPressedButton = -1;
int16_t FilmHoverButton;
int16_t FilmButtonsMade;
// Top of the button row when the buttons were made. LayoutControls compares it with the present
// row to decide between moving the buttons and making them again.
int32_t FilmButtonRowY;

// The ids 9700 to 9713 serve both as command ids and as bitmap resource ids in Picture.
// FilmStripCommand accepts just that range, so the counter areas at 9802 and 9803 never act as
// commands.
enum {
    PLAY_TIMER = 1110,
    REPEAT_MILLIS = 500,
    FILM_HELP = 9700, FILM_PLAY = 9701, FILM_SEEK_START = 9702, FILM_SEEK_END = 9703, FILM_REWIND = 9704,
    FILM_FORWARD8 = 9705, FILM_STOP = 9706, FILM_EJECT = 9707, FILM_FRAME_SLIDER = 9708, FILM_STOPPED_FACE = 9709,
    FILM_RIGHT = 9710, FILM_LEFT = 9711, FILM_SPEED_SLIDER = 9712, FILM_EXTRACT = 9713,
    AREA_FRAME_COUNTER = 9802, AREA_TIME_COUNTER = 9803,
    MENU_ANIMATE = 902
};

static const COLORREF LightGrey = RGB(191, 191, 191), DarkGrey = RGB(63, 63, 63), TextGrey = RGB(127, 127, 127);

static int16_t SkipLayout;        // the last re-centring asked the next paint to leave the controls
static int32_t SpeedInterval;     // the interval command 9712 set last
static int16_t SizeMoving;        // an interactive size-move holds the layout back
static int32_t RecordedWidth, RecordedHeight;   // the client size at the last size change
static int32_t RememberedHeight;  // the client height the bitmaps were last asked for

// Puts the window's state back to its starting values. With FilmButtonsMade at 0 the next layout
// makes the controls afresh, and the zero sizes make the next size change count as a new height.
// It stops no timer and removes no buttons itself.
void FilmStripWindowReset(void)
{
    FilmPlaying = FilmBusy = FilmRepaintPending = 0;
    FilmPressedButton = -1;
    FilmHoverButton = FilmButtonsMade = 0;
    FilmButtonRowY = 0;
    SkipLayout = SizeMoving = 0;
    SpeedInterval = RecordedWidth = RecordedHeight = RememberedHeight = 0;
}

static void SetMenuCheck(UINT id, int checked)
{
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The frames the strip shows: the frame count, as far as the store holds slots for them.
static int32_t Frames(void)
{
    int32_t n = FilmFrames ? FilmStoreFrames() : TimeLineModel.FrameCount;
    return n < 1 ? 1 : n;
}

// Loads each button bitmap once and keeps it for later calls. An Id of 0 marks the first unused
// entry; the fourteen ids from 9700 to 9713 fit the sixteen entries. A load that failed is
// remembered too, as null, and is not tried again.
static HBITMAP Picture(int32_t id)
{
    static struct {
        int32_t Id;
        HBITMAP Bitmap;
    } loaded[16];
    for (auto& p : loaded) {
        if (p.Id == id) return p.Bitmap;
        if (p.Id == 0) {
            p.Id = id;
            p.Bitmap = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(id));
            return p.Bitmap;
        }
    }
    return nullptr;
}

static void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int stock)
{
    RECT rect = {l, t, r, b};
    FillRect(dc, &rect, (HBRUSH)GetStockObject(stock));
}

static void FillColour(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    RECT rect = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end point, so a line from x 0 to 10 covers 0 to 9. The old pen is selected
// back first because a pen still selected in a context must not be deleted.
static void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour), old = (HPEN)SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// One memory context is made at first use and shared by later copies, so each user has to put back
// the bitmap it found selected.
static HDC MemoryDC(HDC dc)
{
    if (!FilmMemoryDC) FilmMemoryDC = CreateCompatibleDC(dc);
    return FilmMemoryDC;
}

// Copies a frame's bitmap at (x, y); 0, or 1 when the frame has none.
static int CopyFrame(HDC dc, int32_t frame, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The index is checked against Frames() before the bitmap table is read, so a frame number
    // left over from a longer film is reported as having no bitmap.
    if (!FilmFrameBitmaps || frame < 0 || frame >= Frames() || !FilmFrameBitmaps[frame]) return 1;
    HDC memory = MemoryDC(dc);
    if (!memory) return 1;
    HGDIOBJ old = SelectObject(memory, FilmFrameBitmaps[frame]);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    // The frame's bitmap must not stay selected: a selected bitmap can't be deleted, and the
    // renderer deletes frame bitmaps when they go stale.
    SelectObject(memory, old);
    return 0;
}

// Returns the palette to select back, or null when the film has none, as in depths without a
// palette. Callers restore only a non-null result, before they release the context.
static HPALETTE UsePalette(HDC dc)
{
    if (!FilmPalette) return nullptr;
    HPALETTE old = SelectPalette(dc, FilmPalette, FALSE);
    RealizePalette(dc);
    return old;
}

// ---- Playing ----

void FilmPlayViewRect(RECT* rect)
{
    // The play view is centred across the window and starts an eighth of the band down. For a
    // client width of 801, a frame width of 160 and a band of 160, it spans x 320 to 480 and
    // begins at y 20.
    const FilmLayoutRecord& l = FilmLayout;
    int32_t x0 = l.ClientWidth / 2 - l.FrameWidth / 2, y0 = l.BandHeight / 8;
    *rect = {x0, y0, x0 + l.FrameWidth, y0 + l.FrameHeight};
}

// Clears the band for playing: grey over its whole width, then a black field around the play view
// that reaches two thirds of the band height past each side, 80 pixels for a band of 120. The
// ticks then draw only the frame itself.
static void PreparePlayView(void)
{
    if (!FilmWindow) return;
    HDC dc = GetDC(FilmWindow);
    RECT client;
    GetClientRect(FilmWindow, &client);
    if (IsIconic(FilmWindow)) {
        Fill(dc, 0, 0, client.right, client.bottom, BLACK_BRUSH);
    } else {
        RECT play;
        FilmPlayViewRect(&play);
        int32_t h = FilmLayout.BandHeight;
        Fill(dc, 0, 0, client.right, h - 1, GRAY_BRUSH);
        Fill(dc, play.left - 2 * h / 3, 0, play.right + 2 * h / 3, h - 1, BLACK_BRUSH);
    }
    ReleaseDC(FilmWindow, dc);
}

// Bitmaps for the frames first..last that have none, as a render: a paint that comes in
// meanwhile (under a failure's message) waits until it is done. 0, or 1 after a message.
static int DrawMissingFrames(HWND window, int32_t first, int32_t last)
{
    FilmBusy = 1;
    int rc = FilmRenderMissingFrames(window, first, last);
    FilmBusy = 0;
    // The paint held back under FilmBusy drew nothing, so the whole window is invalidated once the
    // flag is down again.
    if (FilmRepaintPending) {
        FilmRepaintPending = 0;
        InvalidateRect(window, nullptr, FALSE);
    }
    return rc;
}

// One step of playback. FilmPlayTick picks the frame from the film length and the pong and reverse
// settings; the frame is then drawn straight to the window, outside WM_PAINT.
static void PlayTick(void)
{
    int32_t frame = FilmPlayTick(Frames(), FilmPong, FilmReverse);
    // A frame out of view gets its bitmap the first time it plays; one that cannot is said
    // once, and the film stops.
    if (DrawMissingFrames(FilmWindow, frame, frame)) {
        FilmTogglePlay();
        return;
    }
    RECT play;
    FilmPlayViewRect(&play);
    HDC dc = GetDC(FilmWindow);
    HPALETTE old = UsePalette(dc);
    // An empty slot has no bitmap, so it plays as a black frame instead of leaving the one before
    // it on show.
    if (CopyFrame(dc, frame, play.left, play.top, play.right - play.left, play.bottom - play.top))
        Fill(dc, play.left, play.top, play.right, play.bottom, BLACK_BRUSH);
    if (old) SelectPalette(dc, old, FALSE);
    ReleaseDC(FilmWindow, dc);
}

// Starts or stops playback. Stopping repaints the window with its background erased, so that the
// strip replaces the play view. Starting needs both a film and its window, otherwise message 19 is
// shown.
void FilmTogglePlay(void)
{
    if (FilmPlaying) {
        FilmPlaying = 0;
        if (FilmWindow) {
            KillTimer(FilmWindow, PLAY_TIMER);
            InvalidateRect(FilmWindow, nullptr, TRUE);
        }
        SetMenuCheck(MENU_ANIMATE, 0);
        return;
    }
    if (!ShowFilm || !FilmWindow) {
        ShowNumberedMessage(19, 0);
        return;
    }
    // The timer is started before FilmPlaying is set, so a refused timer leaves the film standing
    // and the menu unmarked.
    if (!SetTimer(FilmWindow, PLAY_TIMER, (UINT)FilmPlayInterval(FilmSpeed), nullptr)) {
        ShowNumberedMessage(77, 0);
        return;
    }
    FilmPlaying = 1;
    SetMenuCheck(MENU_ANIMATE, 1);
    PreparePlayView();
}

// ---- Counters and controls ----

static void CounterBoxes(int32_t y, RECT* frame, RECT* time)
{
    *frame = {330, y, 400, y + 22};
    *time = {415, y, 500, y + 22};
}

// A sunken box: two-pixel edges, dark at the top and left, light at the bottom and right.
// FilmStripDrawCounters shrinks its rectangles by the same two pixels to write inside them.
static void DrawBox(HDC dc, const RECT& b)
{
    Fill(dc, b.left, b.top, b.right, b.bottom, GRAY_BRUSH);
    FillColour(dc, b.left, b.top, b.left + 2, b.bottom, DarkGrey);
    FillColour(dc, b.left, b.top, b.right, b.top + 2, DarkGrey);
    FillColour(dc, b.left + 2, b.bottom - 2, b.right, b.bottom, LightGrey);
    FillColour(dc, b.right - 2, b.top + 2, b.right, b.bottom, LightGrey);
}

// Scales the current frame to the slider's range, with frame 0 at the start and the last frame at
// the end.
static int32_t FrameSliderValue(void)
{
    // A one-frame film has nowhere to slide: the knob stays at the start.
    return Frames() > 1 ? FilmCurrentFrame * SOFT_SLIDER_RANGE / (Frames() - 1) : 0;
}

static int32_t ClientHeight(void)
{
    RECT client;
    GetClientRect(FilmWindow, &client);
    return client.bottom;
}

// Writes both counters and moves the frame slider's knob through a context of its own, so it can
// be called outside a paint. It fills only the inside of the boxes; their edges come from
// DrawCounterBoxes.
void FilmStripDrawCounters(void)
{
    if (!FilmWindow) return;
    RECT frameBox, timeBox;
    CounterBoxes(ClientHeight() - 24, &frameBox, &timeBox);
    InflateRect(&frameBox, -2, -2);
    InflateRect(&timeBox, -2, -2);
    HDC dc = GetDC(FilmWindow);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkColor(dc, TextGrey);
    SetTextColor(dc, RGB(0, 0, 0));
    char text[48];
    Fill(dc, frameBox.left, frameBox.top, frameBox.right, frameBox.bottom, GRAY_BRUSH);
    // Frames are counted from 0 inside and shown from 1.
    snprintf(text, sizeof text, "%3ld /%3ld", (long)FilmCurrentFrame + 1, (long)TimeLineModel.FrameCount);
    TextOutA(dc, frameBox.left + 2, frameBox.top, text, lstrlenA(text));
    // The product is taken in 64 bits, as a long film with slow frames could overflow 32. Frame 75
    // at 100 ms gives 7500, shown as 00:07.500. Minutes wrap at 60, so one hour reads 00:00.000
    // again.
    int64_t t = (int64_t)FilmCurrentFrame * AnimMillis;
    Fill(dc, timeBox.left, timeBox.top, timeBox.right, timeBox.bottom, GRAY_BRUSH);
    snprintf(text, sizeof text, "%02ld:%02ld.%03ld", (long)(t / 1000 / 60 % 60), (long)(t / 1000 % 60), (long)(t % 1000));
    TextOutA(dc, timeBox.left + 2, timeBox.top, text, lstrlenA(text));
    SelectObject(dc, oldFont);
    ReleaseDC(FilmWindow, dc);
    PaintSoftSlider(FilmWindow, FILM_FRAME_SLIDER, FrameSliderValue());
}

static void DrawCounterBoxes(int32_t y)
{
    RECT frameBox, timeBox;
    CounterBoxes(y, &frameBox, &timeBox);
    HDC dc = GetDC(FilmWindow);
    DrawBox(dc, frameBox);
    DrawBox(dc, timeBox);
    ReleaseDC(FilmWindow, dc);
    FilmStripDrawCounters();
}

// Makes the controls for a button row whose top is y in a client area r wide. The row buttons have
// fixed places; the arrows and sliders sit above them and depend on r, so LayoutControls has to
// move those when the width changes.
static void MakeButtons(HWND window, int32_t y, int32_t r)
{
    static const struct {
        int32_t Id, Left, Right;
    } row[] = {
        {FILM_HELP, 3, 37},       {FILM_PLAY, 41, 75},      {FILM_STOP, 76, 110},  {FILM_SEEK_START, 114, 148},
        {FILM_REWIND, 149, 183},  {FILM_FORWARD8, 184, 218}, {FILM_SEEK_END, 219, 253}, {FILM_EJECT, 257, 291},
        {FILM_EXTRACT, 293, 327},
    };
    for (const auto& b : row) {
        // The stop button has two faces. Buttons can be made again during playback, so the face is
        // chosen from the present state.
        int32_t face = b.Id == FILM_STOP && !FilmPlaying ? FILM_STOPPED_FACE : b.Id;
        AddOpButton(window, b.Id, b.Left, y, b.Right, y + 22, "", Picture(face), 0);
    }
    AddOpButton(window, FILM_LEFT, r / 2 + 6, y - 25, r / 2 + 26, y - 8, "", Picture(FILM_LEFT), 0);
    AddOpButton(window, FILM_RIGHT, r / 2 + 28, y - 25, r / 2 + 48, y - 8, "", Picture(FILM_RIGHT), 0);
    AddSoftSlider(window, FILM_FRAME_SLIDER, 12, y - 27, r / 2, y - 6, "Frame", Picture(FILM_FRAME_SLIDER),
                  FrameSliderValue());
    AddSoftSlider(window, FILM_SPEED_SLIDER, r / 2 + 58, y - 27, r - 12, y - 6, "Speed", Picture(FILM_SPEED_SLIDER),
                  FilmSpeed);
    RECT frameBox, timeBox;
    CounterBoxes(y, &frameBox, &timeBox);
    AddSoftArea(window, AREA_FRAME_COUNTER, frameBox.left, frameBox.top, frameBox.right, frameBox.bottom);
    AddSoftArea(window, AREA_TIME_COUNTER, timeBox.left, timeBox.top, timeBox.right, timeBox.bottom);
}

// Brings the current frame back into a film that got shorter. The timeline's own frame, counted
// from 1, is tried first, then the last frame. With 5 frames left, a current frame of 12 and a
// timeline frame of 3, the result is 2. The test for below 0 comes last because an empty film
// makes the last frame -1.
static void ClampCurrentFrame(void)
{
    int32_t last = TimeLineModel.FrameCount - 1;
    if (FilmCurrentFrame > last) FilmCurrentFrame = TimeLineModel.CurrentFrame - 1;
    if (FilmCurrentFrame > last) FilmCurrentFrame = last;
    if (FilmCurrentFrame < 0) FilmCurrentFrame = 0;
}

static void LayoutControls(HWND window)
{
    ClampCurrentFrame();
    // The request holds for one paint. It is cleared here so that the next paint lays the controls
    // out again.
    if (SkipLayout) {
        SkipLayout = 0;
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    int32_t r = client.right, y = client.bottom - 24, h = FilmLayout.BandHeight;
    HDC dc = GetDC(window);
    Fill(dc, client.left, h - 1, client.right, client.bottom, GRAY_BRUSH);
    Line(dc, client.left, h - 1, client.right, h - 1, RGB(0, 0, 0));
    ReleaseDC(window, dc);
    // A changed row height means every button has moved, so all are removed and made again below.
    // A change in width alone keeps them and moves just the controls that depend on it.
    if (FilmButtonsMade && y != FilmButtonRowY) {
        RemoveWindowSoftButtons(window);
        FilmButtonsMade = 0;
    }
    if (FilmButtonsMade) {
        MoveSoftButton(window, FILM_LEFT, r / 2 + 4, y - 25);
        MoveSoftButton(window, FILM_RIGHT, r / 2 + 26, y - 25);
        SetSoftSliderRect(window, FILM_FRAME_SLIDER, r / 32, y - 27, r / 2, y - 6, FrameSliderValue());
        SetSoftSliderRect(window, FILM_SPEED_SLIDER, r / 2 + 58, y - 27, r - 12, y - 6, FilmSpeed);
        RedrawSoftButtons(window);
        DrawCounterBoxes(y);
        RECT frameBox, timeBox;
        CounterBoxes(y, &frameBox, &timeBox);
        SetSoftButtonRect(window, AREA_FRAME_COUNTER, frameBox.left, frameBox.top, frameBox.right, frameBox.bottom);
        SetSoftButtonRect(window, AREA_TIME_COUNTER, timeBox.left, timeBox.top, timeBox.right, timeBox.bottom);
        return;
    }
    MakeButtons(window, y, r);
    FilmButtonsMade = 1;
    FilmButtonRowY = y;
    DrawCounterBoxes(y);
}

// ---- The strip ----

static void PaintStrip(HDC dc, const RECT& client)
{
    const FilmLayoutRecord& l = FilmLayout;
    int32_t h = l.BandHeight, p = l.Pitch, s = l.HoleSize, dw = l.FrameWidth, dh = l.FrameHeight;
    int32_t w = client.right, xs = client.left + l.StripOffset, xe = xs + l.StripLength;
    if (l.StripOffset > 0) Fill(dc, client.left, 0, xs, h - 1, GRAY_BRUSH);
    if (xe < client.right) Fill(dc, xe, 0, client.right, h - 1, GRAY_BRUSH);
    // The black bands are cut to the client area, as the strip may reach far beyond it on both
    // sides.
    int32_t a = xs > client.left ? xs : client.left, b = xe < client.right ? xe : client.right;
    Fill(dc, a, 0, b, p, BLACK_BRUSH);
    Fill(dc, a, h - p - 1, b, h, BLACK_BRUSH);
    // Holes only where they show: the strip can be far longer than the window.
    int32_t first = xs < -p ? (-p - xs) / p : 0, last = p > 0 ? l.StripLength / p : 0;
    for (int32_t k = first; k <= last; k++) {
        int32_t x = xs + k * p;
        if (x >= w) break;
        // The starting index is rounded down and can still lie just outside. With p 20 and xs -500
        // the loop starts at hole 24, at x -20, which is skipped here; hole 25 at x 0 is the first
        // one drawn.
        if (x <= -p) continue;
        Fill(dc, x + s, s, x + 2 * s, 2 * s, GRAY_BRUSH);
        Fill(dc, x + s, h - 2 * s - 1, x + 2 * s, h - s - 1, GRAY_BRUSH);
    }
    int32_t count = TimeLineModel.FrameCount, pitch = dw + FILM_FRAME_GAP;
    // Skips the frames left of the window without looping over them. With frames 160 wide, a pitch
    // of 165 and xs -1000 it starts at 840 / 165 = 5. That frame lies at -175 and is passed over;
    // frame 6 at -10 is the first drawn.
    int32_t from = xs < -dw ? (-dw - xs) / pitch : 0;
    for (int32_t i = from; i < count; i++) {
        int32_t x = xs + i * pitch;
        if (x >= w) break;
        if (x <= -dw) continue;
        // Every frame has a three-pixel black divider on its left, and its picture starts right
        // after that.
        Fill(dc, x, p, x + 3, h - p, BLACK_BRUSH);
        // The current frame gets a light line down its left side, along the bottom and up its
        // right side.
        if (i == FilmCurrentFrame) {
            HPEN pen = CreatePen(PS_SOLID, 1, LightGrey), old = (HPEN)SelectObject(dc, pen);
            MoveToEx(dc, x + 1, p - 2, nullptr);
            LineTo(dc, x + 1, h - p + 1);
            LineTo(dc, x + 3 + dw, h - p + 1);
            LineTo(dc, x + 3 + dw, p - 2);
            SelectObject(dc, old);
            DeleteObject(pen);
        } else if (i == FilmCurrentFrame + 1) {
            // The divider after the current frame is filled black in this later pass, so the light
            // line for the right side of the mark is drawn here, on top of that fill.
            Line(dc, x + 1, p - 2, x + 1, h - p + 1, LightGrey);
        }
        // A frame without a bitmap shows as a blue field, so an empty slot can be told from a
        // black picture.
        if (CopyFrame(dc, i, x + 3, p, dw, dh)) FillColour(dc, x + 3, p, x + 3 + dw, h - p, RGB(0, 0, 255));
    }
    // The strip ends with one more divider after the last frame. It carries the light line when
    // that last frame is the current one, since no later frame would draw it.
    int32_t x = xs + count * pitch;
    if (x > -dw && x < w) {
        Fill(dc, x, p, x + 3, h - p, BLACK_BRUSH);
        if (count == FilmCurrentFrame + 1) Line(dc, x + 1, p - 2, x + 1, h - p + 1, LightGrey);
    }
}

// Paints the window from the bitmaps that exist and renders none; Paint sees to those first.
// BeginPaint validates the window, so each path out has to reach EndPaint.
int FilmStripPaint(void)
{
    HWND window = FilmWindow;
    if (!window) return 0;
    int iconic = IsIconic(window);
    // The controls are drawn after the paint step has erased the background, not before it.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!iconic) LayoutControls(window);
    // During playback the band belongs to the timer ticks, so only the controls are drawn and the
    // strip is left out.
    if (FilmPlaying) {
        EndPaint(window, &ps);
        return 0;
    }
    RECT client;
    GetClientRect(window, &client);
    if (!iconic) client.bottom -= FILM_CONTROL_HEIGHT;
    HPALETTE old = UsePalette(dc);
    if (iconic) {
        Fill(dc, 0, 0, client.right, client.bottom, BLACK_BRUSH);
        int32_t f = FilmCurrentFrame;
        // An iconic window shows the current frame alone, centred at the bitmap's own size. A
        // frame larger than the icon gets a negative origin and is cut evenly on both sides.
        if (FilmFrames && f >= 0 && f < Frames() && FilmFrames[f] && FilmFrameBitmaps && FilmFrameBitmaps[f]) {
            BITMAP info = {};
            GetObjectA(FilmFrameBitmaps[f], sizeof info, &info);
            CopyFrame(dc, f, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth,
                      info.bmHeight);
        }
    } else if (FilmLayout.BandHeight > 0) {
        PaintStrip(dc, client);
    }
    if (old) SelectPalette(dc, old, FALSE);
    EndPaint(window, &ps);
    // The counters use a context of their own, so they are written after the paint has ended.
    FilmStripDrawCounters();
    return 0;
}

// ---- Commands ----

static void Recentre(HWND window)
{
    const FilmLayoutRecord& l = FilmLayout;
    int32_t offset = FilmRecentreOffset(l.ClientWidth, l.FrameWidth, l.StripLength, FilmCurrentFrame);
    // An unchanged offset needs no repaint. Otherwise only the strip has moved, so SkipLayout
    // spares the controls from being drawn again, which would flicker at each step.
    if (offset == l.StripOffset) return;
    FilmLayout.StripOffset = offset;
    SkipLayout = 1;
    InvalidateRect(window, nullptr, FALSE);
}

// The end of playback when no timer can be had. No timer is left to kill, so it only clears the
// state and the menu mark and brings the strip back.
static void StopForTimer(HWND window)
{
    FilmPlaying = 0;
    SetMenuCheck(MENU_ANIMATE, 0);
    InvalidateRect(window, nullptr, TRUE);
    ShowNoteBox("System was unable to provide Timer.");
}

static void SetSpeed(HWND window, int32_t speed)
{
    FilmSpeed = speed < 0 ? 0 : speed > SOFT_SLIDER_RANGE ? SOFT_SLIDER_RANGE : speed;
    int32_t interval = FilmPlayInterval(FilmSpeed);
    // Several speeds can give the same interval. Starting the timer again for each of them would
    // put off its next tick, and a steady drag of the slider could hold up the film.
    if (interval == SpeedInterval) return;
    SpeedInterval = interval;
    KillTimer(window, PLAY_TIMER);
    if (!SetTimer(window, PLAY_TIMER, (UINT)interval, nullptr)) StopForTimer(window);
}

// Makes a frame current, held within the strip, so callers can pass the current frame plus or
// minus a step without a check. Recentre then scrolls the strip to it.
static void MoveTo(HWND window, int32_t frame)
{
    BringWindowToTop(window);
    int32_t last = Frames() - 1;
    FilmCurrentFrame = frame < 0 ? 0 : frame > last ? last : frame;
    Recentre(window);
}

// The one entry for the buttons, sliders and scroll codes. The range test also turns away negative
// ids, which stand for no control.
void FilmStripCommand(HWND window, int32_t id)
{
    if (id < FILM_HELP || id > FILM_EXTRACT || !window) return;
    switch (id) {
    case FILM_HELP: {
        char title[80] = "";
        GetWindowTextA(window, title, sizeof title);
        ShowHelpTopic(title);
        return;
    }
    case FILM_PLAY:
        if (!FilmPlaying) FilmTogglePlay();
        // The face is chosen after the attempt to start, because FilmTogglePlay may have failed
        // and left the film standing.
        SetSoftButtonBitmap(window, FILM_STOP, Picture(FilmPlaying ? FILM_STOP : FILM_STOPPED_FACE));
        return;
    case FILM_SEEK_START:
        MoveTo(window, 0);
        // Playback keeps a position of its own, so going to the start has to set it back as well.
        FilmPlayFrame = 0;
        return;
    case FILM_SEEK_END: MoveTo(window, Frames() - 1); return;
    case FILM_REWIND: MoveTo(window, FilmCurrentFrame - 8); return;
    case FILM_FORWARD8: MoveTo(window, FilmCurrentFrame + 8); return;
    case FILM_STOP:
        SetSoftButtonBitmap(window, FILM_STOP, Picture(FILM_STOPPED_FACE));
        if (FilmPlaying) FilmTogglePlay();
        return;
    case FILM_EJECT: FilmEjectDialog(); return;
    case FILM_FRAME_SLIDER: {
        // Dividing by 1001 keeps the top of the slider inside the film: with 10 frames, 1000 gives
        // 10000 / 1001 = 9, the last frame, where 1000 as divisor would give 10. The product is
        // taken in 64 bits so that a long film can't overflow it.
        int32_t frame = (int32_t)((int64_t)SliderValue * TimeLineModel.FrameCount / 1001);
        int32_t last = Frames() - 1;
        FilmCurrentFrame = frame < 0 ? 0 : frame > last ? last : frame;
        Recentre(window);
        return;
    }
    case FILM_RIGHT: MoveTo(window, FilmCurrentFrame + 1); return;
    case FILM_LEFT: MoveTo(window, FilmCurrentFrame - 1); return;
    case FILM_SPEED_SLIDER: SetSpeed(window, SliderValue); return;
    case FILM_EXTRACT:
        if (!FilmFrames) {
            ShowNumberedMessage(19, 0);
            return;
        }
        // An index outside the strip is passed on as a null frame, so the slot table is never read
        // past its end.
        ImageMarkUnsaved(ImageCloneFilmFrame(
            FilmCurrentFrame >= 0 && FilmCurrentFrame < Frames() ? FilmFrames[FilmCurrentFrame] : nullptr, 1));
        return;
    }
}

void FilmEjectDialog(void)
{
    if (!FilmHasFrames()) {
        ShowNumberedMessage(56, 0);
        return;
    }
    // With -1 the next render drops the bitmaps of all frames instead of one, as ejecting changes
    // the whole film.
    FilmDirtyFrame = -1;
    RunEjectFilmDialog();
}

// The frame window's horizontal scroll: steps through the frames while the film stands and
// sets the speed while it plays.
void FilmStripScrollFrames(int code, int position)
{
    HWND window = FilmWindow;
    if (!window) return;
    switch (code) {
    case SB_LINELEFT: FilmStripCommand(window, FILM_LEFT); return;
    case SB_LINERIGHT: FilmStripCommand(window, FILM_RIGHT); return;
    case SB_PAGELEFT: FilmStripCommand(window, FILM_REWIND); return;
    case SB_PAGERIGHT: FilmStripCommand(window, FILM_FORWARD8); return;
    case SB_LEFT: FilmStripCommand(window, FILM_SEEK_START); return;
    case SB_RIGHT: FilmStripCommand(window, FILM_SEEK_END); return;
    case SB_THUMBPOSITION:
    // The thumb's position is taken as a frame number counted from 0, and MoveTo holds it within
    // the film.
    case SB_THUMBTRACK: MoveTo(window, position); return;
    }
}

void FilmStripScrollSpeed(int code, int position)
{
    HWND window = FilmWindow;
    if (!window) return;
    switch (code) {
    case SB_LINELEFT: SetSpeed(window, FilmSpeed - 10); break;
    case SB_LINERIGHT: SetSpeed(window, FilmSpeed + 10); break;
    case SB_PAGELEFT: SetSpeed(window, FilmSpeed - 100); break;
    case SB_PAGERIGHT: SetSpeed(window, FilmSpeed + 100); break;
    case SB_LEFT: SetSpeed(window, 0); break;
    case SB_RIGHT: SetSpeed(window, SOFT_SLIDER_RANGE); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetSpeed(window, position); break;
    // Other codes, such as the end of a scroll, leave both the speed and the knob alone.
    default: return;
    }
    // The knob follows FilmSpeed, which SetSpeed has limited, and not the raw position.
    MoveSoftSliderKnob(window, FILM_SPEED_SLIDER, FilmSpeed);
}

// Only marks the work: the bitmaps are dropped and drawn again by the next paint.
void FilmRerenderAllFrames(void)
{
    FilmDirtyFrame = -1;
    FilmNeedsRender = 1;
    if (FilmWindow) InvalidateRect(FilmWindow, nullptr, FALSE);
}

// The height at which frames are shown now. Before the first layout that is still 0, and the
// film's own height stands in for it.
int32_t FilmDisplayFrameHeight(void)
{
    return FilmLayout.FrameHeight > 0 ? FilmLayout.FrameHeight : FilmStore.FrameHeight;
}

// ---- The window ----

static int32_t BandHeightNow(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // The result can be below 1 in a very low window. Paint raises it to 1, as StripArea does for
    // the render, so that the two can be compared.
    return IsIconic(window) ? client.bottom : client.bottom - FILM_CONTROL_HEIGHT;
}

// Decides what a WM_PAINT needs: nothing while a render runs, just the missing bitmaps when the
// layout still holds, or a full render when the film, the depth or the band has changed. The
// drawing itself is FilmStripPaint's.
static void Paint(HWND window)
{
    int32_t f = FilmCurrentFrame;
    int emptyFrame = !FilmFrames || f < 0 || f >= Frames() || !FilmFrames[f];
    if (IsIconic(window) && emptyFrame && !FilmPlaying) {
        DefWindowProcA(window, WM_PAINT, 0, 0);
        return;
    }
    if (ShowFilm && FilmBusy) {
        FilmRepaintPending = 1;
        InvalidateRect(window, nullptr, TRUE);
        // The default handling validates the window, otherwise WM_PAINT would come again and again
        // until the render is done. The flag set above keeps the request alive.
        DefWindowProcA(window, WM_PAINT, 0, 0);
        return;
    }
    // A size the layout held back still changes the band: the bitmaps follow it.
    int32_t band = BandHeightNow(window) < 1 ? 1 : BandHeightNow(window);
    if (band != FilmLayout.BandHeight) FilmNeedsRender = 1;
    if (!FilmNeedsRender) {
        // The strip moved since the last render: the frames come into view get their bitmaps.
        int32_t first = 0, last = -1;
        FilmShownFrames(Frames(), &first, &last);
        DrawMissingFrames(window, first, last);
        FilmStripPaint();
        if (FilmPlaying) PreparePlayView();
        return;
    }
    // Playback is held while the bitmaps are replaced, so a timer tick arriving in the meantime
    // doesn't draw from them.
    int16_t playing = FilmPlaying;
    FilmPlaying = 0;
    FilmBusy = 1;
    // The render's progress pumps messages: the window must not still ask for this paint,
    // or every render would find a paint pending and start another.
    ValidateRect(window, nullptr);
    // The old display block is handed over for the render to free or replace, so its handle must
    // not be used after this call; the result takes its place.
    FilmDisplayBlock = FilmRenderFrames(FilmFrames, window, (HGLOBAL)FilmDisplayBlock);
    if (!FilmDisplayBlock) {
        FilmNeedsRender = FilmBusy = FilmRepaintPending = 0;
        return;
    }
    FilmPlaying = playing;
    if (!FilmRepaintPending) {
        // The window was validated before the render, so it is invalidated again to let BeginPaint
        // cover all of it.
        InvalidateRect(window, nullptr, FALSE);
        FilmStripPaint();
        if (FilmPlaying) PreparePlayView();
    }
    FilmNeedsRender = FilmBusy = 0;
    if (FilmRepaintPending) {
        FilmRepaintPending = 0;
        // A paint that came in during the render may stand for a changed film or size, so the next
        // one renders again instead of reusing these bitmaps.
        FilmNeedsRender = 1;
        InvalidateRect(window, nullptr, FALSE);
    }
}

// Frames are scaled to the band, so a new height calls for a render. A new width only moves the
// strip, which is centred on the current frame again with the bitmaps kept.
static void SizeChanged(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    FilmDirtyFrame = -1;
    if (client.bottom != RememberedHeight) {
        FilmNeedsRender = 1;
        if (client.bottom > RememberedHeight) {
            HDC dc = GetDC(window);
            // A window that grew is filled with grey at once, so the new area doesn't show old
            // pixels until the render is done.
            Fill(dc, 0, 0, client.right, client.bottom, GRAY_BRUSH);
            ReleaseDC(window, dc);
        }
    } else {
        // One more than the client width, the same count StripArea uses for a render.
        FilmLayout.ClientWidth = client.right + 1;
        FilmLayout.StripOffset = FilmRecentreOffset(FilmLayout.ClientWidth, FilmLayout.FrameWidth,
                                                    FilmLayout.StripLength, FilmCurrentFrame);
    }
    RememberedHeight = client.bottom;
    InvalidateRect(window, nullptr, FALSE);
    RecordedWidth = client.right;
    RecordedHeight = client.bottom;
}

static void Size(HWND window, WPARAM kind)
{
    if (!LayoutReady) return;
    // Maximizing, minimizing, or coming from a size below 48 in both directions is no drag of the
    // border, so it ends the hold and is laid out at once.
    if ((RecordedWidth < 48 && RecordedHeight < 48) || kind == SIZE_MAXIMIZED || kind == SIZE_MINIMIZED)
        SizeMoving = 0;
    if (!SizeMoving) SizeChanged(window);
}

// The arrows act on the press and repeat while held; the other controls act on release. The
// capture makes sure the release arrives even when the pointer has left the window.
static void LeftDown(HWND window, int32_t x, int32_t y)
{
    BringWindowToTop(window);
    SetFocus(window);
    SetCapture(window);
    FilmPressedButton = (int16_t)SoftButtonMouse(window, x, y, SOFT_PRESS);
    FilmHoverButton = 0;
    if ((FilmPressedButton == FILM_LEFT || FilmPressedButton == FILM_RIGHT) && !FilmPlaying) {
        FilmHoverButton = FilmPressedButton;
        FilmStripCommand(window, FilmPressedButton);
        // The repeat shares the playback timer's id, so it is started only while the film stands;
        // otherwise it would change the playing speed.
        SetTimer(window, PLAY_TIMER, REPEAT_MILLIS, nullptr);
    }
}

static void LeftUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    int32_t pressed = FilmPressedButton;
    FilmPressedButton = -1;
    if (pressed < 0) return;
    int32_t released = SoftButtonMouse(window, x, y, SOFT_RELEASE);
    int slider = pressed == FILM_FRAME_SLIDER || pressed == FILM_SPEED_SLIDER;
    // The arrows have already acted on the press, so the release only ends their repeat. During
    // playback the timer belongs to the film and is left running.
    if (pressed == FILM_LEFT || pressed == FILM_RIGHT) {
        if (!FilmPlaying) KillTimer(window, PLAY_TIMER);
        return;
    }
    // A button counts only if the pointer is still on it at release. A slider also takes a release
    // elsewhere, as a drag easily leaves its rectangle.
    if (released != pressed && !slider) return;
    FilmStripCommand(window, pressed);
}

// Timer 1110 serves both uses: a step of the film during playback, otherwise the repeat of a held
// arrow. Sliding off the arrow pauses the repeat, and sliding back resumes it.
static void Timer(HWND window)
{
    if (FilmPlaying) {
        PlayTick();
        return;
    }
    if ((FilmPressedButton == FILM_LEFT || FilmPressedButton == FILM_RIGHT) && FilmHoverButton == FilmPressedButton)
        FilmStripCommand(window, FilmPressedButton);
}

LRESULT CALLBACK FilmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The coordinates are read as signed 16-bit values, because under capture the pointer can be
    // left of or above the window: 0xFFFB means -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_SIZE: Size(window, wParam); return 0;
    // Remembers the size and holds back the layout during an interactive drag, so the frames are
    // not laid out at every step. The end of the drag compares sizes, and a plain move costs no
    // render.
    case WM_ENTERSIZEMOVE: {
        RECT client;
        GetClientRect(window, &client);
        SizeMoving = 1;
        RecordedWidth = client.right;
        RecordedHeight = client.bottom;
        return 0;
    }
    case WM_EXITSIZEMOVE: {
        SizeMoving = 0;
        RECT client;
        GetClientRect(window, &client);
        if ((client.right != RecordedWidth || client.bottom != RecordedHeight) && LayoutReady) SizeChanged(window);
        return 0;
    }
    case WM_CLOSE:
        if (ShowFilm) FilmStripClose();
        return 0;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        info->ptMaxTrackSize.x = GetSystemMetrics(SM_CXSCREEN);
        info->ptMaxTrackSize.y = GetSystemMetrics(SM_CYSCREEN);
        return 0;
    }
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // A key the dispatcher doesn't take goes on to the default handling, which keeps the system's
    // menu keys working.
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_TIMER:
        if (wParam == PLAY_TIMER) Timer(window);
        return 0;
    case WM_MOUSEMOVE:
        FrameHooks.StatusShowControlHelp(window, x, y);
        if (FilmPressedButton >= 0) {
            FilmHoverButton = (int16_t)SoftButtonMouse(window, x, y, SOFT_MOVE);
            // The speed slider takes effect during the drag; the frame slider waits for the
            // release.
            if (FilmPressedButton == FILM_SPEED_SLIDER) FilmStripCommand(window, FILM_SPEED_SLIDER);
        }
        return 0;
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: LeftUp(window, x, y); return 0;
    case WM_RBUTTONUP: FilmSettingsDialog(window); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
