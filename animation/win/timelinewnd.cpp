// The time line window ("timeClass", "Time Line"): it draws the grid that timelinegrid.cpp lays
// out, and turns presses, drags, drops, keys and the bottom bar's buttons into edits of the
// model. One window at most; the grid's rules live in the portable file.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "animation/animwindows.h"
#include "animation/celledit.h"
#include "animation/imagecell.h"
#include "animation/generation.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "animation/timelinegrid.h"
#include "animation/trendwindows.h"
#include "animation/win/animwin.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "display/win/drawwin.h"
#include "opframework/opstate.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// Paints the time line grid and its footer directly into the window and turns window messages into
// calls on the track model. A mouse press stores the hit cell in the shared press state, and the
// release compares its own hit with it to choose between click, move and copy. A full paint
// measures the text first, because the rows, footer boxes, soft buttons and cursor box are all
// placed from that layout. The info text and cursor box are redrawn only in part between full
// paints, so their remembered state must be reset when the picture under them or the cell contents
// change.
enum {
    BUTTON_LOAD = 6400, BUTTON_SAVE = 6401, BUTTON_GENERATE = 6402, AREA_FRAME = 6403, AREA_TIME = 6404,
    AREA_LEVEL = 6405, AREA_INFO = 6406, BUTTON_CLOSE = 6407, BUTTON_ERASE = 6408, BUTTON_SIZING = 6409,
    BUTTON_SETUP = 6410,
    DIGIT_WIDTH = 12, DIGIT_HEIGHT = 18, BOX_HEIGHT = 19,
    CURSOR_COPY = 8005, CURSOR_LEVEL = 8008, CURSOR_CELL = 8009,
    MENU_TIME_LINE = 209
};

static const COLORREF Black = RGB(0, 0, 0), White = RGB(255, 255, 255), Grey = RGB(128, 128, 128);
static const COLORREF LightGrey = RGB(191, 191, 191);

// The press, the last click, the cursor box and the footer's boxes.
static struct {
    int32_t Frame, Level, Kind;   // under the last press; Frame -1 while a level is held
    int16_t Held;                 // 0 nothing, 1 a cell, 2 a level
    int16_t RightHeld;            // a record waits to be copied
    int32_t Soft;                 // soft button pressed, -1 none
    HCURSOR Saved;                // the cursor a drag cursor replaced
    int32_t ReleaseFrame;
} Press = {0, 0, 0, 0, 0, -1, nullptr, 0};
// Message times in milliseconds. Zero means no earlier click or key press counts, so a real time
// of 0 is stored as 1.
static DWORD LastClickTime, LastEnterTime;
static int32_t LastClickLevel, LastClickFrame, LastClickKind;
// The outline now on the screen, meaningful only while CursorBoxLevel is not negative; the next
// cursor paint takes it away before drawing the new one.
static RECT CursorBox;
static int32_t CursorBoxLevel = -1;
// The comparison is by cell value alone, and a record edited in place can keep its value, so edits
// set this back to -1 to have the text written again.
static TrackCell InfoShown = (TrackCell)-1;   // the cell whose text the info box shows
// 0 until the soft buttons are registered for the present window; it decides whether a layout adds
// them or only moves them.
static int16_t ButtonsMade;
static RECT FrameBox, TimeBox, LevelBox, InfoBox;

// Bitmaps by resource id, loaded once; the op bar's own for operations.
static struct {
    int32_t Id;
    HBITMAP Bitmap;
} Pictures[96];

// An operation's own bitmap wins over a resource with the same id. Otherwise the table is searched
// from the front, and its first free slot takes the newly loaded bitmap. A failed load is
// remembered as null and not tried again. Once all 96 slots are taken a new id gives null, which
// Blit skips.
static HBITMAP PictureOf(int32_t id)
{
    // Id 0 marks a free slot in the table, so it must be turned away before the search; a button
    // row with bitmap 0 gets no picture this way.
    if (id <= 0) return nullptr;
    if (const OperationDescriptor* op = OpDescriptorById(id))
        if (op->Bitmap) return (HBITMAP)op->Bitmap;
    for (auto& p : Pictures) {
        if (p.Id == id) return p.Bitmap;
        if (p.Id == 0) {
            p.Id = id;
            p.Bitmap = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(id));
            return p.Bitmap;
        }
    }
    return nullptr;
}

static void SetMenuCheck(int checked)
{
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), MENU_TIME_LINE, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Message 78 while an operation runs, 86 while a progress runs: 1 then.
static int RefusedWhileBusy(void)
{
    // The running check shows its own refusal, so at most one of the two tests gets to put up a
    // message here.
    if (RefuseWhileRunning()) return 1;
    if (IsProgressActive()) return ShowNumberedMessage(86, 0), 1;
    return 0;
}

// UpdateWindow sends WM_PAINT at once, so the window already shows the new state when this
// returns.
static void Repaint(void)
{
    if (!TimeLineWindow) return;
    InvalidateRect((HWND)TimeLineWindow, nullptr, TRUE);
    UpdateWindow((HWND)TimeLineWindow);
}

// ---- Drawing ----

static void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour), old = (HPEN)SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end pixel, so callers pass a point one past the last pixel they want
    // drawn.
    LineTo(dc, x2, y2);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The right and bottom edges are not filled, which lets rows be filled right up to a grid line
// without covering it.
static void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    RECT rect = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

static void Outline(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Raised: white top and left inside a black outline; sunken the other way round.
static void BoxFrame(HDC dc, const RECT& r, int raised)
{
    Outline(dc, r, Black);
    COLORREF light = raised ? White : Grey, dark = raised ? Grey : White;
    // The four lines share corners and each stops short of its end point, so the order decides the
    // corner colours: the dark right and bottom lines come last and take the top right and bottom
    // left corners.
    Line(dc, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, light);
    Line(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1, light);
    Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, dark);
    Line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, dark);
}

static void Blit(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!bitmap) return;
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A picture of exactly the wanted size is copied as it is; cells and digits of another size
    // are stretched.
    BOOL ok = info.bmWidth == w && info.bmHeight == h
                  ? BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY)
                  : StretchBlt(dc, x, y, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    if (!ok && LogFile) LogPrintf("BitBlt problem %ld\n", (long)GetLastError());
    // A bitmap can be selected into only one device context at a time, so the shared picture must
    // be let go here or its next use would fail.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void TimeLineDrawDigits(HDC dc, const char* text, const RECT* box)
{
    int32_t x = box->left + 2;
    for (const char* p = text; *p; p++, x += DIGIT_WIDTH) {
        // Digits map to 7700 to 7709, the colon to 7710, the dot to 7711 and anything else, such
        // as a padding space, to 7712. The text "   13" therefore draws 7712 three times, then
        // 7701 and 7703, and the padding covers digits left from a longer number.
        int32_t id = *p >= '0' && *p <= '9' ? 7700 + (*p - '0') : *p == ':' ? 7710 : *p == '.' ? 7711 : 7712;
        Blit(dc, PictureOf(id), x, box->top + 1, DIGIT_WIDTH, BOX_HEIGHT - 2);
    }
}

// The width holds for the font selected in dc, so measuring and drawing must use the same font.
static int32_t TextWidth(HDC dc, const char* text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size.cx;
}

static void Text(HDC dc, int32_t x, int32_t y, const char* text)
{
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, (int)strlen(text));
}

// The client width up to the end of the footer's level box, and a margin after it.
static int32_t FooterWidth(HDC dc)
{
    // These sums repeat the steps of PlaceFooter up to the level box and must change together with
    // them. The 240 clears the Generate button, which ends at 135 + 100 = 235.
    int32_t x = 240 + TextWidth(dc, "Frame") + 4 + 5 * DIGIT_WIDTH + 3;
    x += 6 + TextWidth(dc, "Time") + 4 + 9 * DIGIT_WIDTH + 3;
    return x + 6 + TextWidth(dc, "Level") + 4 + 3 * DIGIT_WIDTH + 3 + 6;
}

// The footer's boxes, from the client size; the info box on the upper line of a narrow window.
static void PlaceFooter(HDC dc)
{
    const TimeLineLayoutRecord& l = TimeLineLayout;
    // The boxes start 24 above the client's bottom edge and are 19 high, so 5 pixels stay free
    // below them.
    int32_t y = l.ClientHeight - 24;
    int32_t x = 240 + TextWidth(dc, "Frame") + 4;
    FrameBox = {x, y, x + 5 * DIGIT_WIDTH + 3, y + BOX_HEIGHT};
    x = FrameBox.right + 6 + TextWidth(dc, "Time") + 4;
    TimeBox = {x, y, x + 9 * DIGIT_WIDTH + 3, y + BOX_HEIGHT};
    x = TimeBox.right + 6 + TextWidth(dc, "Level") + 4;
    LevelBox = {x, y, x + 3 * DIGIT_WIDTH + 3, y + BOX_HEIGHT};
    // This sample text fixes the box width; longer cell texts are clipped when they are drawn.
    int32_t w = TextWidth(dc, "Re-Apply Canvas") + 4;
    if (l.ClientWidth >= TIMELINE_WIDE_CLIENT)
        InfoBox = {LevelBox.right + 10, y, LevelBox.right + 10 + w, y + BOX_HEIGHT};
    else
        InfoBox = {4, y - TIMELINE_FOOTER_WIDE, 4 + w, y - TIMELINE_FOOTER_WIDE + BOX_HEIGHT};
}

// Computes the boxes and draws only captions and frames. The contents come from
// TimeLinePaintCursor, which has to run afterwards because it writes inside these boxes.
void TimeLinePaintFooter(void)
{
    HWND window = (HWND)TimeLineWindow;
    if (!window) return;
    HDC dc = GetDC(window);
    PlaceFooter(dc);
    int32_t y = TimeLineLayout.ClientHeight - 24 + 2;
    Text(dc, 240, y, "Frame");
    Text(dc, FrameBox.right + 6, y, "Time");
    Text(dc, TimeBox.right + 6, y, "Level");
    BoxFrame(dc, FrameBox, 1);
    BoxFrame(dc, TimeBox, 1);
    BoxFrame(dc, LevelBox, 1);
    BoxFrame(dc, InfoBox, 0);
    ReleaseDC(window, dc);
}

// The first call for a window registers the buttons and the footer's help areas, and later calls
// move them to the new places. It relies on the boxes set by PlaceFooter, so a footer paint must
// come first.
void TimeLineLayoutButtons(void)
{
    HWND window = (HWND)TimeLineWindow;
    if (!window) return;
    // Buttons are 26 high and boxes 19, so a button starts 4 above the box beside it. With a
    // client height of 300 the wide footer has its boxes at 276 and both button rows at 272.
    int32_t y = TimeLineLayout.ClientHeight - 28, yi = InfoBox.top - 4, xi = InfoBox.right + 5;
    struct Row {
        int32_t Id, X, Y, Width;
        const char* Caption;
        int32_t Bitmap;
    } rows[] = {
        {BUTTON_LOAD, 5, y, 60, "Load", 9060},        {BUTTON_SAVE, 70, y, 60, "Save", 9070},
        {BUTTON_GENERATE, 135, y, 100, "Generate", 0}, {BUTTON_ERASE, xi, yi, 25, "", 9707},
        {BUTTON_SIZING, xi + 30, yi, 62, "Sizing", 0}, {BUTTON_SETUP, xi + 97, yi, 62, "Setup", 0},
        {BUTTON_CLOSE, xi + 164, yi, 70, "Close", 0},
    };
    // The order must follow the ids AREA_FRAME to AREA_INFO, since the loop below forms each id as
    // AREA_FRAME + i.
    const RECT* areas[] = {&FrameBox, &TimeBox, &LevelBox, &InfoBox};
    for (const Row& r : rows) {
        if (!ButtonsMade)
            AddOpButton(window, r.Id, r.X, r.Y, r.X + r.Width, r.Y + 26, r.Caption, PictureOf(r.Bitmap), 0);
        else
            SetSoftButtonRect(window, r.Id, r.X, r.Y, r.X + r.Width, r.Y + 26);
    }
    for (int32_t i = 0; i < 4; i++) {
        const RECT& b = *areas[i];
        if (!ButtonsMade)
            AddSoftArea(window, AREA_FRAME + i, b.left, b.top, b.right, b.bottom);
        else
            SetSoftButtonRect(window, AREA_FRAME + i, b.left, b.top, b.right, b.bottom);
    }
    ButtonsMade = 1;
    RedrawSoftButtons(window);
}

// Updates what depends on the cursor over a grid already painted: the info text if the cell
// differs, the white outline and the three counters. A cursor above the first shown level draws
// nothing at all.
void TimeLinePaintCursor(void)
{
    HWND window = (HWND)TimeLineWindow;
    if (!window || TimeLineCursor.Level < TimeLineFirstLevel) return;
    HDC dc = GetDC(window);
    const TimeLineCursorRecord& c = TimeLineCursor;
    TrackCell cell = TimeLineCellAt(c.Frame, c.Level, c.Track);
    // For the brush row the entry is read straight from the track, and a missing track or a frame
    // past the end counts as empty.
    if (c.Track == TRACK_BRUSH) {
        const TrackCell* t = TimeLineTrack(c.Level, TRACK_BRUSH);
        cell = t && c.Frame < TimeLineFrames() ? t[c.Frame] : (TrackCell)CELL_EMPTY;
    }
    if (cell != InfoShown) {
        char info[IMAGE_CELL_NAME_SIZE];
        TimeLineCellInfoText(cell, c.Track, info, sizeof info);
        // The 2 pixel inset keeps the sunken frame, which is drawn only by the footer paint.
        Fill(dc, InfoBox.left + 2, InfoBox.top + 2, InfoBox.right - 2, InfoBox.bottom - 2, Grey);
        // Without the clip region a long cell name would run over the frame and the buttons next
        // to it.
        HRGN clip = CreateRectRgn(InfoBox.left + 2, InfoBox.top + 2, InfoBox.right - 2, InfoBox.bottom - 2);
        SelectClipRgn(dc, clip);
        Text(dc, InfoBox.left + 2, InfoBox.top + 2, info);
        SelectClipRgn(dc, nullptr);
        DeleteObject(clip);
        InfoShown = cell;
    }
    int32_t cw = TimeLineCellWidth(), ch = TimeLineCellHeight();
    // With a label width of 60, cells 20 wide and first frame 10, frame 12 lands at 60 + 2 * 20 =
    // 100. A frame scrolled off to the left falls below LabelWidth and gets no box.
    int32_t x = TimeLineLayout.LabelWidth + (c.Frame - TimeLineFirstFrame) * cw, y = TimeLineCursorRowTop();
    if (x >= TimeLineLayout.LabelWidth && y >= 0) {
        if (CursorBoxLevel >= 0) {
            // The grid lines are black, so drawing the old outline in black makes it part of the
            // grid again. Where that level shows no rows, the bottom edge goes back to the
            // background grey.
            Outline(dc, CursorBox, Black);
            int32_t kinds[5];
            if (TimeLineLevelRows(CursorBoxLevel, kinds) == 0)
                Line(dc, CursorBox.left, CursorBox.bottom - 1, CursorBox.right, CursorBox.bottom - 1, Grey);
        }
        // The extra pixel makes the outline lie on the grid lines on all four sides of the cell,
        // not on its picture.
        CursorBox = {x, y, x + cw + 1, y + ch + 1};
        CursorBoxLevel = c.Level;
        Outline(dc, CursorBox, White);
    } else if (CursorBoxLevel >= 0) {
        // A row the level does not show: the last box goes, and none is drawn off the grid.
        Outline(dc, CursorBox, Black);
        CursorBoxLevel = -1;
    }
    char text[40];
    // Frames count from 0 inside and from 1 on the screen, so frame 0 gives "    1". The padding
    // to five characters matches the five digit places of the box.
    snprintf(text, sizeof text, "%5ld", (long)c.Frame + 1);
    TimeLineDrawDigits(dc, text, &FrameBox);
    TimeLineTimeText(c.Frame, AnimMillis, text, sizeof text);
    TimeLineDrawDigits(dc, text, &TimeBox);
    snprintf(text, sizeof text, "%3ld", (long)c.Level + 1);
    TimeLineDrawDigits(dc, text, &LevelBox);
    ReleaseDC(window, dc);
}

// Draws one cell within its grid lines: the picture first, then the marks on top of it. The track
// is indexed directly, so the caller must pass a row the level shows and a frame below the frame
// count.
static void PaintCell(HDC dc, int32_t level, int32_t frame, int32_t kind, int32_t x, int32_t y)
{
    // A clip of -1 means the cell has no clip number, and stays so unless TimeLineCellPicture sets
    // it.
    int32_t cw = TimeLineCellWidth(), ch = TimeLineCellHeight(), clip = -1;
    int32_t id = TimeLineCellPicture(level, frame, kind, &clip);
    if (id) Blit(dc, PictureOf(id), x + 1, y + 1, cw - 1, ch - 1);
    const TrackCell* track = TimeLineTrack(level, kind);
    TrackCell cell = track[frame];
    if (cell == CELL_EMPTY) return;
    if (kind == TRACK_AREA || kind == TRACK_OP) {
        // Only the cell that holds the record itself gets a raised box; other filled cells of
        // these rows show just their picture.
        if (TrackCellIsRecord(cell)) BoxFrame(dc, {x + 1, y + 1, x + cw, y + ch}, 1);
        return;
    }
    // A black right edge marks the end of a hold, while cells inside a numbered clip are parted by
    // a light line.
    if (TimeLineCellEndsHold(track, frame))
        Line(dc, x + cw - 1, y + 1, x + cw - 1, y + ch, Black);
    else if (clip >= 0)
        Line(dc, x + cw - 1, y + 1, x + cw - 1, y + ch, LightGrey);
    if (clip >= 0) {
        char number[16];
        snprintf(number, sizeof number, "%ld", (long)clip);
        SetTextColor(dc, Black);
        // Centres the number by taking 3 pixels off per digit, so "12" starts 6 pixels left of the
        // middle of the cell.
        DrawTextAtHeight(dc, x + cw / 2 - 3 * (int32_t)strlen(number), y + ch / 2 - 5, number, 10);
    }
}

// The rows of the levels from the first shown while they fit; the frame columns that fit.
static void PaintRows(HDC dc)
{
    const TimeLineLayoutRecord& l = TimeLineLayout;
    int32_t cw = TimeLineCellWidth(), ch = TimeLineCellHeight(), bottom = TimeLineRowsBottom();
    int32_t frames = TimeLineFrames(), count = TimeLineLevelCount(), y = 0;
    int32_t lastColumn = frames - TimeLineFirstFrame;
    // The 1 added lets a partly visible column be drawn. A client 640 wide with labels of 60 and
    // cells of 20 gives 580 / 20 + 1 = 30 columns, cut to 15 if only 15 frames remain from the
    // first shown.
    int32_t columns = (l.ClientWidth - l.LabelWidth) / cw + 1;
    if (columns > lastColumn) columns = lastColumn;
    int32_t right = l.LabelWidth + columns * cw;
    for (int32_t lv = TimeLineFirstLevel; lv < count && y + ch <= bottom; lv++) {
        int32_t kinds[5], n = TimeLineLevelRows(lv, kinds);
        // The height is tested for each row as well as each level, so a level at the bottom may
        // show only its upper rows.
        for (int32_t r = 0; r < n && y + ch <= bottom; r++, y += ch) {
            char label[40];
            TimeLineRowLabel(kinds[r], lv, label, sizeof label);
            Fill(dc, 0, y + 1, l.LabelWidth, y + ch, LightGrey);
            Text(dc, 5, y + (ch - l.TextHeight) / 2, label);
            for (int32_t c = 0; c < columns; c++) PaintCell(dc, lv, TimeLineFirstFrame + c, kinds[r], l.LabelWidth + c * cw, y);
            Line(dc, 0, y + ch, right, y + ch, Black);
            // A second line makes the border below a level twice as thick. It crosses the last
            // pixel row of the cell pictures, so it has to follow PaintCell.
            if (r == n - 1) Line(dc, 0, y + ch - 1, right, y + ch - 1, Black);
        }
    }
    // By now y is the bottom of the last row drawn, so the column lines end with the rows; the one
    // extra line closes the right edge.
    for (int32_t c = 0; c <= columns; c++) Line(dc, l.LabelWidth + c * cw, 0, l.LabelWidth + c * cw, y, Black);
    // The frame strip directly above the footer.
    int32_t strip = bottom;
    Fill(dc, 0, strip, right, strip + l.TextHeight, LightGrey);
    Text(dc, 5, strip, "Frame");
    for (int32_t c = 0; c < columns; c++) {
        char number[16];
        snprintf(number, sizeof number, "%ld", (long)(TimeLineFirstFrame + c + 1));
        Text(dc, l.LabelWidth + c * cw + (cw - TextWidth(dc, number)) / 2, strip, number);
    }
    Line(dc, 0, 0, right, 0, Black);
    Line(dc, l.LabelWidth - 1, 0, l.LabelWidth - 1, y, Black);
}

// Fills the layout that the drawing, hit tests and size limits read, so it must run before
// anything is placed. The 10 added to the label width leaves 5 pixels on each side, as labels are
// written at x = 5.
static void Measure(HDC dc)
{
    RECT client;
    GetClientRect((HWND)TimeLineWindow, &client);
    char text[40];
    TimeLineLabelMeasureText(text, sizeof text);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    TimeLineLayout = {client.right, client.bottom, TextWidth(dc, text) + 10, metrics.tmHeight};
}

// Touches the bar only when something differs, which avoids needless redrawing on each paint. The
// range is set without a redraw, and the position call that always follows it then draws the bar
// once.
void SetScrollBarIfChanged(HWND window, int bar, int32_t max, int32_t position)
{
    int low = 0, high = 0;
    GetScrollRange(window, bar, &low, &high);
    if (low != 0 || high != max) SetScrollRange(window, bar, 0, max, FALSE);
    if (low != 0 || high != max || GetScrollPos(window, bar) != position) SetScrollPos(window, bar, position, TRUE);
}

static void SetScrollBars(void)
{
    HWND window = (HWND)TimeLineWindow;
    int32_t frames = TimeLineFrames(), levels = TimeLineLevelCount();
    // The maximum is kept at 1 or more because Windows hides a scroll bar whose range is empty,
    // and that would change the client size.
    SetScrollBarIfChanged(window, SB_HORZ, frames - 1 > 0 ? frames - 1 : 1, TimeLineFirstFrame);
    SetScrollBarIfChanged(window, SB_VERT, levels - 1 > 0 ? levels - 1 : 1, TimeLineFirstLevel);
}

// Draws everything except the soft buttons, back to front: background, rows, footer frames, then
// cursor and counters. Returns 1 without drawing if there is no window or the model cannot be set
// up.
int TimeLinePaint(void)
{
    HWND window = (HWND)TimeLineWindow;
    if (!window || TimeLineInit(TimeLineModel.FrameCount)) return 1;
    HDC dc = GetDC(window);
    Measure(dc);
    Fill(dc, 0, 0, TimeLineLayout.ClientWidth, TimeLineLayout.ClientHeight, Grey);
    PaintRows(dc);
    ReleaseDC(window, dc);
    SetScrollBars();
    TimeLinePaintFooter();
    // The fill has wiped the old outline, so it must be forgotten here, or the cursor paint would
    // draw a black box at its old place.
    CursorBoxLevel = -1;
    TimeLinePaintCursor();
    return 0;
}

// ---- Opening and closing ----

static int32_t Within(int32_t v, int32_t limit)
{
    // Keeps at least 60 pixels between the window's corner and the parent's far edge. With a limit
    // of 640, 580 is kept while 581 goes back to 4.
    return v < 4 || v > limit - 60 ? 4 : v;
}

// OuterWidth measures the borders with this same style, so its result holds only while the window
// is created with it too.
static const DWORD TIMELINE_STYLE =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL;

// The window width whose client area holds the footer beside the vertical scroll bar; the
// footer is written in a window's default font.
static int32_t OuterWidth(HWND parent)
{
    HDC dc = GetDC(parent);
    RECT r = {0, 0, FooterWidth(dc), 100};
    ReleaseDC(parent, dc);
    AdjustWindowRectEx(&r, TIMELINE_STYLE, FALSE, 0);
    // AdjustWindowRectEx does not count scroll bars, so the vertical one is added by hand.
    return r.right - r.left + GetSystemMetrics(SM_CXVSCROLL);
}

// Returns 0 when the window is open afterwards, including when it was open before and is only
// raised, and 1 when it could not be created.
int TimeLineOpen(void)
{
    if (TimeLineWindow) {
        BringWindowToTop((HWND)TimeLineWindow);
        return 0;
    }
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    RECT client = {0, 0, 640, 480};
    if (parent) GetClientRect(parent, &client);
    PosTime[0] = Within(PosTime[0], client.right), PosTime[1] = Within(PosTime[1], client.bottom);
    // At least as wide as the footer's counters: the settings' 400 left "Time" outside.
    int32_t footer = OuterWidth(parent);
    // A stored width only grows, and not past the parent. If the footer needs 560, a stored 400
    // becomes 560 in a parent 1024 wide and 500 in one 500 wide; a stored 700 stays.
    if (PosTime[2] < footer) PosTime[2] = footer < client.right || client.right <= 0 ? footer : client.right;
    HWND window = CreateWindowExA(0, "timeClass", "Time Line", TIMELINE_STYLE, PosTime[0], PosTime[1], PosTime[2],
                                  PosTime[3], parent, nullptr, AppInstance, nullptr);
    if (!window) {
        ShowNumberedMessage2(23, 0, "for Time Line");
        return 1;
    }
    // Must be set before the window is shown and updated, because the painting code finds its
    // window through this variable and does nothing while it is null.
    TimeLineWindow = window;
    ButtonsMade = 0;
    InfoShown = (TrackCell)-1;
    // Beside the always-on-top operation panel and the frame's other tool windows, not under them.
    PlaceClearOfToolWindows(window, OpPanelWindow);
    ShowWindow(window, ToolShowCommand ? ToolShowCommand : SW_SHOWNORMAL);
    SetScrollBars();
    BringWindowToTop(window);
    UpdateWindow(window);
    SetFocus(window);
    TimeLineShown = 1;
    SetMenuCheck(1);
    return 0;
}

// The cell edit, the soft buttons and the saved positions are dealt with while the window still
// exists, and only then is it destroyed. The tracks are left alone, so closing asks no save
// question.
void TimeLineClose(void)
{
    HWND window = (HWND)TimeLineWindow;
    if (!window) return;
    TimeLineEndOpCellEdit();
    RemoveWindowSoftButtons(window);
    ButtonsMade = 0;
    FrameHooks.SaveWindowPositions();
    DestroyWindow(window);
    TimeLineWindow = nullptr;
    TimeLineShown = 0;
    SetMenuCheck(0);
}

// The save question of Load, Erase and shut-down: 0 go on, 1 stop.
static int AskSaveChanged(void)
{
    if (!TimeLineChanged || TimeLineLevelCount() == 0) return 0;
    int answer = AskNumberedSave(85, 0);
    // Answer 1 saves first, and a save that does not succeed also stops the caller, so changed
    // tracks are not lost. Answer 2 goes on without saving, and any other answer stops.
    if (answer == 1) return TimeLineSaveDialog() ? 1 : 0;
    return answer == 2 ? 0 : 1;
}

int TimeLineQuerySave(void)
{
    return AreaTracks ? AskSaveChanged() : 0;
}

// ---- Cells ----

// The cells' editors, moves, copies and drops change what a generated sequence reads frame by
// frame (and may free a record it holds): they wait for the end of a run.
int TimeLineCellDoubleClick(int32_t level, int32_t frame, int32_t kind)
{
    if (RefuseWhileRunning()) return 1;
    if (kind != TRACK_AREA) {
        TimeLineEditCell(level, frame, kind);
        Repaint();
        return 0;
    }
    AreaObject* record = TrackCellRecord<AreaObject>(TimeLineCellAt(frame, level, kind));
    // A cell without a record is offered the Add dialog instead of the editor.
    if (!record) {
        TimeLineAddDialog(level, frame, kind);
    } else if (AreaObjectDialog(record, level, frame) == 2) {
        // Answer 2 from the area dialog means the record is to go, so its hold is taken out of the
        // track.
        TimeLineRemoveRecordHold(level, kind, frame);
        InfoShown = (TrackCell)-1;
    }
    Repaint();
    return 0;
}

int TimeLineOpenCellFromKey(void)
{
    DWORD now = (DWORD)GetMessageTime();
    // The time is renewed on every call, so a key held down opens the cell once. With a
    // double-click time of 500, presses at 1000, 1300 and 1700 open it only at 1000, as each later
    // one is under 500 after the one before; one at 2300 opens it again.
    if (now - LastEnterTime >= GetDoubleClickTime() || LastEnterTime == 0) {
        // Taken as a copy, so the edit keeps its target even if the cursor moves while it runs.
        const TimeLineCursorRecord c = TimeLineCursor;
        TimeLineCellDoubleClick(c.Level, c.Frame, c.Track);
        TimeLineChanged = 1;
    }
    LastEnterTime = now ? now : 1;
    return 0;
}

// Makes sure the cell has a record, adding one if needed, then selects with the record in effect
// at this frame, which may start at an earlier one. If the adding gave nothing, no selection is
// made; result 2 removes the hold.
int TimeLineSelectAreaNow(int32_t level, int32_t frame, int32_t kind)
{
    if (!TrackCellIsRecord(TimeLineCellAt(frame, level, kind))) TimeLineAddAreaCell(level, frame, kind);
    const TrackCell* track = TimeLineTrack(level, TRACK_AREA);
    TrackCell record = CELL_EMPTY;
    if (track && TimeLineRecordInEffect(track, frame, &record) >= 0 &&
        SelectAreaObjectNow(TrackCellRecord<AreaObject>(record), level, frame) == 2)
        TimeLineRemoveRecordHold(level, TRACK_AREA, frame);
    InfoShown = (TrackCell)-1;
    Repaint();
    return 0;
}

static void BringActiveViewToTop(void)
{
    HWND view = MdiClientWindow ? (HWND)SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0) : nullptr;
    if (view) BringWindowToTop(view);
}

// Returns 0 only if the image was loaded; a running operation, a cell that resolves to no record
// and a failed load all give nonzero.
static int LoadImageAtCursor(int32_t kind)
{
    if (RefuseWhileRunning()) return 1;
    const TimeLineCursorRecord& c = TimeLineCursor;
    void* record = TimeLineResolveCell(c.Level, c.Frame, kind);
    if (!record) return 1;
    int rc = kind == TRACK_ACTION ? TimeLineLoadActionImage(record)
             : kind == TRACK_SOURCE ? TimeLineLoadSourceImage(record)
                                    : TimeLineLoadBrushImage(record);
    if (kind == TRACK_ACTION) Repaint();
    BringActiveViewToTop();
    return rc;
}

// The cursor's row decides: the action, source and brush rows load their image, and the area row
// starts a selection. A selection needs a picture, so the action image of the same frame is loaded
// first, or an image already open is used if there is none.
void TimeLineApplyCellNow(void)
{
    TimeLinePaintCursor();
    const TimeLineCursorRecord c = TimeLineCursor;
    if (c.Track == TRACK_ACTION || c.Track == TRACK_SOURCE || c.Track == TRACK_BRUSH) {
        LoadImageAtCursor(c.Track);
        return;
    }
    if (c.Track != TRACK_AREA) return;
    if (TimeLineResolveCell(c.Level, c.Frame, TRACK_ACTION)) {
        // A failed load alone does not prevent the selection; it is given up only if an operation
        // is under way as well.
        if (LoadImageAtCursor(TRACK_ACTION) && OperationUnderWay()) return;
        TimeLineSelectAreaNow(c.Level, c.Frame, c.Track);
        return;
    }
    if (ImageCount <= 0) {
        ShowNumberedMessage2(11, 0, "for area to be selected on.");
        return;
    }
    BringActiveViewToTop();
    TimeLineSelectAreaNow(c.Level, c.Frame, c.Track);
}

int TimeLineMoveCursor(int32_t direction)
{
    // A nonzero step needs the whole grid drawn again; otherwise moving the outline and counters
    // is enough.
    if (TimeLineCursorStep(direction))
        Repaint();
    else
        TimeLinePaintCursor();
    return 0;
}

// Takes its source and target from the press state, so ReleaseFrame must be set beforehand. The 1
// on refusal tells LeftUp not to mark the time line as changed.
int TimeLineMoveCell(void)
{
    if (RefuseWhileRunning()) return 1;
    TimeLineMoveCellFrames(Press.Level, Press.Kind, Press.Frame, Press.ReleaseFrame);
    InfoShown = (TrackCell)-1;
    Repaint();
    return 0;
}

int TimeLineMoveLevel(int32_t y)
{
    if (RefuseWhileRunning()) return 1;
    int32_t frame = 0, level = 0, kind = 0;
    // Only the height matters for a level, so the test is made at the edge of the label column
    // whatever the mouse's x.
    TimeLineHitTest(TimeLineLayout.LabelWidth, y, &frame, &level, &kind);
    if (TimeLineMoveLevelTo(Press.Level, level, y)) Repaint();
    return 0;
}

// Returns 0 if a run is active or the point is no drop target, and otherwise the result of the
// drop. The window is repainted only when the drop reports a change.
int TimeLineDropItem(int32_t item, int32_t x, int32_t y, int32_t kind)
{
    if (RefuseWhileRunning()) return 0;
    TimeLineEndOpCellEdit();
    int32_t frame = 0, level = 0;
    if (TimeLineDropTarget(x, y, &frame, &level)) return 0;
    int changed = 0;
    int rc = TimeLineDropAt(item, frame, level, kind, &changed);
    if (changed) {
        InfoShown = (TrackCell)-1;
        Repaint();
        if (TimeLineWindow) SetFocus((HWND)TimeLineWindow);
    }
    return rc;
}

// ---- The bottom bar ----

int TimeLineButtonCommand(HWND window, int32_t id)
{
    switch (id) {
    case BUTTON_LOAD:
        // The busy test comes first, so the save question appears only when loading could go
        // ahead; either one stopping leaves the tracks as they were.
        if (RefusedWhileBusy() || AskSaveChanged()) break;
        TimeLineLoadDialog();
        InfoShown = (TrackCell)-1;
        Repaint();
        break;
    case BUTTON_SAVE: TimeLineSaveDialog(); break;
    case BUTTON_GENERATE:
        if (!RefusedWhileBusy()) TimeLineGenerate();
        break;
    case BUTTON_CLOSE: TimeLineClose(); break;
    case BUTTON_ERASE:
        if (RefusedWhileBusy() || AskSaveChanged()) break;
        TimeLineClearTracks();
        TimeLineChanged = 1;
        InfoShown = (TrackCell)-1;
        Repaint();
        break;
    case BUTTON_SIZING:
        if (RefusedWhileBusy()) break;
        CellSizeDialog(window);
        Repaint();
        break;
    case BUTTON_SETUP:
        if (!RefusedWhileBusy()) SequenceControlsDialog();
        break;
    }
    return 0;
}

// ---- The mouse ----

static void ShowDragCursor(int32_t id)
{
    HCURSOR cursor = LoadCursorA(AppInstance, MAKEINTRESOURCEA(id));
    HCURSOR old = SetCursor(cursor ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_SIZEWE));
    // Only the first cursor is kept, so a second call during a drag cannot save a drag cursor as
    // the one to restore.
    if (!Press.Saved) Press.Saved = old;
}

static void RestoreCursor(void)
{
    if (Press.Saved) SetCursor(Press.Saved);
    Press.Saved = nullptr;
}

// A click on a cell; a second one within the double-click time on the same cell edits it
// (edit 1) or opens the Add dialog there (edit 0).
static void Click(int32_t level, int32_t frame, int32_t kind, int edit)
{
    DWORD now = (DWORD)GetMessageTime();
    if (LastClickTime && now - LastClickTime < GetDoubleClickTime() && level == LastClickLevel &&
        frame == LastClickFrame && kind == LastClickKind) {
        // Cleared so that a third quick click begins a new pair. With a limit of 500, clicks at
        // 1000, 1300 and 1400 edit once, at 1300.
        LastClickTime = 0;
        if (edit) {
            TimeLineCellDoubleClick(level, frame, kind);
        } else if (!RefuseWhileRunning()) {
            TimeLineAddDialog(level, frame, kind);
            TimeLineChanged = 1;
            Repaint();
        }
        return;
    }
    LastClickTime = now ? now : 1;
    LastClickLevel = level, LastClickFrame = frame, LastClickKind = kind;
}

static void LeftDown(HWND window, int32_t x, int32_t y)
{
    TimeLineEndOpCellEdit();
    BringWindowToTop(window);
    SetFocus(window);
    // The capture brings the release here even when the mouse has left the window.
    SetCapture(window);
    Press.Held = 0;
    // Soft buttons are asked first; a negative answer means none was hit and the press belongs to
    // the grid.
    Press.Soft = SoftButtonMouse(window, x, y, SOFT_PRESS);
    if (Press.Soft < 0) {
        int32_t frame = 0, level = 0, kind = 0;
        int onCell = TimeLineHitTest(x, y, &frame, &level, &kind);
        if (x > TimeLineLayout.LabelWidth) {
            int32_t last = TimeLineLastVisibleLevel();
            // The cursor is held to the visible levels while the press keeps the level really hit.
            // With 3 as the last visible level, a hit on level 5 puts the cursor on 3 and stores
            // 5.
            TimeLineCursor = {level > last ? last : level < 0 ? 0 : level, frame, kind};
            TimeLinePaintCursor();
            Press.Frame = frame, Press.Level = level, Press.Kind = kind;
            if (onCell) {
                Press.Held = 1;
                ShowDragCursor(CURSOR_CELL);
            }
        } else if (level < TimeLineLevelCount()) {
            int32_t kinds[5];
            // A level that shows no rows cannot be picked up.
            if (TimeLineLevelRows(level, kinds) > 0) {
                Press.Frame = -1, Press.Level = level, Press.Kind = kind;
                Press.Held = 2;
                ShowDragCursor(CURSOR_LEVEL);
            }
        }
    }
    // This acts on the cursor, so it has to come after the press has moved it.
    if (GetKeyState(VK_CONTROL) < 0) TimeLineApplyCellNow();
}

static void LeftUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    if (Press.Soft >= 0) {
        int32_t pressed = Press.Soft;
        // Cleared before the command runs, since the command may open a dialog or destroy this
        // window. It runs only if the release is on the button that was pressed.
        Press.Soft = -1;
        if (SoftButtonMouse(window, x, y, SOFT_RELEASE) == pressed) TimeLineButtonCommand(window, pressed);
        return;
    }
    int32_t frame = 0, level = 0, kind = 0;
    if (!Press.Held) {
        RECT client;
        GetClientRect(window, &client);
        // The press was on no cell. A release inside the client area still counts as a click, so
        // two of them open the Add dialog there.
        if (x >= 0 && y >= 0 && x < client.right && y < client.bottom) {
            TimeLineHitTest(x, y, &frame, &level, &kind);
            Click(level, frame, kind, 0);
        }
        return;
    }
    int16_t held = Press.Held;
    // The drag is ended and its cursor restored before anything below can open a dialog.
    Press.Held = 0;
    RestoreCursor();
    TimeLineHitTest(x, y, &frame, &level, &kind);
    if (held == 1 && frame == Press.Frame && level == Press.Level && kind == Press.Kind) {
        Click(level, frame, kind, 1);
    } else if (held == 1 && level >= Press.Level - 1 && level <= Press.Level + 1) {
        // A drag may stray one level up or down and still moves the cell within its own level.
        // Pressed at level 2, frame 5 and released at level 3, frame 9, the cell goes from 5 to 9
        // on level 2.
        TimeLineCursor = {Press.Level, frame, Press.Kind};
        Press.ReleaseFrame = frame;
        if (TimeLineMoveCell() == 0) TimeLineChanged = 1;
    } else if (held == 2 && x < TimeLineLayout.LabelWidth) {
        TimeLineMoveLevel(y);
    } else {
        Click(level, frame, kind, 0);
    }
}

static void SequenceControlsIfIdle(void)
{
    if (!RefusedWhileBusy()) SequenceControlsDialog();
}

static void RightDown(HWND window, int32_t x, int32_t y)
{
    BringWindowToTop(window);
    SetFocus(window);
    SetCapture(window);
    int32_t frame = 0, level = 0, kind = 0;
    TimeLineHitTest(x, y, &frame, &level, &kind);
    Press.Frame = frame, Press.Level = level, Press.Kind = kind;
    // Only a cell holding a record can be copied, and not from the brush row or the labels; a
    // right press anywhere else opens the sequence controls.
    Press.RightHeld = kind != TRACK_BRUSH && x > TimeLineLayout.LabelWidth &&
                      TrackCellIsRecord(TimeLineCellAt(frame, level, kind));
    if (Press.RightHeld)
        ShowDragCursor(CURSOR_COPY);
    else
        SequenceControlsIfIdle();
}

static void RightUp(int32_t x, int32_t y)
{
    ReleaseCapture();
    if (!Press.RightHeld) return;
    Press.RightHeld = 0;
    RestoreCursor();
    int32_t frame = 0, level = 0, kind = 0;
    TimeLineHitTest(x, y, &frame, &level, &kind);
    // Released on the same frame and level, nothing was dragged, and the right click opens the
    // controls after all. The row within the level is not compared.
    if (frame == Press.Frame && level == Press.Level)
        SequenceControlsIfIdle();
    else if (!RefuseWhileRunning())
        TimeLineCopyCells(Press.Frame, Press.Level, Press.Kind, frame, level, kind);
}

// ---- Scrolling ----

static int32_t ScrollTo(int code, int32_t position, int32_t now, int32_t page, int32_t top, int32_t limit)
{
    int32_t v = now;
    switch (code) {
    case SB_LINEUP: v--; break;
    case SB_LINEDOWN: v++; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: v = position; break;
    case SB_TOP: v = 0; break;
    case SB_BOTTOM: v = top; break;
    }
    // Steps may overshoot and are cut here: a page of 10 back from frame 3 gives -7, which becomes
    // 0. Codes not listed keep the present position.
    return v < 0 ? 0 : v > limit ? limit : v;
}

static void Scroll(HWND window, int bar, int code, int32_t position)
{
    // A reference to the model's own value, so the assignment below scrolls the grid itself.
    int32_t& first = bar == SB_HORZ ? TimeLineFirstFrame : TimeLineFirstLevel;
    int32_t v = bar == SB_HORZ
                    ? ScrollTo(code, position, first, 10, TimeLineFrames() - 1, TimeLineFrames() - 1)
                    : ScrollTo(code, position, first, TimeLinePageLevels(), TimeLineLevelCount() - 1, TimeLineLevelCount());
    // Also ends the message sent when a scroll button is let go, which changes nothing and needs
    // no repaint.
    if (v == first) return;
    first = v;
    SetScrollPos(window, bar, v, TRUE);
    Repaint();
}

static void MinMax(MINMAXINFO* info)
{
    const TimeLineLayoutRecord& l = TimeLineLayout;
    // The smallest size still leaves room for the labels, one cell and the footer, whose height
    // depends on the present width.
    info->ptMinTrackSize.x = l.LabelWidth + TimeLineCellWidth() + 40;
    info->ptMinTrackSize.y = l.TextHeight + TimeLineFooterHeight(l.ClientWidth) + 40 + TimeLineCellHeight();
    info->ptMaxTrackSize.x = GetSystemMetrics(SM_CXSCREEN);
    info->ptMaxTrackSize.y = GetSystemMetrics(SM_CYSCREEN);
}

static void Paint(HWND window)
{
    PAINTSTRUCT ps;
    // This pair only marks the window as painted. The drawing then uses its own device context, so
    // the whole client area is drawn and not just the part that was uncovered.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    InfoShown = (TrackCell)-1;
    TimeLinePaint();
    // Comes last because the buttons are placed from the boxes the paint has just computed.
    TimeLineLayoutButtons();
}

LRESULT CALLBACK TimeLineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the mouse is captured it can be left of or above the window, so the words are read as
    // signed: 0xFFFE is -2, not 65534.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    // The paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(window); return 0;
    // Default handling would destroy the window without clearing TimeLineWindow or the menu check.
    case WM_CLOSE: TimeLineClose(); return 0;
    case WM_GETMINMAXINFO: MinMax((MINMAXINFO*)lParam); return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // Keys the frame does not take go on to the default handling, which the system's own Alt keys
    // need.
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_HSCROLL: Scroll(window, SB_HORZ, LOWORD(wParam), (int16_t)HIWORD(wParam)); return 0;
    case WM_VSCROLL: Scroll(window, SB_VERT, LOWORD(wParam), (int16_t)HIWORD(wParam)); return 0;
    case WM_MOUSEMOVE:
        FrameHooks.StatusShowControlHelp(window, x, y);
        if (Press.Soft >= 0) SoftButtonMouse(window, x, y, SOFT_MOVE);
        return 0;
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: LeftUp(window, x, y); return 0;
    case WM_RBUTTONDOWN: RightDown(window, x, y); return 0;
    case WM_RBUTTONUP: RightUp(x, y); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
