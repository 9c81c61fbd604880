/*
 * Holds the choice of a program name for the winding window: a caller constructs the dialog, calls
 * init, runs exec and reads fileName once the result is Accepted.
 */
#pragma once

#include "Dialog.h"

#include <QDir>

class QLineEdit;
class QPushButton;
class QTableWidget;

// Picks a winding program of the project's "cnc" folder by name.
class WFileDialog : public Dialog
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    WFileDialog();
    void init(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    QDir dir;
    // Callers read it after an accepted exec and pass it through their own name check; empty means
    // nothing to load or save.
    QString fileName;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QTableWidget *fileList() const { return m_fileList; }
    QPushButton *applyButton() const { return m_applyButton; }

public slots:
    void openFileOfItem(int row, int column);
    void on_applyButton_clicked();
    void on_cancelButton_clicked();
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_applyButton = nullptr;
    QTableWidget *m_fileList = nullptr;
};
