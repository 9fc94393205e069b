// The image manager's windows: the frame with the folder tree, the splitter and the thumbnail
// pane, their pop-up menus, keys and dialogs. The state they share is ImageManagerLive; the
// window handles in it are the HWNDs below.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "imagemanager/imstate.h"

inline HWND FrameOf(const ImageManagerState* s) { return (HWND)s->Frame; }
inline HWND PaneOf(const ImageManagerState* s) { return (HWND)s->Pane; }
inline HWND TreeOf(const ImageManagerState* s) { return (HWND)s->Tree; }
inline HWND SplitterOf(const ImageManagerState* s) { return (HWND)s->Splitter; }

// The state a window of the manager keeps in its user data; it is stored at WM_NCCREATE from
// the creation parameter. Null until then.
ImageManagerState* ImageManagerStateOf(HWND window, UINT message, LPARAM lParam);

// ---- Frame and splitter ----
void ImageManagerOpen(void);
void ImageManagerShutDown(void);
// 0 when the windows exist; 1 when the frame could not be made.
int ImageManagerCreateWindows(ImageManagerState* state, int32_t treeWidth, int32_t minTreeWidth, int32_t minPaneWidth,
                              int32_t splitterWidth, const char* title, int32_t frameWidth, int32_t frameHeight);
void ImageManagerSaveGeometry(ImageManagerState* state);
void ImageManagerReleaseTree(ImageManagerState* state);
LRESULT CALLBACK ImageManagerFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ImageManagerSplitterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SplitterApplyDrag(HWND window, ImageManagerState* state, int32_t dx, int32_t dy, int final);
// The hooks of the portable code and the Windows file-system table.
void ImageManagerInstallWin(void);

// ---- Folder tree ----
int ImageManagerBuildTree(ImageManagerState* state);
int TreeImageListCreate(ImageManagerState* state);
int TreeFillRoot(ImageManagerState* state);
void TreeLevelsReset(ImageManagerState* state);
FolderNode* TreeInsertFolder(ImageManagerState* state, const char* displayName, const char* parsingName, void* itemId,
                             void* parentFolder);
void TreeListSubfolders(ImageManagerState* state, HTREEITEM item);
void ImageManagerRecordTreePath(ImageManagerState* state, HWND tree, HTREEITEM item);
int TreeFindChildByName(HWND tree, HTREEITEM first, const char* name, HTREEITEM* out);
void TreeSelectAndExpand(HWND tree, HTREEITEM item);
// Walks the tree down the remembered path (TreePathNames), selecting each folder found.
void ImageManagerRestorePath(ImageManagerState* state);
// Frees every node's item id and parent folder, then the nodes.
void TreeReleaseNodes(ImageManagerState* state);
FolderNode* TreeNodeOf(HWND tree, HTREEITEM item);
// out: IM_TEXT_SIZE. The file-system folder of the node; 1 when it has none that fits.
int TreeNodeFolderPath(const FolderNode* node, char* out);

// ---- Reading and showing a folder ----
// The selection handling of a tree item: subfolders listed, the folder's entries read and shown.
void ImageManagerFolderSelected(ImageManagerState* state, HTREEITEM item);
void ReadThumbFolder(ImageManagerState* state, HTREEITEM item);
void RereadCurrentFolder(ImageManagerState* state);

// ---- Pane ----
LRESULT CALLBACK ImageManagerPaneWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaneSetScroll(ImageManagerState* state, int32_t minimum, int32_t maximum, int32_t page, int32_t position);
void InvalidateClient(HWND window);
int PaintThumbnailEntry(ImageManagerState* state, ThumbEntry* entry, HDC dc, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1, int32_t cell, int32_t key);
// After TopRow moved by a command, a key or a dialog: scroll delta, position and scroll bar.
void PaneTopRowChanged(ImageManagerState* state, int32_t oldTopRow, int erase);
// Columns and rows that fit the pane's client area now.
void PaneFitGrid(ImageManagerState* state);
// A key moved TopRow to row (clamped); the pane repaints without erasing.
void PaneKeyScroll(ImageManagerState* state, int32_t row);

// ---- Commands, keys and dialogs ----
void ImageManagerPaneCommand(ImageManagerState* state, int32_t id);
void ImageManagerPaneKey(ImageManagerState* state, WPARAM key);
void ImageManagerPopupMenu(ImageManagerState* state, int32_t x, int32_t y);
void ImageManagerProperties(ImageManagerState* state, ThumbEntry* entry);
int FindImage(ImageManagerState* state);
void RenameThumbEntry(ImageManagerState* state, ThumbEntry* entry);
void MoveSelectedImages(ImageManagerState* state, ThumbEntry* current);
void CopySelectedImages(ImageManagerState* state, ThumbEntry* current);
INT_PTR CALLBACK ImageManagerPropsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageManagerPrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThumbFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThumbFindDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThumbMatchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThumbRnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThumbMoveCheckDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
