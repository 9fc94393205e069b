// Undo and de-undo. Before an operation writes into an image it captures the region it will
// change into a new level of one stack shared by all images, newest first; the operation
// reads the unchanged pixels from that copy. Undo and de-undo exchange a level's pixels with
// the image, so one level serves both directions.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

enum {
    UNDO_MAX_LEVELS = 32000,
    UNDO_SPARE_SLOTS = 4,       // the first stack gets UndoLevels + 4 slots
    UNDO_LABEL_SIZE = 101,      // a level's label keeps at most 100 characters
    UNDO_LINE_SIZE = 160,       // one line of the choice dialogs
    UNDO_CHOOSE_UNDO = 0,       // UndoChooseDialog: "UndoChoose"
    UNDO_CHOOSE_REDO = 1        //                   "DeUndoChoose"
};

// A level is an ImageRecord labelled "iund": its pixels are the saved rectangle, Origin the
// image it belongs to, OriginX/OriginY the rectangle's corner (OriginX -1: the whole image),
// FileName its label, Name the image's name at capture, Undone 1 once it holds the state after
// its operation, ChangeCount 1 while its change was in the picture as the picture was last
// saved: undoing it then takes the picture away from its file, and redoing brings it back.
extern ImageRecord** UndoStack;       // "undo": levels newest first, null slots after them
extern int32_t UndoStackSlots;        // slots allocated
extern int32_t& UndoLevels;           // the setting "UndoWant": 0..32000

// Published by CaptureUndo for the running operation; valid until the next capture. The
// unchanged value of image pixel (x, y) is UndoCopyPixels[(UndoCopyRows[y - UndoY0] + x -
// UndoX0) * 4].
extern ImageRecord* CurrentUndoCapture;
extern uint8_t* UndoImagePixels;
extern uint32_t* UndoImageRows;
extern uint8_t* UndoCopyPixels;
extern uint32_t* UndoCopyRows;
extern int32_t UndoX0, UndoY0, UndoWidth, UndoHeight;
extern int32_t UndoImageWidth, UndoImageHeight;

extern int16_t UndoLabelOverride;     // set: the next capture is labelled UndoLabelText
extern char UndoLabelText[UNDO_LABEL_SIZE];
extern uint16_t ImageSizeChanged;     // a whole-image restore happened: views are refitted
extern int32_t UndoChooseCancelled;   // results of the choice dialogs
extern int32_t UndoChosenLevel;       // the chosen line, 0 the first

// The image's alpha values from before the area transparency was merged into them: a
// MemAlloc block of PendingAlphaWidth x PendingAlphaHeight bytes, or null (-1, -1). The next
// capture lays them into its level and frees the block.
extern uint8_t* PendingAlphaPlane;
extern int32_t PendingAlphaWidth;
extern int32_t PendingAlphaHeight;

// Runs "UndoChoose" or "DeUndoChoose" (UNDO_CHOOSE_*), which set UndoChooseCancelled and
// UndoChosenLevel. The Win32 dialogs on Windows; null elsewhere (taken as cancelled).
extern int (*UndoChooseDialog)(int32_t which);
#if defined(_WIN32)
int UndoChooseDialogRun(int32_t which);   // the Win32 dialogs (display/win/undodlg.cpp)
#endif

// ---- The capture contract ----
// Saves the inclusive rectangle (clamped to the image) as the newest level. 0; 1 when no
// level could be made (message 38 or 39): the operation must not run.
int CaptureUndo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image);
// Before a new operation on the image: its undone levels go. 0.
int UndoDropRedo(ImageRecord* image);
// After a failed or stopped operation: the capture just taken is put back and dropped; the
// image's change count is left alone. 0.
int UndoRevertCurrentCapture(ImageRecord* image);

// ---- Levels ----
// Undoes the image's newest level. 0 done or nothing to do; 1 the restore failed.
// The image was saved: its file now holds every change its levels have not undone.
void UndoMarkSaved(const ImageRecord* image);
int UndoImage(ImageRecord* image);
// The image's newest level that is not undone is destroyed and the prepared level takes its
// slot. 0; 1 when the image has no such level (the prepared level stays the caller's).
int UndoReplaceNewestEntry(ImageRecord* image, ImageRecord* prepared);
// The image's newest level goes; later slots move up. 0.
int UndoDropNewest(ImageRecord* image);
// The newest level of the stack when it is the image's (the capture its operation just made),
// else null.
ImageRecord* UndoNewestLevel(const ImageRecord* image);
// 1 while the level is on the stack (a capture beyond the undo levels drops the oldest).
int UndoIsLevel(const ImageRecord* level);
// Joins the other level to the first one's group: undoing or redoing either restores both.
void UndoJoinLevels(ImageRecord* first, ImageRecord* other);
// Every level of the image goes (the image is closing). 0.
int UndoDropImage(ImageRecord* image);
// Exchanges the level with the image: the rows of a region level (clipped to the image), or
// the whole buffers of a whole-image level or one larger than the image. 0; 1 when a lock
// failed (message 106 or 52).
int UndoRestoreRegion(ImageRecord* image, ImageRecord* level, const char* title);

// ---- The commands ----
// Undoes levels of one image down to the chosen line (ask: the "UndoChoose" dialog when
// there is a choice; else the newest). 0 done; 1 nothing to undo, cancelled, or failed.
int UndoToChosenLevel(int32_t ask);
int UndoToChosenLevelAsk(void);
int DeUndoToChosenLevel(int32_t ask);
int DeUndoToChosenLevelAsk(void);

// Changes the number of levels from old to new (UndoLevels becomes new). 0; 1 when the larger
// stack cannot be had (message 39, UndoLevels back to old).
int UndoSetLevels(int32_t oldLevels, int32_t newLevels);
// Shut-down: every level and the stack go.
void UndoFreeAll(void);

// ---- What the dialogs show ----
// Lines of the choice dialog (UNDO_CHOOSE_*): one per level that is not undone (undo) or
// undone (redo), in slot order.
int32_t UndoChoiceCount(int32_t which);
// Line n as "[%ld]  %-18s (%s)": slot + 1, the image's name, the label. 0; 1 no such line.
int UndoChoiceText(int32_t which, int32_t line, char* out, size_t size);
// The number of levels after a scroll-bar code of "UndoNum" (the platform's SB_* codes: line
// 1, page 10, thumb to the position), kept in 0..32000.
int32_t UndoLevelsAfterScroll(int32_t value, int32_t code, int32_t position);

// Forgets the stack (without freeing) and puts every value back (tests).
void UndoReset(void);
