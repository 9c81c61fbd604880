#include "editFrameButton.h"

#include "RowKit.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

editFrameButton::editFrameButton(const QString& caption, const QString& text, bool readOnly, int height,
                                 QWidget* parent)
    : QFrame(parent)
{
    m_caption = new QLabel(caption, this);
    m_caption->setFixedHeight(height);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setStyleSheet(QSS_BLACK_TEXT.sheet());
    m_edit = new QLineEdit(text, this);
    m_edit->setFixedHeight(height);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setStyleSheet(QSS_BORDERLESS_EDIT.sheet());
    m_edit->setEnabled(!readOnly);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(RowKit::sideMargin(), 0, RowKit::sideMargin(), 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_edit);
    setFixedHeight(height);
    setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
    connect(m_edit, &QLineEdit::textChanged, this, &editFrameButton::textChanged);
}

editFrameButton::~editFrameButton() = default;

QString editFrameButton::text() const
{
    return m_edit->text();
}

void editFrameButton::setText(const QString& text)
{
    m_edit->setText(text);
}

void editFrameButton::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}
