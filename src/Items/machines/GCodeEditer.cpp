/*
 * Measures a program's X, Y and Z extents on the raw text, then hands its lines to the base
 * class's chunked loader, which strips comments and tabs.
 */
#include "GCodeEditer.h"

#include "GLineNubmerArea.h"
#include "Highlighter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRegExp>
#include <QTextCursor>
#include <algorithm>

GCodeEditer::GCodeEditer(QWidget *parent) : GCodeEditorBase(parent)
{
    setLineNumberArea(new GLineNubmerArea(this));
    m_highlighter = new Highlighter(document());
}

void GCodeEditer::addLine(QTextCursor *cursor)
{
    if (cursor)
        cursor->insertBlock();
}

void GCodeEditer::deleteLine(QTextCursor *) {}

void GCodeEditer::computeExtents(const QString &text)
{
    // Group 2 holds the signed number that directly follows the axis letter: "x-5.5" gives -5.5,
    // while "X 5" does not match.
    const char *const patterns[] = {"(X)(\\-?\\d+\\.?\\d*)", "(Y)(\\-?\\d+\\.?\\d*)", "(Z)(\\-?\\d+\\.?\\d*)"};
    QVector<float> values[3];
    for (int axis = 0; axis < 3; ++axis) {
        QRegExp rx(QLatin1String(patterns[axis]), Qt::CaseInsensitive);
        int pos = 0;
        while ((pos = rx.indexIn(text, pos)) >= 0) {
            values[axis].append(rx.cap(2).toFloat());
            pos += qMax(1, rx.matchedLength());
        }
    }
    // A text that lacks values for even one axis leaves all three extents as they were.
    if (values[0].isEmpty() || values[1].isEmpty() || values[2].isEmpty())
        return;
    float *extents[] = {&extentX, &extentY, &extentZ};
    for (int axis = 0; axis < 3; ++axis) {
        // X10, X-5 and X20 sort to -5, 10, 20 and give an extent of 25.
        std::sort(values[axis].begin(), values[axis].end());
        *extents[axis] = qAbs(values[axis].last() - values[axis].first());
    }
}

void GCodeEditer::loadText(const QString &text)
{
    QElapsedTimer watch;
    watch.start();
    computeExtents(text);
    appendInChunks(text.split(QLatin1Char('\n')), true);
    qDebug() << "Elapsed:" << watch.elapsed();
}
