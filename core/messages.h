// Numbered messages: message n is string 5000 + n, shown in a "Note !" dialog titled
// "Message %03d" and written to the log. The texts are composed here into the shared
// buffers; the dialogs themselves are the host's (core/win/ on Windows).
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/callconv.h"

enum { MSG_STRING_BASE = 5000 };

// The shared text buffers of the message dialogs; each call overwrites them.
struct MessageBuffers {
    char Title[80];        // "Message %03d"; also LoadResString's result
    char Text[300];        // the message text; also LoadMessageString's result
    char Detail[120];      // detail line, or the name the Replace dialog shows
    char SecondLine[120];  // text after the first line break (two-line dialog)
    int32_t Choice;        // button chosen in a question dialog
};
extern MessageBuffers MsgBuf;

int ShowNumberedMessage(int32_t n, int32_t unused);
int ShowNumberedMessage2(int32_t n, int32_t unused, const char* detail);
// Numbered message 26 naming path and, when known, why the file's write failed.
struct SafeFile;
void ShowWriteFailed(const char* path, const SafeFile* file);
int AskNumberedProceed(int32_t n, int32_t unused);                    // 1 Proceed, 0 Cancel
int AskNumberedReplace(int32_t n, int32_t unused, const char* name);  // 1 Replace, 0 Cancel
int AskNumberedSave(int32_t n, int32_t unused);                       // 1 Yes, 2 No, 0 Cancel
int QVAPI MessageCallback(int32_t n, int32_t unused, const char* detail);

const char* LoadResString(int32_t id);      // up to 79 characters, in MsgBuf.Title
const char* LoadMessageString(int32_t id);  // up to 99 characters, in MsgBuf.Text

int ConfirmOverwrite(const char* fileName);  // 1 Yes, 2 Yes to All, 3 No, 4 Cancel
int ShowQuotedNote(const char* text);
enum { DIALOG_ERROR_BUFFER_TOO_SMALL = 12291 };  // a name longer than a path holds
// The box of a common dialog's error code; a name too long also says how long one may be.
int ReportCommonDialogError(int32_t code);
const char* CommonDialogErrorText(int32_t code, char* out, int outSize);

// The questions' texts of the string table (core/questions.tbl).
enum QuestionTextId {
#define QV_STRING(id, name, text) name = id,
#include "core/questions.tbl"
#undef QV_STRING
};

// The program's string table: the text of a string id, or null when there is none.
const char* StringTableText(int32_t id);
// out: size bytes. String id's text with its "%d" made count and its "%s" name; the text is
// never used as a format. Empty when there is no such string.
void StringTableCompose(char* out, size_t size, int32_t id, int32_t count, const char* name);
// Strings of higher subsystems, asked after the core's own: installed at start-up (the
// operation registry installs its names and captions), null until then.
extern const char* (*StringTableExtension)(int32_t id);
