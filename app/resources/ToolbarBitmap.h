#pragma once

#include "app/resources/IndexedImage.h"

inline constexpr int kToolbarImageCount = 8;
inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

// Toolbar bitmap 2: eight images side by side, 128 x 15, with no transparent
// pixel. Left to right, in the order of the toolbar's buttons: Drives, Search,
// Cancel Search, Save File List, Print File List, Delete Files, About, context
// help. Light grey is the background; black, dark grey, light grey and white
// are the colours that stand for the desktop's button text, shadow, face and
// highlight.
const IndexedImage& ToolbarBitmap();
