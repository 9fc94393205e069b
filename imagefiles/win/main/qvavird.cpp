// qvavird.exe, the program's AVI worker: it opens AVI files with Video for Windows and decodes
// their compressed frames with the installed codecs for the program, which starts it beside
// itself and hands it a mailbox and two events (imagefiles/aviworker.h); the program reads the
// frames' chunks from the file and puts them in a section it shares, and the pictures go back
// there. A file, codec or library fault ends this process only, without a dialog.
#include <windows.h>
#include <vfw.h>

#include <cstdlib>
#include <cstring>

#include "imagefiles/aviworker.h"
#include "imagefiles/win/avimailbox.h"
#include "imagefiles/win/main/avidecode.h"

enum { WATCH_US = 2000 };   // how long the next request is watched for before sleeping

// The file open now, with everything taken for it; the section frames are put in; and the
// codec with the picture it decoded last, which outlives the file for the next one's frames.
struct WorkerState {
    int32_t Started;        // AVIFileInit was called for the file
    PAVIFILE File;
    PAVISTREAM Stream;
    HANDLE Section;
    uint8_t* View;
    uint64_t SectionBytes;
    AviDecoder Decoder;
};
static WorkerState Worker;

static void CloseFile(void)
{
    if (Worker.Stream) AVIStreamRelease(Worker.Stream);
    if (Worker.File) AVIFileRelease(Worker.File);
    if (Worker.Started) AVIFileExit();
    Worker.Stream = nullptr;
    Worker.File = nullptr;
    Worker.Started = 0;
}

// The calls the reader made in the program: the file, its first video stream and what the
// stream says of itself.
static void OpenFile(const char* path, AviAnswer* answer)
{
    CloseFile();
    AVIFileInit();
    Worker.Started = 1;
    AVISTREAMINFOA info;
    if (AVIFileOpenA(&Worker.File, path, OF_READ, nullptr) != 0) {
        Worker.File = nullptr;
        answer->Status = AVIANS_NO_HANDLER;
    } else if (AVIFileGetStream(Worker.File, &Worker.Stream, streamtypeVIDEO, 0) != 0 || !Worker.Stream ||
               AVIStreamInfoA(Worker.Stream, &info, sizeof info) != 0) {
        answer->Status = AVIANS_NO_VIDEO;
    } else {
        answer->Status = AVIANS_DONE;
        answer->Length = info.dwLength;
        answer->Scale = info.dwScale;
        answer->Rate = info.dwRate;
        answer->Quality = info.dwQuality;
        answer->FrameRight = info.rcFrame.right;
        answer->FrameBottom = info.rcFrame.bottom;
        memcpy(answer->Name, info.szName, sizeof answer->Name);
    }
}

// The section the request names, mapped; a new one replaces the one before.
static uint8_t* SectionView(const AviRequest* request)
{
    HANDLE section = (HANDLE)(uintptr_t)request->Section;
    if (section != Worker.Section || request->SectionBytes != Worker.SectionBytes) {
        if (Worker.View) UnmapViewOfFile(Worker.View);
        if (Worker.Section && section != Worker.Section) CloseHandle(Worker.Section);
        Worker.Section = section;
        Worker.SectionBytes = request->SectionBytes;
        Worker.View = (uint8_t*)MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
    }
    return Worker.View;
}

// The compressed frame in the first slot decoded onto the picture held, which goes back in the
// second.
static void ReadFrame(const AviRequest* request, AviAnswer* answer)
{
    uint8_t* view = SectionView(request);
    uint64_t slotBytes = Worker.SectionBytes / 2;
    if (!view) return;
    answer->Status = AviDecoderTake(&Worker.Decoder, view, slotBytes, request->Index);
    if (answer->Status != AVIANS_DONE) return;
    uint64_t bytes = AviDecoderPictureBytes(&Worker.Decoder);
    if (bytes > slotBytes) {
        answer->Status = AVIANS_NO_ROOM;
        return;
    }
    AviDecoderCopyPicture(&Worker.Decoder, view + slotBytes);
    answer->Slot = 1;
    answer->FrameBytes = (uint32_t)bytes;
}

// A fault ends the process quietly: no debugger, no dialog.
static LONG WINAPI EndQuietly(EXCEPTION_POINTERS*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

// The handles the program gave, in the order of its command line.
struct Handed {
    HANDLE Mailbox;
    HANDLE Ask;
    HANDLE Answered;
    HANDLE Program;
};

// 0 when the command line holds the four handles' numbers.
static int ReadHanded(const char* line, Handed* handed)
{
    HANDLE* into[4] = {&handed->Mailbox, &handed->Ask, &handed->Answered, &handed->Program};
    for (HANDLE* h : into) {
        char* end = nullptr;
        unsigned long long value = strtoull(line, &end, 10);
        if (end == line || value == 0) return 1;
        *h = (HANDLE)(uintptr_t)value;
        line = end;
    }
    return 0;
}

// Answers one request put in the mailbox.
static void Answer(const AviRequest* request, const uint8_t* mailbox, AviAnswer* answer)
{
    memset(answer, 0, sizeof *answer);
    answer->Magic = AVI_ANSWER_MAGIC;
    answer->Kind = request->Kind;
    answer->Status = AVIANS_REFUSED;
    if (request->Kind == AVIREQ_OPEN) {
        char path[AVI_PATH_BYTES];
        if (request->PathBytes == 0 || request->PathBytes >= sizeof path) return;
        memcpy(path, mailbox + AVI_MAILBOX_PATH, request->PathBytes);
        path[request->PathBytes] = 0;
        OpenFile(path, answer);
    } else if (request->Kind == AVIREQ_FRAME) {
        ReadFrame(request, answer);
    } else if (request->Kind == AVIREQ_CLOSE) {
        CloseFile();
        answer->Status = AVIANS_DONE;
    }
}

// The next request of a program that reads frame after frame comes at once: it is watched
// for a moment before the worker says it sleeps and sleeps on its event. 0 when the program
// ended instead.
static int AwaitRequest(uint8_t* mailbox, uint32_t answered, const Handed* handed)
{
    volatile LONG* asked = AviMailboxWord(mailbox, AVI_MAILBOX_ASKED);
    if (AviWatchWord(asked, answered, false, WATCH_US)) return 1;
    InterlockedExchange(AviMailboxWord(mailbox, AVI_MAILBOX_WORKER_SLEEPS), 1);
    HANDLE waits[2] = {handed->Ask, handed->Program};
    int rc = 1;
    while (rc && (uint32_t)*asked == answered)
        rc = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
    InterlockedExchange(AviMailboxWord(mailbox, AVI_MAILBOX_WORKER_SLEEPS), 0);
    return rc;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR line, int)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndQuietly);
    Worker.Decoder.Frame = -1;
    Handed handed;
    if (ReadHanded(line, &handed)) return 1;
    uint8_t* mailbox = (uint8_t*)MapViewOfFile(handed.Mailbox, FILE_MAP_ALL_ACCESS, 0, 0, AVI_MAILBOX_BYTES);
    if (!mailbox) return 1;
    InterlockedExchange(AviMailboxWord(mailbox, AVI_MAILBOX_HELLO), (LONG)AVI_WORKER_HELLO);
    uint32_t answered = 0;
    // Until the program asks it to end (or sends what is not a request), or ends itself.
    while (AwaitRequest(mailbox, answered, &handed)) {
        uint32_t number = (uint32_t)*AviMailboxWord(mailbox, AVI_MAILBOX_ASKED);
        AviRequest request;
        memcpy(&request, mailbox + AVI_MAILBOX_REQUEST, sizeof request);
        if (request.Magic != AVI_REQUEST_MAGIC || request.Kind == AVIREQ_END) break;
        AviAnswer answer;
        Answer(&request, mailbox, &answer);
        memcpy(mailbox + AVI_MAILBOX_ANSWER, &answer, sizeof answer);
        InterlockedExchange(AviMailboxWord(mailbox, AVI_MAILBOX_ANSWERED), (LONG)number);
        if (*AviMailboxWord(mailbox, AVI_MAILBOX_PROGRAM_SLEEPS)) SetEvent(handed.Answered);
        answered = number;
    }
    CloseFile();
    AviDecoderEnd(&Worker.Decoder);
    if (Worker.View) UnmapViewOfFile(Worker.View);
    if (Worker.Section) CloseHandle(Worker.Section);
    return 0;
}
