// Plain message boxes, file buffers, key-state questions and dialog numbers of the shell.
#include "services/shellmsg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "services/log.h"

// Passes notes and questions to the user through Host, and gives file code and dialogs thin
// helpers for memory blocks, key states and typed numbers. No state is kept between calls. Box
// texts are composed in a fixed buffer that cuts what does not fit, and null texts count as empty.
int ShowMessage(const char* text, const char* detail)
{
    char box[SHELL_MESSAGE_SIZE];
    if (detail)
        snprintf(box, sizeof box, "%s\n%s", text ? text : "", detail);
    else
        snprintf(box, sizeof box, "%s", text ? text : "");
    LogPrintf("MESSAGE: \"%s\"\n", box);
    Host.MessageBox(box, "Note!", HOSTICON_STOP);
    return 0;
}

int ShowNoteBox(const char* text)
{
    Host.MessageBox(text ? text : "", "Note!", HOSTICON_STOP);
    return 0;
}

int AskOption(const char* question, const char* meaningOfNo)
{
    char box[SHELL_MESSAGE_SIZE];
    const char* q = question ? question : "";
    // A question that brings its own mark gets no second one.
    size_t n = strlen(q);
    const char* mark = n > 0 && q[n - 1] == '?' ? "" : " ?";
    // The question comes first, so when the whole passes 199 characters it is the explanation of
    // No that is cut.
    snprintf(box, sizeof box, "%s%s\n ( A NO response means\n%s  )", q, mark, meaningOfNo ? meaningOfNo : "");
    return Host.AskYesNo(box, "Option") ? 1 : 0;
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
    // The number is padded with blanks to three places: 12005 gives "M  5", while 12000 itself
    // stays "M12000".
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

int IsCtrlDown(void)
{
    return Host.KeyDown(HOSTKEY_CTRL);
}

int32_t DialogTextToInt(const char* text, int allowNegative)
{
    if (!text) return 0;
    char* end = nullptr;
    // Parsed wider than the result so the clamp sees the real size: "3000000000" gives 2147483647
    // instead of wrapping. "12px" gives 12, and "-5" gives 0 unless negatives are allowed.
    long long value = strtoll(text, &end, 10);
    if (end == text) return 0;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return value < 0 && !allowNegative ? 0 : (int32_t)value;
}
