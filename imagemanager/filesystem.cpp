// The portable file-system table of the image manager: stat, the C run-time's rename and
// remove, directory streams. File identity is the device and inode; the C run-time of Windows
// has no inodes, so there the full path stands in until the Windows table is installed.
#include "imagemanager/filesystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <direct.h>
#endif

#include "core/text.h"

ImageManagerFileSystem ImageFiles;

int ImageIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t ImagePathNameStart(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i]; i++)
        if (ImageIsSeparator(path[i]) || path[i] == ':') start = i + 1;
    return start;
}

size_t ImagePathFolderLength(const char* path)
{
    size_t length = ImagePathNameStart(path);
    if (length > 1 && ImageIsSeparator(path[length - 1]) && path[length - 2] != ':') length--;
    return length;
}

// Seconds since 1970 (and the nanoseconds of the last one) as a count of 100 ns since 1601.
static uint64_t FileTimeFrom(int64_t seconds, int64_t nanoseconds)
{
    const int64_t secondsFrom1601To1970 = 11644473600LL;
    return (uint64_t)(seconds + secondsFrom1601To1970) * 10000000u + (uint64_t)(nanoseconds / 100);
}

static int PortableFacts(const char* path, ImageFileFacts* out)
{
    memset(out, 0, sizeof *out);
    struct stat info;
    if (!path || !*path || stat(path, &info) != 0) return 1;
#if defined(_WIN32)
    uint64_t time = FileTimeFrom((int64_t)info.st_mtime, 0);
#else
    uint64_t time = FileTimeFrom((int64_t)info.st_mtim.tv_sec, (int64_t)info.st_mtim.tv_nsec);
#endif
    uint64_t size = S_ISDIR(info.st_mode) ? 0 : (uint64_t)info.st_size;
    out->IsFolder = S_ISDIR(info.st_mode) ? 1 : 0;
    out->TimeHigh = (uint32_t)(time >> 32), out->TimeLow = (uint32_t)time;
    out->SizeLow = (uint32_t)size, out->SizeHigh = (uint32_t)(size >> 32);
    out->ReadOnly = (info.st_mode & S_IWUSR) ? 0 : 1;
    return 0;
}

static int PortableList(const char* folder, ImageFolderVisit visit, void* user)
{
    DIR* dir = opendir(folder);
    if (!dir) return 1;
    size_t length = strlen(folder);
    int needsSeparator = length && !ImageIsSeparator(folder[length - 1]);
    while (dirent* found = readdir(dir)) {
        if (strcmp(found->d_name, ".") == 0 || strcmp(found->d_name, "..") == 0) continue;
        char path[2 * QV_MAX_PATH + 2];
        snprintf(path, sizeof path, "%s%s%s", folder, needsSeparator ? "/" : "", found->d_name);
        struct stat info;
        int isFolder = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
        if (visit(found->d_name, isFolder, user)) break;
    }
    closedir(dir);
    return 0;
}

static int PortableSameFile(const char* a, const char* b)
{
    struct stat first, second;
    if (stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
#if defined(_WIN32)
    char fullA[QV_MAX_PATH], fullB[QV_MAX_PATH];
    if (!_fullpath(fullA, a, sizeof fullA) || !_fullpath(fullB, b, sizeof fullB)) return 0;
    return EqualNoCase(fullA, fullB) == 0;
#else
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

// rename() replaces an existing file on POSIX: a rename must never take another file's place.
static int PortableRename(const char* from, const char* to)
{
    struct stat info;
    if (stat(to, &info) == 0 && !PortableSameFile(from, to)) return 1;
    return rename(from, to) == 0 ? 0 : 1;
}

static int PortableRemove(const char* path)
{
    return remove(path) == 0 ? 0 : 1;
}

static int PortableMakeFolder(const char* path)
{
#if defined(_WIN32)
    return _mkdir(path) == 0 ? 0 : 1;
#else
    return mkdir(path, 0777) == 0 ? 0 : 1;
#endif
}

void ImageFilesReset(void)
{
    ImageFiles.Facts = PortableFacts;
    ImageFiles.List = PortableList;
    ImageFiles.Rename = PortableRename;
    ImageFiles.Remove = PortableRemove;
    ImageFiles.MakeFolder = PortableMakeFolder;
    ImageFiles.SameFile = PortableSameFile;
}

static struct ImageFilesInit {
    ImageFilesInit() { ImageFilesReset(); }
} imageFilesInit;
