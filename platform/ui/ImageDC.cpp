/*
 * Lets CDC drawing go into a QImage: the constructors prepare the image, white or grabbed from a
 * window, and BeginPainting opens a QPainter on it and publishes that painter as m_hDC.
 */
#include "platform/ui/ImageDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "platform/ui/Wnd.h"

struct CImageDC::Image {
    QImage image;
    QPainter painter;
};

CImageDC::CImageDC(int nWidth, int nHeight, bool bPrinting, double dScale)
    : m_image(std::make_unique<Image>()) {
    // Rounded up so that a fractional edge still has a pixel: 101 units at scale 1.5 make 151.5,
    // so 152 pixels.
    m_image->image = QImage(static_cast<int>(std::ceil(nWidth * dScale)),
                            static_cast<int>(std::ceil(nHeight * dScale)), QImage::Format_RGB32);
    // Set before the painter begins, so that it draws in logical units: at scale 2, point (10, 5)
    // lands on pixel (20, 10).
    m_image->image.setDevicePixelRatio(dScale);
    m_image->image.fill(Qt::white);
    BeginPainting();
    SetPrinting(bPrinting);
}

CImageDC::CImageDC(CWnd* pWnd) : m_image(std::make_unique<Image>()) {
    m_image->image = FromHandle<QWidget>(pWnd->GetSafeHwnd())
                         ->grab()
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
    BeginPainting();
}

CImageDC::~CImageDC() {
    // The painter belongs to m_image, so the handle is cleared before the base destructor runs.
    m_hDC = nullptr;
    m_image->painter.end();
}

void CImageDC::BeginPainting() {
    m_image->painter.begin(&m_image->image);
    m_image->painter.setFont(QGuiApplication::font());
    m_hDC = ToHandle<HDC>(&m_image->painter);
}

int CImageDC::Width() const {
    return m_image->image.width();
}

int CImageDC::Height() const {
    return m_image->image.height();
}

COLORREF CImageDC::GetPixel(int x, int y) const {
    // The raster painter draws straight into the image, so it reads back as drawn.
    const QRgb pixel = m_image->image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

bool CImageDC::SaveAsPng(const std::string& path) const {
    return m_image->image.save(QString::fromStdString(path), "PNG");
}
