// Help pages and tip links go to the shell's "open", owned by the frame. A relative help
// folder is taken from the folder the program started in.
#include <windows.h>
#include <shellapi.h>

#include "shell/help.h"
#include "shell/win/shellwin.h"

intptr_t ShellOpenDocument(const char* target)
{
    return (intptr_t)ShellExecuteA(FrameWindow, "open", target, nullptr, "", SW_SHOWNORMAL);
}

void RememberHelpStartFolder(void)
{
    DWORD n = GetCurrentDirectoryA(sizeof HelpStartFolder, HelpStartFolder);
    if (n == 0 || n >= sizeof HelpStartFolder) HelpStartFolder[0] = 0;
}
