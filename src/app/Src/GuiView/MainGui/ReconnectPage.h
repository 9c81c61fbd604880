#pragma once

#include "BaseWidget.h"

class QFrame;
class QLabel;
class QPushButton;
class QProgressIndicator;

// Overlay over the main window while the service link is being recovered.
class ReconnectPage : public BaseWidget
{
    Q_OBJECT
public:
    ReconnectPage(QWidget* parent, bool serverMode);

    static QString textFor(bool serverMode);

    QLabel* label() const { return textLabel; }
    QFrame* panelFrame() const { return panel; }
    QPushButton* cancelButton() const { return btnCancel; }
    QProgressIndicator* busyIndicator() const { return spinner; }

signals:
    void reconnectCancel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pageWidth = 0;
    int pageHeight = 0;
    QProgressIndicator* spinner = nullptr;
    QLabel* textLabel = nullptr;
    QFrame* panel = nullptr;
    bool serverMode = true;
    QPushButton* btnCancel = nullptr;
};
