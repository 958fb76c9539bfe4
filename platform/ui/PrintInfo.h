#pragma once

#include <memory>

#include "platform/doc/WinDef.h"

// One print job: the pages it covers, the page being printed, and whether
// printing goes on.
class CPrintInfo {
public:
    static constexpr UINT kUnknownMaxPage = 0xFFFF;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The range the user chose in the Print dialog; all pages by default.
    UINT GetFromPage() const { return m_nFromPage == 0 ? m_nMinPage : m_nFromPage; }
    UINT GetToPage() const { return m_nToPage == 0 ? m_nMaxPage : m_nToPage; }
    void SetChosenRange(UINT nFromPage, UINT nToPage) {
        m_nFromPage = nFromPage;
        m_nToPage = nToPage;
    }

    UINT m_nCurPage = 1;
    bool m_bContinuePrinting = true;  // a view clears it to end the job early
    CRect m_rectDraw;                 // the printable area of the page, in device units
    // The printer the Print dialog chose; the framework's, opaque to views.
    std::shared_ptr<void> m_pPrinter;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = kUnknownMaxPage;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};
