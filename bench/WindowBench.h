#pragma once

#include "bench/Stats.h"
#include "catalogue/ContentCompare.h"

// The figures that need the real main window, offscreen.
struct WindowFigures {
    CSamples searchSeconds;  // the Search command on drive c, pumping and repainting
    CSamples engineSeconds;  // the same search without the window, in turn with it
    // The first paint of a new list of long names, which measures the list
    // for its columns: names past the name column's cap, each drawn
    // shortened, in long directories drawn shortened too; and names just
    // short of the cap, every one of them measured.
    double firstPaintMilliseconds = 0;
    double firstPaintUnderCapMilliseconds = 0;
    // The paints of the last screenful of the first list: their average
    // and the slowest.
    double paintMilliseconds = 0;
    double slowestPaintMilliseconds = 0;
    int nPaintRows = 0;         // the rows of each list
    double compareSeconds = 0;  // the Compare Contents command on the searched list
};

// Starts the program's main window offscreen, runs the Search command over
// the drives chosen as "c\n" (once to warm up, then nSearches times, each
// followed by the same search run as the report runs it) and Compare
// Contents on its list, then paints lists of nPaintRows rows of long names
// (half of them distinct): once as a new list, then its last screenful.
// False when the window cannot be made.
bool MeasureWindow(int nSearches, int nPaintRows, const CCompareSettings& compare,
                   WindowFigures& figures);
