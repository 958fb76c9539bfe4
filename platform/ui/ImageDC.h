#pragma once

#include <memory>
#include <string>

#include "platform/ui/DC.h"

// A device context that renders into an image, for pixel checks: the same
// text drawing as the screen's, with the framework's default font. The
// image starts white, or as the picture of a window. At a scale other than
// 1 it stands for a screen scaled so: drawing is in logical units of dScale
// pixels each, the image is dScale times as large, and Width, Height and
// GetPixel are in its pixels.
class CImageDC : public CDC {
public:
    CImageDC(int nWidth, int nHeight, bool bPrinting = false, double dScale = 1.0);
    // The window as it is drawn now, with its children.
    explicit CImageDC(CWnd* pWnd);
    ~CImageDC() override;

    int Width() const;
    int Height() const;
    COLORREF GetPixel(int x, int y) const;
    // Writes the image as a PNG file, for looking at a failed check.
    bool SaveAsPng(const std::string& path) const;

private:
    struct Image;
    void BeginPainting();

    std::unique_ptr<Image> m_image;
};
