#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QGraphicsScene;
class QLabel;

// The help text of a screen's focused item, shown inside the screen.
class HelpInfoDialog : public QDialog
{
    Q_OBJECT
public:
    HelpInfoDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void retranslate();
    void showHelp(const QString &text);
    QString shownText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *helpText = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QAbstractButton *okButton = nullptr;
    QString defaultText;
};

// The screen's help dialog, made on first use; its holder becomes the
// scene's active item.
HelpInfoDialog *helpDialogForScene(QGraphicsScene *scene);
