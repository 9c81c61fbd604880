/*
 * Builds the find-and-replace form and turns its button clicks into signals. Typing in the find
 * field drives the enabled state of Find and Replace; a click then reads the fields and emits
 * their text, so the dialog itself does not touch a document. Whether a match exists is known only
 * to the receiver.
 */
#include "WFindDialog.h"

#include "LineEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

WFindDialog::WFindDialog(QWidget *parent) : QDialog(parent)
{
    m_findLabel = new QLabel(tr("Find &what:"), this);
    m_findEdit = new LineEdit(this);
    m_findLabel->setBuddy(m_findEdit);
    m_replaceLabel = new QLabel(tr("Replace &what:"), this);
    m_replaceEdit = new LineEdit(this);
    m_replaceLabel->setBuddy(m_replaceEdit);
    m_caseCheckBox = new QCheckBox(tr("Match &case"), this);
    m_backwardCheckBox = new QCheckBox(tr("Search &backward"), this);
    m_findButton = new QPushButton(tr("&Find"), this);
    m_findButton->setDefault(true);
    // The find field starts empty and textChanged has not fired yet, so the disabled state must be
    // set by hand here.
    m_findButton->setEnabled(false);
    m_replaceButton = new QPushButton(tr("&Replace"), this);
    m_replaceButton->setDefault(true);
    m_replaceButton->setEnabled(false);
    m_closeButton = new QPushButton(tr("Close"), this);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(m_findLabel);
    findRow->addWidget(m_findEdit);
    auto *replaceRow = new QHBoxLayout;
    replaceRow->addWidget(m_replaceLabel);
    replaceRow->addWidget(m_replaceEdit);
    auto *left = new QVBoxLayout;
    left->addLayout(findRow);
    left->addLayout(replaceRow);
    left->addWidget(m_caseCheckBox);
    left->addWidget(m_backwardCheckBox);
    auto *right = new QVBoxLayout;
    right->addWidget(m_findButton);
    right->addWidget(m_replaceButton);
    right->addWidget(m_closeButton);
    right->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right);

    setWindowTitle(tr("Find"));
    // Needs the filled layout above, since sizeHint comes from it; the width stays free.
    setFixedHeight(sizeHint().height());

    connect(m_findEdit, &QLineEdit::textChanged, this, &WFindDialog::enableFindButton);
    connect(m_findButton, &QPushButton::clicked, this, &WFindDialog::findClicked);
    connect(m_replaceButton, &QPushButton::clicked, this, &WFindDialog::replaceClicked);
    // Closing only hides the dialog, so its texts and options are still there at the next show.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void WFindDialog::enableFindButton(const QString &text)
{
    m_findButton->setEnabled(!text.isEmpty());
    m_replaceButton->setEnabled(!text.isEmpty());
}

void WFindDialog::findClicked()
{
    const QString text = m_findEdit->text();
    const Qt::CaseSensitivity cs = m_caseCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (m_backwardCheckBox->isChecked())
        emit findPrevious(text, cs);
    else
        emit findNext(text, cs);
}

void WFindDialog::replaceClicked()
{
    // Sends no search text: the receiver replaces the match its last search left selected.
    emit replaceTxt(m_replaceEdit->text());
}
