/*
 * Sets up the shared highlighter with blue as its colour.
 */
#include "WHighlighter.h"

WHighlighter::WHighlighter(QTextDocument *parent) : Highlighter(parent, QColor(0, 0, 255)) {}
