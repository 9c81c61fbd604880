/*
 * Declares a widget that holds a count, a flashing flag and two independent sets of class numbers.
 * The caller asks the sets which alarms concern it and passes the results back in.
 */
#pragma once

#include <QSet>
#include <QWidget>

// The screen's alarm indicator: a count of arrived alarms that flashes
// while alarms wait for acknowledgement.
class AlarmIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmIndicator(QWidget *parent = nullptr);

    void setArrClasses(const QSet<int> &classes) { arrClasses = classes; }
    void setAckClasses(const QSet<int> &classes) { ackClasses = classes; }
    bool containsArrClass(int classNumber) const { return arrClasses.contains(classNumber); }
    bool containsAckClass(int classNumber) const { return ackClasses.contains(classNumber); }

    void setAlarmCount(int count);
    int alarmCount() const { return count; }
    void setFlashing(bool on);
    bool isFlashing() const { return flashing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Both sets start empty, so no class matches until they are set.
    QSet<int> arrClasses;
    QSet<int> ackClasses;
    int count = 0;
    bool flashing = false;
};
