#pragma once

#include "DGroupAlterTextPage.h"

// Edits the group's description (at most 96 characters); read-only for
// everyone but the group's creator.
class DGroupAlterDescribePage : public DGroupAlterTextPage
{
    Q_OBJECT
public:
    DGroupAlterDescribePage(QWidget* parent, quint64 groupId, bool readOnly);

    static constexpr int kLimit = 96;

protected:
    QString textToSend(const QString& plain) const override;
    quint8 send(const QString& text) override;
    void store(const QString& text) override;
};
