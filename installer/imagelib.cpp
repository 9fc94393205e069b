// The host slots of the installer's image library, the library's calls through them, and
// the bridge that leads the program-wide host table's messages and progress to the slots.
#include "installer/imagelib.h"

#include <cstdio>

#include "core/host.h"
#include "core/labelalloc.h"
#include "core/messages.h"
#include "display/outputpalette.h"
#include "installer/filetypetable.h"

ImageLibHostSlot ImageLibHostCallbacks[HOSTSLOT_COUNT];

static ProgressRequest Request;          // filled before each open
static ProgressValueRecord ValueRecord;  // filled before each value

static int32_t Call(int slot, const void* argument)
{
    ImageLibHostSlot fn = ImageLibHostCallbacks[slot];
    return fn ? fn(argument) : 0;
}

int32_t HostReportMessage(const char* text) { return Call(HOSTSLOT_MESSAGE, text ? text : ""); }
int32_t HostReportError(const char* text) { return Call(HOSTSLOT_ERROR, text ? text : ""); }

int32_t HostProgressOpen(const char* text, int32_t total, int32_t kind)
{
    Request = {text ? text : "", total, kind};
    return Call(HOSTSLOT_PROGRESS_OPEN, &Request);
}

int32_t HostProgressValue(int32_t value)
{
    ValueRecord.Value = value;
    return Call(HOSTSLOT_PROGRESS_VALUE, &ValueRecord);
}

int32_t HostProgressClose(void) { return Call(HOSTSLOT_PROGRESS_CLOSE, nullptr); }

int32_t HostProgressOpenStoppable(const char* text, int32_t total, int32_t kind)
{
    Request = {text ? text : "", total, kind};
    return Call(HOSTSLOT_PROGRESS_OPEN_STOPPABLE, &Request);
}

int32_t HostProgressValueAbortable(int32_t value)
{
    ValueRecord.Value = value;
    return Call(HOSTSLOT_PROGRESS_VALUE_ABORTABLE, &ValueRecord);
}

static int32_t NoHost(const void*)
{
    return 0;
}

// ---- The program-wide host table led to the slots ----

static int32_t BridgeProgressOpen;   // the shared progress reports opened the window

static int BridgeMessageBox(const char* text, const char*, int icon)
{
    if (icon == HOSTICON_ERROR || icon == HOSTICON_STOP)
        HostReportError(text);
    else
        HostReportMessage(text);
    return 1;
}

// Notes become error boxes with the numbered message's lines; questions are not asked here
// and end as Cancel.
static int BridgeMessageDialog(int kind)
{
    char text[sizeof MsgBuf.Title + sizeof MsgBuf.Text + sizeof MsgBuf.Detail + sizeof MsgBuf.SecondLine + 8];
    if (kind == MSGDLG_NOTE) {
        snprintf(text, sizeof text, "%s\n%s", MsgBuf.Title, MsgBuf.Text);
    } else if (kind == MSGDLG_NOTE2) {
        snprintf(text, sizeof text, "%s\n%s\n%s%s%s", MsgBuf.Title, MsgBuf.Text, MsgBuf.Detail,
                 MsgBuf.SecondLine[0] ? "\n" : "", MsgBuf.SecondLine);
    } else {
        return 0;
    }
    HostReportError(text);
    return 1;
}

// The shared reports give a title when one begins (or an outer one shows again), an empty
// title when the last one ends, and percents in between.
static void BridgeProgressShow(const char* title, int percent, int)
{
    if (title && !title[0]) {
        if (BridgeProgressOpen) HostProgressClose();
        BridgeProgressOpen = 0;
        return;
    }
    if (title && !BridgeProgressOpen) {
        HostProgressOpen(title, 100, 0);
        BridgeProgressOpen = 1;
    }
    if (BridgeProgressOpen && percent >= 0) HostProgressValue(percent);
}

int ImageLibInit(void)
{
    for (ImageLibHostSlot& slot : ImageLibHostCallbacks) slot = NoHost;
    BuildFileTypeTable();
    BridgeProgressOpen = 0;
    Host.MessageBox = BridgeMessageBox;
    Host.RunMessageDialog = BridgeMessageDialog;
    Host.ProgressShow = BridgeProgressShow;
    return OutputPalette.Red ? 0 : OutputPaletteAlloc();
}

void ImageLibShutdown(void)
{
    OutputPaletteFree();
    LabelCleanup();
}
