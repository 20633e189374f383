// The CostList window's strings and menus, and the window maker the viewers use.
#include "costlist/CostListDlg.h"
#include "costlist/CostListExport.h"

#include "framework/Resources.h"

namespace {

// Gives the framework what the CostList window needs before a viewer can open it: message texts,
// two menus and a function that creates the window. RegisterCostListWindow is the entry point and
// calls the rest. Both menus use the same command IDs, so a command such as Save has one ID in
// either of them. The order of their top entries matters, because the window finds View and
// Settings by position.
constexpr StringResource kCostListStrings[] = {
    {IDS_COSTLIST_NOT_FOUND,
     "Tarvex could not find one or more of the lines from your CostList in the currently opened titles. Items not "
     "updated appear lighter."},
    {IDS_COSTLIST_UPDATED, "Tarvex successfully updated the CostList from the currently opened titles."},
    {IDS_COSTLIST_CURRENT, "Tarvex does not need to update the CostList at the present time."},
};

// The window is created on the heap and no pointer to it is kept here, so it is in the hands of
// whoever calls the factory.
CCostListWindow* MakeCostListWindow() { return new CCostListDlg; }

// The numbered names last until BuildColumnMenu puts the grid's headers in their place and deletes
// the items beyond its last column.
std::vector<MenuTemplateItem> ColumnItems()
{
    // A larger kCostListColumnItems needs more names here: the array would otherwise end in null
    // pointers, and a null name is what the separators have.
    static const char* const kNames[kCostListColumnItems] = {
        "Column 1",  "Column 2",  "Column 3",  "Column 4",  "Column 5",  "Column 6",  "Column 7",
        "Column 8",  "Column 9",  "Column 10", "Column 11", "Column 12", "Column 13", "Column 14",
        "Column 15", "Column 16", "Column 17", "Column 18", "Column 19", "Column 20"};
    std::vector<MenuTemplateItem> items;
    items.emplace_back("Select Columns...", ID_COSTLIST_SELECT_COLUMNS);
    items.emplace_back(nullptr, 0, MF_SEPARATOR);
    // Names count from 0 and IDs from 1, so "Column 1" gets base + 1, which OnViewColumn turns
    // back into column 1.
    for (int n = 1; n <= kCostListColumnItems; ++n) items.emplace_back(kNames[n - 1], ID_COSTLIST_COLUMN_BASE + n);
    return items;
}

void RegisterMenus()
{
    MenuTemplateItem view("&View", {});
    view.items = ColumnItems();
    // View must stay the third entry and Settings the fifth, because BuildColumnMenu and
    // UpdateSettingsMenu fetch them as submenus 2 and 4.
    AfxRegisterMenu(IDR_COSTLIST_MENU, {
        {"&File", {{"New ...", ID_COSTLIST_NEW},
                   {"Open ...", ID_COSTLIST_OPEN},
                   {"Save ...", ID_COSTLIST_SAVE},
                   {"Save As...", ID_COSTLIST_SAVE_AS},
                   {"Delete ...", ID_COSTLIST_DELETE},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Merge...", ID_COSTLIST_MERGE},
                   {"Export ...", ID_COSTLIST_EXPORT},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Print ...", ID_COSTLIST_PRINT},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Close", IDCANCEL}}},
        {"&Edit", {{"Add Current Line", ID_COSTLIST_ADD_LINE},
                   {"Remove Selected Line(s)", ID_COSTLIST_REMOVE_LINES},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Copy", ID_COSTLIST_COPY},
                   {"Sort", ID_COSTLIST_SORT}}},
        view,
        {"&Update", {{"Go to Costlist Line in Title", ID_COSTLIST_GO_TO_LINE},
                     {"Update Current Line from Title", ID_COSTLIST_UPDATE_LINE},
                     {"Update Entire Costlist from Title", ID_COSTLIST_UPDATE_ALL},
                     {nullptr, 0, MF_SEPARATOR},
                     {"Check the Costlist...", ID_COSTLIST_CHECK}}},
        {"&Settings", {{"Make Sound When Adding Line", ID_COSTLIST_SOUND},
                       {"Check for Duplicates When Adding Line", ID_COSTLIST_DUPLICATES}}},
        {"&Notes...", ID_COSTLIST_NOTES},
    });
    // Offers no Delete, Merge, line editing or settings. View has Summary and Detail instead of
    // column items, so BuildColumnMenu changes no item here.
    AfxRegisterMenu(IDR_COSTLIST_MODEL_MENU, {
        {"&File", {{"New ...", ID_COSTLIST_NEW},
                   {"Open ...", ID_COSTLIST_OPEN},
                   {"Save ...", ID_COSTLIST_SAVE},
                   {"Save As...", ID_COSTLIST_SAVE_AS},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Export ...", ID_COSTLIST_EXPORT},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Print ...", ID_COSTLIST_PRINT},
                   {nullptr, 0, MF_SEPARATOR},
                   {"Close", IDCANCEL}}},
        {"&Edit", {{"Copy", ID_COSTLIST_COPY}}},
        {"&View", {{"Summary", ID_COSTLIST_SUMMARY}, {"Detail", ID_COSTLIST_DETAIL}}},
        {"&Update", {{"Go to Model in Title", ID_COSTLIST_GO_TO_LINE},
                     {"Update Costlist from Title", ID_COSTLIST_UPDATE_ALL},
                     {nullptr, 0, MF_SEPARATOR},
                     {"Check the Costlist...", ID_COSTLIST_CHECK}}},
        {"&Notes...", ID_COSTLIST_NOTES},
    });
}

}  // namespace

void RegisterCostListWindow()
{
    // Stands before the test of "done", so the factory is set on each call, while strings and
    // menus are registered once.
    SetCostListWindowFactory(&MakeCostListWindow);
    static bool done = false;
    if (done) return;
    // Set before the registrations, so that a call arriving in the middle of them would not start
    // them again.
    done = true;
    // The count is taken from the array, so a string added to the table is registered without a
    // change here.
    AfxRegisterStrings(kCostListStrings, sizeof(kCostListStrings) / sizeof(kCostListStrings[0]));
    RegisterCostListExportStrings();
    RegisterMenus();
}
