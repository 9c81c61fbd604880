#pragma once

#include <QDialog>
#include <QPoint>

class QVBoxLayout;

// Frameless, window-modal dialog that the operator drags by any point;
// subclasses put their content into `layout`.
class QSSDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QSSDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QVBoxLayout *layout = nullptr;
    bool dragging = false;
    QPoint dragOffset;
};
