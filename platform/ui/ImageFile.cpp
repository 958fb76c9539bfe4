/*
 * Turns the pixels of an ImageResource into a QImage, which WriteImageFile then saves as PNG.
 */
#include <QImage>
#include <QString>

#include "platform/ui/Resources.h"

void CopyToNativeImage(const ImageResource& image, HIMAGE hImage) {
    QImage& picture = *FromHandle<QImage>(hImage);
    // The old picture is replaced; ARGB32 supplies the alpha that the transparent pixels need.
    picture = QImage(image.nWidth, image.nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < image.nHeight; ++y) {
        for (int x = 0; x < image.nWidth; ++x) {
            // Rows lie one after another: with width 16, x 3 and y 2 give index 35.
            const COLORREF pixel = image.pixels[static_cast<std::size_t>(y * image.nWidth + x)];
            picture.setPixel(x, y,
                             pixel == ImageResource::kTransparentPixel
                                 ? qRgba(0, 0, 0, 0)
                                 : qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)));
        }
    }
}

bool WriteImageFile(const ImageResource& image, const std::string& path) {
    QImage picture;
    CopyToNativeImage(image, ToHandle<HIMAGE>(&picture));
    return picture.save(QString::fromUtf8(path.c_str()), "PNG");
}
