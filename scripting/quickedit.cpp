// The Quick Edit editor's configurations and its file reading and writing. The editor holds
// at most a 64-kilobyte text: larger files are refused, and a save replaces the old file only
// once the whole text is written.
#include "scripting/quickedit.h"

#include <cstdio>
#include <cstring>

#include "core/safefile.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "scripting/scriptop.h"
#include "scripting/scriptops.h"
#include "services/opids.h"

char QuickEditTextFolder[OP_TEXT_PARAM_SIZE];
char QuickEditTextName[OP_TEXT_PARAM_SIZE];

const QuickEditConfig QuickEditConfigs[QUICK_EDIT_KINDS] = {
    // folder, name, panel op, save title, filter, extension, placeholder, empty, too large
    {QuickEditTextFolder, QuickEditTextName, 0, "Save File", "*.TXT\0*.txt\0All Files (*.*)\0*.*\0", "TXT", ".TXT",
     "File contains no information", "File larger than 64k!"},
    {ScriptFolder, ScriptName, OP_SCRIPT, "Save Script File", "*.LVS\0*.lvs\0*.TXT\0*.txt\0All Files (*.*)\0*.*\0",
     "LVS", ".LVS", "Script contains no information", "Script larger than 64k!"},
    {TransitionFolder, TransitionFileName, OP_TRANSITION, "Save Transition Control File", TransitionFileFilter, "TCF",
     ".TCF", "File contains no information", "File larger than 64k!"},
};

void QuickEditPath(char* out, size_t size, const QuickEditConfig* config)
{
    ScriptPathOf(out, size, config->Folder, config->Name);
}

int QuickEditReadFile(const char* path, char* buffer)
{
    buffer[0] = 0;
    FILE* f = fopen(path, "rb");
    if (!f) return QUICK_EDIT_CANNOT_OPEN;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    if (size < 0 || size >= QUICK_EDIT_REFUSED || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return size < 0 ? QUICK_EDIT_CANNOT_OPEN : QUICK_EDIT_TOO_LARGE;
    }
    const size_t n = fread(buffer, 1, QUICK_EDIT_READ, f);
    fclose(f);
    buffer[n] = 0;
    return QUICK_EDIT_OK;
}

int QuickEditWriteFile(const char* path, const char* text)
{
    SafeFile file;
    if (SafeFileOpen(&file, path)) return QUICK_EDIT_CANNOT_OPEN;
    if (SafeFileWrite(&file, text, (uint32_t)strlen(text))) {
        SafeFileAbort(&file);
        return QUICK_EDIT_SHORT_WRITE;
    }
    return SafeFileCommit(&file) ? QUICK_EDIT_SHORT_WRITE : QUICK_EDIT_OK;
}
