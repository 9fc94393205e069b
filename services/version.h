// Program title and version as the log header and the about box show them.
#pragma once

#define QV_TITLE "Lumivexor:Q/v"
#define QV_PLATFORM_TEXT "Intel NT4+/95/98/Me/2000/XP"
#define QV_VERSION 7
#define QV_REVISION 50
#define QV_EDITION_LETTER 'S'
#define QV_EDITION "[S]"   // the edition letter in brackets
