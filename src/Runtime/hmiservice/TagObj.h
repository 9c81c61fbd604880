/*
 * Declares the Qt object that turns value notifications of a tag into signals and remembers the
 * last limit state between them.
 */
#pragma once

#include <QObject>
#include <QVariant>

// Signal carrier of one tag for items and scripts.
class TagObj : public QObject
{
    Q_OBJECT
public:
    explicit TagObj(QObject *parent);

    void notify(const QVariant &value, int limitState, bool isBool);
    void setLimitMonitoring(bool on);
    bool limitMonitoring() const;
    int lastState() const { return m_lastState; }

signals:
    void update(QVariant value, int type = 0);
    void valueChanged();
    void overflow();
    void underflow();

private:
    // -1 until a first valid value arrives under monitoring.
    int m_lastState = -1;
    bool m_limitMonitoring = false;
};
