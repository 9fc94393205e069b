// The Windows side of a safe save that the portable core has no words for: a file made under
// a name the program's 8-bit paths cannot hold.
#pragma once
#include <cwchar>

// The file a save makes as target, the 8-bit name it will have once made (its short name), is
// made under wide, its own name: the last move of the safe save gives it that name, and only
// where target then names it. A few wait at once, the oldest given up for a new one; target
// named again takes its wide name anew. 0 kept; 1 a name too long to keep.
// The program's build only: a format module writes no file that the program does not move.
int SafeFileNewTarget(const char* target, const wchar_t* wide);
// out: size wide characters. 0 when target names the new file SafeFileNewTarget keeps, which
// a save is about to make: out its own name. 1 otherwise (always in a format module).
int SafeFileNewTargetName(const char* target, wchar_t* out, int size);
