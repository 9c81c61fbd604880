#pragma once

#include <QPlainTextEdit>

// The G-code window's message pane: every diagnostic of the process, one
// paragraph each. A double click on a finding names its line.
class MessageOut : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MessageOut(QWidget *parent = nullptr);
    ~MessageOut() override;

    // The number between the first two ">" of a pane line, 0 when none.
    static int lineNumberOf(const QString &paragraph);

signals:
    void lineNumIsDoubleClicked(int lineNum);

public slots:
    void outputMessage(QtMsgType type, const QString &msg);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
