/*
 * Shortens text to a pixel width one line at a time, so that a long line loses its own middle
 * while lines that fit and the line breaks stay unchanged.
 */
#include "platform/ui/ElidedText.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>

QString ElideLinesInMiddle(const QString& text, const QFontMetrics& metrics, int cxRoom,
                           bool* pElided) {
    *pElided = false;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= cxRoom)
            continue;
        line = metrics.elidedText(line, Qt::ElideMiddle, cxRoom);
        *pElided = true;
    }
    return lines.join(QLatin1Char('\n'));
}
