#pragma once

class QLabel;
class QLineEdit;
class QString;
class QWidget;

// Sizes and looks shared by the caption-and-input rows.
namespace RowKit {
int rowHeight();
int captionWidth();
int sideMargin();
void styleCaption(QLabel* caption);
void styleInput(QWidget* input);
// A value field: `sheet` (the kit's input style by default), and while the
// field has the keyboard a frame in the kit's blue, so that a user sees
// which field takes the keys.
void styleValueField(QLineEdit* field);
void styleValueField(QLineEdit* field, const QString& sheet);
// Grey text without border at 14 units; buttons keep a 3 px corner radius.
void styleDisabled(QWidget* widget, bool rounded);
}
