#pragma once

#include <QGraphicsView>

class QEventLoop;
class QGraphicsScene;

// A modal dialog made of a view, so that it can turn with the runtime
// screen; it waits for the operator in a local event loop of its own.
class MyLogonDialog : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MyLogonDialog(QWidget *parent = nullptr);
    ~MyLogonDialog() override;

    int exec();
    bool isWaiting() const;
    int resultCode() const { return result; }
    QWidget *content() const { return contentWidget; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Ends the wait with the given code and hides the dialog.
    void finish(int code);
    void fitContent(bool onScreen);

private:
    QEventLoop *loop = nullptr;
    int result = 0;
    QWidget *contentWidget = nullptr;
    QGraphicsScene *graphicsScene = nullptr;
};
