#pragma once

#include <QString>

// What a long check or compilation shows while it runs. The compiler knows
// only this interface, so it builds and runs without widgets; the editor
// window hands it a progress dialog.
class GCodeProgress
{
public:
    virtual ~GCodeProgress() = default;
    virtual void begin(const QString &label, const QString &cancelText, int maximum) = 0;
    // Once per line: lets pending events run.
    virtual void processEvents() = 0;
    virtual void setValue(int value) = 0;
    virtual bool wasCanceled() const = 0;
    virtual void end() = 0;
};
