/*
 * Appends messages as paragraphs and turns a left double click on one into a signal with the line
 * number found in its text.
 */
#include "MessageOut.h"

#include <QMouseEvent>
#include <QTextBlock>

MessageOut::MessageOut(QWidget *parent) : QPlainTextEdit(parent) {}

MessageOut::~MessageOut()
{
    disconnect(this, nullptr, nullptr, nullptr);
}

void MessageOut::outputMessage(QtMsgType, const QString &msg)
{
    appendPlainText(msg);
}

int MessageOut::lineNumberOf(const QString &paragraph)
{
    // "a> 12 >b" gives 12; text that is no number gives 0.
    return paragraph.section(QLatin1Char('>'), 1, 1).trimmed().toInt();
}

void MessageOut::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit lineNumIsDoubleClicked(lineNumberOf(cursorForPosition(event->pos()).block().text()));
    QPlainTextEdit::mouseDoubleClickEvent(event);
}
