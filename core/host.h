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
// Shift, Alt and Ctrl as the message being handled found them.
enum HostKey { HOSTKEY_SHIFT = 0, HOSTKEY_ALT, HOSTKEY_CTRL };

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
    // A question with Yes and No buttons and the question icon: 1 for Yes, 0 for No.
    int (*AskYesNo)(const char* text, const char* caption);
    int (*Beep)(void);                                    // exclamation beep
    int (*KeyDown)(int key);                              // HostKey -> non-zero while held
    void (*ShowHelpTopic)(const char* key);
    void (*QueryPlatform)(PlatformFacts* facts);
    // Progress display in the status bar: level 0 is the overall field, 1..4 the inner field
    // at that nesting. A null title leaves the title as it is, a negative percent the bar.
    void (*ProgressShow)(const char* title, int percent, int level);
    // Dispatches every pending window message; non-zero once the program is quitting.
    int (*ProgressPump)(void);
    // The Stop and Pause buttons look idle (no stoppable report runs) or live.
    void (*ProgressIdle)(void);
    void (*ProgressLive)(void);
    // Waits for one window message and dispatches it; non-zero once the program is quitting.
    int (*ProgressWait)(void);
    // For a stoppable wait inside another task, which takes no message of the user's: lets the
    // windows repaint, and non-zero when the user asked to stop the wait (Escape).
    int (*ProgressLook)(void);
    // Sets the busy cursor of that resource id, first capturing the mouse for the first
    // view when capture is set; returns the cursor that was current (null when none).
    void* (*ProgressCursor)(int cursorId, int capture);
    void (*ProgressCursorRestore)(void* saved, int releaseCapture);
    void (*SetFrameTitle)(const char* title);
    // out: size bytes. A file's name as a file records it (a project, a time line's header):
    // the name the user gave, where the program keeps it by another that opens the same file
    // (a short name), in the program's code page where that carries every letter, else UTF-8.
    void (*RecordedFileName)(char* out, int size, const char* name);
    // out: size bytes. The name that opens the file a record names (RecordedFileName's text).
    void (*FileNameOfRecord)(char* out, int size, const char* recorded);
};

extern HostCallbacks Host;

void HostReset(void);
