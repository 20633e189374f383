// File / Export of the CostList window.
#include "costlist/CostListDlg.h"

void CCostListDlg::OnFileExport() {}
