// The main settings file through GetPrivateProfileStringA and WritePrivateProfileStringA (a
// name without a folder lands in the Windows directory), the screen measured with the
// platform's device and system metrics, and the Windows directory for the own INI files.
#include <windows.h>

#include "services/inifile.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "shell/win/winsettings.h"

// Supplies the Win32 side of the settings code through four function hooks. SettingsUsePlatform
// stores the key reader, key writer, screen measurement and folder query in them, so it has to run
// before these versions can be reached that way. The measurements return nothing and leave their
// results in shared globals.
static int32_t ReadPlatformKey(const char* section, const char* key, const char* defaultText, char* out, int32_t size,
                               const char* fileName)
{
    if (size <= 0) return 0;
    return (int32_t)GetPrivateProfileStringA(section, key, defaultText ? defaultText : "", out, (DWORD)size,
                                             fileName);
}

// Turns the API's non-zero success into 0, and its failure into 1.
static int32_t WritePlatformKey(const char* section, const char* key, const char* value, const char* fileName)
{
    return WritePrivateProfileStringA(section, key, value, fileName) ? 0 : 1;
}

static void QueryWindowsFolder(char* out, int32_t size)
{
    UINT n = GetWindowsDirectoryA(out, (UINT)size);
    // A result of size or more is the length needed, not a copied path, so it yields an empty
    // string just as a failure does.
    if (n == 0 || n >= (UINT)size) out[0] = 0;
}

void MeasureFrameMetrics(void)
{
    FrameBorderWidth = GetSystemMetrics(SM_CXFRAME);
    FrameBorderHeight = GetSystemMetrics(SM_CYFRAME);
    CaptionInset = FrameBorderHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    FrameMinWidth = GetSystemMetrics(SM_CXMINTRACK);
    FrameMinHeight = GetSystemMetrics(SM_CYMINTRACK);
}

void MeasureScreen(void)
{
    HDC screen = GetDC(nullptr);
    if (screen) {
        int32_t bits = GetDeviceCaps(screen, BITSPIXEL);
        int32_t planes = GetDeviceCaps(screen, PLANES);
        // Planar modes spread a pixel over planes: 1 bit on 4 planes gives 4.
        ScreenBitsPerPixel = planes ? bits * planes : bits;
        // The padding byte of 32-bit pixels carries no colour, so both depths count as 24.
        if (ScreenBitsPerPixel == 24 || ScreenBitsPerPixel == 32) ScreenColorResolution = 24;
        else ScreenColorResolution = GetDeviceCaps(screen, COLORRES) ? GetDeviceCaps(screen, COLORRES) : 18;
        ReleaseDC(nullptr, screen);
    }
    ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    MeasureFrameMetrics();
}

void SettingsUsePlatform(void)
{
    ProfileReadKey = ReadPlatformKey;
    ProfileWriteKey = WritePlatformKey;
    ScreenMeasure = MeasureScreen;
    IniFolderQuery = QueryWindowsFolder;
}
