// Stand-in for the text outline the views and the Font tool draw until the glyph outlines
// land: nothing is drawn, and the frame is set for a text of average glyphs at the font's
// point size so that its handles can be dragged.
#include <cstring>

#include "areas/tracker.h"
#include "display/viewneighbours.h"
#include "shell/settings.h"

void DrawFontOutline(int32_t, ImageRecord*, int32_t x, int32_t y, const char* text)
{
    int32_t height = AreaFontHeight < 0 ? -AreaFontHeight : AreaFontHeight;
    if (height < 8) height = 16;
    int32_t length = text ? (int32_t)strnlen(text, 4096) : 0;
    FontFrameFromText(x, y, (length > 0 ? length : 1) * height * 3 / 5, height, ScreenWidth);
}
