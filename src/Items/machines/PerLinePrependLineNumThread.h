#pragma once

#include <QThread>

// Writes the numbered copy of a winding program ("<path>.tmp"): every line
// gets "N<number> " in front.
class PerLinePrependLineNumThread : public QThread
{
    Q_OBJECT

public:
    explicit PerLinePrependLineNumThread(QObject *parent = nullptr);

    void startPrepend(const QString &path);
    static QString copyPathOf(const QString &path);

protected:
    void run() override;

private:
    bool m_pending = false;
    QString m_filePath;
};
