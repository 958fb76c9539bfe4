#pragma once

// The widest the name column grows, in average character widths.
inline constexpr int kNameColumnCap = 40;

// What the columns of the list are laid out from, in a device context's
// units: its font's average character width and the texts of the list as
// drawn in it.
struct ListColumnInputs {
    int nAveCharWidth = 0;
    int cxWidestName = 0;  // of the names longer than twelve characters; 0 when there are none
    int cxDateTime = 0;    // the widest date and time text
    int cxWidestSize = 0;  // the widest size text of the list
    int cxSizeLimit = 0;   // "9999.999KB": size texts up to it keep the old size column
    int cxClient = 0;      // the window's client width, or the page's
    bool bScrolls = true;  // the window scrolls sideways; the page does not
    // The room of the content marks before the date once contents are
    // compared; 0 without marks.
    int cxMarks = 0;
};

// Where the texts of a row go (the name at 0), and how much room the name
// and the directory have before they are shortened.
struct ListColumns {
    int xMarks = 0;
    int xDate = 0;
    int xSizeRight = 0;  // sizes are right-aligned on it
    int xDirectory = 0;
    int cxNameRoom = 0;
    int cxDirectoryRoom = 0;
    int cxRow = 0;  // the least width of a row: a narrower window scrolls sideways
};

// Lists of names of twelve characters or fewer, and of sizes up to
// 9999.999KB, keep the old columns: date at 20 average widths, the size's
// right edge at 49, the directory at 50. A longer name widens the name
// column to one average width past the widest name, up to 40 average
// widths, and a wider size moves the size's edge and the directory right
// by the excess. In a font whose digits are wide, the size's edge moves
// further, to one average width past the date and the widest size. The
// directory takes the rest of the window, but never less than 30 average
// widths. Content marks take the room just before the date: with names of
// the old form that room is free and nothing moves; with longer names the
// date moves right by it.
ListColumns LayOutListColumns(const ListColumnInputs& inputs);
