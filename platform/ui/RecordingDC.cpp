/*
 * Stands in for a screen or printer by recording text and focus rectangles and answering queries
 * from settable values; nothing is drawn.
 */
#include "platform/ui/RecordingDC.h"

CRecordingDC::CRecordingDC() {
    m_metrics.tmHeight = 16;
    m_metrics.tmAscent = 13;
    m_metrics.tmDescent = 3;
    m_metrics.tmAveCharWidth = 8;
    m_metrics.tmMaxCharWidth = 16;
}

bool CRecordingDC::TextOut(int x, int y, std::string_view text) {
    m_textOuts.push_back(
        TextOutRecord{CPoint{x, y}, std::string(text), GetTextColor(), GetBkColor()});
    return true;
}

bool CRecordingDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const {
    *lpMetrics = m_metrics;
    return true;
}

CSize CRecordingDC::GetTextExtent(std::string_view text) const {
    if (m_extent)
        return m_extent(text);
    // Counts bytes, so "abc" gives 24 by 16 with the constructor's metrics, and a multi-byte UTF-8
    // character counts more than once.
    return CSize{static_cast<int>(text.size()) * m_metrics.tmAveCharWidth, m_metrics.tmHeight};
}

int CRecordingDC::GetClipBox(CRect* lpRect) const {
    *lpRect = m_rectClip;
    // Converted in place with the mapping now in force, so the answer changes when the mapping
    // does.
    DPtoLP(lpRect);
    return 2;
}

int CRecordingDC::GetDeviceCaps(int nIndex) const {
    switch (nIndex) {
        case HORZRES:
            return m_rectClip.Width();
        case VERTRES:
            return m_rectClip.Height();
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        default:
            return 0;
    }
}

void CRecordingDC::FillSolidRect(const CRect& /*rect*/, COLORREF /*color*/) {}

void CRecordingDC::DrawFocusRect(const CRect& rect) {
    m_focusRects.push_back(rect);
}
