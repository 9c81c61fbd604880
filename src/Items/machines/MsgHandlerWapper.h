#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// Turns the process's Qt diagnostics into a signal, so the G-code editor
// windows can show them. The handler it replaces still gets every message.
class MsgHandlerWapper : public QObject
{
    Q_OBJECT

public:
    static MsgHandlerWapper *instance();
    ~MsgHandlerWapper() override;

signals:
    void message(QtMsgType type, const QString &text);

private:
    MsgHandlerWapper();
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
};
