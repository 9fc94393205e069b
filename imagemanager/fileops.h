// The manager's file operations on the images behind its entries, each keeping the image's
// cached thumbnail in step: open, rename, move, copy, delete, destroy and cut. No operation
// loses a file that it could not finish with: a move deletes its source only after the copy
// was completely written, and nothing is marked removed while its file is still there.
// Failures are gathered and reported in one message box per command.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "imagemanager/imstate.h"

struct ImageRecord;

extern char RenameBuffer[QV_MAX_PATH];      // TV_RN's file name
extern int32_t MoveMode;                    // 1 move, 0 copy
extern int32_t MoveCheckSkip;               // TV_MOVECHECK: "Do Not Move"
extern int32_t MoveCheckNoMore;             // TV_MOVECHECK: "Don't check for this any more..."
extern char MoveCheckName[QV_MAX_PATH];     // TV_MOVECHECK's file name

// Opens every selected image in the program (film strips, projects and images alike).
void OpenSelectedImages(ImageManagerState* state);

// Renames the entry's image and its thumbnail to newName, or neither. 0 renamed (or nothing
// to do); 1 refused or failed (reported, the entry unchanged unless the roll-back failed too).
int RenameThumbEntryTo(ImageManagerState* state, ThumbEntry* entry, const char* newName);

// After the folder browser: moves (MoveMode 1) or copies every selected entry's image and
// thumbnail into destination, unless that is the folder they lie in. Failures are reported.
void MoveOrCopySelected(ImageManagerState* state, const char* destination);
// The same for the entries taken before the folder was asked for (ThumbTakeSelection).
void MoveOrCopyTaken(ImageManagerState* state, const char* destination);
// One entry into folder. 1 when a step failed (the reason goes to the report), else 0.
int MoveOrCopyWithThumbnail(ImageManagerState* state, ThumbEntry* entry, const char* folder);
// TV_MOVECHECK for a name that exists in the destination: 1 for "Do Not Move", else 0 with
// the name to use in MoveCheckName. Its check box sets MoveCheckOn and "IMmovecheck".
int AskMoveCheck(ImageManagerState* state, const char* fileName);

// Delete Selected Image(s) and Destroy Selected Image(s): the selection is taken and asked
// about once, by name, before anything is deleted, and only those files are then deleted; an
// entry is removed only when its image is gone.
void DeleteSelectedImages(ImageManagerState* state);
void DestroySelectedImages(ImageManagerState* state);
// Overwrites the file in place with as many bytes of the shared generator (low 8 bits of each
// draw). 0 done; 1 when it cannot be opened; 2 when a write, the flush or the close failed.
int OverwriteFileRandom(const char* path);

// Loads an image with its load messages silenced; null when it cannot be loaded.
ImageRecord* ImageManagerLoadQuiet(const char* path);
// Cut Single Image: asked first; the image goes to the clipboard through toClipboard (0 when
// the clipboard took it) and only then are the image and its thumbnail deleted. 0 cut.
int CutSingleImage(ImageManagerState* state, ThumbEntry* entry, int (*toClipboard)(ImageRecord* image));

// The module's globals back to start (tests).
void ImageFileOpsReset(void);
