// qvavird.exe, the program's AVI worker: it opens AVI files and decodes their frames with
// Video for Windows for the program, which starts it beside itself and talks to it over its
// standard input and output (imagefiles/aviworker.h); frames go back in a section the program
// shares. A file, codec or library fault ends this process only, without a dialog.
#include <windows.h>
#include <vfw.h>

#include <cstring>

#include "imagefiles/aviworker.h"

// The file open now, with everything taken for it, and the section frames are put in.
struct WorkerState {
    int32_t Started;        // AVIFileInit was called for the file
    PAVIFILE File;
    PAVISTREAM Stream;
    PGETFRAME Frames;
    HANDLE Section;
    uint8_t* View;
};
static WorkerState Worker;

static int ReadAll(HANDLE in, void* out, DWORD count)
{
    for (uint8_t* at = (uint8_t*)out; count;) {
        DWORD got = 0;
        if (!ReadFile(in, at, count, &got, nullptr) || got == 0) return 1;
        at += got;
        count -= got;
    }
    return 0;
}

static int WriteAll(HANDLE out, const void* data, DWORD count)
{
    DWORD put = 0;
    return WriteFile(out, data, count, &put, nullptr) && put == count ? 0 : 1;
}

static void CloseFile(void)
{
    if (Worker.Frames) AVIStreamGetFrameClose(Worker.Frames);
    if (Worker.Stream) AVIStreamRelease(Worker.Stream);
    if (Worker.File) AVIFileRelease(Worker.File);
    if (Worker.Started) AVIFileExit();
    Worker.Frames = nullptr;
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

// The bytes of a decoded frame as its header gives them: header, colour table, rows.
static uint64_t FrameBytes(const BITMAPINFOHEADER* h)
{
    uint64_t colours = h->biClrUsed ? h->biClrUsed : h->biBitCount <= 8 ? 1u << h->biBitCount : 0;
    uint64_t rows = h->biHeight < 0 ? (uint64_t)(-(int64_t)h->biHeight) : (uint64_t)h->biHeight;
    uint64_t stride = ((uint64_t)(uint32_t)h->biWidth * h->biBitCount + 31) / 32 * 4;
    uint64_t pixels = h->biCompression == BI_RGB ? stride * rows : h->biSizeImage;
    return (uint64_t)h->biSize + colours * 4 + pixels;
}

// The section the request names, mapped; a new one replaces the one before.
static uint8_t* SectionView(const AviRequest* request)
{
    HANDLE section = (HANDLE)(uintptr_t)request->Section;
    if (section != Worker.Section) {
        if (Worker.View) UnmapViewOfFile(Worker.View);
        if (Worker.Section) CloseHandle(Worker.Section);
        Worker.Section = section;
        Worker.View = (uint8_t*)MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
    }
    return Worker.View;
}

static void ReadFrame(const AviRequest* request, AviAnswer* answer)
{
    if (!Worker.Stream) return;
    if (!Worker.Frames) Worker.Frames = AVIStreamGetFrameOpen(Worker.Stream, nullptr);
    const BITMAPINFOHEADER* frame =
        Worker.Frames ? (const BITMAPINFOHEADER*)AVIStreamGetFrame(Worker.Frames, request->Index) : nullptr;
    if (!frame) {
        answer->Status = AVIANS_NO_FRAME;
        return;
    }
    uint64_t bytes = FrameBytes(frame);
    uint8_t* view = SectionView(request);
    if (!view || bytes > request->SectionBytes || bytes > UINT32_MAX) {
        answer->Status = AVIANS_NO_ROOM;
        return;
    }
    memcpy(view, frame, (size_t)bytes);
    answer->FrameBytes = (uint32_t)bytes;
    answer->Status = AVIANS_DONE;
}


// A fault ends the process quietly: no debugger, no dialog.
static LONG WINAPI EndQuietly(EXCEPTION_POINTERS*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndQuietly);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    AviRequest request;
    char path[AVI_PATH_BYTES];
    // Until the program closes the pipe (or sends what is not a request).
    while (ReadAll(in, &request, sizeof request) == 0 && request.Magic == AVI_REQUEST_MAGIC) {
        AviAnswer answer;
        memset(&answer, 0, sizeof answer);
        answer.Magic = AVI_ANSWER_MAGIC;
        answer.Kind = request.Kind;
        answer.Status = AVIANS_REFUSED;
        if (request.Kind == AVIREQ_OPEN) {
            if (request.PathBytes == 0 || request.PathBytes >= sizeof path || ReadAll(in, path, request.PathBytes))
                break;
            path[request.PathBytes] = 0;
            OpenFile(path, &answer);
        } else if (request.Kind == AVIREQ_FRAME) {
            ReadFrame(&request, &answer);
        } else if (request.Kind == AVIREQ_CLOSE) {
            CloseFile();
            answer.Status = AVIANS_DONE;
        }
        if (WriteAll(out, &answer, sizeof answer)) break;
    }
    CloseFile();
    if (Worker.View) UnmapViewOfFile(Worker.View);
    if (Worker.Section) CloseHandle(Worker.Section);
    return 0;
}
