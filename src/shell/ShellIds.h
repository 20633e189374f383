// Resource numbers of the shell: templates, bars, controls, commands, strings and bitmaps.
#pragma once

#include "framework/WinDef.h"

// ---- templates and bars --------------------------------------------------------------------------------
constexpr UINT IDR_MAINFRAME = 128;          // title string, accelerators, icon
// Template, control, string and bitmap numbers are separate kinds, so a number need only be unique
// within its own kind and window.
constexpr UINT IDD_CONTENT_VIEW = 130;
// CTipDlg hands this template to its base class and addresses the controls by the plain numbers
// 1000 to 1003.
constexpr UINT IDD_TIP = 108;
constexpr UINT IDD_OPEN_TITLES = 150;

constexpr UINT IDD_MODE_BAR = 7890;
constexpr UINT IDD_HOME_BAR = 8926;
constexpr UINT IDD_INTERNET_BAR = 8927;
constexpr UINT IDD_UNITS_TOOLBAR = 8914;
// The same number as IDW_COSTCALC_BAR below; one names a dialog template, the other a bar window.
constexpr UINT IDD_UNITS_COSTCALC = 7891;
constexpr UINT IDD_ASSM_TOOLBAR = 8917;
constexpr UINT IDD_ASSM_COSTCALC = 8918;
constexpr UINT IDD_DIV17_TOOLBAR = 8920;
constexpr UINT IDD_DIV17_COSTCALC = 8921;
constexpr UINT IDD_MODEL_TOOLBAR = 8932;
constexpr UINT IDD_MODEL_COSTCALC = 8933;
constexpr UINT IDD_MODEL_SELECT_BAR = 8934;
constexpr UINT IDW_COSTCALC_BAR = 7891;      // bar id of all four CostCalc bars

// ---- mode bar --------------------------------------------------------------------------------------------
constexpr UINT IDC_MODE_HOME = 1088;
// The accelerator table sends these mode ids as commands: Alt+U here, Alt+A, Alt+J and Alt+Q for
// the next three, and Alt+S for IDC_MODE_HOME. A changed number reaches the table through the
// constant.
constexpr UINT IDC_MODE_UNITS = 1085;
constexpr UINT IDC_MODE_ASSM = 1086;
constexpr UINT IDC_MODE_DIV17 = 1087;
constexpr UINT IDC_MODE_MODELS = 1089;
constexpr UINT IDC_MODE_WIDE = 4211;
constexpr UINT IDC_HELP_BUTTON = 1007;
constexpr UINT IDC_LOCATION_CAPTION = 4210;
constexpr UINT IDC_WAGE_CAPTION = 1047;

// ---- home and internet bars -------------------------------------------------------------------------------
constexpr UINT IDC_OPEN_RELEASE = 4201;
// Alt+T; in this group Alt+R, Alt+P, Alt+N and Alt+M also stand for release, project, location and
// internet.
constexpr UINT IDC_OPEN_TITLES = 4200;
constexpr UINT IDC_SELECT_PROJECT = 4220;
constexpr UINT IDC_SELECT_LOCATION = 1013;
constexpr UINT IDC_SELECT_WAGE = 1117;
constexpr UINT IDC_PROJECT_DETAIL = 1107;
constexpr UINT IDC_OPENED_TITLES = 1108;
constexpr UINT IDC_OPENED_TITLES_PIC = 1109;
constexpr UINT IDC_PROJECT_DETAIL_PIC = 1110;
constexpr UINT IDC_INTERNET = 4231;
constexpr UINT IDC_LITTLE_SPLASH = 1100;
constexpr UINT IDC_NOTICE = 1101;

// ---- tool bars ---------------------------------------------------------------------------------------------
constexpr UINT IDC_GOTO = 1010;
// Alt+E. An accelerator delivers the bare id as a command, so a second command with the same
// number could not be told from this one.
constexpr UINT IDC_SEARCH = 3750;
constexpr UINT IDC_BOOKMARK = 3850;
constexpr UINT IDC_COSTLIST = 1012;
constexpr UINT IDC_REFERENCES = 1015;
constexpr UINT IDC_ALL_REFERENCES = 1019;
constexpr UINT IDC_GRAPHIC = 1018;
constexpr UINT IDC_CREW = 1014;
constexpr UINT IDC_TIPS = 1020;
// Alt+1, with Alt+2 for the division index; the section index has no accelerator.
constexpr UINT IDC_INDEX_ALL = 1044;
constexpr UINT IDC_INDEX_DIVISION = 1045;
constexpr UINT IDC_INDEX_SECTION = 1046;
constexpr UINT IDC_TITLE_CAPTION = 1043;
constexpr UINT IDC_DICTIONARY = 6016;
constexpr UINT IDC_ABBREVIATIONS = 1017;
constexpr UINT IDC_CALC = 1021;
constexpr UINT IDC_SEPARATOR1 = 1132;
constexpr UINT IDC_SEPARATOR2 = 1133;
constexpr UINT IDC_DIRECTORY = 1144;
constexpr UINT IDC_ADDITIVES = 1016;

// ---- CostCalc bars -------------------------------------------------------------------------------------------
constexpr UINT IDC_COSTCALC_PICTURE = 2500;
constexpr UINT IDC_QUANTITY = 6050;
constexpr UINT IDC_QUANTITY_BUTTON = 1084;
// Alt+L, the one accelerator among the CostCalc controls.
constexpr UINT IDC_TO_LIST = 1099;
constexpr UINT IDC_CLEAR_ADDITIVES = 1162;

// ---- model selection bar ---------------------------------------------------------------------------------------
constexpr UINT IDC_MODEL_PICTURE = 1143;
constexpr UINT IDC_MODEL_WALL = 1152;
constexpr UINT IDC_MODEL_FRAME = 1153;
constexpr UINT IDC_MODEL_NOTE = 1151;

// ---- content view ------------------------------------------------------------------------------------------------
constexpr UINT IDC_UNITS_GRID = 1004;
constexpr UINT IDC_ASSM_GRID = 6005;
constexpr UINT IDC_DIV17_GRID = 6006;
constexpr UINT IDC_MODEL_GRID = 6007;
constexpr UINT IDC_HOME_TITLES = 4321;
constexpr UINT IDC_HOME_SUMMARY = 4320;
constexpr UINT IDC_HOME_LOCATION = 4310;
constexpr UINT IDC_HOME_HIDDEN = 4330;

// ---- commands ------------------------------------------------------------------------------------------------------
constexpr UINT ID_TIP_OF_THE_DAY = 109;
// The control and command ids above all lie below this limit. A new one over 17000 would fall into
// the navigation range.
constexpr UINT kFirstNavigationCommand = 17000;   // commands above it are navigation picks

// ---- strings ---------------------------------------------------------------------------------------------------------
constexpr UINT IDS_TIP_MENU = 110;
constexpr UINT IDS_DID_YOU_KNOW = 111;
// Shown in place of a tip, both when the file cannot be opened and when a full pass finds no tip
// line in it.
constexpr UINT IDS_TIPS_MISSING = 112;
// Shown in a message box when CTipDlg cannot move to a position in the tips file.
constexpr UINT IDS_TIPS_READ_ERROR = 113;
constexpr UINT IDS_HELP_MENU = 114;
// 57344 is 0xE000, the number the MFC framework reserves for the application title.
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_RELEASE_REFUSED = 506;
constexpr UINT IDS_CLEAR_ADDITIVES = 512;
constexpr UINT IDS_DATA_INVALID = 5000;

// ---- bitmaps -----------------------------------------------------------------------------------------------------------
constexpr UINT IDB_TIP_BULB = 107;
// The splash window takes its size from this bitmap, and without it no splash window is made.
constexpr UINT IDB_SPLASH = 115;
constexpr UINT IDB_MODE_OTHER = 164;
constexpr UINT IDB_MODE_SELECTED = 165;
constexpr UINT IDB_CAPTION_BUTTON = 166;
constexpr UINT IDB_VIEW_BACKGROUND = 167;
constexpr UINT IDB_MODE_BAR = 7019;
constexpr UINT IDB_MODE_WIDE = 7022;
