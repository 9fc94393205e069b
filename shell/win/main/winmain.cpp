// Entry of Qv.exe. Everything it does lives in the shell's Win32 code so that the Wine tests
// can run the same start-up, loop and shut-down in their own process.
#include <windows.h>

#include "shell/win/shellwin.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    return ProgramMain(instance, previous, commandLine, showCommand);
}
