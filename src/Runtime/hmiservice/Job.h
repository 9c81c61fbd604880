#pragma once

#include <QDateTime>
#include <QStringList>

// A time rule of the scheduler: a job id, its rule kind and the due test.
class Job
{
public:
    virtual ~Job();
    int id() const { return jobId; }
    void setId(int id) { jobId = id; }
    int kind() const { return jobKind; }
    void setKind(int kind) { jobKind = kind; }
    virtual bool isDue(const QDateTime &now) = 0;
    virtual void setParameters(const QStringList &fields) = 0;
    // Rules that can only fire in second 0 of a minute.
    virtual bool isMinuteBased() const { return true; }

protected:
    static int field(const QStringList &fields, int i) { return fields.value(i).toInt(); }

private:
    int jobId = 0;
    int jobKind = 0;
};
