// Views of images: the main road from a file or an operation to a window. Creating, titling,
// closing views, discarding images, and the questions asked before changed images go.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;
struct ViewPlace;
struct ViewFrameMetrics;

// Enters the image in the image list and, when show is non-zero, opens a view on it (or
// fills view 0 when that has no image). 0 ok; 1 when the image could not be added.
int ImageAddAndView(ImageRecord* image, int16_t show);
// Appends a view window and its entry, whose Image is still null. 0 ok, 1 failure.
int ViewCreate(ImageRecord* image);
// 0 when one more view was opened on an image of the image list, else 1.
int ViewOpenAnother(ImageRecord* image);
// 0 closed; 1 cancelled by the user, or no such view.
int ViewClose(HostWindow window);
// Removes the image and closes all its views without asking. 0.
int ImageDiscard(ImageRecord* image);
// Before a changed image gives way to another in its view: the question closing its last view
// asks, unless the preference asks nothing. 0 go on (unchanged, saved, or let go), 1 keep it:
// the user cancelled, or the save left it changed.
int AskSaveBeforeReplacing(ImageRecord* image);
// Before a project is saved: 0 done, 1 cancelled.
int AskSaveChangedImages(void);
// At exit: every changed image is offered for saving once, then every image and view goes.
// 0 proceed with the exit, 1 the user cancelled.
int AskSaveAllOnExit(void);
// Its two halves, for a shut-down with questions of its own after the images': the questions
// alone (0 go on, 1 cancelled; nothing closes), then the closing of every image and view.
int AskAboutAllImages(void);
void CloseAllImages(void);
// Destroys every view window and forgets the views.
void ViewsDestroyAll(void);
void ViewUpdateTitles(ImageRecord* image);
void ViewWindowDestroy(HostWindow window);
HostWindow ViewGetMaximizedOrFirst(void);
int IsViewMdiChild(HostWindow window);
// Non-zero when the window is iconic, maximised or not an MDI view (full screen).
int ViewSizeIsFixed(HostWindow window);
void ViewsMarkLayerMasterDirty(ImageRecord* layer);
void ViewInvalidate(HostWindow window);
int ViewSetTitle(HostWindow window, const char* title);

// What closing a layered image came to.
enum LayeredCloseResult { LAYERED_CLOSED = 0, LAYERED_CANCELLED, LAYERED_KEPT };
// The view's close request on the only view of a layered image's layer or master: one
// question for the whole layered image, then every view of it closes.
int LayeredViewClose(HostWindow window);

// ---- The arithmetic behind them, on plain values ----
// The cascade position and size of a new MDI view of the image (null: PosView's size) in
// an MDI client of the given client size, views already open counted.
void ViewNewPlace(const ImageRecord* image, int32_t viewsOpen, const ViewFrameMetrics* metrics, int32_t clientWidth,
                  int32_t clientHeight, ViewPlace* place);
// " (n:1)", " (1:1)", " (1:n)" or with two decimals, for client width - 1 over the shown width.
void ViewZoomSuffix(int32_t clientWidth, int32_t shownWidth, char* out, size_t size);
// The title of the ordinal-th (from 1) of total views of the image, without the zoom suffix.
void ViewTitleText(const ImageRecord* image, uint16_t kind, int32_t ordinal, int32_t total, char* out, size_t size);
