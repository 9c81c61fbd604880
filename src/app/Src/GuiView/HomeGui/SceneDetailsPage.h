#pragma once

#include "BasePage.h"

#include <QString>

class HintMsgPage;
class NavigationBar;
class QTextEdit;

// Full-page editor of a scene's remark or description: filters typing as
// it happens and writes the result into the caller's string on Submit.
class SceneDetailsPage : public BasePage
{
    Q_OBJECT
public:
    SceneDetailsPage(QWidget* parent, const QString& title, QString* text, bool readOnly);

    static constexpr int DescriptionLength = 96;
    static constexpr int RemarkLength = 32;

    bool isDescriptionMode() const { return descriptionMode; }
    int maximumLength() const { return maxLength; }
    QTextEdit* editor() const { return edit; }
    HintMsgPage* hintPanel() const { return hintPage; }
    NavigationBar* titleBar() const { return navBar; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmit_clicked();
    void on_textChanged();
    void on_hintMsgPage(bool isJump);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString placeholder() const;
    void undo(bool cursorToEnd);

    QString title;
    QString* target = nullptr;
    bool descriptionMode = false;
    int maxLength = RemarkLength;
    QString lastAccepted;
    QTextEdit* edit = nullptr;
    NavigationBar* navBar = nullptr;
    HintMsgPage* hintPage = nullptr;
};
