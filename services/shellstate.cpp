// Storage of the shell's program-wide flags, the last remote argument and the check of the
// iconic start.
#include "services/shellstate.h"

#include <cstring>

#include "core/text.h"

int32_t OperationRunning;
int16_t ShutdownInProgress;
int16_t SuppressPanelImageLists;
int16_t StartIconic;
int16_t ProjectChanged;
char* CommandLine;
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

int IsIconicCommandLine(const char* commandLine)
{
    char word[QV_ARGUMENT_SIZE];
    GetArgument(word, commandLine ? commandLine : "", 1);
    return CompareNoCaseN(word, "/icon", 5) == 0;
}

void ShellStateReset(void)
{
    OperationRunning = 0;
    ShutdownInProgress = 0;
    SuppressPanelImageLists = 0;
    StartIconic = 0;
    ProjectChanged = 0;
    CommandLine = nullptr;
    TypedText = nullptr;
    TypedTextLength = 0;
    NewImageNumber = 0;
    DeZoomTool = 0;
    RemoteLastArgument[0] = 0;
}
