// The load dispatcher: path repair, the header windows, the table of file kinds in the order
// their magic tests run, and the completion every loaded image gets (resolution, names,
// format name). Readers report their own failures; one that fails without a word gets the
// dispatcher's one message, naming the file and the cause the reader noted.
#include "imagefiles/loadimage.h"

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/views.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "services/chrono.h"
#include "services/log.h"
#include "services/progress.h"

int16_t LoadInProgress;
char LoadSplitFolder[260];
char LoadSplitName[260];
char LoadSplitExtension[260];
int64_t LoaderMaxPixels;
int32_t LoaderMaxFilmFrames;
int32_t LoaderFailure;

void LoaderReset(void)
{
    LoadInProgress = 0;
    LoadSplitFolder[0] = LoadSplitName[0] = LoadSplitExtension[0] = 0;
    LoaderMaxPixels = 0;
    LoaderMaxFilmFrames = 0;
    LoaderFailure = LOADFAIL_UNKNOWN;
}

void LoaderNoteFailure(int32_t reason)
{
    if (LoaderFailure == LOADFAIL_UNKNOWN) LoaderFailure = reason;
}

// ---- Small tests on the header windows ----

static bool Starts(const uint8_t* window, const char* magic)
{
    return memcmp(window, magic, strlen(magic)) == 0;
}

static bool SameLetterNoCase(uint8_t c, char letter)
{
    return (c | 0x20) == (uint8_t)(letter | 0x20);
}

static bool PathContains(const LoadProbe* p, const char* part)
{
    return strstr(p->Path, part) != nullptr;
}

// JFIF: FF D8 FF E0 and "JFIF" (exact case) at 6; Exif: FF D8 FF E1 and "exif" in any case.
static bool JpegAt(const uint8_t* w)
{
    if (w[0] != 0xFF || w[1] != 0xD8 || w[2] != 0xFF) return false;
    if (w[3] == 0xE0) return Starts(w + 6, "JFIF");
    if (w[3] != 0xE1) return false;
    return SameLetterNoCase(w[6], 'E') && SameLetterNoCase(w[7], 'X') && SameLetterNoCase(w[8], 'I') &&
           SameLetterNoCase(w[9], 'F');
}

static bool ExtensionIs(const LoadProbe* p, const char* extension)
{
    return EqualNoCase(p->Extension, extension) == 0;
}

// ---- Magic tests, one per row ----

static int IsAvi(const LoadProbe* p) { return Starts(p->A, "RIFF") && Starts(p->A + 8, "AVI"); }
static int IsIRaw(const LoadProbe* p) { return Starts(p->A, "I24"); }
static int IsMng(const LoadProbe* p)
{
    static const uint8_t tail[4] = {0x0D, 0x0A, 0x1A, 0x0A};
    return p->A[0] == 0x8A && SameLetterNoCase(p->A[1], 'M') && SameLetterNoCase(p->A[2], 'N') &&
           SameLetterNoCase(p->A[3], 'G') && memcmp(p->A + 4, tail, 4) == 0;
}
static int IsBmp(const LoadProbe* p) { return Starts(p->A, "BM"); }
static int IsSgi(const LoadProbe* p) { return p->A[0] == 1 && p->A[1] == 0xDA; }
static int IsGif(const LoadProbe* p) { return Starts(p->A, "GIF"); }
static int IsIff(const LoadProbe* p) { return Starts(p->A, "FORM") || Starts(p->A, "ILBM"); }
// ".tiff" is the same kind as ".tif"; raw camera files share the TIFF byte-order mark; the Canon CRW kind ("HEAPCCDR") is not TIFF.
static int IsTiff(const LoadProbe* p)
{
    if (ExtensionIs(p, ".tif") || ExtensionIs(p, ".tiff")) return 1;
    if (!ExtensionIs(p, ".orf")) return 0;
    bool mark = Starts(p->A, "II") || Starts(p->A, "MM") || Starts(p->C, "II") || Starts(p->C, "MM");
    bool crw = memcmp(p->A + 6, "HEAPCCDR", 8) == 0 || memcmp(p->C + 6, "HEAPCCDR", 8) == 0;
    return mark && !crw;
}
static int IsFilm(const LoadProbe* p) { return Starts(p->A, "TFLM"); }
static int IsPpm(const LoadProbe* p) { return Starts(p->A, "P6"); }
// A file with the PSD signature and version whose sections do not hold together is the PSD
// reader's to refuse, with the reason, not an unknown kind.
static int IsPsd(const LoadProbe* p)
{
    return IsPsdFile(p->Path) || (Starts(p->A, "8BPS") && p->A[4] == 0 && p->A[5] == 1);
}
static int IsElf(const LoadProbe* p) { return IsElfFile(p->Path); }
static int IsSoftimage(const LoadProbe* p) { return IsSoftimageFile(p->Path); }
static int IsRla(const LoadProbe* p) { return IsWavefrontRlaFile(p->Path); }
static int IsAlias(const LoadProbe* p) { return IsAliasPixFile(p->Path); }
static int IsFlic(const LoadProbe* p) { return p->A[5] == 0xAF && (p->A[4] == 0x11 || p->A[4] == 0x12); }
static int IsPcx(const LoadProbe* p) { return p->A[0] == 10; }
static int IsJpeg(const LoadProbe* p) { return JpegAt(p->A) || JpegAt(p->C); }
static int IsJpegStrm(const LoadProbe* p) { return strcmp(p->B, "JPEGStrm") == 0; }
static int IsMpeg(const LoadProbe* p)
{
    static const uint8_t pack[4] = {0x00, 0x00, 0x01, 0xBA};
    return memcmp(p->A, pack, 4) == 0;
}
static int IsTga(const LoadProbe* p) { return p->A[2] == 1 || p->A[2] == 2 || p->A[2] == 9 || p->A[2] == 10; }
static int IsPix4(const LoadProbe* p) { return PathContains(p, ".pix") || PathContains(p, ".pdx"); }
static int IsPng(const LoadProbe* p) { return IsPngFile(p->Path); }
static int IsRaw(const LoadProbe* p)
{
    return PathContains(p, ".raw") || PathContains(p, ".RAW") || PathContains(p, ".red") || PathContains(p, ".RED");
}
// "JFIF" in any case where a 2780-byte preview header would put it, or a bare JPEG start.
static int IsJpegLate(const LoadProbe* p)
{
    const uint8_t* d = p->D;
    bool at6 = SameLetterNoCase(d[6], 'J') && SameLetterNoCase(d[7], 'F') && SameLetterNoCase(d[8], 'I') &&
               SameLetterNoCase(d[9], 'F');
    bool at4 = SameLetterNoCase(d[4], 'J') && SameLetterNoCase(d[5], 'F') && SameLetterNoCase(d[6], 'I') &&
               SameLetterNoCase(d[7], 'F');
    return at6 || at4 || (p->A[0] == 0xFF && p->A[1] == 0xD8 && p->A[2] == 0xFF);
}
static int Always(const LoadProbe*) { return 1; }

// ---- Readers as the rows call them ----

// A reader that takes a stream gets one of its own, at byte 0.
static FILE* OpenForReader(const LoadProbe* p)
{
    FILE* stream = fopen(p->Path, "rb");
    if (!stream && !Thumbing) ShowNumberedMessage2(6, 0, p->Path);
    return stream;
}

static void LogHeader(const LoadProbe* p)
{
    LogPrintf("Image header = %02X %02X %02X %02X %02X %02X\n", p->A[0], p->A[1], p->A[2], p->A[3], p->A[4],
              p->A[5]);
}

static ImageRecord* Refuse(const char* detail)
{
    if (!Thumbing) ShowNumberedMessage2(18, 0, detail);
    return nullptr;
}

static ImageRecord* LoadAvi(LoadProbe* p) { return ReadAviFrame(p->Path); }
static ImageRecord* LoadIRaw(LoadProbe* p)
{
    FILE* stream = p->Header;
    p->Header = nullptr;
    rewind(stream);
    return ReadIRaw(stream);
}
static ImageRecord* LoadMng(LoadProbe*) { return Refuse("MNG files cannot be read."); }
static ImageRecord* LoadBmp(LoadProbe* p)
{
    FILE* stream = OpenForReader(p);
    return stream ? ReadBmp(stream) : nullptr;
}
static ImageRecord* LoadSgi(LoadProbe* p) { return ReadSgi(p->Path); }
static ImageRecord* LoadGif(LoadProbe* p)
{
    FILE* stream = OpenForReader(p);
    return stream ? ReadGif(stream) : nullptr;
}
static ImageRecord* LoadIff(LoadProbe* p)
{
    FILE* stream = OpenForReader(p);
    return stream ? ReadIff(stream, p->Path) : nullptr;
}
static ImageRecord* LoadTiff(LoadProbe* p)
{
    ImageRecord* image = LoadWithFormatDll(p->Path, FORMAT_MODULE_TIFF);
    if (image) snprintf(image->FormatName, sizeof image->FormatName, "TIFF");
    return image;
}
static ImageRecord* LoadFilm(LoadProbe* p) { return ReadFilmFrame(p->Path); }
static ImageRecord* LoadPpm(LoadProbe* p) { return ReadPpm(p->Path); }
static ImageRecord* LoadPsd(LoadProbe* p) { return ReadPsd(p->Path, Thumbing, LoadSplitName); }
static ImageRecord* LoadElf(LoadProbe* p) { return Thumbing ? ReadElfFileQuiet(p->Path) : ReadElfFile(p->Path); }
static ImageRecord* LoadSoftimage(LoadProbe* p) { return ReadSoftimage(p->Path); }
static ImageRecord* LoadRla(LoadProbe* p) { return ReadWavefrontRla(p->Path); }
static ImageRecord* LoadAlias(LoadProbe* p) { return ReadAliasPix(p->Path); }
static ImageRecord* LoadFlic(LoadProbe* p) { return ReadFlic(p->Path); }
static ImageRecord* LoadPcx(LoadProbe* p)
{
    FILE* stream = OpenForReader(p);
    return stream ? ReadPcx(stream) : nullptr;
}
static ImageRecord* LoadJpeg(LoadProbe* p)
{
    ImageRecord* image = LoadWithFormatDll(p->Path, FORMAT_MODULE_JPEG_LOAD);
    if (image) {
        snprintf(image->FormatName, sizeof image->FormatName, "JPEG");
        image->BitsPerPixel = 24;
    }
    return image;
}
static ImageRecord* LoadJpegStrm(LoadProbe* p)
{
    char detail[QV_MAX_PATH + 20];
    snprintf(detail, sizeof detail, "JPEGStrm file: %s", p->Path);
    LogHeader(p);
    return Refuse(detail);
}
static ImageRecord* LoadMpeg(LoadProbe* p)
{
    char detail[QV_MAX_PATH + 20];
    snprintf(detail, sizeof detail, "MPEG file: %s", p->Path);
    LogHeader(p);
    return Refuse(detail);
}
static ImageRecord* LoadTga(LoadProbe* p)
{
    FILE* stream = OpenForReader(p);
    return stream ? ReadTga(stream) : nullptr;
}
static ImageRecord* LoadPix4(LoadProbe* p)
{
    return PathContains(p, ".pix") ? ReadPix4Bit(p->Path) : ReadPdx4Bit(p->Path);
}
static ImageRecord* LoadPng(LoadProbe* p) { return ReadPng(p->Path); }
static ImageRecord* LoadRaw(LoadProbe* p) { return ReadRawWithDialog(p->Path); }
static ImageRecord* LoadUnknown(LoadProbe* p)
{
    LogHeader(p);
    return Refuse(p->Path);
}

// The magic tests in the order they run: the first row that matches reads the file.
const LoaderKind LoaderKinds[LOADKIND_COUNT] = {
    // Name          Matches      Load           FileType
    {"AVI",          IsAvi,       LoadAvi,       FILETYPE_AVI},
    {"I-RAW",        IsIRaw,      LoadIRaw,      LOADER_TYPE_OWN},
    {"MNG",          IsMng,       LoadMng,       LOADER_TYPE_OWN},
    {"BMP",          IsBmp,       LoadBmp,       FILETYPE_BMP},
    {"SGI",          IsSgi,       LoadSgi,       FILETYPE_SGI},
    {"GIF",          IsGif,       LoadGif,       FILETYPE_GIF},
    {"IFF",          IsIff,       LoadIff,       LOADER_TYPE_OWN},
    {"TIFF",         IsTiff,      LoadTiff,      FILETYPE_TIFF},
    {"Film",         IsFilm,      LoadFilm,      FILETYPE_FILM},
    {"PPM",          IsPpm,       LoadPpm,       FILETYPE_PPM},
    {"PSD",          IsPsd,       LoadPsd,       FILETYPE_PSD},
    {"ELF",          IsElf,       LoadElf,       FILETYPE_ELF},
    {"Softimage",    IsSoftimage, LoadSoftimage, FILETYPE_SOFTIMAGE},
    {"RLA",          IsRla,       LoadRla,       FILETYPE_RLA},
    {"Alias",        IsAlias,     LoadAlias,     FILETYPE_ALIAS},
    {"FLIC",         IsFlic,      LoadFlic,      FILETYPE_FLC},
    {"PCX",          IsPcx,       LoadPcx,       FILETYPE_PCX},
    {"JPEG",         IsJpeg,      LoadJpeg,      FILETYPE_JPEG},
    {"JPEGStrm",     IsJpegStrm,  LoadJpegStrm,  LOADER_TYPE_OWN},
    {"MPEG",         IsMpeg,      LoadMpeg,      LOADER_TYPE_OWN},
    {"Targa",        IsTga,       LoadTga,       FILETYPE_TGA},
    {"4-bit grey",   IsPix4,      LoadPix4,      FILETYPE_TGA},
    {"PNG",          IsPng,       LoadPng,       LOADER_TYPE_OWN},
    {"RAW",          IsRaw,       LoadRaw,       FILETYPE_RAW},
    {"JPEG late",    IsJpegLate,  LoadJpeg,      FILETYPE_JPEG},
    {"unknown",      Always,      LoadUnknown,   LOADER_TYPE_OWN},
};
static_assert(sizeof LoaderKinds / sizeof LoaderKinds[0] == LOADKIND_COUNT, "one row per LoaderKindIndex");

// ---- What a reader shows ----

// While a reader runs, its boxes, questions and dialogs pass through here on their way to the
// host and are counted: one that fails having shown nothing gets the dispatcher's message.
// Readers that work on a stream do not know the file's name: a note or box that does not
// name the file gets its name here, so the user learns which file the message is about.
// While thumbnails are made nothing reaches the user: notes end with OK, questions with No.
static HostCallbacks ReaderOuterHost;
static int32_t ReaderShown;
static const char* ReaderPath;

static int ReaderDialog(int kind)
{
    ReaderShown++;
    if (Thumbing) return kind == MSGDLG_NOTE || kind == MSGDLG_NOTE2 ? 1 : 0;
    if (kind == MSGDLG_NOTE && !strchr(MsgBuf.Text, '\n')) {
        snprintf(MsgBuf.Detail, sizeof MsgBuf.Detail, "%s", ReaderPath);
        MsgBuf.SecondLine[0] = 0;
        kind = MSGDLG_NOTE2;
    }
    return ReaderOuterHost.RunMessageDialog(kind);
}

static int ReaderBox(const char* text, const char* caption, int icon)
{
    ReaderShown++;
    if (Thumbing) return 1;
    if (strstr(text, ReaderPath)) return ReaderOuterHost.MessageBox(text, caption, icon);
    char named[1024];
    snprintf(named, sizeof named, "%s\n%s", text, ReaderPath);
    return ReaderOuterHost.MessageBox(named, caption, icon);
}

static int ReaderYesNo(const char* text, const char* caption)
{
    ReaderShown++;
    return Thumbing ? 0 : ReaderOuterHost.AskYesNo(text, caption);
}

static ImageRecord* RunReader(const LoaderKind& kind, LoadProbe* probe)
{
    ReaderOuterHost = Host;
    ReaderShown = 0;
    ReaderPath = probe->Path;
    LoaderFailure = LOADFAIL_UNKNOWN;
    Host.RunMessageDialog = ReaderDialog;
    Host.MessageBox = ReaderBox;
    Host.AskYesNo = ReaderYesNo;
    ImageRecord* image = kind.Load(probe);
    Host.RunMessageDialog = ReaderOuterHost.RunMessageDialog;
    Host.MessageBox = ReaderOuterHost.MessageBox;
    Host.AskYesNo = ReaderOuterHost.AskYesNo;
    return image;
}

// ORDER: LoadFailureReason
static const int32_t LoadFailureMessages[LOADFAIL_COUNT] = {110, 25, 7, 17, 45, 0, 24};

// The one message of a reader that said nothing: it failed, or it kept what it could read of
// a damaged file.
static void SayLoadFailed(const ImageRecord* image, const char* path)
{
    int32_t reason = LoaderFailure >= 0 && LoaderFailure < LOADFAIL_COUNT ? LoaderFailure : LOADFAIL_UNKNOWN;
    if (ReaderShown || Thumbing || !LoadFailureMessages[reason]) return;
    if (image && reason == LOADFAIL_UNKNOWN) return;
    ShowNumberedMessage2(LoadFailureMessages[reason], 0, path);
}

// ---- The dispatcher ----

// Reads count bytes at offset; what lies past the end stays zero.
static void ReadWindow(FILE* stream, long offset, void* out, size_t count)
{
    memset(out, 0, count);
    if (fseek(stream, offset, SEEK_SET) == 0) {
        size_t got = fread(out, 1, count, stream);
        (void)got;
    }
    clearerr(stream);
}

// The text from the last '.' within the last 9 characters (names of at least 4 characters).
static void ProbeExtension(const char* path, char* out)
{
    out[0] = 0;
    size_t length = strlen(path);
    if (length < 4) return;
    for (size_t i = length; i > 0 && length - i < 9; i--)
        if (path[i - 1] == '.') {
            snprintf(out, 10, "%s", path + i - 1);
            return;
        }
}

int LoaderReadProbe(const char* path, LoadProbe* probe)
{
    memset(probe, 0, sizeof *probe);
    probe->Path = path;
    ProbeExtension(path, probe->Extension);
    FILE* stream = fopen(path, "rb");
    if (!stream) return 1;
    size_t got = fread(probe->A, 1, sizeof probe->A, stream);
    if (got < 4) {
        fclose(stream);
        return 2;
    }
    ReadWindow(stream, 82, probe->B, 8);
    ReadWindow(stream, 128, probe->C, sizeof probe->C);
    ReadWindow(stream, 2780, probe->D, sizeof probe->D);
    rewind(stream);
    probe->Header = stream;
    return 0;
}

int32_t LoaderFindKind(const LoadProbe* probe)
{
    int32_t kind = 0;
    while (kind < LOADKIND_UNKNOWN && !LoaderKinds[kind].Matches(probe)) kind++;
    return kind;
}

// A path that does not exist is looked for, under the same file name, in the project folder,
// then in the image folder: the repair is for files whose folder moved. A name cut or changed
// would open another file, and an empty folder setting names no folder.
static void RepairPath(char* path)
{
    SplitPath(LoadSplitFolder, LoadSplitName, LoadSplitExtension, path);
    if (FileExists(path)) return;
    const char* fileName = path + FileNameOffset(path);
    const char* folders[2] = {ProjPath, ImagePath};
    for (const char* folder : folders) {
        size_t length = strlen(folder);
        if (!length) continue;
        char tried[QV_MAX_PATH];
        int n = snprintf(tried, sizeof tried, "%s%s%s", folder, folder[length - 1] == '\\' ? "" : "\\", fileName);
        if (n < 0 || (size_t)n >= sizeof tried || !FileExists(tried)) continue;
        memcpy(path, tried, (size_t)n + 1);
        return;
    }
}

static void CompleteImage(ImageRecord* image, const char* path, int32_t fileType)
{
    if (fileType != LOADER_TYPE_OWN) image->FileType = (uint16_t)fileType;
    if (!image->XResNum || !image->YResNum || !image->XResDen || !image->YResDen) {
        image->XResNum = image->YResNum = 72;
        image->XResDen = image->YResDen = 1;
    }
    // A path cut to fit would name another file, which a save would then write: none is kept.
    if (strlen(path) < sizeof image->FileName)
        snprintf(image->FileName, sizeof image->FileName, "%s", path);
    else
        image->FileName[0] = 0;
    SplitPath(LoadSplitFolder, LoadSplitName, LoadSplitExtension, path);
    char name[2 * QV_MAX_PATH + 2];
    snprintf(name, sizeof name, "%s%s%s", LoadSplitName, LoadSplitExtension[0] ? "." : "", LoadSplitExtension);
    snprintf(image->Name, sizeof image->Name, "%.*s", (int)sizeof image->Name - 1, name);
    image->Origin = nullptr;
    ImageSetFormatName(image, image->FileType);
}

static ImageRecord* Dispatch(char* path)
{
    RepairPath(path);
    LogPrintf("\nLoading image: \"%s\"\n", path);
    LoadProbe probe;
    int rc = LoaderReadProbe(path, &probe);
    if (rc) {
        if (!Thumbing) ShowNumberedMessage2(rc == 1 ? 6 : 79, 0, path);
        return nullptr;
    }
    const LoaderKind& kind = LoaderKinds[LoaderFindKind(&probe)];
    if (kind.Load != LoadIRaw) {
        fclose(probe.Header);
        probe.Header = nullptr;
    }
    ImageRecord* image = RunReader(kind, &probe);
    if (probe.Header) fclose(probe.Header);
    if (image) CompleteImage(image, path, kind.FileType);
    SayLoadFailed(image, path);
    return image;
}

ImageRecord* LoadImageFileUntimed(char* path)
{
    ImageRecord* image = ImportWithPlugins(path);
    if (image) return image;
    if (LoadInProgress) {
        if (!Thumbing) ShowNumberedMessage(83, 0);
        return nullptr;
    }
    LoadInProgress = 1;
    image = Dispatch(path);
    LoadInProgress = 0;
    return image;
}

ImageRecord* LoadImageFile(char* path)
{
    // Timed whether or not the chronograph is open: opening it shows the last timing.
    int32_t chronoStart = ChronoBegin("Load Image");
    ImageRecord* image = LoadImageFileUntimed(path);
    ChronoEnd(chronoStart, "Load Image");
    return image;
}

int LoadImageAndView(char* path)
{
    int32_t chronoStart = ChronoBegin("Load Image");
    ImageRecord* image = LoadImageFileUntimed(path);
    int shown = image && ImageAddAndView(image, 1) == 0;
    if (image && !shown) ImageDestroy(image);
    ChronoEnd(chronoStart, "Load Image");
    return shown;
}

// ---- Format names ----

// ORDER: FileTypeCode 0..17
static const char* const FormatShortNames[18] = {"BMP", "FLC", "IFF", "JPG", "PCX", "TGA", "TIFF", "TRM", "AVI",
                                                 "FS",  "GIF", "PNG", "FLM", "PPM", "RGB", "RAW", "SGI",  "PSD"};

int ImageSetFormatName(ImageRecord* image, int32_t code)
{
    if (code >= 0 && code < 18) snprintf(image->FormatName, sizeof image->FormatName, "%s", FormatShortNames[code]);
    return 0;
}

int FileTypeShortName(char* out, int32_t code)
{
    if (code >= 0 && code < 18)
        snprintf(out, 4, "%s", code == FILETYPE_TIFF ? "TIF" : FormatShortNames[code]);
    else if (code == FILETYPE_MNG)
        snprintf(out, 4, "MNG");
    else if (code == FILETYPE_GIFANIM)
        snprintf(out, 4, "GIF");
    return 0;
}

// ---- Entries for the readers ----

bool LoaderRefusesSize(int32_t width, int32_t height)
{
    bool capped = LoaderMaxPixels > 0 && (int64_t)width * height > LoaderMaxPixels;
    if (!capped && ImageSizeFits(width, height)) return false;
    if (LoadInProgress)
        LoaderNoteFailure(LOADFAIL_TOO_LARGE);
    else
        ShowNumberedMessage(7, 0);
    return true;
}

bool LoaderHoldsTooLittle(int64_t held, int64_t firstRow, int64_t picture)
{
    if (held >= firstRow && held >= picture / LOADER_LEAST_SHARE) return false;
    LoaderNoteFailure(LOADFAIL_TRUNCATED);
    return true;
}

ImageRecord* LoaderCreateImage(int32_t width, int32_t height, const char* label, int32_t)
{
    return LoaderRefusesSize(width, height) ? nullptr : ImageCreate(width, height, label);
}

ImageRecord* LoaderCreateImageToFill(int32_t width, int32_t height, const char* label)
{
    return LoaderRefusesSize(width, height) ? nullptr : ImageCreateForCopy(width, height, label);
}

int LoaderProgressBegin(const char* title, int32_t total, int32_t granularity)
{
    return BeginProgress(title, total, granularity);
}

int LoaderProgressStep(int32_t step)
{
    StepProgress(step);
    return 0;
}
