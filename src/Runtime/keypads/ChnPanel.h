#pragma once

#include <QWidget>

class ClickLabel;
class QLabel;
class QSignalMapper;
class QToolButton;

// The candidate bar of Chinese input: the pinyin typed so far, one page of
// five candidates and the two page buttons. The keypad owns the candidates;
// the bar shows a page and maps each label to the text it shows.
class ChnPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ChnPanel(QWidget *parent);

    void showFirstPage(const QStringList &candidates, QSignalMapper *mapper);
    void showNextPage(const QStringList &candidates, QSignalMapper *mapper);
    void showPreviousPage(const QStringList &candidates, QSignalMapper *mapper);
    void clearCandidates(QSignalMapper *mapper, bool clearPinyin);

    ClickLabel *candidateLabel(int index) const;
    // 0 the previous button, 1 the next button.
    QToolButton *pageButton(int index) const;
    QLabel *pinyinLabel() const { return m_pinyin; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

private:
    void fillPage(const QStringList &candidates, QSignalMapper *mapper);

    QLabel *m_pinyin;
    ClickLabel *m_labels[5];
    QToolButton *m_previous;
    QToolButton *m_next;
    int m_currentPage = 0;
    int m_pageCount = 0;
};
