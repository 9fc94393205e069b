// The load and save commands: Load Image (several files at once), Load Source and Load Brush,
// Save Image As, the numbered frames of a sequence, the sequence's output file question and
// Open Any File (image, film strip or project by its first bytes). The file dialogs are the
// platform's (ImageFileDialog, filetypes.h); everything after the dialog is here.
#pragma once
#include <cstdint>

#include "core/text.h"

struct ImageRecord;

extern char LoadDialogName[QV_MAX_PATH];   // the Load Image dialog's last name (ImagePath its folder)
extern char LoadDialogExtn[QV_MAX_PATH];   // and extension
extern int16_t SequencePathIsRemote;       // the running sequence writes to SequencePath as a remote command gave it
extern char SequencePath[QV_MAX_PATH];     // the path of the last sequence frame
extern int32_t SequenceCounter;            // frames the running sequence has saved
extern int16_t SaveAsInSavePath;           // the next Save Image As starts in SavePath (a recent
                                           // folder was chosen for it), not the picture's own

// What a load is for.
enum LoadPurpose { LOAD_AS_IMAGE = 0, LOAD_AS_SOURCE, LOAD_AS_BRUSH };

// 0, or 1 when the dialog was cancelled.
int LoadImageCommand(void);
int LoadSourceImage(void);
int LoadBrushImage(void);
// Loads each file of a dialog result (one full path, or a folder and names) into a view; the
// first one's folder, name and extension become the dialog's start. Images shown.
int32_t LoadChosenFiles(const char* result);
// 0 (the image's ChangeCount tells whether it was saved). The dialog proposes the picture's
// own folder, type and depth (ProposeSaveFormat).
int SaveImageAsCommand(ImageRecord* image);
// Save Image As with the type and depth as they are set, starting in folder (QV_MAX_PATH,
// which receives the folder chosen; SavePath takes it too). 0.
int SaveImageAsDialog(ImageRecord* image, char* folder);
// After the dialog: saves to path (room for QV_MAX_PATH), refreshes its thumbnail, records it
// as recent and renames the image unless it keeps its names. 0 saved, 1 failed.
int SaveImageAsChosen(ImageRecord* image, char* path);
// 1 when the image keeps its names after Save Image As.
int SaveAsKeepsNames(const ImageRecord* image);
// 0 saved, 1 failed.
int SaveSequenceFrame(ImageRecord* image);
// 0 chosen (OutPath, OutName, OutExtn), 1 cancelled.
int AskOutputFileName(void);
// 0 when the file could be opened (whatever happened next), 1 when not (message 71) or when
// it is a film or a project while an operation runs (message 78).
int OpenAnyFile(const char* path);

// The platform's part: refills the operation panel after an image was loaded for a purpose,
// when the current operation shows it. Nothing where there is no panel.
void LoadCommandsRefreshPanel(int32_t purpose);

void LoadCommandsReset(void);
