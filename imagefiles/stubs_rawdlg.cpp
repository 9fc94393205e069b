// Stand-in for the dialog RAWDLG until the view dialogs land: it answers Cancel, so a raw
// file is not read without the user's layout.
#include "imagefiles/rawfiles.h"

int RunRawDialog(void)
{
    return 0;
}
