/*
 * Walks the plain text once and escapes each piece as it is cut out, so offsets always refer to
 * the unescaped input and only the tags go in raw.
 */
#include "HighlightText.h"

QString highlightKeyword(const QString& text, const QString& keyword,
                         const QString& open, const QString& close)
{
    QString out;
    int from = 0;
    for (;;) {
        const int at = text.indexOf(keyword, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += text.mid(from, at - from).toHtmlEscaped();
        out += open;
        // Taken from the text, not the keyword, so the original case stays: searching "ab" in
        // "xAb" marks "Ab".
        out += text.mid(at, keyword.size()).toHtmlEscaped();
        out += close;
        from = at + keyword.size();
    }
    out += text.mid(from).toHtmlEscaped();
    return out;
}
