// The panels of Maximum and Minimum: the channel's radio buttons, "Affect Only Alpha" (live
// for the alpha channel) and "Replace Alpha" (live for the others).
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { ALPHA_ONLY = 1047, REPLACE_ALPHA = 1067, TREND = 1034 };

// Radio button of each channel: red, green, blue, alpha, hue, saturation, luma.
static const int32_t ChannelButtons[7] = {1059, 1060, 1061, 1065, 1062, 1063, 1064};

struct MaxMinVars {
    int32_t* Channel;
    int32_t* AlphaOnly;
    int32_t* ReplaceAlpha;
    int32_t TrendParam;
};
static const MaxMinVars Maximum = {&MaximumChannel, &MaximumAlphaOnly, &MaximumReplaceAlpha, 17333};
static const MaxMinVars Minimum = {&MinimumChannel, &MinimumAlphaOnly, &MinimumReplaceAlpha, 17332};

static void EnableBoxes(const MaxMinVars& v)
{
    int alpha = *v.Channel == 3;
    EnableWindow(GetDlgItem(OpPanelDialog, ALPHA_ONLY), alpha);
    EnableWindow(GetDlgItem(OpPanelDialog, REPLACE_ALPHA), !alpha);
}

static void Init(const MaxMinVars& v)
{
    if (!OpPanelDialog) return;
    for (int32_t c = 0; c < 7; c++) SetButtonCheck(OpPanelDialog, ChannelButtons[c], *v.Channel == c);
    SetButtonCheck(OpPanelDialog, ALPHA_ONLY, *v.AlphaOnly == 1);
    SetButtonCheck(OpPanelDialog, REPLACE_ALPHA, *v.ReplaceAlpha == 1);
    EnableBoxes(v);
}

static void Command(const MaxMinVars& v, HWND panel, uintptr_t wParam)
{
    int32_t id = (int32_t)LOWORD(wParam);
    for (int32_t c = 0; c < 7; c++)
        if (id == ChannelButtons[c]) {
            *v.Channel = c;
            EnableBoxes(v);
        }
    if (id == ALPHA_ONLY) *v.AlphaOnly = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == REPLACE_ALPHA) *v.ReplaceAlpha = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == TREND) TrendOpenForParameter(v.TrendParam);
}

void MaximumDialogInit(void)
{
    Init(Maximum);
}

void MinimumDialogInit(void)
{
    Init(Minimum);
}

void MaximumCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(Maximum, panel, wParam);
}

void MinimumCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(Minimum, panel, wParam);
}

// The dialogs have no scroll bars.
void MaxMinParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
