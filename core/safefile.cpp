// Temporary file beside the target, replaced over it only after a clean flush and close.
#include "core/safefile.h"

#include <cstring>

static const char TempSuffix[] = ".qvtmp";

int SafeFileOpen(SafeFile* file, const char* target)
{
    memset(file, 0, sizeof *file);
    if (!target || !*target) return 1;
    size_t length = strlen(target);
    if (length + sizeof TempSuffix > SAFEFILE_PATH_SIZE) return 1;
    memcpy(file->Target, target, length + 1);
    memcpy(file->Temp, target, length);
    memcpy(file->Temp + length, TempSuffix, sizeof TempSuffix);
    file->Stream = fopen(file->Temp, "wb");
    return file->Stream ? 0 : 1;
}

int SafeFileWrite(SafeFile* file, const void* data, uint32_t size)
{
    if (!file->Stream || file->Failed) return 1;
    if (size && fwrite(data, 1, size, file->Stream) != size) file->Failed = 1;
    return file->Failed;
}

// rename() does not replace an existing file on Windows: the old file is moved aside first
// and put back when the new one cannot take its place.
static int ReplaceTarget(const char* temp, const char* target)
{
#if defined(_WIN32)
    char aside[SAFEFILE_PATH_SIZE + 8];
    snprintf(aside, sizeof aside, "%s.qvold", target);
    remove(aside);
    int hadTarget = rename(target, aside) == 0;
    if (rename(temp, target) != 0) {
        if (hadTarget) rename(aside, target);
        return 1;
    }
    if (hadTarget) remove(aside);
    return 0;
#else
    return rename(temp, target) == 0 ? 0 : 1;
#endif
}

int SafeFileCommit(SafeFile* file)
{
    if (!file->Stream) return 1;
    int rc = file->Failed;
    if (fflush(file->Stream) != 0) rc = 1;
    if (ferror(file->Stream)) rc = 1;
    if (fclose(file->Stream) != 0) rc = 1;
    file->Stream = nullptr;
    if (rc == 0) rc = ReplaceTarget(file->Temp, file->Target);
    if (rc != 0) remove(file->Temp);
    return rc;
}

void SafeFileAbort(SafeFile* file)
{
    if (file->Stream) fclose(file->Stream);
    file->Stream = nullptr;
    if (file->Temp[0]) remove(file->Temp);
}
