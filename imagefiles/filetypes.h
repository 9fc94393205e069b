// The file types of the image file dialogs: filter lists, the save-list position of each save
// format, default extensions, the colour depths each format is written at and the other rules
// of the save-options panel. The dialogs themselves are Win32 (imagefiles/win/filedlg.cpp);
// everything they decide is here, on plain values.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "imagefiles/saveimage.h"

enum {
    STR_DEPTH_LABEL_FIRST = 21113,   // + SaveDepthCode
    STR_SAVE_FILTERS = 21121,
    STR_OPEN_FILTERS = 21122,
    STR_SEQUENCE_FILTERS = 21124,
    FILTER_BUFFER_SIZE = 4096,       // "filt_str": a list with the importers' types
    OPEN_FILTER_MAX = 900,           // the open list is read up to this many characters
    LOAD_RESULT_SIZE = 16384         // the Load Image command's result buffer
};

// What the file dialog's child panel is.
enum HookKindCode { HOOK_NONE = 0, HOOK_SAVE_OPTIONS, HOOK_OPEN_PREVIEW };

extern int32_t HookKind;                       // panel of the dialog that is open
extern int16_t AddImporterFilters;             // the next image dialog lists the importers' types
extern int16_t KeepOwnExtension;               // a save dialog keeps its caller's extension
extern const char* SaveDefaultExtension;       // the next save dialog gives a name typed without
                                               // an extension this one (no '.'); cleared after it
extern int16_t DepthAllowed[SAVEDEPTH_COUNT];  // the depth codes the save format offers

// The text of one of the file-type strings (depth labels, filter lists); null for other ids.
const char* FileTypeText(int32_t id);
// out: size bytes. String id with every '|' made a NUL, cut to max characters and ended by
// two NULs (a list of NUL-terminated entries closed by an empty one). Returns out.
char* FilterListOf(char* out, int32_t size, int32_t id, int32_t max);

// Save-list position (1-based) of a FileTypeCode; 3 (JPEG) for a code the list lacks.
int32_t SaveFormatToFilterIndex(int32_t code);
// FileTypeCode of a save-list position; JPEG for a position outside the list.
int32_t FilterIndexToSaveFormat(int32_t index);
// out: 5 bytes. The default extension of SaveType; a code without one makes SaveType JPEG.
int32_t FormatSaveExtension(char* out);

// The save format a name typed in the save dialog asks for: the save-list format whose
// extension it ends in (case ignored; also ".jpeg" and ".tiff"), else chosen.
int32_t SaveFormatOfTypedName(const char* name, int32_t chosen);
// What a save dialog leaves when it closed on a name with the list on chosen: SaveType is the
// typed name's format; when that is not the chosen one, SaveDepth and SaveCompress become
// values the typed format offers.
void TakeChosenSaveFormat(const char* name, int32_t chosen);

// Sets DepthAllowed for a save format; a format without a row leaves the flags as they are.
// 1 when the format has a row.
int SetDepthAllowed(int32_t type);
// 1 when a save format keeps a picture's alpha: one that offers the alpha depth, or GIF (its
// transparent colour).
int SaveTypeKeepsAlpha(int32_t type);
// What Save Image As proposes for a picture, in SaveType and SaveDepth: its own type (-1: it
// has none) at its own depth when that type is in the save list, else the type and depth the
// last save left; a picture with alpha at the alpha depth, as PNG when the type cannot keep
// alpha; one without alpha never at the alpha depth.
void ProposeSaveFormat(int32_t ownType, int32_t ownBits, int32_t hasAlpha);
// The offered depth a save starts at: the largest offered code not above the current one (a
// bit count left in the setting is taken as its code), else the first offered code; -1 when
// nothing is offered.
int32_t ChooseOfferedDepth(int32_t current);
// The offered code at a position of the depth list; -1 past its end.
int32_t OfferedDepthAt(int32_t position);
// Position of an offered code in the depth list; -1 when it is not offered.
int32_t OfferedDepthPosition(int32_t code);
// SaveCompress as the panel leaves it: kept for TIFF, 0 for every other format.
int32_t CompressForSaveType(int32_t type, int32_t compress);
// 1 for the formats whose compression the user may choose: BMP, IFF, Targa, TIFF, FS.
int32_t CompressChoosable(int32_t type);
// 1 when the JPEG quality controls apply (JPEG only).
int32_t JpegQualityApplies(int32_t type);

// Index of the first occurrence of pattern in text; -1 when there is none, or either is
// empty, or the pattern is longer. Case is ignored unless exactCase.
int32_t FindSubstring(const char* text, const char* pattern, int exactCase);
// Appends at end, within room bytes, "description\0pattern\0" for every importer whose name
// holds a ',' after its first character, then the closing NUL. Bytes written.
int32_t AppendImporterFilters(char* end, int32_t room);
// out: size bytes. The filter the dialog shows: the list, with the importers' entries when
// AddImporterFilters is set. 0; 1 when it does not fit.
int BuildDialogFilter(char* out, int32_t size, const char* list);

// 1 when a dialog with this title saves: it begins with "Sa", case ignored.
int IsSaveDialogTitle(const char* title);
// out: QV_MAX_PATH. The name the dialog starts with: empty without a name; a doubled
// extension (points 4 and 8 characters before the end) loses its last one.
void DialogInitialFileText(char* out, const char* name, const char* extension);

// The image file dialog: 0 a file was chosen, 1 cancelled or failed. path receives the
// choice: a single one in QV_MAX_PATH bytes (a longer one is refused with the common dialog's
// "buffer too small" note, and the answer is 1); a multiple selection, the folder and the
// names, NUL-separated and closed by an empty name, in DIALOG_MULTI_SIZE + 2 bytes. folder,
// name and extension (without '.', QV_MAX_PATH bytes each) give the start and receive the
// split of a single choice. A save's path names on entry the file whose name it proposes:
// a picture kept by its short name is proposed under that file's own name, whichever folder
// the dialog starts in. The dialog is a platform one (imagefiles/win/filedlg.cpp); where
// there is none it answers 1.
int ImageFileDialog(char* path, char* folder, char* name, char* extension, const char* title, const char* filter,
                    int multiple, int withOptions, int32_t ignored);
// The same for any other kind of file: no panel, importer types or save format.
int FileDialog(char* path, char* folder, char* name, char* extension, const char* title, const char* filter,
               int multiple, int32_t ignored);

void FileTypesReset(void);
