// Every floor's settings up to a test program's own back to their start values (QvResetAll
// resets the services'): a test starts from what a fresh settings file gives.
#pragma once
#include "animation/animsettings.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "opframework/panelsettings.h"
#include "opframework/runsettings.h"
#include "ops/operationsettings.h"
#include "scene3d/scenesettings.h"
#include "scripting/scriptsettings.h"
#include "services/filmstate.h"

inline void DisplayFloorSettingsReset(void)
{
    FilmSettingsReset();
    DisplaySettingsReset();
}

// The layers keep no settings of their own: a layers program resets these.
inline void OpframeworkFloorSettingsReset(void)
{
    DisplayFloorSettingsReset();
    PanelSettingsReset();
    RunSettingsReset();
}

inline void ImagefilesFloorSettingsReset(void)
{
    OpframeworkFloorSettingsReset();
    FileSettingsReset();
}

inline void AreasFloorSettingsReset(void)
{
    ImagefilesFloorSettingsReset();
    AreaSettingsReset();
}

inline void AnimationFloorSettingsReset(void)
{
    AreasFloorSettingsReset();
    ManagerSettingsReset();
    AnimSettingsReset();
}

inline void OpsFloorSettingsReset(void)
{
    AnimationFloorSettingsReset();
    OperationSettingsReset();
}

inline void Scene3dFloorSettingsReset(void)
{
    OpsFloorSettingsReset();
    SceneSettingsReset();
}

inline void ScriptingFloorSettingsReset(void)
{
    Scene3dFloorSettingsReset();
    ScriptSettingsReset();
}
