#include "ChnPanel.h"

#include "ClickLabel.h"
#include "RuntimeGlobals.h"

#include <QHBoxLayout>
#include <QSignalMapper>
#include <QToolButton>

ChnPanel::ChnPanel(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_pinyin(new QLabel(this)), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this))
{
    m_previous->setText(QStringLiteral("<"));
    m_next->setText(QStringLiteral(">"));
    auto *row = new QHBoxLayout(this);
    row->addWidget(m_previous);
    row->addWidget(m_pinyin);
    for (ClickLabel *&label : m_labels) {
        label = new ClickLabel(QString(), this);
        row->addWidget(label);
    }
    row->addWidget(m_next);
    for (QWidget *w : findChildren<QWidget *>())
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (getHMIDeviceType() == 13) {
        const QColor green(0, 255, 0);
        for (QToolButton *b : {m_previous, m_next}) {
            QPalette p = b->palette();
            p.setColor(QPalette::Active, QPalette::ButtonText, green);
            p.setColor(QPalette::Inactive, QPalette::ButtonText, green);
            p.setColor(QPalette::Button, QColor(15, 15, 70));
            b->setPalette(p);
        }
        QList<QLabel *> labels{m_pinyin};
        for (ClickLabel *l : m_labels)
            labels << l;
        for (QLabel *l : labels) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, green);
            l->setPalette(p);
        }
    }
    hide();
}

ClickLabel *ChnPanel::candidateLabel(int index) const
{
    return index >= 0 && index < 5 ? m_labels[index] : nullptr;
}

QToolButton *ChnPanel::pageButton(int index) const
{
    return index == 0 ? m_previous : index == 1 ? m_next : nullptr;
}

void ChnPanel::fillPage(const QStringList &candidates, QSignalMapper *mapper)
{
    const int first = 5 * m_currentPage;
    for (int i = 0; i < 5; ++i) {
        const QString text = first + i < candidates.size() ? candidates.at(first + i) : QString();
        m_labels[i]->setText(text);
        mapper->setMapping(m_labels[i], text);
    }
}

void ChnPanel::showFirstPage(const QStringList &candidates, QSignalMapper *mapper)
{
    if (!mapper || candidates.isEmpty())
        return;
    m_currentPage = 0;
    m_pageCount = (candidates.size() + 4) / 5;
    fillPage(candidates, mapper);
}

void ChnPanel::showNextPage(const QStringList &candidates, QSignalMapper *mapper)
{
    if (!mapper || m_currentPage < 0 || m_currentPage + 1 >= m_pageCount)
        return;
    ++m_currentPage;
    fillPage(candidates, mapper);
}

void ChnPanel::showPreviousPage(const QStringList &candidates, QSignalMapper *mapper)
{
    if (!mapper || m_currentPage <= 0 || m_currentPage >= m_pageCount)
        return;
    --m_currentPage;
    fillPage(candidates, mapper);
}

void ChnPanel::clearCandidates(QSignalMapper *mapper, bool clearPinyin)
{
    if (!mapper)
        return;
    m_currentPage = 0;
    m_pageCount = 0;
    for (ClickLabel *l : m_labels) {
        l->clear();
        mapper->setMapping(l, QString());
    }
    if (clearPinyin)
        m_pinyin->clear();
}
