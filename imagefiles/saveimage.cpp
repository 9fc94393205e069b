// The save front end: one row per save format with its extension and its writer call, the
// depth codes, the alpha flag each format is saved with, sequence file names and the re-save
// in an image's own format.
#include "imagefiles/saveimage.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "display/undo.h"
#include "services/generationstate.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "services/filmstate.h"
#include "services/shellstate.h"

int32_t SaveFrameOffset;

void SaveFrontEndReset(void)
{
    SaveFrameOffset = 0;
}

// ---- Depth codes ----

struct DepthRow {
    int32_t WriterBits;     // handed to the writers
    int32_t RecordedBits;   // kept in the image after Save Image As
};
// ORDER: SaveDepthCode
static const DepthRow DepthRows[SAVEDEPTH_COUNT] = {
    {32, 32}, {32, 31}, {24, 24}, {24, 23}, {16, 16}, {8, 8}, {4, 4}, {1, 1},
};

int32_t SaveDepthCodeToBits(int32_t code)
{
    return code >= 0 && code < SAVEDEPTH_COUNT ? DepthRows[code].WriterBits : 0;
}

int32_t SaveDepthToBits(int32_t code)
{
    return code >= 0 && code < SAVEDEPTH_COUNT ? DepthRows[code].RecordedBits : 0;
}

int32_t SaveDepthCodeFromBits(int32_t bits, int32_t hasAlpha)
{
    for (int32_t code = 0; code < SAVEDEPTH_COUNT; code++)
        if (DepthRows[code].RecordedBits == bits) return code;
    return hasAlpha ? SAVEDEPTH_ALPHA : SAVEDEPTH_24;
}

int32_t SaveDepthCodeFromSetting(int32_t value)
{
    if (value >= 0 && value < SAVEDEPTH_COUNT) return value;
    return SaveDepthCodeFromBits(value, 0);
}

// ---- Writers by SaveType ----

static int SaveBmp(ImageRecord* image, const char* path, int32_t bits) { return WriteBmp(image, path, bits); }
static int SaveFlc(ImageRecord* image, const char* path, int32_t)
{
    return WriteFlicFrame(image, path, TimeLineModel.CurrentFrame + SaveFrameOffset);
}
static int SaveIff(ImageRecord* image, const char* path, int32_t) { return WriteIff(image, path, 0, SaveCompress); }
int32_t JpegSaveQuality(void)
{
    if (JPEGQuality < 0) return JPEG_QUALITY_DEFAULT;
    return JPEGQuality > 100 ? 100 : JPEGQuality;
}

// The JPEG module reads the chroma choice from the alpha flag: 1 = no subsampling.
static int SaveJpeg(ImageRecord* image, const char* path, int32_t)
{
    int32_t quality = JpegSaveQuality();
    image->HasAlpha = quality > JPEGChromaSS ? 1 : 0;
    return SaveWithFormatDll(image, path, FORMAT_MODULE_JPEG_SAVE, quality);
}
static int SavePcx(ImageRecord* image, const char* path, int32_t bits) { return WritePcx(image, path, bits); }
static int SaveTga(ImageRecord* image, const char* path, int32_t bits)
{
    return WriteTga(image, path, bits, SaveCompress);
}
static int SaveTiff(ImageRecord* image, const char* path, int32_t)
{
    return SaveWithFormatDll(image, path, FORMAT_MODULE_TIFF, SaveCompress);
}
static int SaveTrim(ImageRecord* image, const char* path, int32_t) { return WriteIff(image, path, 1, 1); }
static int SaveAvi(ImageRecord* image, const char* path, int32_t bits) { return AviWriteFrame(image, path, (int16_t)bits); }
static int SaveFs(ImageRecord* image, const char* path, int32_t)
{
    return WriteToasterFramestore(image, path, SaveCompress);
}
static int SaveGif(ImageRecord* image, const char* path, int32_t) { return WriteGif(image, path); }
static int SavePng(ImageRecord* image, const char* path, int32_t bits)
{
    return WritePng(image, path, bits, SaveCompress);
}

struct SaveRow {
    const char* Extension;
    int (*Write)(ImageRecord* image, const char* path, int32_t bits);
};
enum { SAVE_ROWS = FILETYPE_PNG + 1 };
// ORDER: FileTypeCode 0..11
static const SaveRow SaveRows[SAVE_ROWS] = {
    // Extension  Write
    {".bmp",      SaveBmp},
    {".flc",      SaveFlc},
    {".iff",      SaveIff},
    {".jpg",      SaveJpeg},
    {".pcx",      SavePcx},
    {".tga",      SaveTga},
    {".tif",      SaveTiff},
    {".trm",      SaveTrim},
    {".avi",      SaveAvi},
    {".fs",       SaveFs},
    {".gif",      SaveGif},
    {".png",      SavePng},
};
static_assert(sizeof SaveRows / sizeof SaveRows[0] == SAVE_ROWS, "one row per savable FileTypeCode");

// The alpha flag the writer sees: Targa and TIFF drop alpha below code 0; Targa and PNG at
// code 0 write it even for an image without.
static int16_t AlphaForSave(int16_t hasAlpha, int32_t type, int32_t code)
{
    if ((type == FILETYPE_TIFF || type == FILETYPE_TGA) && code != SAVEDEPTH_ALPHA) return 0;
    if ((type == FILETYPE_TGA || type == FILETYPE_PNG) && code == SAVEDEPTH_ALPHA) return 1;
    return hasAlpha;
}

// A TIFF name may end in ".tiff" as well as in the row's ".tif", a JPEG name in ".jpeg" and
// in ".jpe", which is also how a short name ends that stands for a ".jpeg" name.
static int HasLongExtension(const char* path, int32_t type)
{
    size_t length = strlen(path);
    const char* ending = type == FILETYPE_TIFF ? ".tiff" : type == FILETYPE_JPEG ? ".jpeg" : nullptr;
    if (type == FILETYPE_JPEG && length >= 4 && EqualNoCase(path + length - 4, ".jpe") == 0) return 1;
    return ending && length >= 5 && EqualNoCase(path + length - 5, ending) == 0;
}

const char* SaveExtensionToAdd(const char* path, int32_t type)
{
    if (type < 0 || type >= SAVE_ROWS) return "";
    const char* extension = SaveRows[type].Extension;
    size_t length = strlen(path), extensionLength = strlen(extension);
    int ends = HasLongExtension(path, type) ||
               (length >= extensionLength && EqualNoCase(path + length - extensionLength, extension) == 0);
    return ends ? "" : extension;
}

int SaveImageFile(ImageRecord* image, char* path)
{
    if (SaveType < 0 || SaveType >= SAVE_ROWS) {
        ShowNumberedMessage2(103, 0, path);
        return 1;
    }
    const SaveRow& row = SaveRows[SaveType];
    // The path as it is written: the extension is added only where it is missing, after the
    // name the system makes of it. A name the program's paths cannot hold, or a read-only
    // file, is refused before anything is written.
    DropTrailingDots(path);
    const char* added = SaveExtensionToAdd(path, SaveType);
    if (strlen(path) + strlen(added) >= QV_MAX_PATH) {
        ShowNumberedMessage2(37, 0, path);
        return 1;
    }
    if (added[0]) AppendExtensionIfMissing(path, added);
    if (SafeFileTargetReadOnly(path)) {
        ShowNumberedMessage2(37, 0, path);
        return 1;
    }
    // A bit count left in SaveDepth (older settings stored "24") saves at that depth.
    int32_t code = SaveDepthCodeFromSetting(SaveDepth);
    int16_t hadAlpha = image->HasAlpha;
    image->HasAlpha = AlphaForSave(hadAlpha, SaveType, code);
    int32_t bits = SaveDepthCodeToBits(code);
    // The write lets messages through: a change made meanwhile may not be in the file, and
    // the picture stays changed by it; the settings it records are those the write began with.
    const uint16_t changes = image->ChangeCount;
    const uint16_t compression = (uint16_t)SaveCompress, quality = (uint16_t)JpegSaveQuality();
    int32_t held = BeginSaveHold();
    int rc = row.Write(image, path, bits);
    EndSaveHold(held);
    image->HasAlpha = hadAlpha;
    if (rc == 0) {
        const uint16_t after = image->ChangeCount;
        image->ChangeCount = after == changes ? 0 : after > changes ? (uint16_t)(after - changes) : 1;
        // A sequence's frames go to files of their own: the picture's undo levels keep their
        // count as the run found it.
        if (!SequenceGenerating && after == changes) UndoMarkSaved(image);
        // A path cut to fit FileName would name another file: none is kept then.
        if (!image->FileName[0] && strlen(path) < sizeof image->FileName) {
            snprintf(image->FileName, sizeof image->FileName, "%s", path);
            image->BitsPerPixel = (uint16_t)bits;
            image->Compression = compression;
            if (SaveType == FILETYPE_JPEG) image->Quality = quality;
        }
    }
    return rc;
}

int ResaveImageInOwnFormat(ImageRecord* image)
{
    const SaveSettingsRecord kept = CurrentSaveSettings;
    SaveType = image->FileType;
    SaveDepth = SaveDepthCodeFromBits(image->BitsPerPixel, image->HasAlpha);
    SaveCompress = image->Compression;
    JPEGQuality = image->Quality;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", image->FileName);
    int rc = SaveImageFile(image, path);
    CurrentSaveSettings = kept;
    return rc ? 1 : 0;
}

// ---- Names ----

char* AppendExtensionIfMissing(char* path, const char* extension)
{
    if (!path) return path;
    size_t length = strlen(path), extLength = strlen(extension);
    if (length >= extLength && EqualNoCase(path + length - extLength, extension) == 0) return path;
    if (length + extLength < QV_MAX_PATH) memcpy(path + length, extension, extLength + 1);
    return path;
}

void ForceFileExtension(char* name, const char* extension)
{
    DropTrailingDots(name);
    size_t length = strlen(name);
    if (length > 4) {
        char* point = (char*)memchr(name + length - 4, '.', 4);
        if (point) *point = 0;
    }
    length = strlen(name);
    snprintf(name + length, QV_MAX_PATH - length, "%s", extension);
}

enum { SEQUENCE_WORK_SIZE = 5 * QV_MAX_PATH };

// out: QV_MAX_PATH. folder + "\" (unless it is empty or ends in one) + rest, cut to fit.
static void JoinFolder(char* out, const char* folder, const char* rest)
{
    size_t length = strlen(folder);
    const char* separator = length == 0 || folder[length - 1] == '\\' ? "" : "\\";
    char joined[2 * SEQUENCE_WORK_SIZE];
    snprintf(joined, sizeof joined, "%s%s%s", folder, separator, rest);
    snprintf(out, QV_MAX_PATH, "%.*s", QV_MAX_PATH - 1, joined);
}

int MakeSequenceFileName(char* path, int32_t number, const ImageRecord* image, int32_t code)
{
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH], rest[SEQUENCE_WORK_SIZE];
    SplitPath(folder, name, extension, path);
    char* star = strchr(name, '*');
    if (star && image) {
        char base[QV_MAX_PATH];
        BaseNameOfPath(image->Name, base);
        snprintf(rest, sizeof rest, "%.*s%s%s.%s", (int)(star - name), name, base, star + 1, extension);
        JoinFolder(path, folder, rest);
        return 0;
    }
    if (code == FILETYPE_FLC || code == FILETYPE_AVI || code == FILETYPE_FILM) return 0;
    CutAtChar(name, '.');
    snprintf(rest, sizeof rest, "%s%04ld.%s", name, (long)number, extension);
    JoinFolder(path, folder, rest);
    return 0;
}
