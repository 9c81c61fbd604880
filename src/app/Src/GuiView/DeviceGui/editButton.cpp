#include "editButton.h"

#include "RowKit.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

editButton::editButton(const QString& caption, QWidget* parent) : QFrame(parent)
{
    auto* label = new QLabel(caption, this);
    RowKit::styleCaption(label);
    auto* edit = new QLineEdit(this);
    edit->setFixedHeight(RowKit::rowHeight());
    RowKit::styleValueField(edit);
    edit->setAlignment(Qt::AlignCenter);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(RowKit::sideMargin(), 0, RowKit::sideMargin(), 0);
    layout->addWidget(label);
    layout->addWidget(edit);
    setStyleSheet(QStringLiteral("border:none;"));
    setFixedHeight(RowKit::rowHeight());
}

editButton::~editButton() = default;

QLabel* editButton::caption() const
{
    return qobject_cast<QLabel*>(layout()->itemAt(0)->widget());
}

QLineEdit* editButton::lineEdit() const
{
    return qobject_cast<QLineEdit*>(layout()->itemAt(1)->widget());
}

void editButton::setEditable(bool editable)
{
    caption()->setEnabled(editable);
    lineEdit()->setEnabled(editable);
    if (editable) {
        RowKit::styleCaption(caption());
        RowKit::styleValueField(lineEdit());
    } else {
        RowKit::styleDisabled(caption(), false);
        RowKit::styleDisabled(lineEdit(), false);
    }
}

QString editButton::text() const
{
    return lineEdit()->text();
}

void editButton::setText(const QString& text)
{
    lineEdit()->setText(text);
}

void editButton::setMaxLength(int n)
{
    lineEdit()->setMaxLength(n);
}

void editButton::setRegExp(const QString& pattern)
{
    QLineEdit* edit = lineEdit();
    edit->setValidator(new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), edit));
}

void editButton::setPasswordMode()
{
    lineEdit()->setEchoMode(QLineEdit::Password);
    RowKit::styleValueField(lineEdit(), QSS_PASSWORD_EDIT.sheet());
}
