// The program's side of the AVI worker: starting it beside the program, the requests through
// its mailbox, the waits for its answers (a long one shows a progress report the user can
// stop; all are held to the time limit), and every answer checked before use. Anything wrong
// ends the worker; the caller says so once. A request and its answer meet in the mailbox: an
// answer that comes within a moment is watched for there, which spares the two processes a
// sleep and a wake-up each; a longer wait sleeps on an event that wakes it the moment the
// answer is there or the worker ends.
#include "imagefiles/win/aviclient.h"

#include <cstdio>
#include <cstring>

#include "imagefiles/win/avimailbox.h"
#include "services/progress.h"

enum {
    AVI_TIME_LIMIT_MS = 20000,
    AVI_PROGRESS_AFTER_MS = 500,  // a wait this long shows progress, in tenths of a second
    AVI_PROGRESS_STEP_MS = 100,
    AVI_END_WAIT_MS = 1000,       // for a worker asked to end before it is ended
    AVI_WATCH_US = 5000           // how long an answer is watched for before sleeping
};

AviWorkerRecord AviWorker;
uint32_t AviWorkerTimeLimit = AVI_TIME_LIMIT_MS;
char AviWorkerStandIn[QV_MAX_PATH];

// One request's wait: since when, whether its progress report was begun.
struct AviWait {
    ULONGLONG Start;
    int32_t Progress;
};

static void CloseIf(HANDLE* handle)
{
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
}

static AviRequest AviRequestOf(uint32_t kind)
{
    AviRequest request;
    memset(&request, 0, sizeof request);
    request.Magic = AVI_REQUEST_MAGIC;
    request.Kind = kind;
    return request;
}

static volatile LONG* AviWord(uint32_t offset)
{
    return AviMailboxWord(AviWorker.Mailbox, offset);
}

// Puts the request (and for an open the path's bytes) into the mailbox under the next number,
// and wakes the worker if it sleeps.
static void AviSend(const AviRequest* request, const char* path)
{
    memcpy(AviWorker.Mailbox + AVI_MAILBOX_REQUEST, request, sizeof *request);
    if (path) memcpy(AviWorker.Mailbox + AVI_MAILBOX_PATH, path, request->PathBytes);
    AviWorker.Asked++;
    InterlockedExchange(AviWord(AVI_MAILBOX_ASKED), (LONG)AviWorker.Asked);
    if (*AviWord(AVI_MAILBOX_WORKER_SLEEPS)) SetEvent(AviWorker.Ask);
}

// True when the worker answered the request sent last; its answer may be read then.
static bool AviAnswered(void)
{
    bool answered = (uint32_t)*AviWord(AVI_MAILBOX_ANSWERED) == AviWorker.Asked;
    MemoryBarrier();
    return answered;
}

static void AviWorkerStop(int ask)
{
    if (AviWorker.Process) {
        // A worker asked to end releases the library itself; a failed one is not asked.
        if (ask && AviWorker.Mailbox) {
            AviRequest end = AviRequestOf(AVIREQ_END);
            AviSend(&end, nullptr);
        }
        if (!ask || WaitForSingleObject(AviWorker.Process, AVI_END_WAIT_MS) != WAIT_OBJECT_0)
            TerminateProcess(AviWorker.Process, 1);
        WaitForSingleObject(AviWorker.Process, AVI_END_WAIT_MS);
    }
    CloseIf(&AviWorker.Process);
    CloseIf(&AviWorker.Thread);
    CloseIf(&AviWorker.Ask);
    CloseIf(&AviWorker.Answered);
    if (AviWorker.Mailbox) UnmapViewOfFile(AviWorker.Mailbox);
    AviWorker.Mailbox = nullptr;
    CloseIf(&AviWorker.MailboxSection);
    AviWorker.SectionInWorker = 0;
    AviWorker.Asked = 0;
    AviWorker.Held.Frame = -1;
}

static void AviSectionFree(void)
{
    if (AviWorker.View) UnmapViewOfFile(AviWorker.View);
    AviWorker.View = nullptr;
    CloseIf(&AviWorker.Section);
    AviWorker.SectionBytes = 0;
    AviWorker.SectionInWorker = 0;
}

void AviWorkerEnd(void)
{
    AviWorkerStop(1);
    AviSectionFree();
}

void AviWorkerReset(void)
{
    AviWorkerEnd();
    AviWorkerTimeLimit = AVI_TIME_LIMIT_MS;
    AviWorkerStandIn[0] = 0;
}

// A worker that failed is ended at once; the next request starts another.
static int AviWorkerFailed(int rc)
{
    AviWorkerStop(0);
    return rc;
}

// out: the worker's file, beside the program's own. 0, or 1 when the name does not fit.
static int AviWorkerFileName(char* out, size_t size)
{
    if (AviWorkerStandIn[0]) return snprintf(out, size, "%s", AviWorkerStandIn) >= (int)size ? 1 : 0;
    char self[QV_MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 1;
    char* slash = strrchr(self, '\\');
    size_t folder = slash ? (size_t)(slash - self) + 1 : 0;
    return snprintf(out, size, "%.*s%s", (int)folder, self, AVI_WORKER_NAME) >= (int)size ? 1 : 0;
}

// The handles the worker is given, in the order of its command line: the mailbox, its two
// events and this process, which it watches so as to end with the program.
enum { AVI_HANDED = 4 };

// Creates the worker with handed[] inherited and their numbers on its command line. 1 made.
static int AviWorkerCreate(HANDLE* handed)
{
    char commandLine[sizeof AviWorker.Path + 2 + AVI_HANDED * 24];
    int length = snprintf(commandLine, sizeof commandLine, "\"%s\"", AviWorker.Path);
    for (int i = 0; i < AVI_HANDED; i++)
        length += snprintf(commandLine + length, sizeof commandLine - length, " %llu",
                           (unsigned long long)(uintptr_t)handed[i]);
    STARTUPINFOA start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION started;
    memset(&started, 0, sizeof started);
    if (!CreateProcessA(AviWorker.Path, commandLine, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &start, &started))
        return 0;
    AviWorker.Process = started.hProcess;
    AviWorker.Thread = started.hThread;
    return 1;
}

// An inheritable copy of the handle for the worker's start, closed after it; null on failure.
static HANDLE AviInheritable(HANDLE handle, DWORD access, DWORD options)
{
    HANDLE copy = nullptr;
    return DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, access, TRUE, options) ? copy
                                                                                                        : nullptr;
}

// Starts the worker with a fresh mailbox and events, unless it runs. AVIW_DONE or AVIW_MISSING.
static int AviWorkerStart(void)
{
    // One that ended while idle is replaced, not blamed on the next file.
    if (AviWorker.Process && WaitForSingleObject(AviWorker.Process, 0) == WAIT_TIMEOUT) return AVIW_DONE;
    AviWorkerStop(0);
    if (AviWorkerFileName(AviWorker.Path, sizeof AviWorker.Path)) {
        snprintf(AviWorker.Path, sizeof AviWorker.Path, "%s", AVI_WORKER_NAME);
        return AVIW_MISSING;
    }
    AviWorker.MailboxSection =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, AVI_MAILBOX_BYTES, nullptr);
    AviWorker.Mailbox = AviWorker.MailboxSection
                            ? (uint8_t*)MapViewOfFile(AviWorker.MailboxSection, FILE_MAP_ALL_ACCESS, 0, 0, 0)
                            : nullptr;
    AviWorker.Ask = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    AviWorker.Answered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE handed[AVI_HANDED] = {};
    int made = 0;
    if (AviWorker.Mailbox && AviWorker.Ask && AviWorker.Answered) {
        handed[0] = AviInheritable(AviWorker.MailboxSection, 0, DUPLICATE_SAME_ACCESS);
        handed[1] = AviInheritable(AviWorker.Ask, 0, DUPLICATE_SAME_ACCESS);
        handed[2] = AviInheritable(AviWorker.Answered, 0, DUPLICATE_SAME_ACCESS);
        handed[3] = AviInheritable(GetCurrentProcess(), SYNCHRONIZE, 0);
        made = handed[0] && handed[1] && handed[2] && handed[3] && AviWorkerCreate(handed);
    }
    for (HANDLE& h : handed) CloseIf(&h);
    if (made) return AVIW_DONE;
    AviWorkerStop(0);
    return AVIW_MISSING;
}

// ---- Waiting for answers ----

static void AviWaitBegin(AviWait* wait)
{
    wait->Start = GetTickCount64();
    wait->Progress = 0;
}

static void AviWaitEnd(AviWait* wait)
{
    if (wait->Progress) EndProgress();
    wait->Progress = 0;
}

// Sleeps until the answer is there, the worker ends or the next step of the wait is due. 0
// answered, else a step: AVIW_DAMAGED when the worker ended or past the time limit,
// AVIW_STOPPED when the user stopped it, 1 wait on.
static int AviWaitStep(AviWait* wait)
{
    ULONGLONG waited = GetTickCount64() - wait->Start;
    if (waited > AviWorkerTimeLimit) return AVIW_DAMAGED;
    ULONGLONG due = waited < AVI_PROGRESS_AFTER_MS ? (ULONGLONG)AVI_PROGRESS_AFTER_MS - waited : (ULONGLONG)AVI_PROGRESS_STEP_MS;
    HANDLE either[2] = {AviWorker.Answered, AviWorker.Process};
    // Said before the last look, so that an answer given after it signals the event.
    InterlockedExchange(AviWord(AVI_MAILBOX_PROGRAM_SLEEPS), 1);
    DWORD woke = AviAnswered() ? WAIT_OBJECT_0 : WaitForMultipleObjects(2, either, FALSE, (DWORD)due);
    InterlockedExchange(AviWord(AVI_MAILBOX_PROGRAM_SLEEPS), 0);
    // An answer given just before the worker ended stands. The event may also be left over
    // from an answer seen while watching: then the wait goes on.
    if (AviAnswered()) return 0;
    if (woke != WAIT_TIMEOUT && woke != WAIT_OBJECT_0) return AVIW_DAMAGED;
    waited = GetTickCount64() - wait->Start;
    if (waited < AVI_PROGRESS_AFTER_MS) return 1;
    if (!wait->Progress) {
        BeginProgressAbortable("Reading AVI frame", (int32_t)(AviWorkerTimeLimit / 100 + 1), 1);
        wait->Progress = 1;
    }
    return StepProgress((int32_t)(waited / 100)) ? AVIW_STOPPED : 1;
}

// Sends the request (and the path's bytes after it) and takes its checked answer, copied out
// of the mailbox once. 0, or an AviWorkerResult; the worker is ended on any failure.
static int AviAsk(const AviRequest* request, const char* path, AviAnswer* answer)
{
    if (!AviWorker.Process) return AVIW_DAMAGED;
    AviWait wait;
    AviWaitBegin(&wait);
    AviSend(request, path);
    int rc = AviWatchWord(AviWord(AVI_MAILBOX_ANSWERED), AviWorker.Asked, true, AVI_WATCH_US) ? 0 : 1;
    while (rc == 1) rc = AviWaitStep(&wait);
    AviWaitEnd(&wait);
    if (rc == 0) {
        memcpy(answer, AviWorker.Mailbox + AVI_MAILBOX_ANSWER, sizeof *answer);
        rc = AviCheckAnswer(answer, request->Kind, AviWorker.SectionBytes / 2) ? AVIW_DAMAGED : 0;
    }
    // A process that failed before it said it is the worker is not the file's fault.
    if (rc == AVIW_DAMAGED && (uint32_t)*AviWord(AVI_MAILBOX_HELLO) != AVI_WORKER_HELLO) rc = AVIW_NOT_WORKER;
    return rc ? AviWorkerFailed(rc) : 0;
}

// ---- Requests ----

int AviWorkerOpen(const char* path, AviAnswer* stream)
{
    memset(stream, 0, sizeof *stream);
    size_t length = strlen(path);
    if (length == 0 || length >= AVI_PATH_BYTES) {
        // No name the library's calls take.
        stream->Status = AVIANS_NO_HANDLER;
        return AVIW_DONE;
    }
    if (AviWorkerStart()) return AVIW_MISSING;
    AviRequest request = AviRequestOf(AVIREQ_OPEN);
    request.PathBytes = (uint32_t)length;
    return AviAsk(&request, path, stream);
}

// A frames' section of at least bytes, handed over to the worker. 0, or AVIW_NO_MEMORY, or
// AVIW_DAMAGED when the worker cannot be given it.
static int AviSectionFit(uint64_t bytes)
{
    if (AviWorker.SectionBytes < bytes) {
        AviSectionFree();
        AviWorker.Section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, (DWORD)(bytes >> 32),
                                               (DWORD)bytes, nullptr);
        AviWorker.View = AviWorker.Section ? (uint8_t*)MapViewOfFile(AviWorker.Section, FILE_MAP_ALL_ACCESS, 0, 0, 0)
                                           : nullptr;
        if (!AviWorker.View) {
            AviSectionFree();
            return AVIW_NO_MEMORY;
        }
        AviWorker.SectionBytes = bytes;
    }
    if (AviWorker.SectionInWorker) return 0;
    HANDLE inWorker = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), AviWorker.Section, AviWorker.Process, &inWorker, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return AviWorkerFailed(AVIW_DAMAGED);
    AviWorker.SectionInWorker = (uint64_t)(uintptr_t)inWorker;
    return 0;
}

// What a chain's steps send and get back.
struct AviChainSend {
    const AviFileFacts* Facts;
    int32_t Index;
    int Rc;                     // the first failure, an AviWorkerResult
    int32_t NoFrame;            // the codec gave no picture
    const uint8_t* Dib;         // the picture of the frame asked for
    uint32_t Bytes;
};

// One frame of the chain to the worker: the record, the format and the chunk in the first slot;
// the picture it answers is checked in the second.
static int32_t AviSendChainStep(void* context, const AviChainStep* step)
{
    AviChainSend* send = (AviChainSend*)context;
    uint64_t input = sizeof(AviFrameInput) + (uint64_t)step->FormatBytes + step->ChunkBytes;
    uint64_t room = AviFrameRoom(send->Facts);
    int rc = AviSectionFit(2 * (input > room ? input : room));
    if (rc) return send->Rc = rc;
    AviFrameInput record;
    memset(&record, 0, sizeof record);
    record.Magic = AVI_FRAME_INPUT_MAGIC;
    record.First = step->First ? 1 : 0;
    record.Handler = step->Handler;
    record.FormatBytes = step->FormatBytes;
    record.ChunkBytes = step->ChunkBytes;
    memcpy(AviWorker.View, &record, sizeof record);
    memcpy(AviWorker.View + sizeof record, step->Format, step->FormatBytes);
    if (step->ChunkBytes) memcpy(AviWorker.View + sizeof record + step->FormatBytes, step->Chunk, step->ChunkBytes);
    AviRequest request = AviRequestOf(AVIREQ_FRAME);
    request.Index = step->Frame;
    request.Section = AviWorker.SectionInWorker;
    request.SectionBytes = AviWorker.SectionBytes;
    AviAnswer answer;
    rc = AviAsk(&request, nullptr, &answer);
    if (rc) return send->Rc = rc;
    if (answer.Status == AVIANS_NO_FRAME) return send->NoFrame = 1;
    if (step->Frame != send->Index) return 0;
    // Read where the worker put it: the checks and the conversion take the frame's header
    // once each and read only inside the answered bytes, so a worker that wrote on into the
    // section could spoil the picture, never the program.
    const uint8_t* frame = AviWorker.View + answer.Slot * (AviWorker.SectionBytes / 2);
    if (AviCheckFrame(&answer, frame, send->Facts)) return send->Rc = AviWorkerFailed(AVIW_DAMAGED);
    send->Dib = frame;
    send->Bytes = answer.FrameBytes;
    return 0;
}

// The file's size and last write, 0 when it cannot be seen.
static int AviFileStamp(const char* path, uint64_t* bytes, uint64_t* written)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    *bytes = (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    *written = (uint64_t)data.ftLastWriteTime.dwHighDateTime << 32 | data.ftLastWriteTime.dwLowDateTime;
    return 1;
}

int AviWorkerFrame(const char* path, int32_t index, const AviFileFacts* facts, const uint8_t** dib, uint32_t* bytes)
{
    *dib = nullptr;
    *bytes = 0;
    if (!AviWorker.Process) return AVIW_DAMAGED;
    AviHeldFrame now;
    memset(&now, 0, sizeof now);
    snprintf(now.Path, sizeof now.Path, "%s", path);
    int stamped = AviFileStamp(path, &now.FileBytes, &now.Written);
    const AviHeldFrame* held = &AviWorker.Held;
    int32_t from = stamped && held->Frame >= 0 && strcmp(held->Path, now.Path) == 0 && held->FileBytes == now.FileBytes &&
                           held->Written == now.Written
                       ? held->Frame
                       : -1;
    // Until the chain is through, the worker's picture is of no frame for certain.
    AviWorker.Held.Frame = -1;
    AviChainSend send = {facts, index, 0, 0, nullptr, 0};
    int32_t rc = AviReadCompressedChain(path, index, from, AviSendChainStep, &send);
    if (send.Rc) return send.Rc;
    if (send.NoFrame || rc == AVIFRAME_NONE) return AVIW_DONE;
    if (rc) return rc;
    if (!send.Dib) return AVIW_DONE;
    now.Frame = stamped ? index : -1;
    AviWorker.Held = now;
    *dib = send.Dib;
    *bytes = send.Bytes;
    return AVIW_DONE;
}

int AviWorkerClose(void)
{
    AviRequest request = AviRequestOf(AVIREQ_CLOSE);
    AviAnswer answer;
    return AviAsk(&request, nullptr, &answer);
}
