// The soft-button kit's Windows side: painting buttons and sliders with stock brushes, the
// small UI font and text measuring, and the button bitmaps of the operations and tool windows.
// The table and its mouse logic are portable (opframework/softbuttons.cpp).
#include <windows.h>

#include "display/win/drawwin.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "opframework/panelsettings.h"
#include "services/opids.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"

// Paints rows of the shared SoftButtons table straight onto their windows and holds the bitmaps
// shown on them. AllocSoftButtons installs Win32Painter, through which the portable code reaches
// the three paint functions; each takes a row index and reads box, captions, bitmap and state from
// the table. PaintSliderRow also writes back where the track starts, and KnobX and PaintKnob
// depend on that, so a slider must be painted whole before its knob is moved. LoadOpBitmaps fills
// the bitmap handles and FreeOpBitmaps releases them.
int32_t UiFontHeight = 11;

// The tool bitmaps in the order they are loaded; ToolBitmapOf finds them by id.
static const int32_t ToolBitmapIds[] = {
    9010, 9020, 9030, 9110, 9040, 9050, 9060, 9080, 9090, 9100, 9120, 9130, 9410, 9420, 9782, 9700, 9701, 9702, 9703,
    9704, 9705, 9706, 9707, 9713, 9708, 9712, 9709, 9710, 9711, 9725, 9726, 9750, 9753, 9755, 9751, 9756, 9757, 9758,
    9752, 9754, 9759, 9760, 9761, 9762, 9764, 9763, 9765, 9766, 9767, 9768, 9769, 9770, 9776, 9771, 9772, 9773, 9774,
    9775, 9783, 9784, 9785, 3901, 3918, 3902, 3906, 3903, 3919, 3904, 3905, 3910, 3911, 3912, 3920, 3913, 9787, 9788,
    9790, 9786, 9789, 3914, 3915, 3916, 3921, 3917, 9714, 9716, 9718, 9720, 9721, 9722, 9723, 9724, 8014, 8017, 8015,
    8016, 8021, 8022, 8024, 8025, 8026, 8027, 8028, 8029, 8034, 8035, 7700, 7701, 7702, 7703, 7704, 7705, 7706, 7707,
    7708, 7709, 7710, 7711, 7712, 7714, 7715, 9070};
enum { TOOL_BITMAP_COUNT = sizeof ToolBitmapIds / sizeof ToolBitmapIds[0] };
static_assert(TOOL_BITMAP_COUNT == 122, "122 tool bitmaps");
// Parallel to ToolBitmapIds: the handle at index i belongs to the id at index i, so both arrays
// must keep the same order.
static HBITMAP ToolBitmaps[TOOL_BITMAP_COUNT];

// ---- The UI font ----

static HFONT CreateUiFont(void)
{
    // Worked out again for each font, so the height follows a change of screen width while the
    // program runs.
    UiFontHeight = UiFontHeightFor(GetSystemMetrics(SM_CXSCREEN));
    LOGFONTA f = {UiFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                  1, VARIABLE_PITCH | FF_SWISS, "Arial"};
    // The caller owns the font and must select it out of its DC before deleting it.
    return CreateFontIndirectA(&f);
}

// Packs the extent as width in the low word and height in the high word: text 80 wide and 14 high
// gives 0x000E0050. Without useUiFont it measures in whatever font the DC already holds.
uint32_t MeasureUiText(HDC dc, const char* text, int32_t length, int useUiFont)
{
    HFONT font = useUiFont ? CreateUiFont() : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, length, &size);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    return (uint32_t)(size.cx & 0xFFFF) | ((uint32_t)(size.cy & 0xFFFF) << 16);
}

// Sizes the operation buttons from one caption, so the frame window must exist first. A caption 90
// wide and 14 high gives OpTextHeight 16 and OpTextWidth 62; the height is capped at 100.
void MeasureOpButtonText(void)
{
    if (!FrameWindow) return;
    char caption[64] = "Apply Canvas";
    LoadStringA(AppInstance, OP_APPLY_CANVAS, caption, sizeof caption);
    HDC dc = GetDC(FrameWindow);
    uint32_t extent = MeasureUiText(dc, caption, lstrlenA(caption), 1);
    ReleaseDC(FrameWindow, dc);
    int32_t height = HIWORD(extent) + 2;
    OpTextHeight = height > 100 ? 100 : height;
    OpTextWidth = (int32_t)LOWORD(extent) - 28;
}

// ---- Painting ----

static void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int brush)
{
    RECT rect = {l, t, r, b};
    // FillRect leaves out the right and bottom edges. Boxes too small for their bevels give empty
    // or reversed rectangles, which are skipped. Stock brushes need no deleting.
    if (r > l && b > t) FillRect(dc, &rect, (HBRUSH)GetStockObject(brush));
}

// Draws the bitmap at its own size, centred on (cx, cy): one 33 wide at cx 50 starts at x 34.
static void Blit(HDC dc, HBITMAP bitmap, int32_t cx, int32_t cy)
{
    BITMAP info = {};
    GetObject(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, cx - info.bmWidth / 2, cy - info.bmHeight / 2, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC here, as a bitmap can be selected into only one DC at a
    // time and the table keeps using it.
    SelectObject(memory, old);
    DeleteDC(memory);
}

static SIZE TextSize(HDC dc, const char* text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    return size;
}

// Writes text centred on x with its top at y, in the UI font when asked.
static void Caption(HDC dc, const char* text, int32_t x, int32_t y, int useUiFont, int centreY)
{
    HFONT font = useUiFont ? CreateUiFont() : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // Measured after the font is selected, since TextSize uses the DC's current font and the
    // centring depends on that width.
    SIZE size = TextSize(dc, text);
    TextOutA(dc, x - size.cx / 2, centreY ? y - size.cy / 2 : y, text, lstrlenA(text));
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// Draws one of three layouts: a bitmap, with a caption below it on the operation bar; a single
// centred line; or two lines meeting at the middle. off is 1 for a pressed button and shifts the
// content right and down.
static void ButtonContent(HDC dc, int32_t row, HWND window, int32_t off)
{
    const SoftButtonTable& t = SoftButtons;
    int32_t l = t.bx1[row], top = t.by1[row], r = t.bx2[row], b = t.by2[row];
    int32_t cx = l + (r - l) / 2, cy = top + (b - top) / 2;
    const char* line1 = t.btxt1[row];
    const char* line2 = t.btxt2[row];
    int opBar = window == FrameWindow && SoftIdIsOperation(t.bret[row]);
    int toolText = window == CaddyWindow ? 0 : ToolText;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // The second line alone draws nothing: with no bitmap and an empty first line the face stays
    // blank.
    if (t.bbmp[row] || !line1[0]) {
        if (!t.bbmp[row]) return;
        BITMAP info = {};
        GetObject((HBITMAP)t.bbmp[row], sizeof info, &info);
        // With captions on, y counts from the top of the window, not of the button: a bitmap 24
        // high is centred at 18, which puts its top edge at 6.
        int32_t y = opBar && toolText ? info.bmHeight / 2 + 6 + off : cy + off;
        Blit(dc, (HBITMAP)t.bbmp[row], cx + off, y);
        if (opBar && toolText && line1[0]) {
            HFONT font = CreateUiFont();
            HGDIOBJ old = SelectObject(dc, font);
            SIZE size = TextSize(dc, line1);
            TextOutA(dc, cx - size.cx / 2 + off, b - 3 - size.cy + off, line1, lstrlenA(line1));
            SelectObject(dc, old);
            DeleteObject(font);
        }
        return;
    }
    if (!line2[0]) {
        // The low byte of the row's flags picks the UI font; otherwise the DC's own font is used.
        Caption(dc, line1, cx + off, cy + off, (t.bflags[row] & 0xFF) != 0, 1);
        return;
    }
    SIZE s1 = TextSize(dc, line1);
    // The first line ends at the vertical centre and the second starts there, so the pair stays
    // balanced whatever the font height.
    TextOutA(dc, cx - s1.cx / 2 + off, cy - s1.cy + off, line1, lstrlenA(line1));
    Caption(dc, line2, cx + off, cy + off, 0, 0);
}

static void PaintButtonRow(int32_t row)
{
    const SoftButtonTable& t = SoftButtons;
    HWND window = (HWND)t.bwnd[row];
    if (!window || !IsWindow(window)) return;
    int32_t l = t.bx1[row], top = t.by1[row], r = t.bx2[row], b = t.by2[row];
    // The outline is drawn on column r and row b themselves, so the exclusive right and bottom
    // edges go one further.
    RECT update = {l, top - 1, r + 1, b + 1};
    if (window == FrameWindow && SoftIdIsOperation(t.bret[row])) {
        // Operation buttons show only inside the bar's visible span. With a span of 100 to 500, a
        // button from 80 to 130 is painted from 100 on, and one that ends at 90 is skipped.
        if (r + 1 < OpBarSpanLeft || l > OpBarSpanRight) return;
        if (update.left < OpBarSpanLeft) update.left = OpBarSpanLeft;
        if (update.right > OpBarSpanRight) update.right = OpBarSpanRight;
    }
    HDC dc = GetDC(window);
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    int32_t off = t.bdwn[row] ? 1 : 0;
    // The face goes first, then the bevels over its rim, then the outline and last the content; a
    // later layer covers an earlier one.
    Fill(dc, l + 1, top + 1, r - 1, b - 1, LTGRAY_BRUSH);
    if (!t.bdwn[row]) {
        Fill(dc, r - 3, top + 1, r, b - 1, GRAY_BRUSH);
        Fill(dc, l + 2, b - 3, r - 2, b, GRAY_BRUSH);
        Fill(dc, l + 1, top + 1, l + 3, b - 1, WHITE_BRUSH);
        Fill(dc, l + 2, top + 1, r - 2, top + 3, WHITE_BRUSH);
    } else {
        Fill(dc, l + 1, top + 2, l + 2, b - 1, DKGRAY_BRUSH);
        Fill(dc, l + 2, top + 1, r - 1, top + 3, DKGRAY_BRUSH);
        Fill(dc, r - 2, top + 1, r, b - 1, WHITE_BRUSH);
        Fill(dc, l + 2, b - 2, r - 2, b, WHITE_BRUSH);
    }
    // Eight corners, each cut by two pixels; the ninth point repeats the first to close the shape.
    POINT outline[] = {{l, top + 2}, {l + 2, top}, {r - 2, top}, {r, top + 2}, {r, b - 2},
                       {r - 2, b},   {l + 2, b},   {l, b - 2},   {l, top + 2}};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polyline(dc, outline, 9);
    SelectObject(dc, oldPen);
    ButtonContent(dc, row, window, off);
    ReleaseDC(window, dc);
    // The button was painted outside WM_PAINT, so its area is taken out of the pending update
    // region and not painted twice.
    ValidateRect(window, &update);
}

// Maps a slider value to the knob's centre, keeping 8 pixels free at both ends. With the track
// from 100 to 316 the travel is 200, so half of SOFT_SLIDER_RANGE gives 208. Multiplying before
// dividing keeps the precision.
static int32_t KnobX(int32_t row, int32_t value)
{
    const SoftButtonTable& t = SoftButtons;
    return t.bxt[row] + 8 + ((t.bx2[row] - t.bxt[row] - 16) * value) / SOFT_SLIDER_RANGE;
}

// Leaves the current position at the end point, which lets callers carry on with a bare LineTo.
static void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

static void PaintSliderRow(int32_t row)
{
    SoftButtonTable& t = SoftButtons;
    HWND window = (HWND)t.bwnd[row];
    if (!window || !IsWindow(window)) return;
    int32_t l = t.bx1[row], top = t.by1[row], r = t.bx2[row], b = t.by2[row];
    HDC dc = GetDC(window);
    Fill(dc, l + 1, top + 1, r - 1, b - 1, GRAY_BRUSH);
    SetBkMode(dc, TRANSPARENT);
    SIZE size = TextSize(dc, t.btxt1[row]);
    TextOutA(dc, l, top + (b - top) / 2 - size.cy / 2 + 2, t.btxt1[row], lstrlenA(t.btxt1[row]));
    int32_t xt = l + size.cx + 6;
    // The track starts after the label, whose width is known only once measured. KnobX reads this
    // value, so it must be stored before the knob is drawn below.
    t.bxt[row] = xt;
    Fill(dc, xt, top + 6, r, b - 8, DKGRAY_BRUSH);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, xt, b - 8, xt, top + 6);
    LineTo(dc, r, top + 6);
    Line(dc, xt, b - 4, xt, b);
    LineTo(dc, r, b);
    LineTo(dc, r, b - 4);
    // Black on the top and left against light grey on the bottom and right makes the track look
    // sunken.
    HPEN light = CreatePen(PS_SOLID, 1, RGB(191, 191, 191));
    SelectObject(dc, light);
    Line(dc, r, top + 6, r, b - 8);
    LineTo(dc, xt, b - 8);
    SelectObject(dc, oldPen);
    DeleteObject(light);
    if (t.bbmp[row]) Blit(dc, (HBITMAP)t.bbmp[row], KnobX(row, t.bsel[row]), top + (b - top) / 2);
    ReleaseDC(window, dc);
}

// Moves the knob without repainting the slider: it erases at the stored bsel and draws at value.
// It doesn't store value, so the row must still hold the old position when this runs.
static void PaintKnob(int32_t row, int32_t value)
{
    const SoftButtonTable& t = SoftButtons;
    HWND window = (HWND)t.bwnd[row];
    if (!window || !IsWindow(window)) return;
    int32_t top = t.by1[row], b = t.by2[row];
    int32_t x0 = KnobX(row, t.bsel[row]);
    HDC dc = GetDC(window);
    // Keeps the erasing and the knob inside the track, off the label and the outer edges.
    IntersectClipRect(dc, t.bxt[row] + 1, top + 1, t.bx2[row] - 1, b - 1);
    // Rebuilds the ten-pixel strip under the old knob in the same layers as PaintSliderRow:
    // background, groove, then its dark and light edges. A change to the track there must be
    // repeated here.
    Fill(dc, x0 - 5, top, x0 + 5, b, GRAY_BRUSH);
    Fill(dc, x0 - 5, top + 6, x0 + 5, b - 8, DKGRAY_BRUSH);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, x0 - 5, top + 6, x0 + 5, top + 6);
    HPEN light = CreatePen(PS_SOLID, 1, RGB(191, 191, 191));
    SelectObject(dc, light);
    Line(dc, x0 - 5, b - 8, x0 + 5, b - 8);
    SelectObject(dc, oldPen);
    DeleteObject(light);
    if (t.bbmp[row]) Blit(dc, (HBITMAP)t.bbmp[row], KnobX(row, value), top + (b - top) / 2);
    ReleaseDC(window, dc);
}

static const SoftButtonPainter Win32Painter = {PaintButtonRow, PaintSliderRow, PaintKnob};

int AllocSoftButtons(void)
{
    // Set before the table is allocated, so the painter is in place by the time rows can exist.
    SoftButtonPaint = &Win32Painter;
    return SoftButtonTableAlloc();
}

// ---- Bitmaps ----

int LoadOpBitmaps(void)
{
    for (int32_t i = 0; i < OpCount; i++) {
        // An operation's id is also the resource id of its bitmap.
        HBITMAP b = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(OpTable[i].OpId));
        // Stops at the first bitmap that fails; those already loaded stay in their tables until
        // FreeOpBitmaps.
        if (!b) return 1;
        OpTable[i].Bitmap = b;
    }
    for (int32_t i = 0; i < TOOL_BITMAP_COUNT; i++) {
        ToolBitmaps[i] = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(ToolBitmapIds[i]));
        if (!ToolBitmaps[i]) return 1;
    }
    return 0;
}

// Copes with a partly finished load, as null handles are skipped, and with a second call, as each
// handle is cleared once deleted.
void FreeOpBitmaps(void)
{
    for (int32_t i = 0; i < OpCount; i++) {
        if (OpTable[i].Bitmap) DeleteObject((HBITMAP)OpTable[i].Bitmap);
        OpTable[i].Bitmap = nullptr;
    }
    for (HBITMAP& b : ToolBitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

// Returns null for an unknown id or a bitmap not loaded. The handle still belongs to ToolBitmaps,
// so callers must not delete it.
HBITMAP ToolBitmapOf(int32_t id)
{
    for (int32_t i = 0; i < TOOL_BITMAP_COUNT; i++)
        if (ToolBitmapIds[i] == id) return ToolBitmaps[i];
    return nullptr;
}
