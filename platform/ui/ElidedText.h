#pragma once

// For the framework's own sources: text shortened to the room it is shown in.

class QFontMetrics;
class QString;

// Each line of text that is wider than cxRoom pixels in the font, with its
// middle replaced by an ellipsis so that it fits: a path keeps its first
// folders and its file name. Sets *pElided when any line was shortened.
QString ElideLinesInMiddle(const QString& text, const QFontMetrics& metrics, int cxRoom,
                           bool* pElided);
