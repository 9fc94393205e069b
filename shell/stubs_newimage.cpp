// Stand-in for the New Image dialog's memory until that dialog is built: the settings
// reader calls it after reading "NewImage"; there is no last image to remember yet.
#include "shell/newimage.h"

void RememberNewImage(void) {}
