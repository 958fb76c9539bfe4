#pragma once

#include "catalogue/ContentCompare.h"

// The figures that need the real main window, offscreen.
struct WindowFigures {
    double searchSeconds;           // the Search command on drive c, pumping and repainting
    double firstPaintMilliseconds;  // the first paint of the list, measuring its names
    double paintMilliseconds;       // one paint of the last screenful of the list
    int nPaintRows;                 // the rows of that list
    double compareSeconds;          // the Compare Contents command on the searched list
};

// Starts the program's main window offscreen, runs the Search command over
// the drives chosen as "c\n" and Compare Contents on its list, then paints a
// list of nPaintRows rows of long names (half of them distinct): once as a
// new list, then its last screenful. False when the window cannot be made.
bool MeasureWindow(int nPaintRows, const CCompareSettings& compare, WindowFigures& figures);
