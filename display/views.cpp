// Stand-in until the view table is built: nothing can be shown, so nothing is added.
#include "display/views.h"

int ImageAddAndView(ImageRecord*, int16_t)
{
    return 1;
}
