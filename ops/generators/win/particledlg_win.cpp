// The dialog that the particle field routines read and write: the particle editor's, or a
// panel (Stroke's) that registered itself while it fills its fields.
#include <windows.h>

#include <cstdio>

#include "ops/generators/particledlg.h"
#include "ops/generators/win/particledlgwin.h"

// Moves values between dialog controls and variables as text, on whichever dialog
// ParticleDlgHandle names, so callers set the handle first. The number readers go through
// ParticleDlgGetText and the integer writer through ParticleDlgSetText. With a null handle, writes
// do nothing, texts read as empty and checks as 0.
HWND ParticleDlgHandle;

void ParticleDlgSetFloat(int32_t control, float value)
{
    if (!ParticleDlgHandle) return;
    char text[64];
    ParticleFloatText(text, sizeof text, value);
    SetDlgItemTextA(ParticleDlgHandle, control, text);
}

void ParticleDlgGetText(int32_t control, char* buffer, size_t size)
{
    // Emptied first, so with no dialog the number readers parse an empty text, match nothing and
    // keep the caller's value. A size of 0 leaves the buffer untouched.
    if (size) buffer[0] = 0;
    if (ParticleDlgHandle && size) GetDlgItemTextA(ParticleDlgHandle, control, buffer, (int)size);
}

void ParticleDlgSetText(int32_t control, const char* text)
{
    if (ParticleDlgHandle) SetDlgItemTextA(ParticleDlgHandle, control, text);
}

void ParticleDlgGetInt(int32_t control, int32_t* value)
{
    char text[80];
    ParticleDlgGetText(control, text, sizeof text);
    long v;
    // Parsing stops at the first character that does not fit, so "12abc" gives 12.
    if (sscanf(text, "%ld", &v) == 1) *value = (int32_t)v;
}

void ParticleDlgGetFloat(int32_t control, float* value)
{
    char text[80];
    ParticleDlgGetText(control, text, sizeof text);
    float v;
    if (sscanf(text, "%f", &v) == 1) *value = v;
}

void ParticleDlgSetInt(int32_t control, int32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    ParticleDlgSetText(control, text);
}

int32_t ParticleDlgGetCheck(int32_t control)
{
    return ParticleDlgHandle && IsDlgButtonChecked(ParticleDlgHandle, control) == BST_CHECKED ? 1 : 0;
}

void ParticleDlgSetCheck(int32_t control, int32_t value)
{
    if (ParticleDlgHandle) CheckDlgButton(ParticleDlgHandle, control, value == 1 ? BST_CHECKED : BST_UNCHECKED);
}
