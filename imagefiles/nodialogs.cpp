// Builds without windows (the native tests, fuzzers and benchmarks) have no dialogs and no
// operation panel: the file dialogs and the raw layout dialog answer as if cancelled, and the
// frame question takes the choice remembered from the last time. Windows takes these
// entries from imagefiles/win/ instead.
#if !defined(_WIN32)
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/rawfiles.h"
#include "imagefiles/selectframe.h"
#include "services/filmstate.h"
#include "services/shellmsg.h"

int ImageFileDialog(char*, char*, char*, char*, const char*, const char*, int, int, int32_t)
{
    AddImporterFilters = 0;
    SaveDefaultExtension = nullptr;
    return 1;
}

int FileDialog(char*, char*, char*, char*, const char*, const char*, int, int32_t)
{
    SaveDefaultExtension = nullptr;
    return 1;
}

int RunRawDialog(void)
{
    return 0;
}

void SelectFrameGatherFacts(SelectFrameFacts* facts)
{
    facts->CtrlDown = IsCtrlDown();
    facts->TimeLineFrame = TimeLineModel.CurrentFrame;
}

int32_t SelectFrameRunDialog(void)
{
    return SelectFrameRememberedAnswer();
}

void LoadCommandsRefreshPanel(int32_t)
{
}
#endif
