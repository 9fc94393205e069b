// Stand-in for the Font tool's frame drawer until the glyph outlines land: the frame's four
// sides and its shear and rotation arms, with a square at each of the six handles.
#include <windows.h>

#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "display/win/drawwin.h"

void DrawFontFrame(HostWindow window)
{
    if (!window) return;
    const int32_t(*p)[2] = FontFrame;
    const int sides[][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {2, 4}, {1, 5}};
    for (const int* s : sides) DrawXorLine(window, p[s[0]][0], p[s[0]][1], p[s[1]][0], p[s[1]][1]);
    for (int k = 0; k < FONT_FRAME_POINTS; k++) {
        int32_t x = p[k][0], y = p[k][1];
        DrawXorLine(window, x - 3, y - 3, x + 3, y - 3);
        DrawXorLine(window, x - 3, y + 3, x + 3, y + 3);
    }
}
