// Stand-ins for the shell's later parts that the keys call: the op bar's first operation and
// the text clipboard.
#include <windows.h>

#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"


void CopyTextToClipboard(const char*) {}
