#pragma once

// What the alarm administration asks of the screen's alarm indicator; the
// indicator item lives with the screen items and implements this.
class AlarmIndicatorControl
{
public:
    virtual ~AlarmIndicatorControl() = default;
    virtual bool containsArrClass(int classNumber) const = 0;
    virtual bool containsAckClass(int classNumber) const = 0;
    virtual void setAlarmCount(int count) = 0;
    virtual void setFlashing(bool on) = 0;
    virtual void showIndicator() = 0;
    virtual void hideIndicator() = 0;
};
