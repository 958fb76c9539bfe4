#include "platform/ui/DataExchange.h"

#include "platform/ui/Wnd.h"

void DDX_Control(CDataExchange* pDX, UINT nIDC, CWnd& rControl) {
    if (rControl.GetSafeHwnd() == nullptr)
        rControl.SubclassDlgItem(nIDC, pDX->m_pDlgWnd);
}
