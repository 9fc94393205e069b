// The Script operation (3124) and the function-key scripts: the current script is a folder
// and a name; the operation runs it on its action image inside the whole-image driver (one
// undo level for the run), and a shifted function key runs its slot's script on a view's
// image with a capture of its own.
#include "scripting/scriptop.h"

#include <cstdio>
#include <cstring>

#include "areas/feather.h"
#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/undo.h"
#include "execution/execute.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "opframework/savedimages.h"
#include "scripting/opkeywords.h"
#include "scripting/script.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/opids.h"
#include "services/shellstate.h"

char ScriptFolder[OP_TEXT_PARAM_SIZE];
char ScriptName[OP_TEXT_PARAM_SIZE];

// What the function-key dialog's Cancel puts back.
static char KeyScriptBackup[FUNCTION_KEY_SLOTS][QV_MAX_PATH];
static char KeyFolderBackup[FUNCTION_KEY_SLOTS][QV_MAX_PATH];

void ScriptPathOf(char* out, size_t size, const char* folder, const char* name)
{
    size_t n = strlen(folder);
    const char* separator = n && (folder[n - 1] == '\\' || folder[n - 1] == '/') ? "" : "\\";
    snprintf(out, size, "%s%s%s", folder, n ? separator : "", name);
}

int ScriptOpSetup(ImageRecord* image, int32_t)
{
    SetScriptTarget(image);
    ActionImage = image;
    return 0;
}

int ScriptOpWorker(uint8_t*, uint8_t* mask)
{
    if (mask) SelectionMask = mask;
    // The capture the driver just made is the run's own level: the U functions read it.
    ScriptRunCapture = CurrentUndoCapture;
    char path[2 * OP_TEXT_PARAM_SIZE + 2];
    ScriptPathOf(path, sizeof path, ScriptFolder, ScriptName);
    const char* vector[2] = {"qv", path};
    RunScript(2, vector);
    FreeMaskAndImageStacks();
    SetScriptTarget(nullptr);
    ScriptRunCapture = nullptr;
    return 0;
}

static const OpRowSpec ScriptRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {ScriptFolder, nullptr, 17377, 17, 0, 0, 0, 0, 0, ""},   // "Path"
    {ScriptName, nullptr, 17376, 18, 0, 0, 0, 0, 0, ""},     // "Filename"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ScriptPanel[] = R"panel(caption "Script"
    edit 10102 "Filename"
    edit 10104 "Path"
    small 1034 "Browse"
    small 1035 "Edit"
    small 1036 "New"
)panel";
const OpSpec ScriptOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SCRIPT, {"SCRIPTDLG", ScriptPanel}, OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE,
    {ScriptOpSetup, nullptr, ApplyWholeImage, ScriptOpWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(ScriptPanelInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(ScriptPanelCommand), nullptr, nullptr},
    ScriptRows};

int RegisterScriptOp(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, ScriptOpRow);
}

// ---- Function-key scripts ----

// The slots are the settings' own arrays and the backups live as long as the program.
int FunctionKeysAlloc(void)
{
    FunctionKeysBackup();
    return 0;
}

void FunctionKeysFree(void) {}

void FunctionKeysBackup(void)
{
    memcpy(KeyScriptBackup, FunctionKeyScripts, sizeof KeyScriptBackup);
    memcpy(KeyFolderBackup, FunctionKeyFolders, sizeof KeyFolderBackup);
}

void FunctionKeysRestore(void)
{
    memcpy(FunctionKeyScripts, KeyScriptBackup, sizeof KeyScriptBackup);
    memcpy(FunctionKeyFolders, KeyFolderBackup, sizeof KeyFolderBackup);
}

const char KeyScriptWorkMethodText[] = "You must be in \"Draw First\" mode so that you are able to create\r\n"
                                       "an active selection before you invoke a function-key script.";

// A key whose slot names no script: the run would only fail to open a file of no name.
static const char KeyScriptUnassignedText[] =
    "No script is assigned to the function key F%d.\r\nThe Shifted Function Key Scripts dialog assigns one.";

int RunKeyScriptOnImage(int32_t slot, ImageRecord* image)
{
    if (WorkMethod == 0) {
        Host.MessageBox(KeyScriptWorkMethodText, "Script Engine Error", HOSTICON_STOP);
        return 1;
    }
    if (slot < 1 || slot > 9 || !image) return 1;
    if (!FunctionKeyScripts[slot - 1][0]) {
        char text[160];
        snprintf(text, sizeof text, KeyScriptUnassignedText, (int)slot);
        Host.MessageBox(text, "Script Engine Error", HOSTICON_INFO);
        return 1;
    }
    // A key's script works on the mask and the undo copy as a run does: none starts while a
    // run is under way, and only its own keywords' steps come in while it runs.
    if (RefuseWhileRunning()) return 1;
    OperationRunning = 1;
    char savedName[OP_TEXT_PARAM_SIZE], savedFolder[OP_TEXT_PARAM_SIZE];
    memcpy(savedName, ScriptName, sizeof savedName);
    memcpy(savedFolder, ScriptFolder, sizeof savedFolder);
    snprintf(ScriptName, sizeof ScriptName, "%s", FunctionKeyScripts[slot - 1]);
    snprintf(ScriptFolder, sizeof ScriptFolder, "%s", FunctionKeyFolders[slot - 1]);
    int rc = 1;
    SetScriptTarget(image);
    // The action image is the script's for its run; the one there was comes back after it.
    OpHeldImage action(ActionImage);
    ActionImage = image;
    // A step of the script may close the image (its level goes with it): 1 then.
    OpHeldImage held(image);
    // Another picture's area is neither used nor destroyed here. With none drawn on this one
    // the script works all of it, whatever box that area or an earlier run left, and the mask
    // made for it stands for no area after the run too.
    SelectionAside aside;
    const int asideTaken = SelectionSetAsideFrom(&aside, image);
    const int nothingDrawn = NothingSelected(image);
    if (ImageLock(image) == 0) {
        if (EnsureSelectionMask(image->Width, image->Height) == 0) {
            if (nothingDrawn) SelectWholeImage(image);
            UndoDropRedo(image);
            if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image) == 0) {
                ImageRecord* level = CurrentUndoCapture;
                rc = ScriptOpWorker(image->Pixels, SelectionMask);
                if (held.Image && UndoIsLevel(level)) ImageUnlock(level);
                if (held.Image) image->ChangeCount++;
            }
            ReleaseSelectionMask();
            if (nothingDrawn) WholeMaskHandle = SelectionMaskHandle;
        }
        if (held.Image) ImageUnlock(image);
    }
    if (!held.Image) rc = 1;
    if (asideTaken) SelectionPutBack(&aside);
    OperationRunning = 0;
    SetScriptTarget(nullptr);
    ActionImage = action.Image;
    memcpy(ScriptName, savedName, sizeof savedName);
    memcpy(ScriptFolder, savedFolder, sizeof savedFolder);
    return rc;
}
