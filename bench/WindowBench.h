#pragma once

#include "bench/Stats.h"

// The figures that need the real main window, offscreen.
struct WindowFigures {
    CSamples searchSeconds;         // the Search command on drive c, pumping and repainting
    CSamples engineSeconds;         // the same search without the window, in turn with it
    double firstPaintMilliseconds;  // the first paint of the list, measuring its names
    double paintMilliseconds;       // one paint of the last screenful of the list
    int nPaintRows;                 // the rows of that list
};

// Starts the program's main window offscreen, runs the Search command over
// the drives chosen as "c\n" (once to warm up, then nSearches times, each
// followed by the same search run as the report runs it), then paints a list of
// nPaintRows rows of long names (half of them distinct): once as a new list, then its last
// screenful. False when the window cannot be made.
bool MeasureWindow(int nSearches, int nPaintRows, WindowFigures& figures);
