// The "System Information" dialog and the platform queries behind it, which the host table
// hands the core too.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/sysinfo.h"
#include "core/text.h"
#include "qv_res.h"
#include "services/win/msgdlg.h"

// Takes one snapshot of the system's version, memory, computer name and processor into a caller's
// record, and runs the dialog that shows such figures. The dialog doesn't read that record: when
// it opens it calls GatherSystemInfo and copies the shared SystemInfo into its controls once, so
// the numbers stand still while it is open.
void WinQueryPlatform(PlatformFacts* facts)
{
    // Cleared first, so that a version or memory query that fails leaves zeros rather than stray
    // bytes.
    memset(facts, 0, sizeof *facts);
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&version);
    // Packed: major version in the low byte, minor in the next, build in the high word; 6.2 build
    // 9200 gives 0x23F00206.
    facts->VersionWord = GetVersion();
#pragma GCC diagnostic pop
    facts->PlatformId = version.dwPlatformId;
    facts->MajorVersion = version.dwMajorVersion;
    facts->MinorVersion = version.dwMinorVersion;
    facts->BuildNumber = version.dwBuildNumber;

    MEMORYSTATUSEX memory;
    // The call fails unless the length is set beforehand.
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) {
        facts->TotalPhysical = (int64_t)memory.ullTotalPhys;
        facts->TotalPageFile = (int64_t)memory.ullTotalPageFile;
        facts->TotalVirtual = (int64_t)memory.ullTotalVirtual;
        facts->AvailVirtual = (int64_t)memory.ullAvailVirtual;
    }
    // Goes in as the buffer's room, closing NUL included; a failed call leaves an empty name.
    DWORD size = sizeof facts->ComputerName;
    if (!GetComputerNameA(facts->ComputerName, &size)) facts->ComputerName[0] = 0;

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    // x86-64 reports itself as architecture 9; the dialog knows it as Intel.
    WORD arch = system.wProcessorArchitecture;
    // So 9 becomes 0, while another value, such as 12 for ARM64, passes unchanged.
    facts->ProcessorArchitecture = arch == PROCESSOR_ARCHITECTURE_AMD64 ? 0 : arch;
    facts->ProcessorType = system.dwProcessorType;
    facts->ProcessorCount = system.dwNumberOfProcessors;
}

// One buffer serves both fields, as the control has taken its copy of the text before the second
// format overwrites it.
static void ShowBytes(HWND dialog, int field, int megabyteField, int64_t bytes)
{
    char text[64];
    FormatThousands(text, bytes);
    SetDlgItemTextA(dialog, field, text);
    FormatMegabytes(text, bytes);
    SetDlgItemTextA(dialog, megabyteField, text);
}

static void FillSystemInfo(HWND dialog)
{
    // Must come first: every line below reads what it leaves in SystemInfo.
    GatherSystemInfo();
    SetDlgItemTextA(dialog, IDC_SYS_COMPUTER, SystemInfo.ComputerName);
    SetDlgItemTextA(dialog, IDC_SYS_CPU, SystemInfo.CpuText);
    SetDialogItemLong(dialog, IDC_SYS_CPUCOUNT, SystemInfo.ProcessorCount);
    SetDlgItemTextA(dialog, IDC_SYS_VERSION, SystemInfo.VersionText);
    ShowBytes(dialog, IDC_SYS_PHYS, IDC_SYS_PHYS_MB, SystemInfo.PhysicalMemory);
    ShowBytes(dialog, IDC_SYS_PAGE, IDC_SYS_PAGE_MB, SystemInfo.VirtualMemory);
    ShowBytes(dialog, IDC_SYS_INUSE, IDC_SYS_INUSE_MB, SystemInfo.MemoryInUse);
    ShowBytes(dialog, IDC_SYS_PROG, IDC_SYS_PROG_MB, SystemInfo.ProgramDataMemory);
    SetDialogItemLong(dialog, IDC_SYS_LOAD, (int32_t)SystemInfo.MemoryLoad);
}

static void HelpForCaption(HWND dialog)
{
    char caption[40];
    // At most 39 characters and the NUL; a longer caption is cut before the topic is looked up.
    GetWindowTextA(dialog, caption, sizeof caption);
    CutAtChar(caption, ':');
    OpenHelpTopic(caption);
}

// TRUE marks a message as handled, and for WM_INITDIALOG also lets the system set the focus. Every
// way of closing ends with 1, so the caller can't tell them apart.
INT_PTR CALLBACK SystemInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillSystemInfo(dialog); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;   // Escape closes it as OK does
        case IDC_HELP_BUTTON: HelpForCaption(dialog); return TRUE;
        }
        break;
    }
    return FALSE;
}
