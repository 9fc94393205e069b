// Area-selection files (".ASF"): the current selection as a short text file. Loading fills
// the selection state and leaves the stored shape to be built by the next masking pass at
// the size of the image it is applied to.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"

enum {
    ASF_PIECE = 197,             // lines are read in pieces of at most this many characters
    ASF_COORD_LIMIT = 1 << 22    // coordinates read are kept within +- this
};

// Writes the current selection to the file named by AreaPath. 0 (failures are shown).
int WriteAreaSelectionFile(void);
// Reads the file named by AreaPath into the selection state. 0 (failures are shown).
int ReadAreaSelectionFile(void);
// The file's text, already in memory: the reader without the file (fuzzing, tests). 0 read,
// 1 the first line is not an area-selection file's.
int ReadAreaSelectionText(const char* data, size_t size);
// The selection as the file's text into out (capacity bytes); the length it needs, which may
// exceed capacity (then nothing past capacity - 1 is written).
size_t FormatAreaSelection(char* out, size_t capacity);

// Builds a loaded file's selection for the view's image, carried from the file's image size.
void BuildStoredSelection(HostWindow window, int32_t viewIndex);

// The Win32 dialogs: 0 when a file was chosen (and written or read), 1 when cancelled.
int SaveAreaSelectionDialog(void);
int LoadAreaSelectionDialog(void);
