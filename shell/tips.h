// The tip of the day: tips come from the text file "qv.tod" in the tips folder, one tip per
// "TOD" line, each with the link of the "URL" line before it. The dialog steps through them
// and the next start shows the next one. A link is handed to the shell only when it is a web
// or mail address or a help page inside the help folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>


enum {
    TIP_TEXT_SIZE = 8192,     // an expanded tip: at most 8191 characters
    TIP_LINK_SIZE = 1024,     // a link: at most 1023
    TIP_KEYWORD_MAX = 127,    // the keyword of a line is cut there
    TIP_LINE_MAX = 8191,      // the text of a line is cut there
    TIP_COUNT_ALL = 999999    // an index past every tip: a read to the end counts them
};

extern int32_t TipLastIndex;    // the highest valid index known; 1 before the tips are counted
extern int16_t TipCountKnown;   // the tips were counted this run
extern int32_t TipCount;
extern char TipText[TIP_TEXT_SIZE];
extern char TipLink[TIP_LINK_SIZE];

// Where tips are read from: a file, or bytes in memory when file is null.
struct TipSource {
    FILE* File;
    const uint8_t* Data;
    size_t Size;
    size_t Position;
};

// "\n" a line break (CR LF), "\p" a paragraph break, a backslash before any other character
// that character; a backslash at the very end is dropped. dest: TIP_TEXT_SIZE, cut there.
void TipUnescape(char* dest, const char* source);
// Reads tip TipIndex into TipText and TipLink: 1 when found, 0 when the header is wrong or
// the tips end first (both left empty then).
int LoadTipFrom(TipSource* source);
// The same from "qv.tod" in TipFolder, which gets its "\" first. 0 also when it cannot be opened.
int LoadTip(void);
// Counts the tips once per run, leaving TipIndex as it was.
void TipCountOnce(void);
// The tip TipIndex, else the first: 1 when shown. 0 when there is none; TipText then says
// where the tips were looked for.
int TipShow(void);
// The next tip shown (index + 1), wrapping to the first; the previous one, wrapping to the last.
int TipShowNext(void);
int TipShowPrevious(void);

// Where a link goes: an address beginning "http://", "https://" or "mailto:" as it is, or a
// ".htm"/".html" page that stays inside the help folder, as "folder\link". 0 and out set when
// the link may be opened; 1 when it is refused (anything that could start a program or reach
// outside the help folder).
int TipLinkTarget(char* out, size_t size, const char* link, const char* helpFolder);

void TipsReset(void);
