#pragma once

#include <QListWidget>

class SymbolicIOField;

// The drop-down list a symbolic field opens inside its screen; a choice
// writes the entry through the field, then the list closes.
class ComboBoxListView : public QListWidget
{
    Q_OBJECT
public:
    explicit ComboBoxListView(QWidget *parent = nullptr);

    SymbolicIOField *owner = nullptr;

public slots:
    void setSelectedItem(QListWidgetItem *item = nullptr);

signals:
    void signal_hide();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int pressRow = 0;
    int pressY = 0;
    int pressScroll = 0;
    bool choiceMade = false;
};
