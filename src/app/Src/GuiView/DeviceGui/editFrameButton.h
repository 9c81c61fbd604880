#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// A form row: caption and a right-aligned line edit, disabled when the row
// is read-only.
class editFrameButton : public QFrame
{
    Q_OBJECT
public:
    editFrameButton(const QString& caption, const QString& text, bool readOnly, int height, QWidget* parent);
    ~editFrameButton() override;

    QString text() const;
    void setText(const QString& text);
    void setCaption(const QString& caption);
    QLabel* caption() const { return m_caption; }
    QLineEdit* lineEdit() const { return m_edit; }

signals:
    void textChanged(const QString& text);

private:
    QLabel* m_caption = nullptr;
    QLineEdit* m_edit = nullptr;
};
