// The JPEG quality preview: the source saved through the ordinary save front end as JPEG into
// a temporary file, loaded back, and compared. The temporary file gets a name of our own in
// the temporary folder and is removed when the dialog closes; a file this run did not create
// is only overwritten once the user allowed it.
#include "imagefiles/jpegpreview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/numeric.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

// Quality 100, gain 2, live update on.
JpegPreviewRecord JpegPreview = {nullptr, nullptr, nullptr, 100, 0, 2, "", "", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

void JpegPreviewReset(void)
{
    // The image pointers are cleared without destroying the images, and the file named in Created
    // stays on disk, so JpegPreviewClose has to come first when the record still owns anything.
    memset(&JpegPreview, 0, sizeof JpegPreview);
    JpegPreview.PreviewQuality = 100;
    JpegPreview.Gain = 2;
    JpegPreview.LiveUpdate = 1;
}

void JpegPreviewFigures(void)
{
    JpegPreviewRecord& p = JpegPreview;
    // SourceSize must be set beforehand. With 180000 source bytes a hundredth is 1800, so 27000
    // compressed bytes give 100 - 15 = 85 percent; a file larger than the source gives a negative
    // figure. An empty source gives 0 instead of a division by zero.
    double hundredth = (double)p.SourceSize / 100.0;
    p.Percent = hundredth > 0.0 ? 100 - (int32_t)((double)p.CompressedSize / hundredth) : 0;
    p.Seconds = (int32_t)((double)p.CompressedSize / 5600.0);
}

void JpegPreviewTexts(char* sizes, char* time)
{
    const JpegPreviewRecord& p = JpegPreview;
    if (p.Compressed) {
        snprintf(sizes, 128, "Orig: %lld bytes -- Comp: %lld bytes (%d%c compressed)", (long long)p.SourceSize,
                 (long long)p.CompressedSize, (int)p.Percent, '%');
        snprintf(time, 128, "%d secs. at 56k baud", (int)p.Seconds);
    } else {
        snprintf(sizes, 128, "Orig: %lld bytes", (long long)p.SourceSize);
        snprintf(time, 128, "-");
    }
}

int32_t JpegPreviewArrowStep(int shift, int alt, int ctrl)
{
    // Held keys add up, so Shift with Ctrl steps by 125; the 1 applies only when the sum is 0.
    int32_t step = (shift ? 25 : 0) + (alt ? 50 : 0) + (ctrl ? 100 : 0);
    return step ? step : 1;
}

static int64_t ClampWide(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v;
}

static int32_t ScrollWithin(int32_t value, int32_t imageSize, int32_t frameSize)
{
    // An 800 pixel image in a 300 pixel frame scrolls over 0..500; one smaller than its frame
    // stays at 0.
    int32_t top = imageSize - frameSize > 0 ? imageSize - frameSize : 0;
    return ClampInt(value, 0, top);
}

void JpegPreviewScroll(int32_t dx, int32_t dy)
{
    JpegPreviewRecord& p = JpegPreview;
    int32_t w = p.Source ? p.Source->Width : 0, h = p.Source ? p.Source->Height : 0;
    // Both start within 0..image size, so a step of an int32_t cannot overflow in 64 bits.
    p.ScrollX = ScrollWithin((int32_t)ClampWide((int64_t)p.ScrollX + dx), w, p.FrameWidth);
    p.ScrollY = ScrollWithin((int32_t)ClampWide((int64_t)p.ScrollY + dy), h, p.FrameHeight);
}

int JpegPreviewDelta(void)
{
    JpegPreviewRecord& p = JpegPreview;
    ImageRecord *a = p.Source, *b = p.Compressed, *d = p.Delta;
    if (!a || !b || !d) return 1;
    // The loop below walks all three images with the source's width and height, so a mismatch
    // would reach outside the smaller one.
    if (a->Width != b->Width || a->Height != b->Height || a->Width != d->Width || a->Height != d->Height) return 1;
    if (ImageLock(a)) return 1;
    if (ImageLock(b)) {
        ImageUnlock(a);
        return 1;
    }
    if (ImageLock(d)) {
        ImageUnlock(b);
        ImageUnlock(a);
        return 1;
    }
    for (int32_t y = 0; y < a->Height; y++)
        for (int32_t x = 0; x < a->Width; x++) {
            const uint8_t* s = ImagePixel(a, x, y);
            const uint8_t* c = ImagePixel(b, x, y);
            int32_t sum = AbsInt(s[0] - c[0]) + AbsInt(s[1] - c[1]) + AbsInt(s[2] - c[2]);
            // Channel differences of 3, 5 and 2 at gain 2 give 20. The product is taken in 64 bits
            // and capped before the cast, which would otherwise wrap large values to dark pixels.
            int64_t v = (int64_t)sum * p.Gain;
            uint8_t* q = ImagePixel(d, x, y);
            q[0] = q[1] = q[2] = (uint8_t)(v > 255 ? 255 : v);
            q[3] = 255;
        }
    ImageUnlock(d);
    ImageUnlock(b);
    ImageUnlock(a);
    return 0;
}

static const char* TempFolder(void)
{
    const char* names[] = {"TEMP", "TMP", "TMPDIR"};
    // The first variable that is set and not empty wins; with none, the current folder is used.
    for (const char* n : names) {
        const char* v = getenv(n);
        if (v && *v) return v;
    }
    return ".";
}

// A name in the temporary folder that no file has yet.
static void MakeTempName(void)
{
    const char* folder = TempFolder();
    size_t n = strlen(folder);
    // A folder that already ends in a separator gets none; otherwise the one added follows the
    // folder's own style, a backslash if it contains one, else a slash.
    const char* separator = n && (folder[n - 1] == '\\' || folder[n - 1] == '/') ? "" : strchr(folder, '\\') ? "\\" : "/";
    for (int32_t i = 0; i < 10000; i++) {
        char name[QV_MAX_PATH];
        snprintf(name, sizeof name, "%s%sqvjpgtfi%d.jpg", folder, separator, (int)i);
        // A longer name is passed over, because the copy into TempName would cut it to another
        // path. If no number fits, TempName stays empty.
        if (strlen(name) < sizeof JpegPreview.TempName && !FileExists(name)) {
            snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", name);
            return;
        }
    }
}

int JpegPreviewTempTarget(char* path)
{
    if (!JpegPreview.TempName[0]) MakeTempName();
    snprintf(path, QV_MAX_PATH, "%s", JpegPreview.TempName);
    AppendExtensionIfMissing(path, ".jpg");
    if (!FileExists(path)) return JPEGTEMP_WRITE;
    // The match is exact and made after the extension was added, so Allowed has to hold the path
    // as this function returns it.
    if (!strcmp(path, JpegPreview.Created) || !strcmp(path, JpegPreview.Allowed)) return JPEGTEMP_WRITE;
    return JPEGTEMP_ASK;
}

// The save must not make the source look saved: its file name, change count and save figures
// are put back.
static int SaveQuietly(ImageRecord* image, char* path)
{
    char fileName[sizeof image->FileName];
    memcpy(fileName, image->FileName, sizeof fileName);
    uint16_t changes = image->ChangeCount, bits = image->BitsPerPixel, compression = image->Compression,
             quality = image->Quality;
    // Copied before the depth and type are changed below, and put back whether or not the save
    // succeeds.
    const SaveSettingsRecord kept = CurrentSaveSettings;
    int32_t quiet = ProgressQuiet;
    SaveDepth = SAVEDEPTH_24;
    SaveType = FILETYPE_JPEG;
    ProgressQuiet = 1;
    int rc = SaveImageFile(image, path);
    ProgressQuiet = quiet;
    CurrentSaveSettings = kept;
    memcpy(image->FileName, fileName, sizeof fileName);
    image->ChangeCount = changes, image->BitsPerPixel = bits, image->Compression = compression, image->Quality = quality;
    return rc;
}

int JpegPreviewCompress(void)
{
    JpegPreviewRecord& p = JpegPreview;
    p.Dragging = 0;
    if (!p.Source) return 1;
    char path[QV_MAX_PATH];
    // The answer is not used here and the save goes ahead either way, so the caller must settle a
    // JPEGTEMP_ASK first.
    JpegPreviewTempTarget(path);
    // Must be asked before the save, which creates the file. A file that was already there is not
    // entered in Created, and so closing the dialog does not delete it.
    int existed = FileExists(path);
    int rc = SaveQuietly(p.Source, path);
    if (rc == 0 && !existed && strcmp(path, p.Created)) {
        // A file of ours from a name typed before is not left behind.
        if (p.Created[0]) remove(p.Created);
        snprintf(p.Created, sizeof p.Created, "%s", path);
    }
    // The old result goes even when the save failed, so that it is not shown for the new quality.
    if (p.Compressed) ImageDestroy(p.Compressed);
    p.Compressed = nullptr;
    // Made once and reused by later compressions until the dialog closes.
    if (!p.Delta) p.Delta = ImageCreate(p.Source->Width, p.Source->Height, "delta");
    if (rc == 0) {
        int32_t quiet = ProgressQuiet;
        ProgressQuiet = 1;
        p.Compressed = LoadImageFile(path);
        ProgressQuiet = quiet;
    }
    p.CompressedSize = 0;
    FILE* f = fopen(path, "rb");
    if (f) {
        int64_t length = FileLength(f);
        p.CompressedSize = length > 0 ? length : 0;
        fclose(f);
    }
    // The figures need the size just measured and the difference needs the image just loaded, so
    // both come last. A difference that cannot be made does not change the result.
    JpegPreviewFigures();
    JpegPreviewDelta();
    return rc == 0 && p.Compressed ? 0 : 1;
}

void JpegPreviewClose(void)
{
    JpegPreviewRecord& p = JpegPreview;
    // The chosen quality has to be read before the next line overwrites it with SavedQuality.
    p.PreviewQuality = JPEGQuality;
    JPEGQuality = p.SavedQuality;
    if (p.Compressed) ImageDestroy(p.Compressed);
    if (p.Delta) ImageDestroy(p.Delta);
    p.Compressed = p.Delta = nullptr;
    // Only a file recorded as created is removed; one the user allowed to be overwritten stays,
    // and that permission ends here.
    if (p.Created[0]) remove(p.Created);
    p.Created[0] = 0;
    p.Allowed[0] = 0;
    p.Dragging = 0;
}
