/*
 * Shows modal message boxes that close when their parent dialog is rejected. Both static functions
 * build a box on the heap and block in exec(); ask() also returns the button pressed.
 */
#include "MessageBox.h"

#include <QPointer>

MessageBox::MessageBox(QWidget *parent) : QMessageBox(parent)
{
    // The string form is resolved at run time, so the parent can be passed as a plain QWidget
    // although the signal belongs to dialogs.
    if (parent)
        connect(parent, SIGNAL(rejected()), this, SLOT(reject()));
}

namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? MessageBox::tr("About Dunmarsh") : title;
}

} // namespace

void MessageBox::showCritical(QWidget *parent, const QString &title, const QString &text)
{
    QPointer<MessageBox> box = new MessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(titleOr(title));
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

QMessageBox::StandardButton MessageBox::ask(QWidget *parent, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    QPointer<MessageBox> box = new MessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(titleOr(title));
    box->setText(text);
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
    // exec() deletes a box with WA_DeleteOnClose before it returns, so the answer is taken from
    // its result and not from the box.
    const int answer = box->exec();
    return QMessageBox::StandardButton(answer);
}
