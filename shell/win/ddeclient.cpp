// The link to the warping program: every message is one synchronous text poke on the
// conversation with "Lumitwist", its item the topic's string handle. A Twistel that does not
// answer is started once and given a bounded wait to reach its message loop before the
// remaining connects. Rows from 100000 on do not fit the 12-byte row label, so an image that
// tall is not sent and a message says so.
#include "shell/win/ddeclient.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "opframework/opstate.h"
#include "services/progress.h"
#include "shell/remote.h"
#include "services/shellmsg.h"

// Hands the action and source images, with the settings that go with them, to a separate program
// over DDEML. A transfer connects, pokes the images, the point file, the distort choice and
// "Front" in that order, then disconnects. The steps share the client instance, the topic handle
// and the conversation as globals. The instance is made at the first connect and outlives the
// conversations, while a null conversation makes DdeSendToSibling return without sending.
DWORD DdeClientInstance;
PFNCALLBACK DdeClientReady;
HSZ DdeSiblingTopic;
HCONV DdeSiblingConversation;
const char* DdeSiblingCommandLine = "\\lumivexo\\twistel.exe";
DWORD DdeSiblingStartWait = 10000;

// The timeout is in milliseconds: one poke can hold its caller for up to 8 seconds.
enum { SIBLING_ATTEMPTS = 10, SIBLING_POKE_TIMEOUT = 8000 };

// DDEML wants a callback at initialisation, though the pokes here are synchronous and do not get
// their answers through it.
HDDEDATA CALLBACK DdeClientCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    if (type == XTYP_ADVDATA) return (HDDEDATA)DDE_FACK;
    return nullptr;
}

static void StartSibling(void)
{
    char line[MAX_PATH];
    // CreateProcessA takes a writable command line, hence the copy; text beyond 259 characters is
    // cut.
    snprintf(line, sizeof line, "%s", DdeSiblingCommandLine);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return;
    // Connecting at once would find a program still starting up.
    WaitForInputIdle(process.hProcess, DdeSiblingStartWait);
    // Closing the handles does not end the started program, which runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Gives 0 once a conversation stands and 1 when DDEML did not initialise or all attempts failed.
int DdeConnectSibling(const char* service, const char* topic)
{
    if (!DdeClientReady) {
        DdeClientReady = DdeClientCallback;
        DdeClientInstance = 0;
        if (DdeInitializeA(&DdeClientInstance, DdeClientReady, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
            DdeClientReady = nullptr;
            DdeClientInstance = 0;
            return 1;
        }
    }
    HSZ serviceName = DdeCreateStringHandleA(DdeClientInstance, service, CP_WINANSI);
    // The topic handle outlives the connect because the pokes use it as their item, so the
    // previous one is freed only here or in DdeClientForget.
    if (DdeSiblingTopic) DdeFreeStringHandle(DdeClientInstance, DdeSiblingTopic);
    DdeSiblingTopic = DdeCreateStringHandleA(DdeClientInstance, topic, CP_WINANSI);
    DdeSiblingConversation = nullptr;
    for (int attempt = 0; attempt < SIBLING_ATTEMPTS && !DdeSiblingConversation; attempt++) {
        DdeSiblingConversation = DdeConnect(DdeClientInstance, serviceName, DdeSiblingTopic, nullptr);
        // Only the first failed attempt starts the program; up to nine more connects follow,
        // without a pause between them.
        if (!DdeSiblingConversation && attempt == 0) StartSibling();
    }
    if (serviceName) DdeFreeStringHandle(DdeClientInstance, serviceName);
    if (!DdeSiblingConversation) {
        ShowNumberedMessage(97, 0);
        return 1;
    }
    return 0;
}

int DdeSendToSibling(const void* data, uint32_t length)
{
    if (!DdeSiblingConversation) return 1;
    // The NUL counts too: "Front" goes out as 6 bytes.
    if (length == 0) length = (uint32_t)strlen((const char*)data) + 1;
    DWORD result = 0;
    DdeClientTransaction((LPBYTE)data, length, DdeSiblingConversation, DdeSiblingTopic, CF_TEXT, XTYP_POKE,
                         SIBLING_POKE_TIMEOUT, &result);
    return 0;
}

int DdeDisconnectSibling(void)
{
    if (DdeSiblingConversation) DdeDisconnect(DdeSiblingConversation);
    DdeSiblingConversation = nullptr;
    return 0;
}

int DdeClientForget(void)
{
    // The conversation and the topic handle belong to the instance, so both go before
    // DdeUninitialize.
    DdeDisconnectSibling();
    if (DdeClientInstance) {
        if (DdeSiblingTopic) DdeFreeStringHandle(DdeClientInstance, DdeSiblingTopic);
        DdeUninitialize(DdeClientInstance);
    }
    DdeSiblingTopic = nullptr;
    DdeClientInstance = 0;
    DdeClientReady = nullptr;
    return 0;
}

// "ImageS", its rows as "LineS" records and "DrawS" (side 'E' for the source image).
static void SendImage(ImageRecord* image, char side)
{
    if (image->Height > SIBLING_ROW_LIMIT) {
        ShowMessage("An image over 100000 rows high is not sent to Twistel.", image->Name);
        return;
    }
    // One buffer serves all rows, each overwriting the last; a width of 640 takes 2576 bytes.
    uint8_t* record = (uint8_t*)MemAlloc((uint32_t)image->Width * 4 + 16, "TRbu");
    if (!record) return;
    BeginProgress("Transfer", image->Height, 4);
    char text[300];
    DdeSendToSibling(text, (uint32_t)SiblingImageText(text, sizeof text, side, image->Width, image->Height, image->Name,
                                                      image->XResNum, image->YResNum));
    if (ImageLock(image) == 0) {
        for (int32_t y = 0; y < image->Height; y++) {
            StepProgress(y);
            SiblingFillRowRecord(record, ImagePixel(image, 0, y), image->Width, y, side);
            DdeSendToSibling(record, (uint32_t)SiblingRowRecordSize(image->Width));
        }
        ImageUnlock(image);
    }
    // The side letter completes the word, as in "DrawE", and sizeof includes the closing NUL.
    const char draw[6] = {'D', 'r', 'a', 'w', side, 0};
    DdeSendToSibling(draw, sizeof draw);
    MemFree(record);
    EndProgress();
}

int TransferImagesToSibling(const char* pointFile, int32_t distort)
{
    if (ImageCount <= 0) {
        ShowNumberedMessage(11, 0);
        return 0;
    }
    DdeConnectSibling("Lumitwist", "Qv");
    // A role without an image is skipped, and the rest is still sent.
    if (ActionImage) SendImage(ActionImage, 'S');
    if (SourceImage) SendImage(SourceImage, 'E');
    char text[300];
    snprintf(text, sizeof text, "Points \"%s\"", pointFile ? pointFile : "");
    DdeSendToSibling(text, 0);
    // Only exactly 1 gives YES; 0, 2 or -1 give NO.
    DdeSendToSibling(distort == 1 ? "Distort YES" : "Distort NO", 0);
    DdeSendToSibling("Front", 0);
    DdeDisconnectSibling();
    return 0;
}
