// The dialog that the particle field routines write into: the particle editor's, or a panel
// (Stroke's) that registered itself while it fills its fields.
#include <windows.h>

#include "ops/generators/particledlg.h"
#include "shell/win/neighbours.h"

HWND ParticleDlgHandle;

void ParticleDlgSetFloat(int32_t control, float value)
{
    if (!ParticleDlgHandle) return;
    char text[64];
    ParticleFloatText(text, sizeof text, value);
    SetDlgItemTextA(ParticleDlgHandle, control, text);
}
