// The views of images: creating a view window and its entry, putting a new image on the
// screen, titles, closing views with the question about unsaved changes, discarding images
// and the questions before a project is saved and at exit. Windows are reached through
// ViewHost; an index into the dense view table is looked up again after anything that may
// have closed a view.
#include "display/views.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/numeric.h"
#include "display/displayhooks.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "display/zoom.h"
#include "services/currentop.h"
#include "services/log.h"
#include "services/settings.h"

enum {
    NEW_VIEW_MARGIN = 60,        // a cascade position keeps this far from the client's far edge
    SMALL_IMAGE_WIDTH = 120,     // new views show at least this many window pixels across
    VIEW_TITLE_SIZE = 700
};

static int UnsavedImageWarning(void)
{
    return PreferenceTable[PREF_UNSAVED_IMAGE].Value;
}

// ---- Placing a new view ----

void ViewNewPlace(const ImageRecord* image, int32_t viewsOpen, const ViewFrameMetrics* m, int32_t clientWidth,
                  int32_t clientHeight, ViewPlace* place)
{
    int32_t x = PosView[0] + viewsOpen * (m->BorderWidth + 6);
    int32_t y = PosView[1] + viewsOpen * (m->Caption + m->BorderHeight);
    place->X = LowIfOutside(x, 4, clientWidth - NEW_VIEW_MARGIN);
    place->Y = LowIfOutside(y, 4, clientHeight - NEW_VIEW_MARGIN);
    place->Width = PosView[2];
    place->Height = PosView[3];
    if (!image) return;
    int32_t extraWidth = 2 * m->BorderWidth, extraHeight = m->Caption + 2 * m->BorderHeight;
    for (int32_t d = 1; d <= NEW_VIEW_REDUCTIONS; d++) {
        // The pixel aspect goes into the height only; a zero resolution counts as tiny, not 0.
        double h = (double)image->Height / d * image->XResNum / NonZeroDouble(image->XResDen) /
                   NonZeroDouble(image->YResNum) * NonZeroDouble(image->YResDen);
        if (!(h > 1.0)) continue;
        double width = (double)(image->Width / d) + extraWidth;
        double height = std::floor(h) + extraHeight;
        if (width > clientWidth || height > clientHeight) continue;
        place->Width = (int32_t)width;
        place->Height = (int32_t)height;
        if (place->X + place->Width > clientWidth) place->X = clientWidth - place->Width;
        if (place->Y + place->Height > clientHeight) place->Y = clientHeight - place->Height;
        return;
    }
}

int ViewCreate(ImageRecord* image)
{
    ViewHost.SavePositions();
    ViewFrameMetrics metrics;
    ViewHost.FrameMetrics(&metrics);
    int32_t clientWidth = 0, clientHeight = 0;
    ViewHost.ClientArea(&clientWidth, &clientHeight);
    int fullScreen = FullScreenRequest != 0;
    ViewPlace place;
    ViewNewPlace(fullScreen ? nullptr : image, ViewCount, &metrics, clientWidth, clientHeight, &place);
    if (fullScreen) place = {0, 0, metrics.ScreenWidth, metrics.ScreenHeight};
    HostWindow window = ViewHost.CreateView(&place, fullScreen);
    if (!window) {
        if (fullScreen) LogPrintf("View open failed!\n");
        return 1;
    }
    if (fullScreen) FullScreenViewCount++;
    // A window without an entry could be neither found nor closed by the program.
    if (ViewTableAppend(window) < 0) {
        if (fullScreen) FullScreenViewCount--;
        ViewHost.DestroyView(window, !fullScreen);
        return 1;
    }
    ViewHost.ShowNewView(window, !fullScreen, image);
    return 0;
}

// ---- Showing an image ----

// The new view's first size: 1:1, or 120 window pixels across when small images are not
// shown at 1:1; smaller when the frame would not fit the MDI client area at that size.
static void SizeNewView(HostWindow window, ImageRecord* image)
{
    if (!PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value) {
        ViewSizeNewToFit(window, (double)SMALL_IMAGE_WIDTH / image->Width);
        return;
    }
    if (image->Width < SMALL_IMAGE_WIDTH) {
        int32_t margin = (SMALL_IMAGE_WIDTH - image->Width) / 2;
        double f = (double)margin / image->Width;
        int32_t w = 0, h = 0;
        ViewHost.ClientSize(window, &w, &h);
        int32_t dx = (int32_t)((w + 1) * f), dy = (int32_t)((h + 1) * f);
        ViewZoomOutToRect(window, -dx, -dy, w + dx, h + dy);
        if (KeepAspect) ViewFitWindowToImage(window);
    }
    ViewSizeNewToFit(window, 1.0);
}

// The new view of the image gets its title, its frame and its first zoom, and is drawn once
// at that size: drawn before it was sized, it rendered twice, and the second render took the
// chronograph's place of the load it followed.
static void ShowNewImage(HostWindow window, ImageRecord* image)
{
    ViewUpdateTitles(image);
    if (KeepAspect && !ViewSizeIsFixed(window)) ViewFitWindowToImage(window);
    SizeNewView(window, image);
    ViewHost.Invalidate(window, 0);
    ViewHost.Update(window);
}

int ImageAddAndView(ImageRecord* image, int16_t show)
{
    if (!image || ImageListAppend(image)) return 1;
    if (show) {
        HostWindow window = nullptr;
        if (ViewCount == 0 || ViewTable[0].Image) {
            if (ViewCreate(image) == 0) window = ViewTable[ViewCount - 1].Window;
        } else {
            window = ViewTable[0].Window;
            ViewHost.BringToTop(window);
        }
        int32_t i = ViewIndexFromWindow(window);
        if (i >= 0) {
            ViewEntry& e = ViewTable[i];
            e.Image = image;
            e.NeedsRender = 1;
            e.Zoomed = 0;
            e.X0 = e.Y0 = 0;
            e.X1 = image->Width - 1;
            e.Y1 = image->Height - 1;
            ShowNewImage(window, image);
        }
    }
    if (!SourceImage) SourceImage = image;
    if (!BrushImage) BrushImage = image;
    ViewHost.RefreshOpPanel();
    return 0;
}

int ViewOpenAnother(ImageRecord* image)
{
    if (!image || ViewCreate(image)) return 1;
    ViewEntry& e = ViewTable[ViewCount - 1];
    HostWindow window = e.Window;
    e.Image = image;
    e.ViewRenderState = 0;
    e.NeedsRender = 1;
    e.ViewKind = AlphaViewRequest || ViewAlphaOnce ? 1 : 0;
    AlphaViewRequest = 0;
    ViewAlphaOnce = 0;
    ViewUpdateTitles(image);
    if (KeepAspect && !ViewSizeIsFixed(window)) ViewFitWindowToImage(window);
    ViewHost.Invalidate(window, 0);
    ViewHost.Update(window);
    ViewHost.RefreshOpPanel();
    return 0;
}

// ---- Titles ----

void ViewZoomSuffix(int32_t clientWidth, int32_t shownWidth, char* out, size_t size)
{
    double ratio = (clientWidth - 1) / NonZeroDouble(shownWidth);
    if (ratio > 1.001) {
        int32_t n = (int32_t)(ratio + 0.5);
        double d = ratio - n;
        if (d >= -0.01 && d <= 0.01)
            snprintf(out, size, " (%d:1)", (int)n);
        else
            snprintf(out, size, " (%4.2f:1)", ratio);
    } else if (ratio >= 0.999) {
        snprintf(out, size, " (1:1)");
    } else {
        double inverse = 1.0 / NonZeroDouble(ratio);
        int32_t n = (int32_t)inverse;
        double d = inverse - n;
        if (d >= -0.01 && d <= 0.01)
            snprintf(out, size, " (1:%d)", (int)n);
        else
            snprintf(out, size, " (1:%4.2f)", inverse);
    }
}

void ViewTitleText(const ImageRecord* image, uint16_t kind, int32_t ordinal, int32_t total, char* out, size_t size)
{
    char base[VIEW_TITLE_SIZE];
    const char* word = kind == 1 ? "Alpha" : "View";
    // A layer's view keeps the form the layer dialog gives it, so a repaint or a zoom does not
    // turn it back into the general one.
    if (image->IsLayer && total > 1) {
        snprintf(out, size, "[L-%d] %s %d: %s (of \"%s\")", (int)image->LayerNumber, word, (int)ordinal, image->Name,
                 image->MasterName);
        return;
    }
    if (image->IsLayer) {
        snprintf(out, size, "[L-%d] %s %s (of \"%s\")", (int)image->LayerNumber, word, image->Name, image->MasterName);
        return;
    }
    if (total > 1)
        snprintf(base, sizeof base, "%s[%d] - %s", word, (int)ordinal, image->Name);
    else
        snprintf(base, sizeof base, "%s - %s", word, image->Name);
    if (image->IsMaster)
        snprintf(out, size, "[M-%s] %s", image->MasterName, base);
    else
        snprintf(out, size, "%s", base);
}

void ViewUpdateTitles(ImageRecord* image)
{
    if (!image) return;
    int32_t total = ViewCountOfImage(image), ordinal = 0;
    for (int32_t i = 0; i < ViewCount; i++) {
        const ViewEntry& e = ViewTable[i];
        if (e.Image != image) continue;
        ordinal++;
        char title[VIEW_TITLE_SIZE + 40], suffix[40];
        ViewTitleText(image, e.ViewKind, ordinal, total, title, VIEW_TITLE_SIZE);
        ViewHost.SetNameItem(e.Window, image->Name);
        if (!IsViewMdiChild(e.Window)) continue;
        int32_t w = 0, h = 0;
        ViewHost.ClientSize(e.Window, &w, &h);
        ViewZoomSuffix(w, e.Zoomed ? e.X1 - e.X0 : image->Width, suffix, sizeof suffix);
        snprintf(title + strlen(title), sizeof title - strlen(title), "%s", suffix);
        ViewHost.SetTitle(e.Window, title);
    }
}

// ---- Small services ----

int IsViewMdiChild(HostWindow window)
{
    return window && (ViewHost.WindowState(window) & VIEWWIN_MDI_CHILD) != 0;
}

int ViewSizeIsFixed(HostWindow window)
{
    uint32_t state = ViewHost.WindowState(window);
    return (state & (VIEWWIN_ICONIC | VIEWWIN_MAXIMISED)) || !(state & VIEWWIN_MDI_CHILD);
}

HostWindow ViewGetMaximizedOrFirst(void)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewHost.WindowState(ViewTable[i].Window) & VIEWWIN_MAXIMISED) return ViewTable[i].Window;
    return ViewCount > 0 ? ViewTable[0].Window : nullptr;
}

void ViewInvalidate(HostWindow window)
{
    ViewHost.Invalidate(window, 0);
}

int ViewSetTitle(HostWindow window, const char* title)
{
    return window ? ViewHost.SetTitle(window, title) : 1;
}

void ViewsMarkLayerMasterDirty(ImageRecord* layer)
{
    ImageRecord* master = layer ? layer->Master : nullptr;
    if (!master) return;
    master->LayersChanged = 1;
    for (int32_t i = 0; i < ViewCount; i++) {
        if (ViewTable[i].Image != master) continue;
        ViewTable[i].NeedsRender = 1;
        ViewHost.Invalidate(ViewTable[i].Window, 0);
    }
}

void ViewWindowDestroy(HostWindow window)
{
    int mdiChild = IsViewMdiChild(window);
    if (window == ActiveViewWindow) {
        ActiveViewWindow = nullptr;
        ActiveViewIndex = 0;
    }
    ViewHost.DestroyView(window, mdiChild);
}

// The entry's bitmap, zoom history and window go; the entry itself stays for the caller.
static void DestroyViewWindow(int32_t i)
{
    ViewEntry& e = ViewTable[i];
    HostWindow window = e.Window;
    if (e.Bitmap) ViewHost.DeleteBitmap(e.Bitmap);
    e.Bitmap = nullptr;
    ZoomStackDropWindow(window);
    if (window && !IsViewMdiChild(window)) FullScreenViewCount--;
    if (window) ViewWindowDestroy(window);
}

// ---- Asking before changed images go ----

// The ask-save dialogs answer through AskSaveResult; one that cannot be shown cancels.
static int AskAbout(ImageRecord* image, int dialog)
{
    AskSaveImage = image;
    AskSaveResult = -1;
    if (ViewHost.RunDialog(dialog) == -1) AskSaveResult = -1;
    return AskSaveResult;
}

// 0 go on (saved or not wanted); 1 stop: cancelled, or the save left the image changed.
static int OfferToSave(ImageRecord* image)
{
    int answer = AskAbout(image, VIEWDLG_ASK_SAVE);
    if (answer == 0) return 0;
    if (answer != 1) return 1;
    DisplayHooks.SaveImageAsCommand(image);
    return image->ChangeCount != 0;
}

int AskSaveBeforeReplacing(ImageRecord* image)
{
    return image && UnsavedImageWarning() && image->ChangeCount ? OfferToSave(image) : 0;
}

// The image leaves the list before it is destroyed: whatever held it as one of the current
// operation's images then passes to the images still open (the core's ImageDestroyed).
static void DropImage(ImageRecord* image)
{
    ImageListRemove(image);
    UndoDropImage(image);
    ImageDestroy(image);
}

int ViewClose(HostWindow window)
{
    if (window && window == OutlineWindow) DisplayHooks.EraseRubberBand(1);
    int32_t i = ViewIndexFromWindow(window);
    if (i < 0) return 1;
    if (window == ActiveViewWindow || i == ActiveViewIndex) {
        ActiveViewWindow = i != 0 ? ViewTable[0].Window : nullptr;
        ActiveViewIndex = i != 0 ? 0 : -1;
    }
    ViewHost.SavePositions();
    ImageRecord* image = ViewTable[i].Image;
    if (image && ViewCountOfImage(image) == 1 && !DisplayHooks.LayerViewClosing(image)) {
        if (UnsavedImageWarning() && image->ChangeCount && OfferToSave(image)) return 1;
        // The dialog and the save ran the message loop: the entry may have moved.
        i = ViewIndexFromWindow(window);
        if (i < 0) return 1;
        ViewTable[i].Image = nullptr;
        DropImage(image);
        image = nullptr;
    }
    DestroyViewWindow(i);
    ViewTableRemove(ViewIndexFromWindow(window));
    if (image) ViewUpdateTitles(image);
    ViewHost.RefreshOpPanel();
    return 0;
}

int ImageDiscard(ImageRecord* image)
{
    if (!image) return 0;
    // The views let go of the image first, so nothing shows a record that is gone.
    for (int32_t i = 0; i < ViewCount;) {
        if (ViewTable[i].Image != image) {
            i++;
            continue;
        }
        HostWindow window = ViewTable[i].Window;
        ViewTable[i].Image = nullptr;
        DestroyViewWindow(i);
        ViewTableRemove(ViewIndexFromWindow(window));
    }
    DropImage(image);
    ViewHost.RefreshOpPanel();
    return 0;
}

int AskSaveChangedImages(void)
{
    for (int32_t k = 0; k < ImageCount; k++) {
        ImageRecord* image = ImageList[k];
        if (!image || !image->ChangeCount || RemoteCommandRunning) continue;
        int answer = AskAbout(image, VIEWDLG_ASK_SAVE_PROJECT);
        if (answer == -1) return 1;
        if (answer != 1) continue;
        DisplayHooks.SaveImageAsCommand(image);
        if (image->ChangeCount) return 1;
        int32_t at = ImageListIndexOf(image);
        if (at >= 0) k = at;
    }
    return 0;
}

// ---- Layered images ----

static int LayeredChanged(ImageRecord* master, int withMaster)
{
    if (withMaster && master->ChangeCount) return 1;
    if (!master->Layers || master->Layers->Key != ListHeaderKey) return 0;
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ) {
        const ImageRecord* layer = (const ImageRecord*)node->Data;
        if (layer && layer->ChangeCount) return 1;
    }
    return 0;
}

// The one question for a whole layered image. withMaster: its own changes count too. A No
// leaves the counts as they are and sets *dropped: the caller lets the changes go when it closes.
static int AskAboutLayered(ImageRecord* master, int ask, int withMaster, int* dropped)
{
    *dropped = 0;
    int changed = ask && UnsavedImageWarning() && LayeredChanged(master, withMaster);
    if (!changed) return LAYERED_CLOSED;
    int answer = AskAbout(master, VIEWDLG_ASK_SAVE);
    if (answer == 1) {
        if (DisplayHooks.SaveLayeredAs(master) != 0) return LAYERED_KEPT;
        DisplayHooks.LayersMarkUnchanged(master);
        return LAYERED_CLOSED;
    }
    if (answer != 0) return LAYERED_CANCELLED;
    KeepLoaded = 0;
    ViewHost.RunDialog(VIEWDLG_CATCH_LAST_LAYER);
    if (KeepLoaded) return LAYERED_KEPT;
    *dropped = 1;
    return LAYERED_CLOSED;
}

// Closes the image's views one by one; 1 when one of them refused. The image may be gone
// after its last view closed, so it is not looked at then.
static int CloseViewsOf(ImageRecord* image)
{
    for (;;) {
        int32_t n = ViewCountOfImage(image);
        if (n == 0) return 0;
        if (ViewClose(ViewTable[ViewIndexOfImage(image)].Window)) return 1;
        if (n == 1) return 0;
    }
}

// Every layer's views (the layers stay hidden with their master), then the master's, whose
// last view takes the master and its hidden layers with it.
static int CloseLayeredViews(ImageRecord* master)
{
    if (master->Layers && master->Layers->Key == ListHeaderKey) {
        for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ)
            if (node->Data && CloseViewsOf((ImageRecord*)node->Data)) return 1;
    }
    return CloseViewsOf(master);
}

static ImageRecord* MasterOf(ImageRecord* image)
{
    if (image->IsLayer) return image->Master;
    return image->IsMaster ? image : nullptr;
}

int LayeredViewClose(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    ImageRecord* image = i >= 0 ? ViewTable[i].Image : nullptr;
    ImageRecord* master = image ? MasterOf(image) : nullptr;
    if (!master || ViewCountOfImage(image) != 1) return ViewClose(window) ? LAYERED_CANCELLED : LAYERED_CLOSED;
    int dropped = 0;
    int rc = AskAboutLayered(master, 1, 0, &dropped);
    if (rc != LAYERED_CLOSED) return rc;
    if (dropped) DisplayHooks.LayersMarkUnchanged(master);
    CloseLayeredViews(master);
    return LAYERED_CLOSED;
}

// ---- Exit ----

void ViewsDestroyAll(void)
{
    for (int32_t i = 0; i < ViewCount; i++) {
        DestroyViewWindow(i);
        ViewEntry& e = ViewTable[i];
        e.Window = nullptr;
        e.Image = nullptr;
        e.NeedsRender = e.Zoomed = 0;
    }
    // The table is empty now: a view opened after a project was closed starts afresh.
    ViewCount = 0;
    ActiveViewWindow = FocusViewWindow = nullptr;
    ActiveViewIndex = -1;
}

// A layered image is asked about at its first record in the list.
static int FirstOfLayered(int32_t k, const ImageRecord* master)
{
    for (int32_t j = 0; j < k; j++)
        if (ImageList[j] && MasterOf(ImageList[j]) == master) return 0;
    return 1;
}

// Every question of the exit, each picture (a layered image once, whatever views it has) in
// list order; nothing closes here, so a Cancel, a failed save or Keep Loaded (1) leaves every
// picture, its changes and its views as they were.
int AskAboutAllImages(void)
{
    if (RemoteCommandRunning) return 0;
    for (int32_t k = 0; k < ImageCount; k++) {
        ImageRecord* image = ImageList[k];
        if (!image) continue;
        ImageRecord* master = MasterOf(image);
        int dropped = 0;
        if (master) {
            if (FirstOfLayered(k, master) && AskAboutLayered(master, 1, 1, &dropped) != LAYERED_CLOSED) return 1;
        } else if (UnsavedImageWarning() && image->ChangeCount && OfferToSave(image)) {
            return 1;
        }
        // A save ran the message loop: go on after the image wherever it is now.
        int32_t at = ImageListIndexOf(image);
        if (at >= 0) k = at;
    }
    return 0;
}

// Every question answered: a layered image and its views go with its changes let go, so no
// closing view asks again.
static void CloseLayered(ImageRecord* master)
{
    DisplayHooks.LayersMarkUnchanged(master);
    CloseLayeredViews(master);
    if (ImageListIndexOf(master) >= 0) DropImage(master);
}

// The image leaves the list rather than leaving a null slot behind; its views get no image
// first, so none of them asks.
static void ClosePlain(ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount;) {
        if (ViewTable[i].Image != image) {
            i++;
            continue;
        }
        ViewTable[i].Image = nullptr;
        if (ViewClose(ViewTable[i].Window)) i++;
    }
    DropImage(image);
}

void CloseAllImages(void)
{
    while (ImageCount > 0) {
        ImageRecord* image = ImageList[0];
        if (!image) {
            ImageListRemove(nullptr);
            continue;
        }
        ImageRecord* master = MasterOf(image);
        if (master) CloseLayered(master);
        // A record that stayed in the list after its layered image closed goes as a plain image.
        if (ImageCount > 0 && ImageList[0] == image) ClosePlain(image);
    }
    ImageCount = 0;
    ViewsDestroyAll();
}

int AskSaveAllOnExit(void)
{
    if (AskAboutAllImages()) return 1;
    CloseAllImages();
    return 0;
}
