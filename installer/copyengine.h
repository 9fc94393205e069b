// The install copy engine: one list of what goes where, run first as a dry run that counts
// files and bytes per target, then for real: folders created, files copied (templates
// expanded with the chosen folders), shortcuts made. Every copy, backup and shortcut is
// checked; what failed is collected for the final message, and only what was really
// written is counted as copied.
#pragma once
#include <cstdint>

#include "installer/wizard.h"

enum CopyModeCode { COPYMODE_COUNT = 0, COPYMODE_COPY = 2 };

// InstallCopyFiles results.
enum { COPY_DONE = 0, COPY_NO_FOLDERS = 2 };

// The folders a run creates, as FolderCreated numbers them.
enum CreatedFolder {
    FOLDER_GROUP = 0, FOLDER_PROGRAM, FOLDER_PICTURES, FOLDER_HELP, FOLDER_HELP_PICS, FOLDER_HELP_ANIMS,
    FOLDER_DATA, FOLDER_SLOTS
};
enum { FOLDER_UNTOUCHED = 0, FOLDER_EXISTED = 1, FOLDER_MADE = 2 };

enum { COPY_FAILURE_TEXT = 600 };

struct CopyStateRecord {
    int32_t CopyMode;                       // CopyModeCode; 0 after a confirmed abort
    int32_t CopyWanted;                     // files are really written; gates the shortcuts
    int32_t FileCount;                      // handled so far (counted in either mode)
    int64_t ByteCount;
    int64_t TargetBytes[INSTALL_TARGETS];   // InstallTarget
    int32_t FolderCreated[FOLDER_SLOTS];
    int32_t DataFoldersNamed;               // data sub-folders handled by this run
    char SourceDir[WIZ_PATH];               // each ends in '\'
    char TargetDir[WIZ_PATH];
    char ImagesPathText[WIZ_PATH];
    char DataPathText[WIZ_PATH];
    char HelpPathText[WIZ_PATH];
    char DataPathBars[WIZ_PATH];
    // What was really written, and what failed.
    int32_t CopiedFiles;
    int64_t CopiedBytes;
    int32_t FailureCount;
    char Failures[COPY_FAILURE_TEXT];       // one line per failure, as many as fit
};
extern CopyStateRecord CopyState;

// mode: CopyModeCode. COPY_DONE (also after a user abort), or COPY_NO_FOLDERS after the
// halt message when a folder could not be created.
int32_t InstallCopyFiles(int32_t mode);

// The helpers of the copy list: name from SourceDir to TargetDir; 1 when the source is
// missing or a folder (nothing counted), else 0.
int32_t CopyProgramFile(const char* name, int32_t mode, int32_t target);
int32_t CopySettingsFile(const char* name, int32_t mode, int32_t target);
int32_t CopyFileIfAbsent(const char* name, int32_t mode, int32_t target);
// Every file of SourceDir; 1 when it cannot be listed.
int32_t CopyFolderFiles(int32_t mode, int32_t target);
int32_t CopyFolderFilesExpandPaths(int32_t mode, int32_t target);
// Through the template expander for template names, else plainly; the destination is
// replaced only once it was completely written. 0 written, 1 failed.
int32_t CopyFileExpandPaths(const char* source, const char* destination);
void RemoveCreatedFolders(void);

// The expander's texts from the wizard's folders.
void SetTemplatePaths(void);

void CopyEngineReset(void);
