// The panel of Transition: the source, the control file's name and folder with Browse, Edit
// and New, the time, the priority and Scale to Transition.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "display/imagelist.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "ops/geometry/transitiontime.h"
#include "ops/win/opswinhooks.h"
#include "services/opids.h"
#include "services/win/framehooks.h"

enum {
    SOURCE_COMBO = 6500,
    LOAD_SOURCE = 6502,
    EDIT_FILE = 10102,
    EDIT_TIME = 10103,
    EDIT_FOLDER = 10104,
    BROWSE = 1034,
    EDIT = 1035,
    NEW = 1036,
    PRIORITY_X = 1059,   // then Y, Equal
    SCALE_TO_TRANSITION = 1047,
    TIME_TEXT = 23
};

void TransitionDialogInit(void)
{
    HWND dialog = OpPanelDialog;
    if (!dialog) return;
    FillSourceImageCombo(dialog);
    SetDlgItemTextA(dialog, EDIT_FILE, TransitionFileName);
    SetDlgItemTextA(dialog, EDIT_FOLDER, TransitionFolder);
    char time[64];
    FormatTransitionTime(time, sizeof time);
    SetDlgItemTextA(dialog, EDIT_TIME, time);
    for (int32_t i = 0; i < 3; i++) CheckDlgButton(dialog, PRIORITY_X + i, TransitionPriority == i ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SCALE_TO_TRANSITION, ScaleToTransition == 1.0f ? BST_CHECKED : BST_UNCHECKED);
}

static void Browse(void)
{
    FrameHooks.ClosePanelBeforeDialog();
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH] = "TCF";
    snprintf(folder, sizeof folder, "%s", TransitionFolder);
    snprintf(name, sizeof name, "%s", TransitionFileName);
    if (FileDialog(path, folder, name, extension, "Load Transition Control File", TransitionFileFilter, 0, 0) != 0)
        return;
    snprintf(TransitionFolder, sizeof TransitionFolder, "%s", folder);
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s.%s", name, extension);
    if (!OpPanelDialog) return;
    SetDlgItemTextA(OpPanelDialog, EDIT_FOLDER, TransitionFolder);
    SetDlgItemTextA(OpPanelDialog, EDIT_FILE, TransitionFileName);
}

// The time as typed; text that is not a number leaves it. Losing the focus holds a negative
// time at 0 and shows the value without trailing zeros.
static void TimeEdit(HWND dialog, int32_t code)
{
    if (code == EN_CHANGE) {
        char text[TIME_TEXT + 1];
        GetDlgItemTextA(dialog, EDIT_TIME, text, sizeof text);
        float t;
        if (sscanf(text, "%f", &t) == 1) TransitionTime = t;
    } else if (code == EN_KILLFOCUS) {
        if (TransitionTime < 0.0f) TransitionTime = 0.0f;
        char text[64];
        FormatTransitionTime(text, sizeof text);
        SetDlgItemTextA(dialog, EDIT_TIME, text);
    }
}

void TransitionCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    switch (id) {
    case SOURCE_COMBO:
        if (code == CBN_SELCHANGE) {
            LRESULT n = SendDlgItemMessageA(dialog, SOURCE_COMBO, CB_GETCURSEL, 0, 0);
            if (n >= 0 && n < ImageCount) SourceImage = ImageList[n];
        }
        break;
    case LOAD_SOURCE: LoadSourceImage(); break;
    // The file and folder are read when their text changes, not when the focus passes: a
    // panel going away with the focus in a field it shows stale must not write that back.
    case EDIT_FILE:
        if (code == EN_CHANGE) GetDlgItemTextA(dialog, EDIT_FILE, TransitionFileName, 519);
        break;
    case EDIT_FOLDER:
        if (code == EN_CHANGE) GetDlgItemTextA(dialog, EDIT_FOLDER, TransitionFolder, 519);
        break;
    case EDIT_TIME: TimeEdit(dialog, code); break;
    case BROWSE: Browse(); break;
    case EDIT: FrameHooks.ClosePanelBeforeDialog(), OpsWinHooks.EditPanelFile(OP_TRANSITION, 1); break;
    case NEW: FrameHooks.ClosePanelBeforeDialog(), OpsWinHooks.EditPanelFile(OP_TRANSITION, 0); break;
    case PRIORITY_X:
    case PRIORITY_X + 1:
    case PRIORITY_X + 2: TransitionPriority = id - PRIORITY_X; break;
    case SCALE_TO_TRANSITION:
        ScaleToTransition = IsDlgButtonChecked(dialog, SCALE_TO_TRANSITION) == BST_CHECKED ? 1.0f : 0.0f;
        break;
    default: break;
    }
}
