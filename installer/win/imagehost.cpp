// The installer's nine host slots of its image library: message boxes owned by the main
// window, and the progress window. The abortable slots leave the Stop flag set; closing
// the window clears it.
#include "installer/imagelib.h"
#include "installer/win/instwin.h"

static int32_t ReportMessage(const void* text)
{
    MessageBoxA(InstallerMainWindow, (const char*)text, "SA Program Message", MB_OK | MB_ICONINFORMATION);
    return 0;
}

static int32_t ReportError(const void* text)
{
    MessageBoxA(InstallerMainWindow, (const char*)text, "SA Program Error", MB_OK | MB_ICONERROR);
    return 0;
}

static int32_t OpenProgress(const void* request)
{
    const ProgressRequest* r = (const ProgressRequest*)request;
    ProgressOpen(r->Text, r->Total);
    return 0;
}

static int32_t OpenStoppable(const void* request)
{
    const ProgressRequest* r = (const ProgressRequest*)request;
    ProgressOpenStoppable(r->Text, r->Total);
    return 0;
}

static int32_t SetValue(const void* value)
{
    ProgressSetValue(((const ProgressValueRecord*)value)->Value);
    return 0;
}

static int32_t CloseProgress(const void*)
{
    ProgressClose();
    return 0;
}

static int32_t Step(const void*)
{
    ProgressStepKeepStop();
    return 0;
}

static int32_t StepAbortable(const void*)
{
    return ProgressStepKeepStop();
}

static int32_t ValueAbortable(const void* value)
{
    return ProgressValueKeepStop(((const ProgressValueRecord*)value)->Value);
}

void InstallImageLibHost(void)
{
    // ORDER: ImageLibHostCallbacks
    static const ImageLibHostSlot slots[HOSTSLOT_COUNT] = {
        ReportMessage, ReportError, OpenProgress, SetValue, CloseProgress, Step, OpenStoppable, StepAbortable,
        ValueAbortable,
    };
    for (int i = 0; i < HOSTSLOT_COUNT; i++) ImageLibHostCallbacks[i] = slots[i];
}
