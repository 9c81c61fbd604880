#pragma once

#include <QFrame>

class QComboBox;
class QHBoxLayout;
class QLabel;

// A caption and a combo box.
class myBoxButton : public QFrame
{
    Q_OBJECT
public:
    myBoxButton(const QString& caption, const QStringList& items, QWidget* parent);
    ~myBoxButton() override;

    QLabel* caption() const { return m_caption; }
    QComboBox* comboBox() const { return m_combo; }
    // Selects the entry of that text, whatever its case; none when no entry
    // matches.
    static void selectComboText(QComboBox* combo, const QString& text);

signals:
    void activated(int index);

private:
    QLabel* m_caption = nullptr;
    QComboBox* m_combo = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
