// The Windows side of a safe save that the portable core has no words for: a file made under
// a name the program's 8-bit paths cannot hold.
#pragma once
#include <cwchar>

// The file a save makes as target, the 8-bit name it will have once made (its short name), is
// made under wide, its own name: the last move of the safe save gives it that name, and only
// where target then names it. The last one named counts. 0 kept; 1 a name too long to keep.
// The program's build only: a format module writes no file that the program does not move.
int SafeFileNewTarget(const char* target, const wchar_t* wide);
