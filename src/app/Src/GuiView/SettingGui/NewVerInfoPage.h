#pragma once

#include <QEventLoop>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// The question asked when a newer version exists: a translucent layer over
// the client window with a title, the version's description and up to three
// buttons. exec() answers 0, 1 or 2 for the button pressed. The window
// hidden under it does not answer it: it comes back with the window. exec()
// answers 3 only when the page is destroyed or the application quits first.
class NewVerInfoPage : public QWidget
{
    Q_OBJECT
public:
    explicit NewVerInfoPage(QWidget* parent = nullptr);
    ~NewVerInfoPage() override;

    void setTitle(const QString& text);
    void setDescription(const QString& text);
    void setUpdateText(const QString& text);
    void setCancelText(const QString& text);
    void setNeverText(const QString& text);
    int exec();

    QLabel* title() const { return titleLabel; }
    QTextEdit* description() const { return descriptionArea; }
    QPushButton* updateBtn() const { return updateButton; }
    QPushButton* cancelBtn() const { return cancelButton; }
    QPushButton* neverBtn() const { return neverButton; }

public slots:
    void on_btnSubmitClicked();
    void on_btnCancelClicked();
    void on_btnNeverClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(int value);

    QLabel* titleLabel = nullptr;
    QTextEdit* descriptionArea = nullptr;
    QPushButton* updateButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* neverButton = nullptr;
    // The loop of the running exec(), on its stack: the page may be destroyed
    // while it runs.
    QEventLoop* loop = nullptr;
    int answer = 3;
};
