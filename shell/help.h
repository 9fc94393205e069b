// Help: one fixed table maps help keys (operation names, dialog titles, status texts) to the
// HTML pages of the help folder, and a key's page is handed to the platform's document opener.
#pragma once
#include <cstddef>
#include <cstdint>

struct HelpPair {
    const char* Key;     // matched without regard to case
    const char* Topic;   // the page's file stem in the help folder
};

enum { HELP_PAIRS = 259 };
// Ended by a pair whose Key is null.
extern const HelpPair HelpTable[HELP_PAIRS + 1];

// The platform's "open" of a document or address: its result, above 32 when it worked.
typedef intptr_t (*DocumentOpener)(const char* target);

// The topic of a key, or null when the table has none (also for null and empty keys).
const char* HelpTopicOf(const char* key);
// out: size bytes. "%s\%s.html" from the folder and the topic; 1 when it did not fit.
int HelpPagePath(char* out, size_t size, const char* folder, const char* topic);
// Hands a target to the opener; a result of 32 or less goes into the frame's title as
// "lasterror=%d". Returns the opener's result.
intptr_t OpenDocumentOrReport(const char* target, DocumentOpener open);
// Opens the page of the key from the folder HelpLoc, or shows numbered message 23 with why
// not (null, empty or unknown key). 0 when the page was handed over, 1 otherwise.
int ShowHelpTopicWith(const char* key, DocumentOpener open);
