// Storage of the shell's program-wide flags, the last remote argument, the check of the
// iconic start and the editing of the typed text, which never holds more than
// TYPED_TEXT_LIMIT characters.
#include "services/shellstate.h"

#include <cstring>

#include "core/messages.h"
#include "core/text.h"

// Holds the shell's shared flags and guards the two that need care: the typed text's length and
// the save hold. Edits of the typed text take their position from TypedLength and keep the length
// and the terminator in step. Saves bracket their work with BeginSaveHold and EndSaveHold, and
// RefuseWhileSaving looks at the depth they count, not at OperationRunning, which other work
// raises too.
int32_t OperationRunning;
int16_t ShutdownInProgress;
int16_t SuppressPanelImageLists;
int16_t StartIconic;
int16_t ProjectChanged;
char* CommandLine;
const wchar_t* CommandLineWide;
char* TypedText;
int32_t TypedTextLength;
int32_t NewImageNumber;
uint16_t DeZoomTool;
char RemoteLastArgument[REMOTE_FIELD_SIZE];

int DdeGetLastArgument(char* out)
{
    memcpy(out, RemoteLastArgument, REMOTE_FIELD_SIZE);
    return 0;
}

// ---- Typed text ----

static int32_t TypedLength(void)
{
    if (!TypedText) return 0;
    // The length is a global that other code can set, so one out of range is counted again from
    // the text.
    if (TypedTextLength < 0 || TypedTextLength > TYPED_TEXT_LIMIT)
        TypedTextLength = (int32_t)strnlen(TypedText, TYPED_TEXT_LIMIT);
    return TypedTextLength;
}

int TypedTextAppend(char c)
{
    int32_t n = TypedLength();
    // A zero character is refused because it would end the text while still being counted in the
    // length.
    if (!c || !TypedText || n >= TYPED_TEXT_LIMIT) return 0;
    TypedText[n] = c;
    TypedText[n + 1] = 0;
    TypedTextLength = n + 1;
    return 1;
}

int TypedTextBackspace(void)
{
    int32_t n = TypedLength();
    if (n == 0) return 0;
    TypedText[n - 1] = 0;
    TypedTextLength = n - 1;
    return 1;
}

int TypedTextSet(const char* text)
{
    if (!TypedText) return 0;
    // Looks one character beyond the limit to tell a text of exactly 4095, which fits, from a
    // longer one. The text must not overlap TypedText.
    size_t n = text ? strnlen(text, TYPED_TEXT_LIMIT + 1) : 0;
    int cut = n > TYPED_TEXT_LIMIT;
    if (cut) n = TYPED_TEXT_LIMIT;
    if (n) memcpy(TypedText, text, n);
    TypedText[n] = 0;
    TypedTextLength = (int32_t)n;
    return cut;
}

int IsIconicCommandLine(const char* commandLine)
{
    char word[QV_ARGUMENT_SIZE];
    GetArgument(word, commandLine ? commandLine : "", 1);
    // Only five characters are compared, so "/ICONIC" counts as well.
    return CompareNoCaseN(word, "/icon", 5) == 0;
}

static int32_t SaveHoldDepth;   // saves begun and not ended (a sequence's frame saves nest)

int32_t BeginSaveHold(void)
{
    // Nesting from idle: the outer save gets 0 and the inner one 1. The inner end puts back 1, so
    // the flag stays up until the outer end restores 0.
    int32_t held = OperationRunning;
    OperationRunning = 1;
    SaveHoldDepth++;
    return held;
}

void EndSaveHold(int32_t held)
{
    OperationRunning = held;
    // An end that follows ShellStateReset finds the depth already 0 and must not take it below.
    if (SaveHoldDepth > 0) SaveHoldDepth--;
}

int SaveUnderWay(void)
{
    return SaveHoldDepth > 0;
}

int RefuseWhileSaving(void)
{
    if (!SaveUnderWay()) return 0;
    ShowNumberedMessage(78, 0);
    return 1;
}

void ShellStateReset(void)
{
    OperationRunning = 0;
    SaveHoldDepth = 0;
    ShutdownInProgress = 0;
    SuppressPanelImageLists = 0;
    StartIconic = 0;
    ProjectChanged = 0;
    CommandLine = nullptr;
    CommandLineWide = nullptr;
    TypedText = nullptr;
    TypedTextLength = 0;
    NewImageNumber = 0;
    DeZoomTool = 0;
    RemoteLastArgument[0] = 0;
}
