// Resource ids of QVPAL.dll, shared by its resource script and its code.
#pragma once

// Colour discs by screen: 9 or more bits per pixel; fewer and wider than 640; fewer and narrower.
#define IDB_PAL_DISC_DEEP 910
#define IDB_PAL_DISC_WIDE 912
#define IDB_PAL_DISC_SMALL 913
#define IDC_PAL_DRAG 1100

// Areas painted by the dialogs (hidden statics that only give their place)
#define IDC_PAL_GRID 1002
#define IDC_PAL_STRIP 2000
#define IDC_PAL_DISC 1006
#define IDC_PAL_BAR 1007
#define IDC_PAL_SWATCH 1010
#define IDC_PAL_NAMED_SWATCH 1030
#define IDC_PAL_VERSION 1107

// Entry count and current entry
#define IDC_PAL_SIZE_LABEL 1031
#define IDC_PAL_SIZE 1032
#define IDC_PAL_POS_LABEL 1038
#define IDC_PAL_POS 1037
#define IDC_PAL_POS_SCROLL 1047

// Colour components: label, edit, scroll bar
#define IDC_PAL_LABEL1 1027
#define IDC_PAL_EDIT1 1012
#define IDC_PAL_SCROLL1 1044
#define IDC_PAL_LABEL2 1028
#define IDC_PAL_EDIT2 1025
#define IDC_PAL_SCROLL2 1045
#define IDC_PAL_LABEL3 1029
#define IDC_PAL_EDIT3 1026
#define IDC_PAL_SCROLL3 1046
#define IDC_PAL_LABEL4 1040
#define IDC_PAL_EDIT4 1041
#define IDC_PAL_SCROLL4 1042
#define IDC_PAL_MODEL 1043

// Named colours
#define IDC_PAL_NAMED_GROUP 1034
#define IDC_PAL_NAMED_LIST 1020
#define IDC_PAL_NAMED_NAME 1033
#define IDC_PAL_FIND 1048
#define IDC_PAL_ADD 1021
#define IDC_PAL_REMOVE 1022
#define IDC_PAL_CHANGE 1023

// Range operations
#define IDC_PAL_HUE_SORT 1011
#define IDC_PAL_LUMA_SORT 1013
#define IDC_PAL_HUE_SPREAD 1014
#define IDC_PAL_LUMA_SPREAD 1015
#define IDC_PAL_COPY 1016
#define IDC_PAL_SWAP 1017
#define IDC_PAL_MIRROR 1018
#define IDC_PAL_REPEAT 1024
#define IDC_PAL_REVERSE 101
#define IDC_PAL_INSERT 1035
#define IDC_PAL_MERGE 1036
#define IDC_PAL_LOAD_RANGE 1108
#define IDC_PAL_SAVE_RANGE 1109

// Whole palette
#define IDC_PAL_LOAD 1003
#define IDC_PAL_SAVE 1004
#define IDC_PAL_UNDO 1019
#define IDC_PAL_CLOSE 1005

// The picker: custom wells 1051..1066, OK is 1005 as the editor's Close
#define IDC_ASK_WELL_FIRST 1051
#define IDC_ASK_WELL_LAST 1066
#define IDC_ASK_OK 1005
#define IDC_ASK_CANCEL 1049
