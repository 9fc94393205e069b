// Numbered messages: composing the texts into the shared buffers, logging them and
// asking the host to run the dialog templates.
#include "core/messages.h"

#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/host.h"
#include "core/safefile.h"
#include "core/text.h"

// Turns message numbers into text in these shared buffers, logs them and has the host run a dialog
// picked by kind. The host call carries only that kind, so the buffers must be filled before it.
// Questions also keep the host's answer in Choice, while the overwrite, quoted and common dialog
// boxes pass their text to the host directly. A pointer returned by either Load function shows the
// new text once a later call writes the same buffer.
MessageBuffers MsgBuf;

// Copies at most max characters of the string id into out (size > max), empty when none.
static void ReadString(int32_t id, char* out, int max)
{
    const char* text = StringTableText(id);
    // snprintf counts the terminator in its size, hence max + 1. Passing the text through "%s"
    // keeps a percent sign in it from being read as a format.
    snprintf(out, (size_t)max + 1, "%s", text ? text : "");
}

// Bounded copy that always terminates: texts longer than the buffer are cut.
static void CopyBounded(char* out, size_t size, const char* text)
{
    // A null text gives an empty string. text must not overlap out, which snprintf does not allow.
    snprintf(out, size, "%s", text ? text : "");
}

const char* LoadResString(int32_t id)
{
    ReadString(id, MsgBuf.Title, (int)sizeof MsgBuf.Title - 1);
    return MsgBuf.Title;
}

const char* LoadMessageString(int32_t id)
{
    // Stops at 99 characters although the buffer is larger; the numbered messages read up to its
    // full size instead.
    ReadString(id, MsgBuf.Text, 99);
    return MsgBuf.Text;
}

// Every numbered message fits the text buffer, so none is ever shown cut.
#define QV_MESSAGE(n, text) \
    static_assert(sizeof(text) <= sizeof(MessageBuffers::Text), "message " #n " is longer than the text buffer");
#include "core/messages.tbl"
#undef QV_MESSAGE

// Steps shared by the plain note and the questions: text, log line, title.
static void ComposeNumbered(int32_t n)
{
    // For n = 26 this reads string 5026 and the title becomes "Message 026". Detail and SecondLine
    // are left as they were.
    ReadString(MSG_STRING_BASE + n, MsgBuf.Text, (int)sizeof MsgBuf.Text - 1);
    CoreLog("MESSAGE(%03d): \"%s\"\n", (int)n, MsgBuf.Text);
    snprintf(MsgBuf.Title, sizeof MsgBuf.Title, "Message %03d", (int)n);
}

int ShowNumberedMessage(int32_t n, int32_t unused)
{
    ComposeNumbered(n);
    return Host.RunMessageDialog(MSGDLG_NOTE);
}

static int AskNumbered(int32_t n, int kind)
{
    // Until the dialog returns, Choice reads 0, the same value as Cancel, and not the answer to an
    // earlier question.
    MsgBuf.Choice = 0;
    ComposeNumbered(n);
    MsgBuf.Choice = Host.RunMessageDialog(kind);
    return MsgBuf.Choice;
}

int AskNumberedProceed(int32_t n, int32_t unused)
{
    return AskNumbered(n, MSGDLG_PROCEED);
}

int AskNumberedSave(int32_t n, int32_t unused)
{
    return AskNumbered(n, MSGDLG_SAVE);
}

int AskNumberedReplace(int32_t n, int32_t unused, const char* name)
{
    // Filled before the dialog runs; composing the message does not touch Detail, so the name is
    // still there when the host needs it.
    CopyBounded(MsgBuf.Detail, sizeof MsgBuf.Detail, name);
    return AskNumbered(n, MSGDLG_REPLACE);
}

int ShowNumberedMessage2(int32_t n, int32_t unused, const char* detail)
{
    // Composed here and not through ComposeNumbered because the log entry also carries the detail.
    // The log gets the caller's detail, while the dialog's copy is cut at 119 characters.
    ReadString(MSG_STRING_BASE + n, MsgBuf.Text, (int)sizeof MsgBuf.Text - 1);
    CoreLog("MESSAGE(%03d): \"%s\"\n%s\n", (int)n, MsgBuf.Text, detail ? detail : "");
    snprintf(MsgBuf.Title, sizeof MsgBuf.Title, "Message %03d", (int)n);
    CopyBounded(MsgBuf.Detail, sizeof MsgBuf.Detail, detail);
    // Comes after the log line, so the log has the text as it was read from the string table.
    TakeSecondLine(MsgBuf.SecondLine, MsgBuf.Text);
    return Host.RunMessageDialog(MSGDLG_NOTE2);
}

void ShowWriteFailed(const char* path, const SafeFile* file)
{
    // Local storage is enough, since the detail is logged and copied into MsgBuf before the dialog
    // runs.
    char detail[SAFEFILE_PATH_SIZE + 100];
    ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(file)));
}

int QVAPI MessageCallback(int32_t n, int32_t unused, const char* detail)
{
    // With this setting on, the caller gets a beep and its result: no dialog, no log line, and
    // MsgBuf stays unchanged.
    if (CoreHooks.Setting(CORESET_THUMBING)) return Host.Beep();
    return ShowNumberedMessage2(n, unused, detail);
}

int ConfirmOverwrite(const char* fileName)
{
    return Host.ConfirmOverwriteDialog(fileName ? fileName : "");
}

int ShowQuotedNote(const char* text)
{
    // Up to 1021 characters fit between the two quotes; a null text shows an empty pair.
    char quoted[1024];
    snprintf(quoted, sizeof quoted, "\"%s\"", text ? text : "");
    return Host.MessageBox(quoted, "Note!", HOSTICON_INFO);
}

struct DialogErrorText {
    int32_t Code;
    const char* Text;
};

// Searched from the top by code, so the order is free, but a repeated code would show only its
// first text. The numbering restarts at 4097, 8193, 12289 and 16385 for printer, font, file name
// and find dialogs.
static const DialogErrorText DialogErrors[] = {
    {1, "lStructSize member invalid"},
    {2, "The common dialog box function failed during initialization"},
    {3, "Failed to provide a corresponding template"},
    {4, "Failed to provide a corresponding HInstance handle"},
    {5, "The common dialog box function failed to load a specified string"},
    {6, "The common dialog box function failed to find a specified resource"},
    {7, "The common dialog box function failed to load a specified resource"},
    {8, "The common dialog box function failed to lock a specified resource"},
    {9, "The common dialog box function was unable to allocate memory for internal structures"},
    {10, "The common dialog box function was unable to lock the memory associated with a handle"},
    {11, "Failed to provide a pointer to a corresponding hook procedure"},
    {12, "The RegisterWindowMessage function returned an error code"},
    {4097, "PrintDlg function failed to load the required resources"},
    {4098, "Failed to parse the strings in the [devices] section of the WIN.INI file"},
    {4099, "PD_RETURNDEFAULT specified, but hDevMode or hDevNames not NULL"},
    {4100, "Failed to load the device driver for the specified printer"},
    {4101, "Failed to initialize a DEVMODE structure"},
    {4102, "Failed during initialization"},
    {4103, "No printer drivers were found"},
    {4104, "A default printer does not exist"},
    {4105, "Data in the DEVMODE and DEVNAMES structures describes two different printers"},
    {4106, "PrintDlg function failed when it attempted to create an information context"},
    {4107, "[devices] section of the WIN.INI file did not contain an entry for the requested printer"},
    {4108, "Does not match the current default printer"},
    {8193, "No fonts exist"},
    {8194, "size specified in the nSizeMax < size specified in the nSizeMin"},
    {12289, "Subclassing memory not available"},
    {12290, "A filename is invalid"},
    {DIALOG_ERROR_BUFFER_TOO_SMALL, "Buffer too small for the filename specified by the user"},
    {16385, "A member of the FINDREPLACE structure points to an invalid buffer"},
    {65535, "The dialog box could not be created"},
};

// Writes to the caller's buffer and returns it, leaving MsgBuf alone. outSize must be at least 1
// for the result to be terminated. A code not in the table, 0 included, gives the "Unknown" text
// with its number.
const char* CommonDialogErrorText(int32_t code, char* out, int outSize)
{
    for (const DialogErrorText& e : DialogErrors)
        if (e.Code == code) {
            snprintf(out, (size_t)outSize, "%s", e.Text);
            return out;
        }
    snprintf(out, (size_t)outSize, "Unknown Dialog Error: %d", (int)code);
    return out;
}

int ReportCommonDialogError(int32_t code)
{
    char text[256];
    CommonDialogErrorText(code, text, sizeof text);
    // A name refused for its length: how long one may be, so that the user can shorten it.
    if (code == DIALOG_ERROR_BUFFER_TOO_SMALL) {
        // The second line is appended at the terminator with only the remaining room as its limit:
        // the table text is 55 characters, which leaves 201 of the 256 bytes.
        size_t used = strlen(text);
        snprintf(text + used, sizeof text - used, "\nThe longest name taken, with its folder, is %d characters.",
                 QV_MAX_PATH - 1);
    }
    return Host.MessageBox(text, "Note!", HOSTICON_STOP);
}
