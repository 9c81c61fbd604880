#pragma once

#include "DGroupAlterTextPage.h"

// Edits the group's remark (at most 32 characters).
class DGroupAlterRemarksPage : public DGroupAlterTextPage
{
    Q_OBJECT
public:
    DGroupAlterRemarksPage(QWidget* parent, quint64 groupId);

    static constexpr int kLimit = 32;

protected:
    QString textToSend(const QString& plain) const override;
    quint8 send(const QString& text) override;
    void store(const QString& text) override;
};
