// Resource ids of qvsetup.exe, shared by its resource script and its code.
#pragma once

// Buttons of every wizard dialog
#define IDC_WIZ_EXIT 2
#define IDC_WIZ_BACK 3
#define IDC_WIZ_DEFAULTS 4
#define IDC_WIZ_NEXT 1013

// Choose Components and Large Component Query
#define IDC_WIZ_MAIN 1007
#define IDC_WIZ_SIBLING 1008
#define IDC_WIZ_DOCS 1007

// Install Locations and Installation Confirmation
#define IDC_WIZ_PROGRAM 1000
#define IDC_WIZ_PICTURES 1001
#define IDC_WIZ_HELP 1002
#define IDC_WIZ_DATA 1003
#define IDC_WIZ_BROWSE_PROGRAM 1008
#define IDC_WIZ_BROWSE_PICTURES 1009
#define IDC_WIZ_BROWSE_HELP 1010
#define IDC_WIZ_BROWSE_DATA 1011
#define IDC_WIZ_INFO_HELP 1014
#define IDC_WIZ_INFO_GROUP 1015
#define IDC_WIZ_INFO_MAIN 1016
#define IDC_WIZ_INFO_SIBLING 1017

// Program Group Selection
#define IDC_WIZ_GROUP 1000
#define IDC_WIZ_GROUP_LIST 1002

// Storage Requirements, Wizard Halted, Wizard Finished, Information Requires Change
#define IDC_WIZ_SPACE_TEXT 1019
#define IDC_WIZ_SPACE_LINE0 1020
#define IDC_WIZ_HALT_MESSAGE 1015
#define IDC_WIZ_HALT_SUGGESTION 1017
#define IDC_WIZ_DONE_MESSAGE 1018
#define IDC_WIZ_REQ_TEXT 1016

// Abort Installation?
#define IDC_WIZ_ABORT 1
#define IDC_WIZ_CONTINUE 2

// The progress window's Stop button
#define IDC_PROGRESS_STOP 8824

// The sample application's dialogs
#define IDD_SAMPLE_GAMMA 102
#define IDD_SAMPLE_SCALE 104
#define IDD_SAMPLE_RESAMPLE 105
#define IDD_SAMPLE_PICK_SAVE 106
#define IDD_SAMPLE_RENDER 107
#define IDD_SAMPLE_RAW 109
#define IDD_SAMPLE_FRAME 110
#define IDD_SAMPLE_PICK_SOURCE 111

#define IDC_SAMPLE_VALUE 1000
#define IDC_SAMPLE_LIST 1000
#define IDC_SAMPLE_TYPE 1002
#define IDC_SAMPLE_DEPTH 1003
#define IDC_SAMPLE_QUALITY 1005
#define IDC_SAMPLE_QUALITY_TEXT 1006
#define IDC_SAMPLE_COMPRESS 1007
#define IDC_SAMPLE_INTERLACE 1008
#define IDC_SAMPLE_RAW_X 1000
#define IDC_SAMPLE_RAW_Y 1001
#define IDC_SAMPLE_RAW_TYPE 1002
#define IDC_SAMPLE_RAW_SWAP 1008
#define IDC_SAMPLE_FRAME_BAR 1005
#define IDC_SAMPLE_FRAME_NOW 1009
#define IDC_SAMPLE_FRAME_LAST 1010

// The menu resource that lists only Exit (not attached to the window)
#define IDM_INSTALLER 200
#define IDM_INSTALLER_EXIT 40004
