// The JPEG modules' error manager: longjmp on fatal errors, silence for messages.
#include "imagefiles/modules/jpegerror.h"

#include <jerror.h>

static void TrapErrorExit(j_common_ptr cinfo)
{
    JpegErrorTrap* trap = (JpegErrorTrap*)cinfo->err;
    longjmp(trap->Jump, 1);
}

// Warnings (level -1) are counted by libjpeg; only the end of data matters to us.
static void TrapEmitMessage(j_common_ptr cinfo, int level)
{
    JpegErrorTrap* trap = (JpegErrorTrap*)cinfo->err;
    if (level < 0) {
        if (trap->Manager.msg_code == JWRN_JPEG_EOF) trap->SawEndOfData = 1;
        trap->Manager.num_warnings++;
    }
}

static void TrapOutputMessage(j_common_ptr) {}

void JpegTrapInstall(j_common_ptr cinfo, JpegErrorTrap* trap)
{
    cinfo->err = jpeg_std_error(&trap->Manager);
    trap->Manager.error_exit = TrapErrorExit;
    trap->Manager.emit_message = TrapEmitMessage;
    trap->Manager.output_message = TrapOutputMessage;
    trap->SawEndOfData = 0;
}
