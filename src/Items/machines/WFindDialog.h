/*
 * Offers search and replace as signals with no link to a particular editor; WGCodeEditer connects
 * to them and does the work. The button slots read the fields at the click, so the signals carry
 * the current texts.
 */
#pragma once

#include <QDialog>

class LineEdit;
class QCheckBox;
class QLabel;
class QPushButton;

// The winding editor's find-and-replace dialog: it collects the texts and
// options and asks the editor through signals.
class WFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WFindDialog(QWidget *parent = nullptr);

    LineEdit *findEdit() const { return m_findEdit; }
    LineEdit *replaceEdit() const { return m_replaceEdit; }
    QCheckBox *caseCheckBox() const { return m_caseCheckBox; }
    QCheckBox *backwardCheckBox() const { return m_backwardCheckBox; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }

signals:
    void findNext(const QString &str, Qt::CaseSensitivity cs);
    void findPrevious(const QString &str, Qt::CaseSensitivity cs);
    // Carries only the replacement; the receiver must remember which match it applies to.
    void replaceTxt(const QString &str);

public slots:
    void findClicked();
    // Connected to the find field, but it switches Replace as well.
    void enableFindButton(const QString &text);
    void replaceClicked();

private:
    QLabel *m_findLabel;
    LineEdit *m_findEdit;
    QLabel *m_replaceLabel;
    LineEdit *m_replaceEdit;
    QCheckBox *m_caseCheckBox;
    QCheckBox *m_backwardCheckBox;
    QPushButton *m_findButton;
    QPushButton *m_replaceButton;
    QPushButton *m_closeButton;
};
