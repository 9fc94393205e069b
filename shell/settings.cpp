// Program-wide setting values with their defaults.
#include "shell/settings.h"

int32_t SaveCompress = 1;
int32_t JPEGQuality = 75;
int32_t Thumbing = 0;
int32_t KeepLog = 0;

void SettingsReset(void)
{
    SaveCompress = 1;
    JPEGQuality = 75;
    Thumbing = 0;
    KeepLog = 0;
}
