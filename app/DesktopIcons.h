#pragma once

#include <span>
#include <string>

#include "platform/ui/Resources.h"

// The program's icon as the desktop's icon theme holds it, drawn as the
// pixel art it is so that it stays crisp at every size.

// An SVG of the icon: one square for each pixel that is not transparent, in
// the pixel's colour, on a canvas of the icon's size.
std::string IconAsSvg(const ImageResource& icon);

// The icon at nSize x nSize pixels, each taken from the icon's pixel under
// its centre: no smoothing, no colour the icon does not have.
ImageResource ScaledWithoutSmoothing(const ImageResource& icon, int nSize);

// Writes THEME/scalable/apps/NAME.svg and THEME/NxN/apps/NAME.png for each
// size, making the directories. Returns the path of the first file that
// could not be written, or an empty text when all were.
std::string WriteDesktopIcons(const ImageResource& icon, const std::string& themeDir,
                              const std::string& name, std::span<const int> sizes);
