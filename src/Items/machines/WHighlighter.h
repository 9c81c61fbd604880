#pragma once

#include "Highlighter.h"

// The winding editor's colouring: feed words in blue.
class WHighlighter : public Highlighter
{
    Q_OBJECT

public:
    explicit WHighlighter(QTextDocument *parent);
};
