// The few file-system calls the image manager makes, behind one table: the portable default
// works on POSIX and the C run-time; the Windows build installs its own (file times, attributes
// and file identity as the platform keeps them); tests install fakes to make a step fail.
#pragma once
#include <cstddef>
#include <cstdint>

// What the manager wants to know of one path.
struct ImageFileFacts {
    int32_t IsFolder;
    uint32_t TimeHigh, TimeLow;     // last write, 100-ns units since 1601
    uint32_t SizeLow, SizeHigh;     // bytes
    int32_t ReadOnly, Archive, Hidden;
};

// Called for each name a folder listing finds ("." and ".." left out); non-zero stops it.
typedef int (*ImageFolderVisit)(const char* name, int32_t isFolder, void* user);

struct ImageManagerFileSystem {
    int (*Facts)(const char* path, ImageFileFacts* out);       // 0 found; 1 not (out zeroed)
    int (*List)(const char* folder, ImageFolderVisit visit, void* user);  // 0 listed; 1 not a folder
    int (*Rename)(const char* from, const char* to);            // 0 renamed; never replaces a file
    int (*Remove)(const char* path);                            // 0 removed
    int (*MakeFolder)(const char* path);                        // 0 made
    int (*SameFile)(const char* a, const char* b);              // 1 when both name one file
};

extern ImageManagerFileSystem ImageFiles;

// The portable table back in place (tests; the Windows build installs its own after it).
void ImageFilesReset(void);
// The separator the manager puts between folder and name.
#if defined(_WIN32)
#define IM_SEPARATOR '\\'
#else
#define IM_SEPARATOR '/'
#endif
int ImageIsSeparator(char c);
// Where the name in path starts: just past its last separator or drive colon (0 without one).
size_t ImagePathNameStart(const char* path);
// How much of path is its folder, without the separator before the name; a drive root such as
// "c:\" keeps its separator.
size_t ImagePathFolderLength(const char* path);
