// Stand-ins for the readers and writers of formats still to come (AVI, SGI, GIF, IFF, FLIC,
// film files, PSD, layered files, Softimage, RLA, Alias): probes answer no, readers give
// null, writers refuse.
#include "core/messages.h"
#include "imagefiles/readers.h"
#include "shell/log.h"

// Answers calls for picture formats without touching any picture data. The readers share one
// helper and the writers another, so each group refuses in the same way. A reader handed an open
// stream takes it over: the helper closes it, and the caller must not use or close it afterwards.
// Readers that take a path pass null, as they opened nothing.
static ImageRecord* NoReader(FILE* stream, const char* what)
{
    if (stream) fclose(stream);
    LogPrintf("%s reader not available\n", what);
    return nullptr;
}

static int NoWriter(const char* path)
{
    // The path only goes into the message and is not opened here, so a file already there stays as
    // it was. The 1 is the failure result WriteTga gives too.
    ShowNumberedMessage2(103, 0, path);
    return 1;
}

ImageRecord* ReadAviFrame(const char*) { return NoReader(nullptr, "AVI"); }
int AviWriteFrame(ImageRecord*, const char* path, int16_t) { return NoWriter(path); }
ImageRecord* ReadSgi(const char*) { return NoReader(nullptr, "SGI"); }
ImageRecord* ReadGif(FILE* stream) { return NoReader(stream, "GIF"); }
int WriteGif(ImageRecord*, const char* path) { return NoWriter(path); }
ImageRecord* ReadIff(FILE* stream, const char*) { return NoReader(stream, "IFF"); }
int WriteIff(ImageRecord*, const char* path, int32_t, int32_t) { return NoWriter(path); }
int WriteToasterFramestore(ImageRecord*, const char* path, int32_t) { return NoWriter(path); }
ImageRecord* ReadFilmFrame(const char*) { return NoReader(nullptr, "Film"); }
ImageRecord* ReadFlic(const char*) { return NoReader(nullptr, "FLIC"); }
int WriteFlicFrame(ImageRecord*, const char* path, int32_t) { return NoWriter(path); }
// The answer does not depend on the file, so even a genuine one is not recognised.
int IsPsdFile(const char*) { return 0; }
ImageRecord* ReadPsd(const char*, int32_t, char*) { return NoReader(nullptr, "PSD"); }
int IsElfFile(const char*) { return 0; }
ImageRecord* ReadElfFile(const char*) { return NoReader(nullptr, "ELF"); }
ImageRecord* ReadElfFileQuiet(const char*) { return NoReader(nullptr, "ELF"); }
int IsSoftimageFile(const char*) { return 0; }
ImageRecord* ReadSoftimage(const char*) { return NoReader(nullptr, "Softimage"); }
int IsWavefrontRlaFile(const char*) { return 0; }
ImageRecord* ReadWavefrontRla(const char*) { return NoReader(nullptr, "RLA"); }
int IsAliasPixFile(const char*) { return 0; }
ImageRecord* ReadAliasPix(const char*) { return NoReader(nullptr, "Alias"); }
