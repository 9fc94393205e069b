// The Quick Edit editor's files: one design over three configurations (plug-in text files,
// scripts, transition control files) that differ only in where the folder and name live,
// the save dialog's title, filter and extension, and two messages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "opframework/opregistry.h"

enum {
    QUICK_EDIT_BUFFER = 128000,   // "editbuffer"
    QUICK_EDIT_READ = 65000,      // characters read from a file or taken from the edit
    QUICK_EDIT_REFUSED = 64000    // a file this long or longer is not opened
};
enum QuickEditStatus { QUICK_EDIT_OK = 0, QUICK_EDIT_CANNOT_OPEN = 1, QUICK_EDIT_TOO_LARGE = 2, QUICK_EDIT_SHORT_WRITE = 3 };

// ORDER: QuickEditConfigs
enum QuickEditKind { QUICK_EDIT_PLUGIN_TEXT, QUICK_EDIT_SCRIPT, QUICK_EDIT_TRANSITION, QUICK_EDIT_KINDS };

struct QuickEditConfig {
    char* Folder;               // OP_TEXT_PARAM_SIZE bytes each
    char* Name;
    int32_t PanelOpId;          // the op whose panel shows the name (10102) and folder (10104); 0 none
    const char* SaveTitle;
    const char* Filter;         // description / pattern pairs, NUL-separated
    const char* Extension;
    const char* Placeholder;    // the name offered when there is none
    const char* EmptyText;
    const char* TooLargeText;
};
extern const QuickEditConfig QuickEditConfigs[QUICK_EDIT_KINDS];

// The plug-in text configuration's own folder and name (service 15 sets them).
extern char QuickEditTextFolder[OP_TEXT_PARAM_SIZE];
extern char QuickEditTextName[OP_TEXT_PARAM_SIZE];

// Folder, '\' when it ends in no separator, name. out: at least 2 * OP_TEXT_PARAM_SIZE.
void QuickEditPath(char* out, size_t size, const QuickEditConfig* config);
// Reads the file into buffer (QUICK_EDIT_BUFFER bytes), NUL-terminated. A QuickEditStatus;
// the buffer holds an empty text unless QUICK_EDIT_OK.
int QuickEditReadFile(const char* path, char* buffer);
// Writes the text, without a terminator, through a temporary file that replaces the file
// only when every byte was written. QUICK_EDIT_CANNOT_OPEN when the file cannot be created.
int QuickEditWriteFile(const char* path, const char* text);
