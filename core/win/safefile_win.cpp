// The Windows step of a safe save: the temporary file replaces the target in one move. A
// rename aside and back would need the old file removed after (a read-only one stays), and a
// target named by its short name would come back under that short name.
#include <windows.h>

#include "core/safefile.h"

int SafeFileReplace(const char* temp, const char* target)
{
    if (SafeFileTargetReadOnly(target)) return 1;
    return MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
