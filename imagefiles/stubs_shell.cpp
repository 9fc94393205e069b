// Stand-ins for the file commands until the open and save dialogs land: nothing is opened or
// saved, and every command says so in its result.
#include "core/messages.h"

struct ImageRecord;

char LastFileFolder[260];
char LastFileName[260];

int LoadImageCommand(void) { return 1; }
int SaveImageAsCommand(ImageRecord*) { return 1; }
int SaveElfFile(ImageRecord*) { return 1; }
int SaveElfFileAs(ImageRecord*) { return 1; }
int JpegQualityPreview(ImageRecord*) { return 1; }
void CutFileNameFromLastPath(void) {}
void MakeThumbnail(void*) {}
void MngClose(void) {}

int OpenAnyFile(const char* fileName)
{
    ShowNumberedMessage2(71, 0, fileName);
    return 1;
}
