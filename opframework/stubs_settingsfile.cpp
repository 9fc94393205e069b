// Stand-in for the op-settings and project file reader until the operation framework lands:
// no settings file is read, and the user is told the file was not recognised.
#include "core/messages.h"
#include "imagefiles/neighbours.h"

int LoadSettingsFile(const char* path)
{
    ShowNumberedMessage2(18, 0, path);
    return 1;
}
