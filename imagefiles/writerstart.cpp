// The common start of the IFF and Targa writers.
#include "imagefiles/writerstart.h"

#include "core/image.h"
#include "core/messages.h"
#include "imagefiles/fileio.h"

// Sets the byte order first, then locks the image and tests its size, so a writer that gets 0
// holds the lock and must release it.
int WriterStart16(ImageRecord* image, const char* path, uint16_t bigEndian)
{
    ByteOrderReset();
    FileIsBigEndian = bigEndian;
    if (!image || ImageLock(image)) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    if (image->Width > 65535 || image->Height > 65535) {
        ImageUnlock(image);
        ShowNumberedMessage2(26, 0, path);
        return 1;
    }
    return 0;
}
