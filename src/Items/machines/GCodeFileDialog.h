/*
 * Keeps two strings apart: m_text, the exchange text behind the `text` property, and fileName, the
 * result that Apply takes from the name field.
 */
#pragma once

#include <QDialog>
#include <QDir>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Picks a G-code file of the running scene's folder by name.
class GCodeFileDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit GCodeFileDialog(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Does not touch the name field; dealKeyPadDiaCode() copies the text there once the keypad
    // reports Accepted.
    void setText(const QString &text) { m_text = text; }

    // Set by the constructor to the scene folder, whose files fill the list.
    QDir dir;
    // The applied name, read after exec() returned 1.
    QString fileName;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QTreeWidget *fileList() const { return m_fileList; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void openFileOfItem(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_applyButton_clicked();
    void on_cancelButton_clicked();
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_text;
    // The widgets are children of the dialog, which deletes them.
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_applyButton;
    QPushButton *m_cancelButton;
    QTreeWidget *m_fileList;
};
