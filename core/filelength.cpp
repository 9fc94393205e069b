// FileLength with 64-bit seeks on both targets, so files past 2 GiB still report their size.
#include "core/filelength.h"

int FileSeek64(FILE* stream, int64_t offset, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, whence);
#else
    return fseeko(stream, (off_t)offset, whence);
#endif
}

static int64_t Tell(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return (int64_t)ftello(stream);
#endif
}

int64_t FileLength(FILE* stream)
{
    int64_t here = Tell(stream);
    if (here < 0 || FileSeek64(stream, 0, SEEK_END)) return -1;
    int64_t end = Tell(stream);
    if (FileSeek64(stream, here, SEEK_SET)) return -1;
    return end;
}
