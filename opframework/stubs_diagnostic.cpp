// Stand-in for the operation framework's diagnostic box until that framework is built.
#include "opframework/diagnostic.h"

#include "core/host.h"

int ShowDiagnostic(const char* text)
{
    return Host.MessageBox(text ? text : "", "DIAG", HOSTICON_ERROR);
}
