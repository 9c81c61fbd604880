#include "DGroupAlterDescribePage.h"

#include "DGroupProcessor.h"

DGroupAlterDescribePage::DGroupAlterDescribePage(QWidget* parent, quint64 groupId, bool readOnly)
    : DGroupAlterTextPage(parent, groupId, kLimit, readOnly)
{
    m_group.loadFromDB(groupId);
    const int W = refWidth();
    build({tr("Group Description"), tr("Group description(0~%1 characters)"),
           tr("Group description length must less than %1."),
           tr("Group description length must be between %1 and %2.").arg(0).arg(kLimit),
           tr("Modify the group description successfully.")},
          m_group.describe, int(0.02 * W), int(0.02 * W), int(0.02 * W));
}

QString DGroupAlterDescribePage::textToSend(const QString& plain) const
{
    return QString(plain).remove(QLatin1Char('\n'));
}

quint8 DGroupAlterDescribePage::send(const QString& text)
{
    return modifyGroupDescribe(m_groupId, text);
}

void DGroupAlterDescribePage::store(const QString& text)
{
    m_group.groupId = m_groupId;
    m_group.setDescribe(text);
}
