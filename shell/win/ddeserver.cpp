// The DDE server: other programs open a conversation with "LumQv" (any topic), poke or
// execute command texts and request the first image's rows. Commands are refused with the
// busy bit while an operation, a progress report, a load or another command runs, since a
// "Close" would free what the running work uses. A client's command never waits on a box:
// what it would show goes to the log, one that failed is answered at once with a negative
// acknowledgement, and a load of an animation file takes the frame chosen last time.
#include "shell/win/ddeserver.h"

#include <dde.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/generation.h"
#include "animation/imagecell.h"
#include "animation/runkeep.h"
#include "animation/sheet.h"
#include "core/host.h"
#include "core/image.h"
#include "core/numeric.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "services/progress.h"
#include "shell/remote.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "services/log.h"
#include "services/filmstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"

HWND DdeServerWindow;
int32_t DdeRequestRow;

void DdeServerReset(void)
{
    DdeServerWindow = nullptr;
    DdeRequestRow = 0;
}

// ---- Running a command ----

static void BringFrameToFront(void)
{
    BringWindowToTop(FrameWindow);
    if (IsIconic(FrameWindow)) ShowWindow(FrameWindow, SW_RESTORE);
}

typedef int (*CellLoader)(void* cell);

static int16_t ClientCommand;   // a client waits for the command's answer

// A loader that puts the picture in another's place takes the active view's. A client's
// command cannot ask whether a changed picture may go: the new one opens beside it.
static int LoadNamedImage(CellLoader load, const char* fileName)
{
    ImageCellRecord cell;
    memset(&cell, 0, sizeof cell);
    snprintf(cell.FileName, sizeof cell.FileName, "%s", fileName);
    ActionView = UserActiveView();
    uint16_t running = RemoteCommandRunning;
    if (ClientCommand) RemoteCommandRunning = 1;
    int rc = load(&cell);
    RemoteCommandRunning = running;
    return rc ? REMOTE_FAILED : 0;
}

// The view of the picture named for the action becomes the active view, as a click into it
// would make it, so that a remote run afterwards works on that picture.
static void ActivateActionView(void)
{
    if (ActionView < 0 || ActionView >= ViewCount || !ViewTable[ActionView].Window) return;
    HWND view = (HWND)ViewTable[ActionView].Window;
    if (ViewClientWindow) SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    ActiveViewWindow = view;
    ActiveViewIndex = ActionView;
}

static int RunSheet(const RemoteCommandFields& f)
{
    // The run works on the active view's picture: its file's settings are the output's.
    int32_t view = UserActiveView();
    const ImageRecord* action = view < ViewCount ? ViewTable[view].Image : nullptr;
    if (action) {
        SeqType = action->FileType;
        SeqDepth = action->BitsPerPixel;
        SeqCompress = action->Compression;
        SeqQuality = action->Quality;
    }
    RemoteCommandRunning = 1;
    // A sheet that could not be read renders nothing: not the sheet left from before.
    int read = SheetRemotePrepare(f.Argument1, RemoteLastArgument, f.Argument2[0] != 0) == 0 && SheetRead(f.Argument1) == 0;
    if (read && f.Argument2[0]) {
        TimeLineModelRecord kept = TimeLineModel;
        int32_t frame = RemoteSheetFrame(f.Argument2, TimeLineModel.FrameCount);
        TimeLineModel.FirstFrame = TimeLineModel.LastFrame = frame;
        SheetGenerateSequence();
        TimeLineModel.FirstFrame = kept.FirstFrame;
        TimeLineModel.LastFrame = kept.LastFrame;
        TimeLineModel.CurrentFrame = kept.CurrentFrame;
    }
    RemoteCommandRunning = 0;
    return read ? 0 : REMOTE_FAILED;
}

static int16_t RemoteDepth;   // commands under way: one may run a dialog's loop

// A command that loads an image into a role, generates or shuts down would change what a
// run, a load or another command under way works with.
static int RemoteBusy(void)
{
    return OperationUnderWay() || IsProgressActive() || LoadInProgress || RemoteDepth;
}

// ---- What a command would show goes to the log ----

static int LoggedDialog(int kind)
{
    return kind == MSGDLG_NOTE || kind == MSGDLG_NOTE2 ? 1 : 0;   // notes are logged as they are made
}

static int LoggedBox(const char* text, const char* caption, int)
{
    LogPrintf("Remote command: \"%s\" %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
}

static int LoggedQuestion(const char* text, const char* caption)
{
    LogPrintf("Remote command: \"%s\" %s (answered No)\n", caption ? caption : "", text ? text : "");
    return 0;
}

static int RunCommand(const RemoteCommandFields& f)
{
    switch (RemoteCommandKindOf(f.Word)) {
    case REMOTE_SHEET: return RunSheet(f);
    case REMOTE_CLOSE:
        RemoteCommandRunning = 1;
        ShutDown();
        RemoteCommandRunning = 0;
        break;
    case REMOTE_ICONIFY: ShowWindow(FrameWindow, SW_MINIMIZE); break;
    case REMOTE_RESTORE: ShowWindow(FrameWindow, SW_RESTORE); break;
    case REMOTE_SOURCE: return LoadNamedImage(TimeLineLoadSourceImage, f.Argument1);
    case REMOTE_BRUSH: return LoadNamedImage(TimeLineLoadBrushImage, f.Argument1);
    case REMOTE_TARGET:
        if (LoadNamedImage(TimeLineLoadActionImage, f.Argument1)) return REMOTE_FAILED;
        ActivateActionView();
        break;
    case REMOTE_FRONT: BringFrameToFront(); break;
    }
    return 0;
}

int RunRemoteCommand(const char* text)
{
    if (RemoteBusy()) {
        LogPrintf("Remote command refused as busy: \"%s\"\n", text);
        return REMOTE_BUSY;
    }
    RemoteCommandFields f;
    RemoteCommandParse(text, &f);
    RemoteDepth++;
    int rc = RunCommand(f);
    RemoteDepth--;
    if (rc) LogPrintf("Remote command failed: \"%s\"\n", text);
    return rc;
}

// "Select Video Frame" is not shown: a render's cell still picks its frame, else the frame
// chosen last time stands, the first when none was.
static int32_t FrameNotAsked(int32_t frameCount, double, const char*)
{
    SelectFrameFacts facts = {};
    SelectFrameGatherFacts(&facts);
    int32_t answer = SelectFrameDecide(&facts, frameCount);
    if (answer != SELFRAME_ASK) return answer;
    return frameCount < 1 ? 0 : ClampInt(VideoFrameAnswer < 0 ? 0 : VideoFrameAnswer, 0, frameCount - 1);
}

// A client's command: its client waits for the answer, so nothing it would show may wait on
// the user.
static int RunClientCommand(const char* text)
{
    HostCallbacks outer = Host;
    int32_t (*outerFrame)(int32_t, double, const char*) = SelectFrameHook;
    Host.RunMessageDialog = LoggedDialog;
    Host.MessageBox = LoggedBox;
    Host.AskYesNo = LoggedQuestion;
    if (!outerFrame) SelectFrameHook = FrameNotAsked;
    ClientCommand = 1;
    int rc = RunRemoteCommand(text);
    ClientCommand = 0;
    SelectFrameHook = outerFrame;
    Host.RunMessageDialog = outer.RunMessageDialog;
    Host.MessageBox = outer.MessageBox;
    Host.AskYesNo = outer.AskYesNo;
    return rc;
}

// ---- Initiate ----

void DdeServerInitiate(HWND client, LPARAM parameter)
{
    if (!DdeServerWindow)
        DdeServerWindow = CreateWindowA("ServerDDEWndClass", "ServerDDE", WS_CHILD, 0, 0, 0, 0, FrameWindow, nullptr,
                                        AppInstance, nullptr);
    if (!DdeServerWindow) return;
    ATOM application = LOWORD(parameter);
    if (application) {
        char name[12] = "";
        GlobalGetAtomNameA(application, name, sizeof name);
        if (lstrcmpiA(name, "LumQv") != 0) return;
    }
    if (!client) return;
    // A new conversation reads the first image from its top again.
    DdeRequestRow = 0;
    SendMessageA(client, WM_DDE_ACK, (WPARAM)DdeServerWindow, MAKELPARAM(GlobalAddAtomA("LumQv"), GlobalAddAtomA("Qv")));
}

// ---- The conversation ----

static void PostAck(HWND client, WORD status, UINT_PTR item)
{
    LPARAM packed = PackDDElParam(WM_DDE_ACK, status, item);
    if (!PostMessageA(client, WM_DDE_ACK, (WPARAM)DdeServerWindow, packed)) FreeDDElParam(WM_DDE_ACK, packed);
}

// The acknowledgement of a command's result: positive, busy, or negative when it failed.
static WORD AckOf(int result)
{
    return result == 0 ? DDE_ACK_POSITIVE : result == REMOTE_BUSY ? DDE_ACK_BUSY : 0;
}

static void OnAck(HWND window, LPARAM lParam)
{
    UINT_PTR status = 0, item = 0;
    UnpackDDElParam(WM_DDE_ACK, lParam, &status, &item);
    FreeDDElParam(WM_DDE_ACK, lParam);
    if (!(status & DDE_ACK_POSITIVE)) MessageBoxA(FrameWindow, "DDE send data failed", "Server", MB_OK | MB_ICONEXCLAMATION);
    if (item) GlobalDeleteAtom((ATOM)item);
}

// The record of the next row of the first image: the row while it lies inside that image
// now, else "Empty". Null when no image is open or memory ran out.
static HGLOBAL NextRowRecord(void)
{
    if (ImageCount <= 0) return nullptr;
    ImageRecord* image = ImageList[0];
    int inside = image && DdeRequestRow >= 0 && DdeRequestRow < image->Height;
    size_t size = DdeRowRecordSize(inside ? image->Width : 0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size);
    uint8_t* out = block ? (uint8_t*)GlobalLock(block) : nullptr;
    if (!out) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    if (inside && ImageLock(image) == 0) {
        DdeFillRowRecord(out, ImagePixel(image, 0, DdeRequestRow), image->Width, DdeRequestRow);
        ImageUnlock(image);
    } else {
        DdeFillEmptyRecord(out);
    }
    GlobalUnlock(block);
    return block;
}

static void SendNextRow(HWND client, const char* itemName)
{
    HGLOBAL block = NextRowRecord();
    if (!block) return;
    DdeRequestRow++;
    ATOM item = GlobalAddAtomA(itemName);
    LPARAM packed = PackDDElParam(WM_DDE_DATA, (UINT_PTR)block, item);
    if (!PostMessageA(client, WM_DDE_DATA, (WPARAM)DdeServerWindow, packed)) {
        FreeDDElParam(WM_DDE_DATA, packed);
        GlobalFree(block);
        GlobalDeleteAtom(item);
    }
}

static void OnRequest(HWND client, LPARAM lParam)
{
    ATOM item = HIWORD(lParam);
    char name[12] = "";
    if (!item || !GlobalGetAtomNameA(item, name, sizeof name)) snprintf(name, sizeof name, "Qv");
    SendNextRow(client, name);
    if (item) GlobalDeleteAtom(item);
}

static void OnPoke(HWND client, LPARAM lParam)
{
    UINT_PTR data = 0, item = 0;
    UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item);
    FreeDDElParam(WM_DDE_POKE, lParam);
    const uint8_t* poke = data ? (const uint8_t*)GlobalLock((HGLOBAL)data) : nullptr;
    if (!poke) {
        PostAck(client, 0, item);
        return;
    }
    // The value is text after the flags and format words, cut at the block's end.
    size_t size = GlobalSize((HGLOBAL)data);
    std::string text(size > 4 ? (const char*)poke + 4 : "", size > 4 ? strnlen((const char*)poke + 4, size - 4) : 0);
    uint16_t flags;
    memcpy(&flags, poke, sizeof flags);
    WORD status = DDE_ACK_POSITIVE;
    char word[QV_MAX_FIELD];
    GetWord(word, text.c_str(), 1);
    if (_strnicmp(word, "Front", 5) == 0) BringFrameToFront();
    else status = AckOf(RunClientCommand(text.c_str()));
    GlobalUnlock((HGLOBAL)data);
    // A refused poke leaves the data to the client.
    if ((flags & DDE_DATA_RELEASE) && status == DDE_ACK_POSITIVE) GlobalFree((HGLOBAL)data);
    PostAck(client, status, item);
}

static void OnExecute(HWND client, LPARAM lParam)
{
    HGLOBAL commands = (HGLOBAL)lParam;
    const char* text = commands ? (const char*)GlobalLock(commands) : nullptr;
    if (!text) {
        PostAck(client, 0, (UINT_PTR)commands);
        return;
    }
    char copy[REMOTE_EXECUTE_MAX + 1];
    size_t size = GlobalSize(commands);
    size_t n = strnlen(text, size < (size_t)REMOTE_EXECUTE_MAX ? size : (size_t)REMOTE_EXECUTE_MAX);
    memcpy(copy, text, n);
    copy[n] = 0;
    GlobalUnlock(commands);
    WORD status = AckOf(RunClientCommand(copy));
    PostAck(client, status, (UINT_PTR)commands);
}

// The client ends the conversation: the protocol's answer is a terminate back.
static void OnTerminate(HWND client)
{
    if (IsWindow(client)) PostMessageA(client, WM_DDE_TERMINATE, (WPARAM)DdeServerWindow, 0);
}

LRESULT CALLBACK DdeServerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DDE_ACK: OnAck(window, lParam); return 0;
    case WM_DDE_REQUEST: OnRequest((HWND)wParam, lParam); return 0;
    case WM_DDE_POKE: OnPoke((HWND)wParam, lParam); return 0;
    case WM_DDE_EXECUTE: OnExecute((HWND)wParam, lParam); return 0;
    case WM_DDE_TERMINATE: OnTerminate((HWND)wParam); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
