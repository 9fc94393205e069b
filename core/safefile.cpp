// Temporary file beside the target, replaced over it only after a clean flush and close. Its
// name is as long as the target's: a name added to the target would not fit where the target
// just fits (a path at the platform's limit, a file name of the folder's longest). A read-only
// target is never replaced. Windows replaces through core/win.
#include "core/safefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

enum {
    SAFEFILE_TEMP_TRIES = 1296   // "~" with up to two base-36 digits
};

// Where the file name of path starts.
static size_t NameStart(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
    return start;
}

static int SameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a + 32) : *a, y = *b >= 'A' && *b <= 'Z' ? (char)(*b + 32) : *b;
        if (x != y) return 0;
    }
    return *a == *b;
}

int SafeFileTempName(char* out, size_t size, const char* target, uint32_t k)
{
    size_t length = strlen(target), start = NameStart(target), n = length - start;
    if (n == 0 || length + 1 > size) return 1;
    static const char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char mark[16], reversed[16];
    size_t m = 0, d = 0;
    for (uint32_t v = k; v; v /= 36) reversed[d++] = Digits[v % 36];
    mark[m++] = '~';
    while (d) mark[m++] = reversed[--d];
    // A name shorter than the mark takes the mark's last characters.
    size_t kept = m <= n ? n - m : 0;
    memcpy(out, target, start + kept);
    memcpy(out + start + kept, m <= n ? mark : mark + (m - n), n - kept);
    out[length] = 0;
    return 0;
}

// The file made new for writing; null when the name is taken or it cannot be made.
static FILE* CreateNew(const char* path)
{
#if defined(_WIN32)
    int handle = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    FILE* stream = handle >= 0 ? _fdopen(handle, "wb") : nullptr;
    if (handle >= 0 && !stream) _close(handle);
#else
    int handle = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    FILE* stream = handle >= 0 ? fdopen(handle, "wb") : nullptr;
    if (handle >= 0 && !stream) close(handle);
#endif
    if (handle >= 0 && !stream) remove(path);
    return stream;
}

// Whether the system would let anyone write it: the read-only attribute on Windows, no write
// permission bit on other systems (so the same file counts alike for every user, root too).
int SafeFileTargetReadOnly(const char* target)
{
    if (!target || !*target) return 0;
#if defined(_WIN32)
    errno = 0;
    return _access(target, 2) != 0 && errno == EACCES;
#else
    struct stat status;
    if (stat(target, &status) != 0) return 0;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
#endif
}

// The system's error number of the first write that failed since a file was opened, noted by
// the writers' stream helpers: one save at a time writes.
static int32_t NotedWriteCause;

int SafeFileOpen(SafeFile* file, const char* target)
{
    memset(file, 0, sizeof *file);
    NotedWriteCause = 0;
    if (!target || !*target) return 1;
    size_t length = strlen(target);
    if (length + 1 > SAFEFILE_PATH_SIZE || length == NameStart(target)) return 1;
    if (SafeFileTargetReadOnly(target)) return 1;
    memcpy(file->Target, target, length + 1);
    // A name another file holds (a temporary file left by a crash) is passed over.
    for (uint32_t k = 0; k < SAFEFILE_TEMP_TRIES && !file->Stream; k++) {
        SafeFileTempName(file->Temp, sizeof file->Temp, target, k);
        if (SameNameNoCase(file->Temp, target)) continue;
        errno = 0;
        file->Stream = CreateNew(file->Temp);
        if (!file->Stream && errno != EEXIST) break;
    }
    if (!file->Stream) file->Temp[0] = 0;
    return file->Stream ? 0 : 1;
}

void SafeFileNoteWriteError(void)
{
    if (!NotedWriteCause) NotedWriteCause = errno;
}

void SafeFileWriteFailed(SafeFile* file)
{
    if (!file->Failed) file->Cause = errno;
    file->Failed = 1;
}

int32_t SafeFileCause(const SafeFile* file)
{
    return file->Cause ? file->Cause : NotedWriteCause;
}

const char* WriteFailureDetail(char* out, size_t size, const char* path, int32_t cause)
{
    if (cause)
        snprintf(out, size, "%s (%s)", path ? path : "", strerror(cause));
    else
        snprintf(out, size, "%s", path ? path : "");
    return out;
}

int SafeFileWrite(SafeFile* file, const void* data, uint32_t size)
{
    if (!file->Stream || file->Failed) return 1;
    errno = 0;
    if (size && fwrite(data, 1, size, file->Stream) != size) SafeFileWriteFailed(file);
    return file->Failed;
}

#if !defined(_WIN32)
int SafeFileReplace(const char* temp, const char* target)
{
    if (SafeFileTargetReadOnly(target)) return 1;
    return rename(temp, target) == 0 ? 0 : 1;
}
#endif

int SafeFileCommit(SafeFile* file)
{
    if (!file->Stream) return 1;
    int rc = file->Failed;
    errno = 0;
    if (fflush(file->Stream) != 0 || ferror(file->Stream)) rc = 1;
    if (rc && !file->Cause) file->Cause = errno;
    errno = 0;
    if (fclose(file->Stream) != 0) rc = 1;
    if (rc && !file->Cause) file->Cause = errno;
    file->Stream = nullptr;
    if (rc == 0) rc = SafeFileReplace(file->Temp, file->Target);
    if (rc != 0) remove(file->Temp);
    return rc;
}

int SafeFileHandOver(SafeFile* file)
{
    if (!file->Stream) return 1;
    int rc = fclose(file->Stream) != 0;
    file->Stream = nullptr;
    if (rc) SafeFileAbort(file);
    return rc;
}

int SafeFilePlace(SafeFile* file)
{
    if (file->Stream || !file->Temp[0]) return 1;
    int rc = SafeFileReplace(file->Temp, file->Target);
    if (rc != 0) remove(file->Temp);
    file->Temp[0] = 0;
    return rc;
}

void SafeFileAbort(SafeFile* file)
{
    if (file->Stream) fclose(file->Stream);
    file->Stream = nullptr;
    if (file->Temp[0]) remove(file->Temp);
}
