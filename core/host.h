// The one seam between the portable core and the user interface. The Win32 shell fills
// Host at start-up with real dialogs and windows; native tests fill it with recorders.
// HostReset installs quiet defaults: notes end with OK, questions with Cancel.
#pragma once
#include <cstdint>

// The numbered-message dialog templates, shown with the texts in the MessageBuffers.
enum MessageDialogKind {
    MSGDLG_NOTE = 0,      // "MessRC": title and text, OK
    MSGDLG_NOTE2,         // "MessRC2": title, first line, detail, second line, OK
    MSGDLG_PROCEED,       // "MessProceed": Proceed / Cancel
    MSGDLG_REPLACE,       // "MessReplace": Replace / Cancel with the name in the detail buffer
    MSGDLG_SAVE,          // "MessSave": Yes / No / Cancel
    MSGDLG_COUNT
};

// Message box icons, as the shell's boxes use them.
enum HostIcon { HOSTICON_ERROR = 0, HOSTICON_INFO, HOSTICON_STOP, HOSTICON_QUESTION };

// Keys whose state the core asks for.
enum HostKey { HOSTKEY_SHIFT = 0, HOSTKEY_ALT, HOSTKEY_CTRL_ASYNC };

// Figures of the machine behind the System Information dialog, as the platform reports them.
struct PlatformFacts {
    uint32_t PlatformId;        // 0 Win32s, 1 Windows 95/98, 2 NT, other: unknown
    uint32_t MajorVersion;
    uint32_t MinorVersion;
    uint32_t BuildNumber;
    uint32_t VersionWord;       // top bit set on the 95/98 platform
    int64_t TotalPhysical;      // bytes
    int64_t TotalPageFile;      // bytes
    int64_t TotalVirtual;       // bytes of the process's address space
    int64_t AvailVirtual;       // bytes
    char ComputerName[40];
    uint32_t ProcessorArchitecture;  // 0 Intel, 1 MIPS, 2 ALPHA, other: PowerPC and the rest
    uint32_t ProcessorType;
    uint32_t ProcessorCount;
};

struct HostCallbacks {
    int (*RunMessageDialog)(int kind);                    // MessageDialogKind -> end code / choice
    int (*ConfirmOverwriteDialog)(const char* fileName);  // 1 Yes, 2 Yes to All, 3 No, 4 Cancel
    int (*MessageBox)(const char* text, const char* caption, int icon);
    int (*Beep)(void);                                    // exclamation beep
    int (*KeyDown)(int key);                              // HostKey -> non-zero while held
    void (*ShowHelpTopic)(const char* key);
    void (*QueryPlatform)(PlatformFacts* facts);
    // Progress display: shows the title and percent of the innermost level (level 1..4).
    void (*ProgressShow)(const char* title, int percent, int level);
    // Lets pending window messages through; non-zero when the user asked to stop.
    int (*ProgressPump)(void);
    // Restores cursor and title after the outermost level ended.
    void (*ProgressIdle)(void);
};

extern HostCallbacks Host;

void HostReset(void);
