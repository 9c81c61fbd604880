/*
 * Forwards progress calls to a QProgressDialog that lives from begin() to end(); outside that span
 * setValue() does nothing and wasCanceled() is false.
 */
#include "GCodeProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

GCodeProgressDialog::GCodeProgressDialog() = default;
GCodeProgressDialog::~GCodeProgressDialog() = default;

void GCodeProgressDialog::begin(const QString &label, const QString &cancelText, int maximum)
{
    // A second begin() without end() deletes the earlier dialog.
    m_dialog.reset(new QProgressDialog(label, cancelText, 0, maximum));
}

void GCodeProgressDialog::processEvents()
{
    QCoreApplication::processEvents();
}

void GCodeProgressDialog::setValue(int value)
{
    if (m_dialog)
        m_dialog->setValue(value);
}

bool GCodeProgressDialog::wasCanceled() const
{
    return m_dialog && m_dialog->wasCanceled();
}

void GCodeProgressDialog::end()
{
    m_dialog.reset();
}
