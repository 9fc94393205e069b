// The Font area mode on Windows: the font engine over GetGlyphOutlineA in the native format on
// a screen device context, and the font dialog that sets the area font and text colour.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "areas/fontarea.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/messages.h"
#include "display/viewneighbours.h"
#include "display/win/viewwin.h"
#include "shell/settings.h"
#include "shell/shellstate.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"

// ---- The engine ----

static HDC GlyphDc;
static HFONT GlyphFont;
static HGDIOBJ GlyphOldFont;

LOGFONTA AreaLogFont(const AreaFontSpec* spec)
{
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = spec->Height;
    lf.lfWeight = spec->Weight;
    lf.lfItalic = spec->Italic;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x22;
    memcpy(lf.lfFaceName, spec->Face, sizeof lf.lfFaceName - 1);
    return lf;
}

static int GdiOpen(const AreaFontSpec* spec)
{
    LOGFONTA lf = AreaLogFont(spec);
    GlyphDc = GetDC(FrameWindow);
    if (!GlyphDc) return 1;
    GlyphFont = CreateFontIndirectA(&lf);
    GlyphOldFont = GlyphFont ? SelectObject(GlyphDc, GlyphFont) : nullptr;
    return 0;
}

static FIXED ToFixed(FixedPoint v)
{
    FIXED f;
    f.fract = (WORD)(v & 0xFFFF);
    f.value = (short)(v >> 16);
    return f;
}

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

static void GdiClose(void)
{
    if (GlyphOldFont) SelectObject(GlyphDc, GlyphOldFont);
    if (GlyphFont) DeleteObject(GlyphFont);
    if (GlyphDc) ReleaseDC(FrameWindow, GlyphDc);
    GlyphDc = nullptr, GlyphFont = nullptr, GlyphOldFont = nullptr;
}

extern const FontEngine GdiFontEngine;
const FontEngine GdiFontEngine = {GdiOpen, GdiGlyph, GdiClose};

// ---- The font dialog ----

static int FontColourChosen;       // a colour was chosen since start-up
static COLORREF FontColourLast;

void ChooseAreaFont(void)
{
    AreaFontSpec spec = CurrentAreaFont();
    LOGFONTA lf = AreaLogFont(&spec);
    if (!FontColourChosen) FontColourLast = RGB(FontColor[0], FontColor[1], FontColor[2]);
    CHOOSEFONTA cf;
    memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = FrameWindow;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_TTONLY;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.rgbColors = FontColourLast;
    if (!ChooseFontA(&cf)) {
        DWORD error = CommDlgExtendedError();
        if (error) ReportCommonDialogError((int32_t)error);
        return;
    }
    FontColourChosen = 1, FontColourLast = cf.rgbColors;
    memcpy(AreaFontFace, lf.lfFaceName, sizeof AreaFontFace - 1);
    AreaFontFace[sizeof AreaFontFace - 1] = 0;
    AreaFontHeight = lf.lfHeight, AreaFontWeight = lf.lfWeight, AreaFontItalic = lf.lfItalic;
    FontColor[0] = GetRValue(cf.rgbColors), FontColor[1] = GetGValue(cf.rgbColors), FontColor[2] = GetBValue(cf.rgbColors);
    if (AreaTextOutlineShown && AreaTextOutlineWindow) {
        int32_t view = ViewIndexFromWindow(AreaTextOutlineWindow);
        ViewPaint(AreaTextOutlineWindow);
        if (view >= 0)
            DrawFontOutline(view, ViewTable[view].Image, FontFrame[0][0], FontFrame[0][1], TypedText ? TypedText : "");
    }
}
