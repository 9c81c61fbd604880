#pragma once

#include <QObject>

// Signal carrier of one scheduled job.
class JobObj : public QObject
{
    Q_OBJECT
public:
    explicit JobObj(QObject *parent);
    void trigger();

signals:
    void triggered();
};
