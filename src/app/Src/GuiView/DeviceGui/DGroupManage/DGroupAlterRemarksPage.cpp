#include "DGroupAlterRemarksPage.h"

#include "DGroupProcessor.h"

DGroupAlterRemarksPage::DGroupAlterRemarksPage(QWidget* parent, quint64 groupId)
    : DGroupAlterTextPage(parent, groupId, kLimit, false)
{
    m_group.loadFromDB(groupId);
    const int W = refWidth();
    build({tr("Group Remark"), tr("Group remark(0~%1 characters)"), tr("Exceed the limit length: %1."),
           tr("Group remark length must less than %1.").arg(kLimit), tr("Modify group remark successfully")},
          m_group.remarks, int(0.02 * W), 0, 0);
}

QString DGroupAlterRemarksPage::textToSend(const QString& plain) const
{
    return plain.trimmed().remove(QLatin1Char('\n'));
}

quint8 DGroupAlterRemarksPage::send(const QString& text)
{
    return modifyGroupNote(m_groupId, text);
}

void DGroupAlterRemarksPage::store(const QString& text)
{
    m_group.groupId = m_groupId;
    m_group.setRemarks(text);
}
