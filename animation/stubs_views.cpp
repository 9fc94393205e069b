// Stand-ins for the filmstrip's frames that a view's "Insert to Filmstrip" uses until the
// filmstrip lands: there is no film, so no frame moves and none is stored.
#include "display/viewneighbours.h"

int32_t FilmNeedsRender;

int FilmShiftFramesLeft(void) { return 1; }
int StoreFilmFrame(ImageRecord*, FilmStoreRecord*, int32_t) { return 1; }
