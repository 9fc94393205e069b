// The Font area mode on Windows: the font engine over GetGlyphOutlineA in the native format on
// a screen device context, the font dialog that sets the area font and text colour, and the
// painting of the text's outline and frame in a view.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "areas/fontarea.h"
#include "areas/win/areawin.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/memory.h"
#include "core/messages.h"
#include "areas/pointlists.h"
#include "display/viewtable.h"
#include "display/win/viewwin.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"

// ---- The engine ----

static HDC GlyphDc;
static HFONT GlyphFont;
// The font that was in the device context before GlyphFont. These three handles are the engine's
// whole state, so one font can be open at a time and GdiOpen must be paired with GdiClose.
static HGDIOBJ GlyphOldFont;

LOGFONTA AreaLogFont(const AreaFontChoice* font)
{
    LOGFONTA lf;
    // Clearing the structure also ends the face name: the copy below fills all but the last byte,
    // which stays zero.
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = font->Height;
    lf.lfWeight = font->Weight;
    lf.lfItalic = font->Italic;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x22;
    memcpy(lf.lfFaceName, font->Face, sizeof lf.lfFaceName - 1);
    return lf;
}

// Fails only when there is no device context. If the font can't be created it still returns 0, and
// the context keeps the font it already had.
static int GdiOpen(const AreaFontChoice* font)
{
    LOGFONTA lf = AreaLogFont(font);
    GlyphDc = GetDC(FrameWindow);
    if (!GlyphDc) return 1;
    GlyphFont = CreateFontIndirectA(&lf);
    GlyphOldFont = GlyphFont ? SelectObject(GlyphDc, GlyphFont) : nullptr;
    return 0;
}

// Splits a 16.16 number into GDI's two halves. 1.5 is 0x18000 and gives value 1, fract 0x8000;
// -0.5 gives value -1 with the same fract, as the fraction always counts upward.
static FIXED ToFixed(FixedPoint v)
{
    FIXED f;
    f.fract = (WORD)(v & 0xFFFF);
    f.value = (short)(v >> 16);
    return f;
}

// Called with a null buffer it returns the bytes the outline needs, so a caller can allocate and
// call again; with a buffer it returns the size passed in. UINT32_MAX means failure and leaves
// metrics untouched.
static uint32_t GdiGlyph(uint8_t code, const GlyphMatrix* matrix, GlyphMetrics* metrics, void* buffer, uint32_t size)
{
    MAT2 mat = {ToFixed(matrix->M11), ToFixed(matrix->M12), ToFixed(matrix->M21), ToFixed(matrix->M22)};
    GLYPHMETRICS gm;
    memset(&gm, 0, sizeof gm);
    DWORD r = GetGlyphOutlineA(GlyphDc, code, GGO_NATIVE, &gm, buffer ? size : 0, buffer, &mat);
    if (r == GDI_ERROR) return UINT32_MAX;
    metrics->BlackBoxX = (int32_t)gm.gmBlackBoxX, metrics->BlackBoxY = (int32_t)gm.gmBlackBoxY;
    metrics->OriginX = gm.gmptGlyphOrigin.x, metrics->OriginY = gm.gmptGlyphOrigin.y;
    // The NT family reports the y increment growing downward already.
    metrics->CellIncX = gm.gmCellIncX, metrics->CellIncY = gm.gmCellIncY;
    return buffer ? size : (uint32_t)r;
}

// Takes the ascent without the internal leading as the height: an ascent of 32 with a leading of 6
// gives 26. Returns 0 when no font is open.
static int32_t GdiCapHeight(void)
{
    TEXTMETRICA tm;
    if (!GlyphDc || !GetTextMetricsA(GlyphDc, &tm)) return 0;
    return tm.tmAscent - tm.tmInternalLeading;
}

static void GdiClose(void)
{
    // The old font goes back first, because a font must not be deleted while it is selected in a
    // device context. Each handle is tested, so a partly failed open can be closed too, and
    // clearing them makes a second close harmless.
    if (GlyphOldFont) SelectObject(GlyphDc, GlyphOldFont);
    if (GlyphFont) DeleteObject(GlyphFont);
    if (GlyphDc) ReleaseDC(FrameWindow, GlyphDc);
    GlyphDc = nullptr, GlyphFont = nullptr, GlyphOldFont = nullptr;
}

// The entries are positional: open, glyph, close, cap height.
const FontEngine GdiFontEngine = {GdiOpen, GdiGlyph, GdiClose, GdiCapHeight};

// ---- The font dialog ----

static int FontColourChosen;       // a colour was chosen since start-up
// Until a first choice it is refreshed from FontColor each time the dialog opens; after that the
// dialog starts from the colour last chosen there, even if FontColor has changed since.
static COLORREF FontColourLast;

void ChooseAreaFont(void)
{
    AreaFontChoice font = CurrentAreaFont();
    LOGFONTA lf = AreaLogFont(&font);
    if (!FontColourChosen) FontColourLast = RGB(FontColor[0], FontColor[1], FontColor[2]);
    CHOOSEFONTA cf;
    memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = FrameWindow;
    cf.lpLogFont = &lf;
    // Limited to TrueType fonts because the engine needs outlines from GetGlyphOutlineA. The
    // effects flag brings the colour list, which rgbColors sets and returns.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_TTONLY;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.rgbColors = FontColourLast;
    if (!ChooseFontA(&cf)) {
        // Cancel also returns false but with an error code of zero, so only a real failure is
        // reported. The area font settings are still unchanged here.
        DWORD error = CommDlgExtendedError();
        if (error) ReportCommonDialogError((int32_t)error);
        return;
    }
    FontColourChosen = 1, FontColourLast = cf.rgbColors;
    memcpy(AreaFontFace, lf.lfFaceName, sizeof AreaFontFace - 1);
    AreaFontFace[sizeof AreaFontFace - 1] = 0;
    AreaFontHeight = lf.lfHeight, AreaFontWeight = lf.lfWeight, AreaFontItalic = lf.lfItalic;
    FontColor[0] = GetRValue(cf.rgbColors), FontColor[1] = GetGValue(cf.rgbColors), FontColor[2] = GetBValue(cf.rgbColors);
    // Text already on show is drawn again in the new font: the view is painted first to remove the
    // old outline, then the text goes back at the frame's first corner.
    if (AreaTextOutlineShown && AreaTextOutlineWindow) {
        int32_t view = ViewIndexFromWindow(AreaTextOutlineWindow);
        ViewPaint(AreaTextOutlineWindow);
        // A window no longer in the table gives a negative index, which must not reach ViewTable.
        if (view >= 0)
            DrawFontOutline(view, ViewTable[view].Image, FontFrame[0][0], FontFrame[0][1], TypedText ? TypedText : "");
    }
}

// ---- Glyph polygons and the outline's painting ----

void DrawGlyphPolygons(HDC dc, const uint8_t* buffer, uint32_t size)
{
    GlyphPolygons g;
    if (DecodeGlyphOutline(buffer, size, &g) != 0) return;
    // At least one element is requested, so an empty glyph doesn't ask for zero bytes.
    POINT* points = (POINT*)MemAlloc((uint32_t)((g.PointCount > 0 ? g.PointCount : 1) * sizeof(POINT)), "glyph points");
    INT* counts = (INT*)MemAlloc((uint32_t)((g.ContourCount > 0 ? g.ContourCount : 1) * sizeof(INT)), "glyph points");
    if (points && counts && g.ContourCount > 0) {
        // Glyph y grows upward and device y downward, so a point 20 above the baseline becomes
        // -20.
        for (int32_t k = 0; k < g.PointCount; k++) points[k].x = g.Points[k].X, points[k].y = -g.Points[k].Y;
        // Contours of fewer than two points are left out of the call, which refuses them.
        int32_t base = 0, kept = 0, at = 0;
        // Closes the gaps left by dropped contours. With counts 4, 1, 3 the last three points move
        // from index 5 to 4, and counts becomes 4, 3. The move may overlap itself, hence memmove.
        for (int32_t c = 0; c < g.ContourCount; c++) {
            int32_t n = g.Counts[c];
            if (n >= 2) {
                if (at != base) memmove(points + at, points + base, (size_t)n * sizeof(POINT));
                counts[kept++] = n, at += n;
            }
            base += n;
        }
        // All contours go in one call so that inner ones cut holes; drawn one by one, the inside
        // of an "o" would be filled in.
        if (kept > 0) PolyPolygon(dc, points, counts, kept);
    }
    if (points) MemFree(points);
    if (counts) MemFree(counts);
    GlyphPolygonsFree(&g);
}

namespace {

struct OutlinePaint {
    HWND Window;
    HDC Dc;
    HPEN Dotted, Black;
    HBRUSH Fill;
    HGDIOBJ OldPen, OldBrush;
    HRGN Clip;
};
// The single painting in progress. A non-null Dc marks it as taken, and OutlineBegin then returns
// null until OutlineEnd clears it.
OutlinePaint Paint;

void* OutlineBegin(HostWindow window, int withFont)
{
    if (Paint.Dc) return nullptr;
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    RECT client;
    GetClientRect(window, &client);
    Paint.Window = window, Paint.Dc = dc;
    Paint.Clip = CreateRectRgnIndirect(&client);
    // GDI copies the region on selection, so the handle is still ours to delete in OutlineEnd.
    if (Paint.Clip) SelectClipRgn(dc, Paint.Clip);
    Paint.Dotted = CreatePen(PS_DOT, 1, RGB(LineDash1[0], LineDash1[1], LineDash1[2]));
    Paint.Black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // With the opaque mode below, this colour fills the gaps of the dotted pen, giving dashes in
    // two colours.
    SetBkColor(dc, RGB(LineDash2[0], LineDash2[1], LineDash2[2]));
    SetBkMode(dc, OPAQUE);
    Paint.Fill = withFont ? CreateSolidBrush(RGB(FontColor[0], FontColor[1], FontColor[2])) : nullptr;
    Paint.OldPen = SelectObject(dc, Paint.Dotted);
    Paint.OldBrush = Paint.Fill ? SelectObject(dc, Paint.Fill) : nullptr;
    return &Paint;
}

void OutlineGlyph(void* context, const uint8_t* outline, uint32_t size, int32_t x, int32_t y)
{
    OutlinePaint* p = (OutlinePaint*)context;
    POINT old;
    // Moves the origin to the pen position, as DrawGlyphPolygons draws around (0, 0), and puts it
    // back afterwards because OutlineLine works in window coordinates.
    SetViewportOrgEx(p->Dc, x, y, &old);
    DrawGlyphPolygons(p->Dc, outline, size);
    SetViewportOrgEx(p->Dc, old.x, old.y, nullptr);
}

void OutlineLine(void* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int solid)
{
    OutlinePaint* p = (OutlinePaint*)context;
    HGDIOBJ before = SelectObject(p->Dc, solid ? p->Black : p->Dotted);
    MoveToEx(p->Dc, x0, y0, nullptr);
    LineTo(p->Dc, x1, y1);
    // Glyph contours are drawn with whatever pen is selected, so the dotted one must return after
    // a solid line.
    SelectObject(p->Dc, before);
}

void OutlineEnd(void* context)
{
    OutlinePaint* p = (OutlinePaint*)context;
    // The pen and brush must be out of the device context before they are deleted, and the context
    // is released last.
    SelectObject(p->Dc, p->OldPen);
    if (p->OldBrush) SelectObject(p->Dc, p->OldBrush);
    SelectClipRgn(p->Dc, nullptr);
    if (p->Clip) DeleteObject(p->Clip);
    DeleteObject(p->Dotted), DeleteObject(p->Black);
    if (p->Fill) DeleteObject(p->Fill);
    ReleaseDC(p->Window, p->Dc);
    // Drops any pending update region, whose WM_PAINT could paint over the outline just drawn.
    ValidateRect(p->Window, nullptr);
    // Also clears Dc, which lets the next OutlineBegin start.
    memset(p, 0, sizeof *p);
}

void OutlineErase(HostWindow window, const int32_t rect[4])
{
    if (!IsWindow(window) || rect[2] < rect[0]) return;
    // The frame's right and bottom are inclusive while a RECT's are not: 10..19 becomes 10..20. A
    // right edge left of the left one, tested above, means there is nothing to erase.
    RECT r = {rect[0], rect[1], rect[2] + 1, rect[3] + 1};
    ViewPaintRect(window, &r);
}

}  // namespace

// Positional as well: begin, glyph, line, end, erase. The pointer begin returns is the context the
// three drawing entries receive.
const FontOutlineHost GdiOutlineHost = {OutlineBegin, OutlineGlyph, OutlineLine, OutlineEnd, OutlineErase};
