#pragma once

#include "QSSDialog.h"

#include <QPalette>

class QGraphicsView;
class ScreenScene;

// The window of a popup screen: a frameless, draggable dialog with one
// view scaled from the design resolution to the display.
class ScreenDialog : public QSSDialog
{
    Q_OBJECT
public:
    explicit ScreenDialog(QWidget *parent);

    QGraphicsView *view() const { return popupView; }
    void adjustToScene(ScreenScene *scene);
    void closePopup();
    void notifyScene(bool loaded);

public slots:
    void showPopup();
    void slot_autoHide();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void translateTitle(ScreenScene *scene);

    QGraphicsView *popupView = nullptr;
    QPalette savedPalette;
    bool showingPopup = false;
};
