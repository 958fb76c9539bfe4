#pragma once

#include "app/resources/IndexedImage.h"

inline constexpr int kAppIconSize = 32;

// Icon 2, the main window's icon, also shown in the About box: 32 x 32, two
// identical pages inside a green circle with cross-hairs, transparent around them.
const IndexedImage& AppIcon();
