// Resource ids of Qv.exe, shared by the resource script and the code.
#pragma once

// Icons
#define IDI_QV 1
#define IDI_NOTE 8012

// Message dialogs
#define IDC_MSG_ICON 103
#define IDC_MSG_TITLE 105
#define IDC_MSG_TEXT 106
#define IDC_MSG_DETAIL 107
#define IDC_MSG_SECOND 108
#define IDC_HELP_BUTTON 799
#define IDC_CANCEL_BUTTON 9490
#define IDC_NO_BUTTON 9491
#define IDC_SAVE_QUESTION 6011

// Confirm File Overwrite
#define IDC_OVER_YES 6011
#define IDC_OVER_YESALL 6012
#define IDC_OVER_NO 6013
#define IDC_OVER_CANCEL 6014
#define IDC_OVER_ICON 6042
#define IDC_OVER_LABEL 6195
#define IDC_OVER_NAME 6196

// System Information
#define IDC_SYS_COMPUTER 6014
#define IDC_SYS_CPU 6012
#define IDC_SYS_CPUCOUNT 6022
#define IDC_SYS_VERSION 6032
#define IDC_SYS_PHYS 6044
#define IDC_SYS_PHYS_MB 6046
#define IDC_SYS_PAGE 6054
#define IDC_SYS_PAGE_MB 6056
#define IDC_SYS_INUSE 6064
#define IDC_SYS_INUSE_MB 6066
#define IDC_SYS_PROG 6074
#define IDC_SYS_PROG_MB 6075
#define IDC_SYS_LOAD 6081

// ---- Shell: frame, menus, status bar ----
#define IDS_DRAG_REFUSED 26901
#define IDS_CONVERT_FAILED 26902
#define IDS_LAST_ERROR 26903
