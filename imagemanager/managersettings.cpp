// The image manager's settings and their keys, with their start values.
#include "imagemanager/managersettings.h"

#include <cstdio>

#include "imagefiles/filesettings.h"
#include "services/settingsrowmacros.h"

int32_t DThumbX;
int32_t DThumbY;
int32_t CtSize;
int32_t DelDes;
int32_t IMnameshow;
int32_t IMsortmode;
int32_t IMmovecheck;
int32_t IMfiltermode;
char IMfilter[QV_MAX_PATH];
int32_t IMgrWidth;
int32_t IMgrHeight;
int32_t IMgrXPos;
int32_t IMgrYPos;
int32_t IMgrDirWidth;
uint8_t IMcBack[4];
uint8_t IMcSele[4];
uint8_t IMcText[4];
uint8_t IMcPapr[4];

static int CorrectDThumbX(int32_t parsed) { DThumbX = ThumbSizeFromSetting(DThumbX); return 0; }

static int CorrectDThumbY(int32_t parsed) { DThumbY = ThumbSizeFromSetting(DThumbY); return 0; }

static const SettingsKeyRow Rows[] = {
    INT("DThumbX",          "%d",                  "128",              DThumbX,                  CorrectDThumbX),
    INT("DThumbY",          "%d",                  "128",              DThumbY,                  CorrectDThumbY),
    INT("CtSize",           "%d",                  "0",                CtSize,                   nullptr),
    INT("DelDes",           "%d",                  "1",                DelDes,                   nullptr),
    INT("IMnameshow",       "%d",                  "1",                IMnameshow,               nullptr),
    INT("IMsortmode",       "%d",                  "1",                IMsortmode,               nullptr),
    INT("IMmovecheck",      "%d",                  "1",                IMmovecheck,              nullptr),
    INT("IMfiltermode",     "%d",                  "1",                IMfiltermode,             nullptr),
    {LUMQV, "IMfilter", SK_TEXT, VALUE, "*.*", "", nullptr, IMfilter, (int32_t)sizeof IMfilter, nullptr, 1, 0, 0, nullptr, nullptr},
    INT("IMgrWidth",        "%d",                  "810",              IMgrWidth,                nullptr),
    INT("IMgrHeight",       "%d",                  "590",              IMgrHeight,               nullptr),
    INT("IMgrXPos",         "%d",                  "0",                IMgrXPos,                 nullptr),
    INT("IMgrYPos",         "%d",                  "0",                IMgrYPos,                 nullptr),
    INT("IMgrDirWidth",     "%d",                  "220",              IMgrDirWidth,             nullptr),
    RGB("IMcBack",          "%d %d %d",            "0 0 128",          IMcBack),
    RGB("IMcSele",          "%d %d %d",            "255 255 0",        IMcSele),
    RGB("IMcText",          "%d %d %d",            "255 128 0",        IMcText),
    RGB("IMcPapr",          "%d %d %d",            "128 0 128",        IMcPapr),
};

const SettingsRowTable ManagerSettingsRows = SETTINGS_TABLE(Rows, ManagerSettingsReset);

void ManagerSettingsReset(void)
{
    SettingsRowsReset(ManagerSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ManagerSettingsReset(), 1);
