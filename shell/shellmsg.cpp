// Plain message boxes, file buffers and key-state questions of the shell.
#include "shell/shellmsg.h"

#include <cstdio>

#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "shell/log.h"

// Thin helpers that pass requests on to Host and to the core's memory and message functions.
// ShowMessage is also the path for failures here: FileMemAlloc reports a zero size or a failed
// allocation through it and then returns null, so callers must still test the pointer.
int ShowMessage(const char* text, const char* detail)
{
    // Longer text is cut by snprintf, which still ends it with a zero.
    char box[1024];
    if (detail)
        snprintf(box, sizeof box, "%s\n%s", text ? text : "", detail);
    else
        snprintf(box, sizeof box, "%s", text ? text : "");
    LogPrintf("MESSAGE: \"%s\"\n", box);
    Host.MessageBox(box, "Note!", HOSTICON_ERROR);
    return 0;
}

int ShowBusyMessage(void)
{
    ShowNumberedMessage(78, 0);
    return 0;
}

void ShowHelpTopic(const char* key)
{
    Host.ShowHelpTopic(key);
}

void* FileMemAlloc(uint32_t size, int32_t number)
{
    if (size == 0) {
        ShowMessage("Zero allocation asked for", nullptr);
        return nullptr;
    }
    char name[16];
    // Number 12005 gives "M  5"; the longest int32_t result still fits the 16 bytes.
    snprintf(name, sizeof name, "M%3ld", (long)(number > 12000 ? number - 12000 : number));
    void* block = MemAlloc(size, name);
    if (!block) ShowMessage("Memory alloc failed", nullptr);
    return block;
}

int FileMemFree(void* block)
{
    MemFree(block);
    return 0;
}

int IsShiftDown(void)
{
    return Host.KeyDown(HOSTKEY_SHIFT);
}

int IsAltDown(void)
{
    return Host.KeyDown(HOSTKEY_ALT);
}

int IsCtrlDownAsync(void)
{
    return Host.KeyDown(HOSTKEY_CTRL_ASYNC);
}
