// Erasing the selection outline: the rectangle it covered is painted again from the view's
// screen bitmap.
#include <windows.h>

#include "areas/selection.h"
#include "display/outline.h"
#include "display/win/viewwin.h"

int AreaErasePaintWin(HostWindow window, const OutlineRect* rect)
{
    if (!window || !IsWindow(window)) return 1;
    RECT r = {rect->Left, rect->Top, rect->Right, rect->Bottom};
    ViewPaintRect(window, &r);
    return 0;
}
