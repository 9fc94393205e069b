// Entry of qvsetup.exe: the installer's start-up, wizard and loop live in installer/win/.
#include <windows.h>

#include "installer/win/instwin.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    return InstallerWinMain(instance, previous, commandLine, showCommand);
}
