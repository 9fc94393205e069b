// The panels of HRemove and VRemove: the mode's radio buttons and the seven channel boxes,
// the RGBA ones live in mode RGBA and the HSV ones in mode HSV.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { RADIO_RGBA = 1059, RADIO_HSV = 1060 };

// Check box of each channel: red, green, blue, alpha, hue, saturation, value.
static const int32_t ChannelBoxes[7] = {1047, 1048, 1049, 1050, 1067, 1051, 1052};

static void Enable(int32_t mode)
{
    for (int c = 0; c < 7; c++) EnableWindow(GetDlgItem(OpPanelDialog, ChannelBoxes[c]), (c < 4) == (mode == 0));
}

static void Init(const int32_t* channels, int32_t mode)
{
    if (!OpPanelDialog) return;
    SetButtonCheck(OpPanelDialog, RADIO_RGBA, mode == 0);
    SetButtonCheck(OpPanelDialog, RADIO_HSV, mode != 0);
    for (int c = 0; c < 7; c++) SetButtonCheck(OpPanelDialog, ChannelBoxes[c], channels[c] != 0);
    Enable(mode);
}

static void Command(int32_t* channels, int32_t* mode, HWND panel, uintptr_t wParam)
{
    int32_t id = (int32_t)LOWORD(wParam);
    for (int c = 0; c < 7; c++)
        if (id == ChannelBoxes[c]) channels[c] = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == RADIO_RGBA || id == RADIO_HSV) {
        *mode = id == RADIO_HSV;
        Enable(*mode);
    }
}

void HRemoveDialogInit(void)
{
    Init(HRemoveChannels, HRemoveMode);
}

void HRemoveCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(HRemoveChannels, &HRemoveMode, panel, wParam);
}

void VRemoveDialogInit(void)
{
    Init(VRemoveChannels, VRemoveMode);
}

void VRemoveCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(VRemoveChannels, &VRemoveMode, panel, wParam);
}
