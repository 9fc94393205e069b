// The program's side of the AVI worker: starting it beside the program, the requests over
// its pipes, the waits for its answers (a long one shows a progress report the user can
// stop; all are held to the time limit), and every answer checked before use. Anything wrong
// ends the worker; the caller says so once. Answers come through a named pipe read with
// overlapped reads, so a wait wakes the moment they come, or at each step of its report.
#include "imagefiles/win/aviclient.h"

#include <cstdio>
#include <cstring>

#include "services/progress.h"

enum {
    AVI_TIME_LIMIT_MS = 20000,
    AVI_PIPE_BYTES = 1 << 16,
    AVI_PROGRESS_AFTER_MS = 500,  // a wait this long shows progress, in tenths of a second
    AVI_PROGRESS_STEP_MS = 100,
    AVI_END_WAIT_MS = 1000        // for a worker asked to end before it is ended
};

AviWorkerRecord AviWorker;
uint32_t AviWorkerTimeLimit = AVI_TIME_LIMIT_MS;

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

static void AviWorkerStop(int ask)
{
    // Closing its input asks the worker to end; a failed one is not asked.
    CloseIf(&AviWorker.ToWorker);
    CloseIf(&AviWorker.FromWorker);
    if (AviWorker.Process) {
        if (!ask || WaitForSingleObject(AviWorker.Process, AVI_END_WAIT_MS) != WAIT_OBJECT_0)
            TerminateProcess(AviWorker.Process, 1);
        WaitForSingleObject(AviWorker.Process, AVI_END_WAIT_MS);
    }
    CloseIf(&AviWorker.Process);
    CloseIf(&AviWorker.Thread);
    CloseIf(&AviWorker.Answered);
    AviWorker.SectionInWorker = 0;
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
    char self[QV_MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 1;
    char* slash = strrchr(self, '\\');
    size_t folder = slash ? (size_t)(slash - self) + 1 : 0;
    return snprintf(out, size, "%.*s%s", (int)folder, self, AVI_WORKER_NAME) >= (int)size ? 1 : 0;
}

// Starts the worker with the pipes as its standard input and output, unless it runs. AVIW_DONE
// or AVIW_MISSING.
static int AviWorkerStart(void)
{
    // One that ended while idle is replaced, not blamed on the next file.
    if (AviWorker.Process && WaitForSingleObject(AviWorker.Process, 0) == WAIT_TIMEOUT) return AVIW_DONE;
    AviWorkerStop(0);
    if (AviWorkerFileName(AviWorker.Path, sizeof AviWorker.Path)) {
        snprintf(AviWorker.Path, sizeof AviWorker.Path, "%s", AVI_WORKER_NAME);
        return AVIW_MISSING;
    }
    // The answers' pipe has a name of this process's own.
    static uint32_t pipes;
    char pipeName[64];
    snprintf(pipeName, sizeof pipeName, "\\\\.\\pipe\\qvavird-%lu-%u", (unsigned long)GetCurrentProcessId(), ++pipes);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE input = nullptr, output = INVALID_HANDLE_VALUE;
    AviWorker.FromWorker = CreateNamedPipeA(pipeName, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, AVI_PIPE_BYTES, 0,
                                            nullptr);
    if (AviWorker.FromWorker == INVALID_HANDLE_VALUE) AviWorker.FromWorker = nullptr;
    if (AviWorker.FromWorker)
        output = CreateFileA(pipeName, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    AviWorker.Answered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (output == INVALID_HANDLE_VALUE || !AviWorker.Answered || !CreatePipe(&input, &AviWorker.ToWorker, &inherit, 0)) {
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
        AviWorkerStop(0);
        return AVIW_MISSING;
    }
    // Only the worker's ends go to the worker.
    SetHandleInformation(AviWorker.ToWorker, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    char commandLine[sizeof AviWorker.Path + 2];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", AviWorker.Path);
    PROCESS_INFORMATION started;
    memset(&started, 0, sizeof started);
    BOOL made = CreateProcessA(AviWorker.Path, commandLine, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &start, &started);
    CloseHandle(input);
    CloseHandle(output);
    if (!made) {
        AviWorkerStop(0);
        return AVIW_MISSING;
    }
    AviWorker.Process = started.hProcess;
    AviWorker.Thread = started.hThread;
    return AVIW_DONE;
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

// Waits for the pending read until it completes or the next step of the wait is due. 0 the
// read completed, else a step: AVIW_DAMAGED past the time limit, AVIW_STOPPED when the user
// stopped it, 1 wait on.
static int AviWaitStep(AviWait* wait)
{
    ULONGLONG waited = GetTickCount64() - wait->Start;
    if (waited > AviWorkerTimeLimit) return AVIW_DAMAGED;
    ULONGLONG due = waited < AVI_PROGRESS_AFTER_MS ? (ULONGLONG)AVI_PROGRESS_AFTER_MS - waited : (ULONGLONG)AVI_PROGRESS_STEP_MS;
    if (WaitForSingleObject(AviWorker.Answered, (DWORD)due) == WAIT_OBJECT_0) return 0;
    waited = GetTickCount64() - wait->Start;
    if (waited < AVI_PROGRESS_AFTER_MS) return 1;
    if (!wait->Progress) {
        BeginProgressAbortable("Reading AVI frame", (int32_t)(AviWorkerTimeLimit / 100 + 1), 1);
        wait->Progress = 1;
    }
    return StepProgress((int32_t)(waited / 100)) ? AVIW_STOPPED : 1;
}

// count bytes from the worker into out. 0, or AVIW_DAMAGED when its pipe broke (it ended) or
// the time limit passed, or AVIW_STOPPED.
static int AviReceive(void* out, uint32_t count, AviWait* wait)
{
    uint8_t* at = (uint8_t*)out;
    while (count) {
        OVERLAPPED read;
        memset(&read, 0, sizeof read);
        read.hEvent = AviWorker.Answered;   // the read resets it
        DWORD got = 0;
        int rc = 0;
        // What is there already is read at once; else the read waits in steps.
        if (!ReadFile(AviWorker.FromWorker, at, count, nullptr, &read)) {
            if (GetLastError() != ERROR_IO_PENDING) return AVIW_DAMAGED;
            while ((rc = AviWaitStep(wait)) == 1) continue;
        }
        if (rc) {
            // The read is given up: it must end before its buffer does.
            CancelIo(AviWorker.FromWorker);
            GetOverlappedResult(AviWorker.FromWorker, &read, &got, TRUE);
            return rc;
        }
        if (!GetOverlappedResult(AviWorker.FromWorker, &read, &got, FALSE) || got == 0 || got > count)
            return AVIW_DAMAGED;
        at += got;
        count -= got;
    }
    return 0;
}

static int AviSend(const void* data, uint32_t count)
{
    DWORD put = 0;
    return WriteFile(AviWorker.ToWorker, data, count, &put, nullptr) && put == count ? 0 : AVIW_DAMAGED;
}

// Sends the request (and the path's bytes after it) and takes its checked answer. 0, or an
// AviWorkerResult; the worker is ended on any failure.
static int AviAsk(const AviRequest* request, const char* path, AviAnswer* answer)
{
    if (!AviWorker.Process) return AVIW_DAMAGED;
    AviWait wait;
    AviWaitBegin(&wait);
    int rc = AviSend(request, sizeof *request);
    if (rc == 0 && path) rc = AviSend(path, request->PathBytes);
    if (rc == 0) rc = AviReceive(answer, sizeof *answer, &wait);
    AviWaitEnd(&wait);
    if (rc == 0) rc = AviCheckAnswer(answer, request->Kind, AviWorker.SectionBytes) ? AVIW_DAMAGED : 0;
    return rc ? AviWorkerFailed(rc) : 0;
}

static AviRequest AviRequestOf(uint32_t kind)
{
    AviRequest request;
    memset(&request, 0, sizeof request);
    request.Magic = AVI_REQUEST_MAGIC;
    request.Kind = kind;
    return request;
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

// A section of at least bytes, handed over to the worker. 0, or AVIW_NO_MEMORY, or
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

int AviWorkerFrame(int32_t index, const AviFileFacts* facts, const uint8_t** dib, uint32_t* bytes)
{
    *dib = nullptr;
    *bytes = 0;
    if (!AviWorker.Process) return AVIW_DAMAGED;
    int rc = AviSectionFit(AviFrameRoom(facts));
    if (rc) return rc;
    AviRequest request = AviRequestOf(AVIREQ_FRAME);
    request.Index = index;
    request.Section = AviWorker.SectionInWorker;
    request.SectionBytes = AviWorker.SectionBytes;
    AviAnswer answer;
    rc = AviAsk(&request, nullptr, &answer);
    if (rc || answer.Status == AVIANS_NO_FRAME) return rc;
    // Read where the worker put it: the checks and the conversion take the frame's header
    // once each and read only inside the answered bytes, so a worker that wrote on into the
    // section could spoil the picture, never the program.
    const uint8_t* frame = AviWorker.View;
    if (AviCheckFrame(&answer, frame, facts)) return AviWorkerFailed(AVIW_DAMAGED);
    *dib = frame;
    *bytes = answer.FrameBytes;
    return AVIW_DONE;
}

int AviWorkerClose(void)
{
    AviRequest request = AviRequestOf(AVIREQ_CLOSE);
    AviAnswer answer;
    return AviAsk(&request, nullptr, &answer);
}
