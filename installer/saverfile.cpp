// What the installer's writers share: the safe output file with the failure reported once
// in the writer's words, and big-endian fields.
#include <cstdint>

#include "core/safefile.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

int SaverOpen(SafeFile* file, const char* path, const char* failText)
{
    if (SafeFileOpen(file, path) == 0) return 0;
    HostReportError(failText);
    return 1;
}

int SaverFail(SafeFile* file, const char* failText)
{
    SafeFileAbort(file);
    if (failText) HostReportError(failText);
    return 1;
}

int SaverCommit(SafeFile* file, const char* failText)
{
    if (SafeFileCommit(file) == 0) return 0;
    HostReportError(failText);
    return 1;
}

int SaverPutBe32(SafeFile* file, uint32_t value)
{
    const uint8_t b[4] = {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
    return SafeFileWrite(file, b, 4);
}
