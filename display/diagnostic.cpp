// The diagnostic box: the text with the stop icon under the title "DIAG", OK only.
#include "display/diagnostic.h"

#include "core/host.h"

int ShowDiagnostic(const char* text)
{
    return Host.MessageBox(text ? text : "", "DIAG", HOSTICON_STOP);
}
