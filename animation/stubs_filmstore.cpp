// Stand-in for the filmstrip's taking of a film until the filmstrip lands: there is no
// filmstrip to hold frames, so every film is refused and the user is told.
#include "core/messages.h"
#include "imagefiles/filmstrip.h"

int FilmInstallFrames(ImageRecord**, int32_t, int32_t, int32_t)
{
    ShowNumberedMessage(19, 0);
    return 1;
}
