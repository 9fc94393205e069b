// Thumbnails: the cache folders "vozavevo" with one JPEG per image and ".bad" markers, the
// point sampling (with the proportional backdrop and the transparency checkerboard), the
// unsharp mask of resampled thumbnails, and the cleaning of stale cache entries.
#include "imagefiles/thumbcache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <direct.h>
#endif

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "core/quarterturn.h"
#include "core/resample.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/progress.h"
#include "services/recent.h"

const char ThumbFolderName[] = "vozavevo";
char LastFileFolder[QV_MAX_PATH];
char LastFileName[QV_MAX_PATH];
int32_t ThumbRotation;
void (*ThumbPreviewShow)(void* panel, int failed, ImageRecord* image);

void ThumbCacheReset(void)
{
    LastFileFolder[0] = LastFileName[0] = 0;
    ThumbRotation = 0;
    ThumbPreviewShow = nullptr;
}

// ---- Layout ----

static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

int ThumbCacheFolder(char* out, const char* folder)
{
    size_t length = strlen(folder);
    const char separator[2] = {length && IsSeparator(folder[length - 1]) ? '\0' : THUMB_SEPARATOR, '\0'};
    int n = snprintf(out, QV_MAX_PATH, "%s%s%s", folder, separator, ThumbFolderName);
    if (n < 0 || n >= QV_MAX_PATH) {
        out[0] = 0;
        return 1;
    }
    return 0;
}

int ThumbCacheFile(char* out, const char* folder, const char* file, const char* suffix)
{
    char cache[QV_MAX_PATH];
    if (ThumbCacheFolder(cache, folder)) return 1;
    int n = snprintf(out, QV_MAX_PATH, "%s%c%s%s", cache, THUMB_SEPARATOR, file, suffix);
    if (n < 0 || n >= QV_MAX_PATH) {
        out[0] = 0;
        return 1;
    }
    return 0;
}

int ThumbPlainFileName(const char* name)
{
    if (!name || !name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return 0;
    return strpbrk(name, "\\/:") == nullptr;
}

void ThumbSetLastFile(const char* path)
{
    // A cut path would put the thumbnail in another folder: nothing is worked on then.
    if (strlen(path) >= sizeof LastFileFolder) {
        LastFileFolder[0] = LastFileName[0] = 0;
        return;
    }
    size_t start = 0;
    for (size_t i = 0; path[i]; i++)
        if (IsSeparator(path[i]) || path[i] == ':') start = i + 1;
    snprintf(LastFileFolder, sizeof LastFileFolder, "%s", path);
    snprintf(LastFileName, sizeof LastFileName, "%s", path + start);
    CutFileNameFromLastPath();
}

void CutFileNameFromLastPath(void)
{
    size_t length = strlen(LastFileFolder), cut = strlen(LastFileName);
    if (length < cut) return;
    length -= cut;
    if (length > 0 && IsSeparator(LastFileFolder[length - 1])) length--;
    LastFileFolder[length] = 0;
}

// ---- Files of the cache ----

static int MakeFolder(const char* path)
{
#if defined(_WIN32)
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

static int IsRegularFile(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The marker is the single byte "X"; 0 written.
static int WriteMarker(const char* path)
{
    FILE* f = fopen(path, "wb");
    if (!f) return 1;
    int rc = fputc('X', f) == EOF;
    if (fclose(f)) rc = 1;
    return rc;
}

void DeleteFolderThumbnails(void)
{
    char cache[QV_MAX_PATH];
    if (!LastFileFolder[0] || ThumbCacheFolder(cache, LastFileFolder)) return;
    DIR* dir = opendir(cache);
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char entryPath[2 * QV_MAX_PATH], image[2 * QV_MAX_PATH];
        snprintf(entryPath, sizeof entryPath, "%s%c%s", cache, THUMB_SEPARATOR, entry->d_name);
        if (!IsRegularFile(entryPath)) continue;
        size_t length = strlen(entry->d_name);
        snprintf(image, sizeof image, "%s%c%.*s", LastFileFolder, THUMB_SEPARATOR,
                 (int)(length > 4 ? length - 4 : 0), entry->d_name);
        if (length <= 4 || !IsRegularFile(image)) remove(entryPath);
    }
    closedir(dir);
}

// ---- Sampling ----

// The settings file holds 64, 128, 192 or 256; the image manager's custom size (16..512) is
// set in memory only, and thumbnails must come out at that size too.
static int32_t ThumbSide(int32_t v)
{
    return v >= 16 && v <= 512 ? v : 128;
}

static void CopyPixel(ImageRecord* thumb, int32_t x, int32_t y, const ImageRecord* source, int32_t sx, int32_t sy)
{
    memcpy(ImagePixel(thumb, x, y), ImagePixel(source, sx, sy), 4);
}

static void FillBackdrop(ImageRecord* thumb)
{
    for (int32_t y = 0; y < thumb->Height; y++)
        for (int32_t x = 0; x < thumb->Width; x++) {
            uint8_t* p = ImagePixel(thumb, x, y);
            p[0] = ThumbBackDrop[0], p[1] = ThumbBackDrop[1], p[2] = ThumbBackDrop[2], p[3] = 255;
        }
}

void ThumbSample(const ImageRecord* source, ImageRecord* thumb)
{
    int32_t w = source->Width, h = source->Height, tw = thumb->Width, th = thumb->Height;
    if (!ThumbProp || w == h) {
        for (int32_t y = 0; y < th; y++)
            for (int32_t x = 0; x < tw; x++)
                CopyPixel(thumb, x, y, source, (int32_t)((int64_t)x * (w - 1) / (tw - 1)),
                          (int32_t)((int64_t)y * (h - 1) / (th - 1)));
        return;
    }
    FillBackdrop(thumb);
    if (w > h) {
        double s = (double)(w - 1) / (tw - 1);
        for (int32_t y = 0; y < th; y++) {
            int32_t sy = (int32_t)((y - th / 2) * s + h / 2);
            if (sy < 0 || sy >= h) continue;
            for (int32_t x = 0; x < tw; x++) CopyPixel(thumb, x, y, source, (int32_t)(x * s), sy);
        }
        return;
    }
    double s = (double)(h - 1) / (th - 1);
    for (int32_t x = 0; x < tw; x++) {
        int32_t sx = (int32_t)((x - tw / 2) * s + w / 2);
        if (sx < 0 || sx >= w) continue;
        for (int32_t y = 0; y < th; y++) CopyPixel(thumb, x, y, source, sx, (int32_t)(y * s));
    }
}

void ThumbOverChecker(ImageRecord* thumb)
{
    for (int32_t y = 0; y < thumb->Height; y++)
        for (int32_t x = 0; x < thumb->Width; x++) {
            uint8_t* p = ImagePixel(thumb, x, y);
            const uint8_t* checker = ((x ^ y) & 4) == 0 ? AlphaColor : AlphaCheck;
            int32_t a = p[3];
            for (int c = 0; c < 3; c++) p[c] = (uint8_t)((p[c] * a + checker[c] * (255 - a)) / 255);
        }
}

// ---- Sharpening ----

// The weighted mean of one channel around (x, y), the neighbourhood clipped to the image.
static int32_t GaussMean(const uint8_t* copy, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c, int32_t r)
{
    int64_t sum = 0, weights = 0;
    for (int32_t dy = -r; dy <= r; dy++) {
        int32_t yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (int32_t dx = -r; dx <= r; dx++) {
            int32_t xx = x + dx;
            if (xx < 0 || xx >= w) continue;
            int32_t weight = GaussKernel[(dy < 0 ? -dy : dy) * (r + 1) + (dx < 0 ? -dx : dx)];
            sum += (int64_t)weight * copy[((size_t)yy * w + xx) * 4 + c];
            weights += weight;
        }
    }
    return weights ? (int32_t)(sum / weights) : -1;
}

int SharpenThumbnail(int32_t amount, ImageRecord* image)
{
    if (amount < 1) return 0;
    GaussKernelRadius = amount / 10 + (amount % 10 != 0);
    GaussKernelReach = (float)amount / 10.0f;
    if (GaussKernelBuild() || !GaussKernel) return 1;
    int32_t w = image->Width, h = image->Height, r = GaussKernelRadius;
    uint8_t* copy = (uint8_t*)MemAlloc((uint32_t)w * (uint32_t)h * 4, "thmb_sharp");
    if (!copy) {
        GaussKernelFree();
        return 1;
    }
    for (int32_t y = 0; y < h; y++) memcpy(copy + (size_t)y * w * 4, ImagePixel(image, 0, y), (size_t)w * 4);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            for (int32_t c = 0; c < 3; c++) {
                int32_t m = GaussMean(copy, w, h, x, y, c, r);
                if (m < 0) continue;
                int32_t v = copy[((size_t)y * w + x) * 4 + c];
                ImagePixel(image, x, y)[c] = (uint8_t)ClampByte(v + (v - m) * 100 / 50);
            }
    MemFree(copy);
    GaussKernelFree();
    return 0;
}

// ---- Making a thumbnail ----

// What one MakeThumbnail call works with.
struct ThumbJob {
    char Source[QV_MAX_PATH];   // the file loaded: the image, or its cached thumbnail
    char Thumb[QV_MAX_PATH];    // the cache entry and its marker
    char Marker[QV_MAX_PATH];
    char Cache[QV_MAX_PATH];
    int Network;                // the folder is on the network ("\\" first)
    int Make;                   // a cache entry is to be written
    int GivenUp;
};

// Without fast thumbnails nothing is written: the cached thumbnail is used when there is one.
static void PlanCachedOnly(ThumbJob* job)
{
    if (!UseFThumbs) {
        if (!ShowThumbs) job->GivenUp = 1;
    } else if (!FolderExists(job->Cache)) {
        if (!ShowThumbs) job->GivenUp = 1;
    } else if (IsRegularFile(job->Thumb)) {
        snprintf(job->Source, sizeof job->Source, "%s", job->Thumb);
    } else if (IsRegularFile(job->Marker) || (job->Network && !ThumbOLan)) {
        job->GivenUp = 1;
    }
}

// With fast thumbnails the cache is made and refreshed; a surviving marker stops every attempt.
static void PlanFast(ThumbJob* job, int withPanel)
{
    if (!FolderExists(job->Cache)) {
        if (MakeFolder(job->Cache) == 0) job->Make = 1;
    } else if (IsRegularFile(job->Thumb) && withPanel) {
        snprintf(job->Source, sizeof job->Source, "%s", job->Thumb);
    } else if (IsRegularFile(job->Marker)) {
        job->GivenUp = 1;
    } else {
        job->Make = 1;
    }
}

// 0 planned; 1 when there is nothing to do (no file, or a name that is no plain file name).
static int PlanThumbnail(ThumbJob* job, int withPanel)
{
    memset(job, 0, sizeof *job);
    if (!ThumbPlainFileName(LastFileName)) return 1;
    job->Network = LastFileFolder[0] == '\\' && LastFileFolder[1] == '\\';
    int fast = FastThumbs && (!job->Network || ThumbOLan);
    size_t length = strlen(LastFileFolder);
    const char separator[2] = {length && IsSeparator(LastFileFolder[length - 1]) ? '\0' : THUMB_SEPARATOR, '\0'};
    int n = snprintf(job->Source, sizeof job->Source, "%s%s%s", LastFileFolder, separator, LastFileName);
    if (n < 0 || n >= (int)sizeof job->Source || ThumbCacheFolder(job->Cache, LastFileFolder) ||
        ThumbCacheFile(job->Thumb, LastFileFolder, LastFileName, ".jpg") ||
        ThumbCacheFile(job->Marker, LastFileFolder, LastFileName, ".bad"))
        return 1;
    if (fast)
        PlanFast(job, withPanel);
    else
        PlanCachedOnly(job);
    return 0;
}

// Turns the loaded image as the image manager's Re-Thumb asks; a stopped turn leaves it as
// it was.
static void TurnLoadedImage(ImageRecord* image)
{
    if (ThumbRotation < 1 || ThumbRotation > 3) return;
    BeginProgressAbortable("R90", image->Height, 5);
    ImageQuarterTurn(image, ThumbRotation, StepProgressFor, nullptr);
    EndProgress();
}

// The resampled, sharpened copy that AAThumbs samples from; null when it cannot be made.
static ImageRecord* AntialiasedCopy(ImageRecord* image, int32_t tw, int32_t th)
{
    int32_t w = image->Width, h = image->Height, rw = tw, rh = th;
    if (h > w) rw = (int32_t)((double)w / h * tw);
    if (w > h) rh = (int32_t)((double)h / w * th);
    ImageRecord* copy = ResampleImage(image, rw > 0 ? rw : 1, rh > 0 ? rh : 1, 0);
    if (!copy) return nullptr;
    if (ImageLock(copy)) {
        ImageDestroy(copy);
        return nullptr;
    }
    SharpenThumbnail(ShThumbs, copy);
    return copy;
}

// Builds the thumbnail of the locked loaded image; null when it cannot be made.
static ImageRecord* BuildThumbnail(ImageRecord* image)
{
    ImageRecord* thumb = ImageCreate(ThumbSide(ThumbX), ThumbSide(ThumbY), "thumb");
    if (!thumb || ImageLock(thumb)) {
        if (thumb) ImageDestroy(thumb);
        return nullptr;
    }
    ImageRecord* copy = AAThumbs ? AntialiasedCopy(image, thumb->Width, thumb->Height) : nullptr;
    ThumbSample(copy ? copy : image, thumb);
    if (image->HasAlpha) ThumbOverChecker(thumb);
    if (copy) ImageDestroy(copy);
    return thumb;
}

// The thumbnail goes to the cache as a JPEG of ThumbQ, whatever the save settings are.
static void SaveToCache(ImageRecord* thumb, const char* path)
{
    const SaveSettingsRecord kept = CurrentSaveSettings;
    SaveType = FILETYPE_JPEG;
    SaveDepth = SAVEDEPTH_24;
    JPEGQuality = ThumbQ;
    char target[QV_MAX_PATH];
    snprintf(target, sizeof target, "%s", path);
    SaveImageFile(thumb, target);
    CurrentSaveSettings = kept;
}

// The thumbnail of the planned source, or null (given up, or it could not be made).
static ImageRecord* LoadAndBuild(ThumbJob* job)
{
    int32_t thumbing = Thumbing;
    Thumbing = 1;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", job->Source);
    ImageRecord* image = LoadImageFile(path);
    Thumbing = thumbing;
    if (!image) {
        job->GivenUp = 1;
        return nullptr;
    }
    TurnLoadedImage(image);
    ImageRecord* thumb = nullptr;
    if (ImageLock(image) == 0) {
        thumb = BuildThumbnail(image);
        ImageUnlock(image);
    }
    // A layered image takes its hidden layers with it.
    ImageDestroy(image);
    if (!thumb) return nullptr;
    if (job->Make) SaveToCache(thumb, job->Thumb);
    ImageUnlock(thumb);
    if (job->Make) remove(job->Marker);
    return thumb;
}

void MakeThumbnail(void* panel)
{
    if (!(FastThumbs || panel) || !LastFileName[0]) return;
    ThumbJob job;
    if (PlanThumbnail(&job, panel != nullptr)) return;
    if (!FileExists(job.Source)) {
        LastFileName[0] = 0;
        return;
    }
    int32_t quiet = ProgressQuiet;
    ProgressQuiet = 1;
    if (job.Make && WriteMarker(job.Marker)) job.Make = 0;
    ImageRecord* thumb = job.GivenUp ? nullptr : LoadAndBuild(&job);
    ProgressQuiet = quiet;
    if (panel && ThumbPreviewShow)
        ThumbPreviewShow(panel, job.GivenUp || !thumb, thumb);
    else if (thumb)
        ImageDestroy(thumb);
}
