#include "shell/Strings.h"

#include "framework/Resources.h"
#include "shell/ShellIds.h"

namespace {

constexpr StringResource kStrings[] = {
    {IDR_MAINFRAME, "Quendry Tarvex\n\nTarvex\n\n\nTarvex.Document\nTarvex Document"},
    {IDS_APP_TITLE, "Quendry Tarvex"},
    {IDS_TIP_MENU, "Ti&p of the Day..."},
    {IDS_DID_YOU_KNOW, "Did you know..."},
    {IDS_TIPS_MISSING, "Tips file does not exist in the prescribed directory"},
    {IDS_TIPS_READ_ERROR, "Trouble reading the tips file"},
    {IDS_HELP_MENU, "&Help"},
    {IDS_RELEASE_REFUSED, "Tarvex could not find the selected release data. The prior release will be used instead."},
    {IDS_CLEAR_ADDITIVES, "The quantities you have entered into the additives area will now be cleared."},
    {IDS_DATA_INVALID, "Error: 108\nThe Data File is not valid for Tarvex."},
};

}  // namespace

void RegisterShellResources()
{
    static bool done = false;
    if (done) return;
    done = true;
    AfxRegisterStrings(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));

    // Alt with a letter or digit. The framework's document commands (Ctrl+N, Ctrl+O, Ctrl+S) are left out:
    // there is no document to make, open or save. The editing keys (Ctrl+C, Ctrl+V, Shift+Delete,
    // Alt+Backspace) are left out too, so they keep their meaning in the edit that has the focus.
    constexpr BYTE kAlt = FVIRTKEY | FALT;
    AfxRegisterAccelerators(IDR_MAINFRAME, {
        {kAlt, '1', IDC_INDEX_ALL},       {kAlt, '2', IDC_INDEX_DIVISION},
        {kAlt, 'A', IDC_MODE_ASSM},       {kAlt, 'B', IDC_BOOKMARK},
        {kAlt, 'C', IDC_CALC},            {kAlt, 'D', IDC_DICTIONARY},
        {kAlt, 'E', IDC_SEARCH},          {kAlt, 'F', IDC_REFERENCES},
        {kAlt, 'G', IDC_GOTO},            {kAlt, 'H', IDC_GRAPHIC},
        {kAlt, 'I', IDC_COSTLIST},        {kAlt, 'J', IDC_MODE_DIV17},
        {kAlt, 'L', IDC_TO_LIST},         {kAlt, 'M', IDC_INTERNET},
        {kAlt, 'N', IDC_SELECT_LOCATION}, {kAlt, 'P', IDC_SELECT_PROJECT},
        {kAlt, 'Q', IDC_MODE_MODELS},     {kAlt, 'R', IDC_OPEN_RELEASE},
        {kAlt, 'S', IDC_MODE_HOME},       {kAlt, 'T', IDC_OPEN_TITLES},
        {kAlt, 'U', IDC_MODE_UNITS},      {kAlt, 'V', IDC_ABBREVIATIONS},
    });
}
