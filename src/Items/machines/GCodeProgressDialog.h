/*
 * Adapts the GCodeProgress interface to a Qt progress dialog, created anew by each begin().
 */
#pragma once

#include "GCodeProgress.h"

#include <memory>

class QProgressDialog;

// The compiler's progress as a parentless progress dialog.
class GCodeProgressDialog : public GCodeProgress
{
public:
    GCodeProgressDialog();
    // Defined in the source file, because unique_ptr needs the complete QProgressDialog to delete
    // it.
    ~GCodeProgressDialog() override;

    void begin(const QString &label, const QString &cancelText, int maximum) override;
    void processEvents() override;
    void setValue(int value) override;
    bool wasCanceled() const override;
    void end() override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
