// The thumbnail cache beside the images: a folder "vozavevo" in each image folder with one
// JPEG of exactly ThumbX x ThumbY per image (image F gives F.jpg) and a marker F.bad for an
// image that could not be thumbnailed. The image manager reads the same layout, so it is
// binding. MakeThumbnail makes, refreshes and shows these thumbnails.
#pragma once
#include <cstdint>

#include "core/text.h"

struct ImageRecord;

// The separator the cache adds after a folder: the platform's own.
#if defined(_WIN32)
#define THUMB_SEPARATOR '\\'
#else
#define THUMB_SEPARATOR '/'
#endif

extern const char ThumbFolderName[];         // "vozavevo"
extern char LastFileFolder[QV_MAX_PATH];     // the folder of the file to work on
extern char LastFileName[QV_MAX_PATH];       // its name and extension
extern int32_t ThumbRotation;                // 0, or the Turn 90 mode 1..3 the next thumbnail is turned by
// Shows a thumbnail in the open dialog's preview panel and takes the image (null when failed).
// The preview hook installs it while the panel exists; without it thumbnails are only made.
extern void (*ThumbPreviewShow)(void* panel, int failed, ImageRecord* image);

// out: QV_MAX_PATH. folder + separator (unless it ends in one) + "vozavevo". 0; 1 too long.
int ThumbCacheFolder(char* out, const char* folder);
// out: QV_MAX_PATH. The cache folder + separator + file + suffix (".jpg" or ".bad"). 0; 1 too long.
int ThumbCacheFile(char* out, const char* folder, const char* file, const char* suffix);
// 1 when the name names a file of the folder itself: not empty, no separator or drive, not
// "." or "..". Anything else would put cache files outside the cache folder.
int ThumbPlainFileName(const char* name);

// Makes or shows the thumbnail of LastFileFolder\LastFileName: with a panel the result goes
// to ThumbPreviewShow; without one the cache entry is only made or refreshed (FastThumbs).
void MakeThumbnail(void* panel);
// Cuts LastFileName off the end of LastFileFolder (when it is long enough), then one separator.
void CutFileNameFromLastPath(void);
// LastFileFolder and LastFileName from a full path; both empty for a path too long to hold.
void ThumbSetLastFile(const char* path);
// Deletes every file of LastFileFolder's cache whose image (its name less the last four
// characters) is no longer in LastFileFolder.
void DeleteFolderThumbnails(void);

// Unsharp mask of the red, green and blue of a locked image; nothing below an amount of 1.
// 0; 1 when the kernel or the copy could not be made.
int SharpenThumbnail(int32_t amount, ImageRecord* image);
// Fills the locked thumbnail from the locked source: point samples over the whole thumbnail,
// or with ThumbProp centred on ThumbBackDrop keeping the source's proportions.
void ThumbSample(const ImageRecord* source, ImageRecord* thumb);
// Blends the locked thumbnail over a checkerboard of 4 x 4 squares (AlphaColor, AlphaCheck).
void ThumbOverChecker(ImageRecord* thumb);

void ThumbCacheReset(void);
