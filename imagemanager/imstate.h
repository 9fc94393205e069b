// The image manager's state: one fixed record that the windows use (ImageManagerLive) and a
// copy that the dialogs edit (ImageManagerScratch), the thumbnail entries, the pane's cells and
// the folder nodes behind the tree. Window, bitmap, tree-item and shell handles are opaque
// here; only the win/ code looks inside them.
#pragma once
#include <cstdint>

#include "core/lists.h"

enum {
    IM_TEXT_SIZE = 270,         // entry paths and names, patterns, the folder path
    IM_TITLE_SIZE = 512,
    IM_LEVEL_COUNT = 512,       // parent tree items by depth
    IM_GAP = 10,                // pixels between cells and at the pane's left and top
    IM_MIN_TREE_WIDTH = 50,
    IM_MIN_PANE_WIDTH = 50,
    IM_SPLITTER_WIDTH = 5,
    IM_CUSTOM_SIZE_START = 80,  // the custom thumbnail size, 16..512, not saved
    IM_CUSTOM_SIZE_MIN = 16,
    IM_CUSTOM_SIZE_MAX = 512
};

// SortMode, also the setting "IMsortmode".
enum ImageManagerSortMode {
    IMSORT_NONE = 0, IMSORT_NAME_UP, IMSORT_NAME_DOWN, IMSORT_DATE_UP, IMSORT_DATE_DOWN,
    IMSORT_SIZE_UP, IMSORT_SIZE_DOWN, IMSORT_COUNT
};

// One shown file: an image of the folder that has a thumbnail in the folder's cache.
struct ThumbEntry {
    char Name[IM_TEXT_SIZE];        // the image's file name with extension
    char ImagePath[IM_TEXT_SIZE];
    char ThumbPath[IM_TEXT_SIZE];
    uint32_t Selected;
    uint32_t Removed;               // moved away, deleted, destroyed or cut: skipped by everything
    uint32_t VisibleIndex;          // position among the entries not removed, as last numbered
    uint32_t NameLength;
    uint32_t SortPending;
    uint32_t ModTimeHigh, ModTimeLow;   // last write, 100-ns units since 1601; 0 when missing
    uint32_t SizeLow, SizeHigh;         // bytes; 0 when missing
    uint32_t Taken;                 // chosen when its command asked: what the command acts on
};

// One cell of the pane's grid: the bitmap drawn there and the list position it belongs to.
struct ThumbCell {
    void* Bitmap;                   // device bitmap, or null
    int32_t Key;                    // list position (removed entries counted) of its entry; -1 none
    ThumbEntry* Entry;              // entry drawn at the last paint; null for an empty cell
};

// The record behind one tree item.
struct FolderNode {
    void* ItemId;                   // shell item id relative to Parent
    int32_t Depth;                  // the root item is 1
    uint32_t Listed;                // subfolders inserted (or tried)
    void* Item;                     // the tree item
    void* Parent;                   // shell folder that answers for names, attributes, children
    FolderNode* Next;
};

// The platform's scroll-information layout: what is handed to the pane's scroll bar.
struct ImageManagerScroll {
    uint32_t Size;
    uint32_t Mask;
    int32_t Minimum;
    int32_t Maximum;
    uint32_t Page;
    int32_t Position;
    int32_t TrackPosition;
};

struct ImagePoint {
    int32_t X, Y;
};

struct ImageManagerState {
    FolderNode* CurrentFolder;      // folder the pane shows; null before the first selection
    uint8_t BackdropColor[3];       // "IMcBack"
    uint8_t SelectionColor[3];      // "IMcSele"
    uint8_t LegendTextColor[3];     // "IMcText"
    uint8_t LegendBackColor[3];     // "IMcPapr"
    void* BackdropBrush;
    uint32_t Open;                  // 1 while the windows exist
    int32_t FolderImage, SelectedFolderImage;
    FolderNode* FirstNode;
    FolderNode* LastNode;
    void* Frame;
    void* Pane;
    void* Splitter;
    void* Tree;
    uint32_t LegendsOn;             // "IMnameshow"
    uint32_t RestoringPath;
    int32_t ScrollDelta;            // -1, 0 or +1 rows since the last paint
    int32_t CellWidth, CellHeight;  // "DThumbX", "DThumbY"
    int32_t ThumbWidth, ThumbHeight;  // "ThumbX", "ThumbY": size of new thumbnails
    int32_t Columns, Rows;          // each at least 1
    int32_t EntryCount;             // entries not removed ("Files shown")
    int32_t Gap;
    int32_t TreeWidth, PaneWidth;
    int32_t MinTreeWidth, MinPaneWidth;
    int32_t SplitterWidth;
    uint32_t Dragging;
    int32_t TreeDepth;              // depth of the next tree insertion
    int32_t FrameWidth, FrameHeight;
    uint32_t PanePainted;
    int32_t TopRow;
    uint32_t PaintGuard;
    uint32_t SortMode;              // ImageManagerSortMode
    ThumbEntry* CurrentEntry;       // last clicked or found: target of the single-image commands
    ImagePoint DragStart, DragNow;
    void* LevelItems[IM_LEVEL_COUNT];
    void* InsertAfter;
    ThumbCell* Cells;
    int32_t CellCount;
    uint32_t FilterOn;              // "IMfiltermode"
    uint32_t MoveCheckOn;           // "IMmovecheck"
    ImageManagerScroll Scroll;
    ListHeader* Entries;            // "thumber_list" of ThumbEntry
    char MatchPattern[IM_TEXT_SIZE];
    char FindPattern[IM_TEXT_SIZE];
    char FolderPath[IM_TEXT_SIZE];  // with a trailing separator; empty when not a file-system folder
    char FilterPattern[IM_TEXT_SIZE];  // "IMfilter"
    char BaseTitle[IM_TITLE_SIZE];
};

extern ImageManagerState ImageManagerLive;      // the windows' record
extern ImageManagerState ImageManagerScratch;   // the dialogs' copy
extern int32_t ImageManagerCustomSize;          // 16..512
extern int32_t ImageManagerPaintEnabled;        // cleared while preferences are applied
extern int32_t ImageManagerActive;              // the frame is the active window
extern int32_t ImageManagerAccepted;            // TV_RN, TV_FILTER, TV_FIND, TV_MATCH: OK pressed
extern int32_t ImageManagerPrefsAccepted;       // TV_PREFS: OK pressed
extern int32_t SearchBackwards;                 // "Search Backwards" of TV_FIND
extern int32_t FindStart, FindIndex;            // positions among the entries not removed
extern char* ImageManagerSelection;             // folder NUL names NUL... NUL, or null

// What the portable code asks of the windows; the win/ code fills it when the manager opens,
// tests fill it with recorders. Every entry may be left null.
struct ImageManagerHooks {
    void (*DeleteBitmap)(void* bitmap);
    void (*SetTitle)(ImageManagerState* state, const char* title);
    // Runs TV_MOVECHECK on MoveCheckName, MoveCheckSkip and MoveCheckNoMore (fileops.h).
    void (*MoveCheckDialog)(ImageManagerState* state);
    // Between two thumbnails of a long run: the windows paint and take the user's Stop
    // (RequestProgressAbort), and nothing else of the manager is done meanwhile.
    void (*LetUserStop)(ImageManagerState* state);
    // A question with Yes and No, owned by the manager, which takes no input until it is
    // answered: 1 for Yes. Null: the host's question.
    int (*Ask)(ImageManagerState* state, const char* text, const char* caption);
};
extern ImageManagerHooks ImageManagerHook;

// Defaults of a newly opened manager (the settings, the given sizes); handles and lists null.
void ImageManagerInitState(ImageManagerState* state, int32_t treeWidth, int32_t minTreeWidth,
                           int32_t minPaneWidth, int32_t splitterWidth, int32_t frameWidth, int32_t frameHeight);
// out: IM_TITLE_SIZE. "%s %d Files shown", with " - Filter = %s " while the filter is on.
void ImageManagerTitleText(const ImageManagerState* state, char* out);
// Renews the frame's title through the hook.
void ImageManagerSetTitle(ImageManagerState* state);
// out: IM_TITLE_SIZE. The title while "Thumbnail this Directory" runs: how many of the
// folder's thumbnails are made, and how to stop.
void ImageManagerProgressTitle(const ImageManagerState* state, int32_t made, int32_t total, char* out);
// Columns and rows that fit a client area of that size (each at least 1).
int32_t ImageManagerColumnsFor(const ImageManagerState* state, int32_t clientWidth);
int32_t ImageManagerRowsFor(const ImageManagerState* state, int32_t clientHeight);
// The dialogs' copy of the live record, and the copy back after an accepted dialog.
void ImageManagerToScratch(void);
void ImageManagerFromScratch(void);

// Every global above back to start (tests, and each start of the program).
void ImageManagerReset(void);

// The entry a node of the list holds.
inline ThumbEntry* EntryOf(const ListNode* node)
{
    return (ThumbEntry*)node->Data;
}
