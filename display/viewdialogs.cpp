// The effects of the small view dialogs, kept apart from their Win32 procedures so that the
// views' titles and render flags can be checked without a screen.
#include "display/viewdialogs.h"

#include <cstdio>

#include "core/image.h"
#include "display/viewhost.h"
#include "display/views.h"

int32_t DisplayAlphaViewSelection;

void AskSaveQuestionText(const ImageRecord* image, char* out, size_t size)
{
    snprintf(out, size, "Do you want to save changes to:\r%s\rbefore closing?", image ? image->Name : "");
}

int DisplayAlphaViewSet(int32_t viewIndex, int alpha)
{
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable) return 1;
    ViewEntry& v = ViewTable[viewIndex];
    v.ViewKind = alpha ? 1 : 0;
    v.NeedsRender = 1;
    ViewHost.Invalidate(v.Window, 0);
    if (v.Image) ViewUpdateTitles(v.Image);
    return 0;
}
