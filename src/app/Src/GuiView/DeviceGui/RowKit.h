#pragma once

class QLabel;
class QWidget;

// Sizes and looks shared by the caption-and-input rows.
namespace RowKit {
int rowHeight();
int captionWidth();
int sideMargin();
void styleCaption(QLabel* caption);
void styleInput(QWidget* input);
// Grey text without border at 14 units; buttons keep a 3 px corner radius.
void styleDisabled(QWidget* widget, bool rounded);
}
