#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DC.h"

// A device context for tests: keeps every TextOut with its point (logical,
// as given), text and both colours, and answers metrics, extents and the
// clip box as the test set them. By default a character is tmAveCharWidth
// wide and tmHeight high.
class CRecordingDC : public CDC {
public:
    struct TextOutRecord {
        CPoint point;
        std::string text;
        COLORREF textColor;
        COLORREF bkColor;
    };

    CRecordingDC();

    bool TextOut(int x, int y, std::string_view text) override;
    bool GetTextMetrics(TEXTMETRIC* lpMetrics) const override;
    CSize GetTextExtent(std::string_view text) const override;
    int GetClipBox(CRect* lpRect) const override;
    int GetDeviceCaps(int nIndex) const override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    void DrawFocusRect(const CRect& rect) override;

    void SetTextMetrics(const TEXTMETRIC& metrics) { m_metrics = metrics; }
    // The clip box in device coordinates; GetClipBox gives it in logical ones.
    void SetDeviceClipBox(const CRect& rect) { m_rectClip = rect; }
    void SetTextExtentFunction(std::function<CSize(std::string_view)> extent) {
        m_extent = std::move(extent);
    }
    void SetPrinting(bool bPrinting) { CDC::SetPrinting(bPrinting); }

    const std::vector<TextOutRecord>& TextOuts() const { return m_textOuts; }
    // The focus rectangles drawn, logical as given.
    const std::vector<CRect>& FocusRects() const { return m_focusRects; }
    void ClearRecords() {
        m_textOuts.clear();
        m_focusRects.clear();
    }

private:
    TEXTMETRIC m_metrics;
    CRect m_rectClip{0, 0, 640, 480};
    std::function<CSize(std::string_view)> m_extent;
    std::vector<TextOutRecord> m_textOuts;
    std::vector<CRect> m_focusRects;
};
