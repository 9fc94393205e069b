// Help: one fixed table maps help keys (operation names, dialog titles, status texts) to the
// HTML pages of the help folder, and a key's page is handed to the platform's document opener.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/text.h"

struct HelpPair {
    const char* Key;     // matched without regard to case
    const char* Topic;   // the page's file stem in the help folder
};

enum { HELP_PAIRS = 259 };
// Ended by a pair whose Key is null.
extern const HelpPair HelpTable[HELP_PAIRS + 1];

// The platform's "open" of a document or address: its result, above 32 when it worked.
typedef intptr_t (*DocumentOpener)(const char* target);

// The current folder when the program started: a relative help folder is taken from there,
// since file dialogs move the current folder later. Empty: the current folder.
extern char HelpStartFolder[QV_MAX_PATH];

// The topic of a key, or null when the table has none (also for null and empty keys); the name
// of an operation that the table does not name gives the page of its name (kept until the next
// call).
const char* HelpTopicOf(const char* key);
// out: size bytes. "%s\%s.html" from the folder and the topic; 1 when it did not fit.
int HelpPagePath(char* out, size_t size, const char* folder, const char* topic);
// out: size bytes. The folder pages are opened from: folder itself when it is absolute or
// start is empty, else start and folder joined. 1 when it did not fit.
int HelpFolderFrom(char* out, size_t size, const char* folder, const char* start);
// out: size bytes. What the box says when the opener answered result (32 or less) for target.
void OpenFailureText(char* out, size_t size, const char* target, intptr_t result);
// Hands a target to the opener; a result of 32 or less is reported in a "Note!" box that
// says why (the frame's title is left as it was). Returns the opener's result.
intptr_t OpenDocumentOrReport(const char* target, DocumentOpener open);
// The help key of a window of the program by its window class (a view, the filmstrip, the
// time line, ...); null for a class without one.
const char* HelpKeyOfWindowClass(const char* className);
// Opens the page of the key from the folder HelpLoc (under HelpStartFolder when relative), or
// shows numbered message 23 with why not (null, empty or unknown key). 0 when the page was
// handed over, 1 otherwise.
int ShowHelpTopicWith(const char* key, DocumentOpener open);
