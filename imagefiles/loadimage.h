// The load dispatcher: the one door through which image files enter. Importer plug-ins are
// asked first; then the first bytes pick a reader from LoaderKinds, tried in table order (the
// order is behaviour: look-alike formats are told apart by who comes first), and the
// extension decides only where the bytes do not.
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageRecord;

// FileTypeCode: the format an image came from, SaveType and SeqType.
enum FileTypeCode {
    FILETYPE_BMP = 0, FILETYPE_FLC, FILETYPE_IFF, FILETYPE_JPEG, FILETYPE_PCX, FILETYPE_TGA,
    FILETYPE_TIFF, FILETYPE_TRIM, FILETYPE_AVI, FILETYPE_FS, FILETYPE_GIF, FILETYPE_PNG,
    FILETYPE_FILM, FILETYPE_PPM, FILETYPE_RGB, FILETYPE_RAW, FILETYPE_SGI, FILETYPE_PSD,
    FILETYPE_SOFTIMAGE, FILETYPE_RLA, FILETYPE_ALIAS, FILETYPE_ELF, FILETYPE_MNG, FILETYPE_GIFANIM,
    FILETYPE_COUNT
};

// What the magic tests see of a file. Bytes past the end of the file read as zero.
struct LoadProbe {
    const char* Path;
    char Extension[10];     // from the last '.' within the last 9 characters, or ""
    uint8_t A[16];          // bytes 0..15 (the camera test looks at 6..13)
    char B[9];              // bytes 82..89, zero-terminated
    uint8_t C[16];          // bytes 128..143: behind a 128-byte MacBinary header
    uint8_t D[12];          // bytes 2780..2791
    FILE* Header;           // the open header stream at byte 0; a reader that takes it sets null
};

// One file kind: its magic test, its reader and the FileTypeCode stored on success
// (LOADER_TYPE_OWN: the reader sets it, or the image keeps the one it was created with).
enum { LOADER_TYPE_OWN = -1 };
struct LoaderKind {
    const char* Name;
    int (*Matches)(const LoadProbe* probe);
    ImageRecord* (*Load)(LoadProbe* probe);
    int32_t FileType;
};

// ORDER: LoaderKinds rows
enum LoaderKindIndex {
    LOADKIND_AVI, LOADKIND_IRAW, LOADKIND_MNG, LOADKIND_BMP, LOADKIND_SGI, LOADKIND_GIF,
    LOADKIND_IFF, LOADKIND_TIFF, LOADKIND_FILM, LOADKIND_PPM, LOADKIND_PSD, LOADKIND_ELF,
    LOADKIND_SOFTIMAGE, LOADKIND_RLA, LOADKIND_ALIAS, LOADKIND_FLIC, LOADKIND_PCX, LOADKIND_JPEG,
    LOADKIND_JPEGSTRM, LOADKIND_MPEG, LOADKIND_TGA, LOADKIND_PIX4, LOADKIND_PNG, LOADKIND_RAW,
    LOADKIND_JPEG_LATE, LOADKIND_UNKNOWN, LOADKIND_COUNT
};
extern const LoaderKind LoaderKinds[LOADKIND_COUNT];

extern int16_t LoadInProgress;      // set while LoadImageFile runs; a second call is refused
extern char LoadSplitFolder[260];   // split of the last loaded path
extern char LoadSplitName[260];
extern char LoadSplitExtension[260];

// Why the reader running now gave no image. A reader that fails without a box, a question
// or a dialog of its own names the cause here, and the loader says it once with the file's
// name; a user's Cancel is no failure to report.
enum LoadFailureReason {
    LOADFAIL_UNKNOWN = 0,    // message 110 "Problem Loading Image File"
    LOADFAIL_TRUNCATED,      // message 25 "File is truncated."
    LOADFAIL_TOO_LARGE,      // message 7 "Not enough memory for new image."
    LOADFAIL_NOT_THIS_TYPE,  // message 17 "Incorrect file type."
    LOADFAIL_OVERRUN,        // message 45 "Decompression over-run in file."
    LOADFAIL_CANCELLED,      // nothing is said
    LOADFAIL_DAMAGED,        // message 24 "Could not get the file header.": the header does not
                             // describe the data that follows it
    LOADFAIL_COUNT
};
// A reader that keeps what it read of a damaged file notes the reason too: the image is
// shown, and the loader says what is wrong with it.
extern int32_t LoaderFailure;   // the first reason noted since the reader started
void LoaderNoteFailure(int32_t reason);

// Test hook: images from LoaderCreateImage above this many pixels are refused like an
// allocation failure (0: only the image record's own cap). The fuzz targets set it.
extern int64_t LoaderMaxPixels;
// Test hook: film-strip files of more frames than this are refused as too long (0: only the
// format's own cap). Each frame is an image of its own, and a film of a thousand tiny frames
// reaches no code that a short one does not; the fuzz targets set it.
extern int32_t LoaderMaxFilmFrames;

// path: writable, QV_MAX_PATH; the path repair may rewrite it. New unlocked image or null.
ImageRecord* LoadImageFile(char* path);
// LoadImageFile without its timing: for the loads whose time takes in their view's showing.
ImageRecord* LoadImageFileUntimed(char* path);
// 1 when LoadImageFile made an image and it was entered in the image list and shown. The
// timing covers the first showing too, so the chronograph shows what the user waited for.
int LoadImageAndView(char* path);

// Fills the probe from the file: 0, 1 when it cannot be opened, 2 when it holds fewer than
// 4 bytes (the stream is then closed). On 0 the caller owns probe->Header.
int LoaderReadProbe(const char* path, LoadProbe* probe);
// Index of the first row whose test matches; LOADKIND_UNKNOWN at the latest.
int32_t LoaderFindKind(const LoadProbe* probe);

int ImageSetFormatName(ImageRecord* image, int32_t code);
// out: 4 bytes. The default extension stem of codes 0..17, 22, 23.
int FileTypeShortName(char* out, int32_t code);

// The creation and progress entries the readers use. While a file is loaded, a size that
// cannot be held is only noted (LOADFAIL_TOO_LARGE) for the one message of the load;
// elsewhere it is refused with message 7.
ImageRecord* LoaderCreateImage(int32_t width, int32_t height, const char* label, int32_t ignored);
// The same size test on its own, for a reader that measures its file against the size
// first: true (noted or said as above) when an image of that size would be refused.
bool LoaderRefusesSize(int32_t width, int32_t height);
// A reader measures its file against the picture its header claims before it allocates: held,
// the bytes the file has for the pixel data; firstRow and picture, the least the first row and
// the whole picture can take (exact for uncompressed data). True (LOADFAIL_TRUNCATED noted)
// when the file cannot hold the first row, or holds less than one part in LOADER_LEAST_SHARE of
// the picture: a few bytes never cost a picture of gigabytes. A file that holds more, though
// not all, is read, and keeps the rows it holds.
enum { LOADER_LEAST_SHARE = 256 };
bool LoaderHoldsTooLittle(int64_t held, int64_t firstRow, int64_t picture);
// LoaderCreateImage without the black fill, for a reader that writes every pixel before it
// hands the image back and destroys it on any failure: a 12-megapixel picture was written twice.
ImageRecord* LoaderCreateImageToFill(int32_t width, int32_t height, const char* label);
int LoaderProgressBegin(const char* title, int32_t total, int32_t granularity);
int LoaderProgressStep(int32_t step);   // 0 always: a load is not stopped half way

// Back to no load running (tests).
void LoaderReset(void);
