// Native builds have no Video for Windows: there the AVI reader and writers refuse. The
// Windows build takes these entries from imagefiles/win/avi.cpp instead.
#if !defined(_WIN32)
#include "core/messages.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/aviriff.h"
#include "services/log.h"

ImageRecord* ReadAviFrame(const char* path)
{
    LogPrintf("Loading \"%s\" as an AVI\n", path);
    AviFileFacts facts;
    if (!AviRefuseDamaged(path, &facts)) ShowNumberedMessage2(99, 0, path);
    return nullptr;
}

int AviWriteFrame(ImageRecord*, const char* path, int16_t)
{
    ShowNumberedMessage2(103, 0, path);
    return 1;
}

int SaveFilmAsAvi(const char* path, ImageRecord** frames, int32_t bits)
{
    return WriteFilmAvi(path, frames, bits);
}

int WriteFilmAvi(const char* path, ImageRecord**, int32_t)
{
    ShowNumberedMessage2(103, 0, path);
    return 1;
}

void AviSequenceBegin(void)
{
}

void AviSequenceEnd(void)
{
}
#endif
