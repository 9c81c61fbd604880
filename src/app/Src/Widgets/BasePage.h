/*
 * Declares the page frame that concrete pages build on: they hand in layouts and heights, and read
 * sizes back through the getters. The page and bar sizes are taken once in the constructor, so
 * they do not follow a later change of the reference size.
 */
#pragma once

#include "BaseWidget.h"

#include <QByteArray>
#include <QPointer>
#include <QRegExpValidator>

class GScrollArea;
class QFrame;
class QLayout;
class QLineEdit;
class QVBoxLayout;

// Fixed portrait page: title bar, content (optionally scrolled) and a bottom
// bar shown once a page installs a layout on it. Messages go upward through
// sendLocalMsg; the creator routes them in its processLocalMsg.
class BasePage : public BaseWidget
{
    Q_OBJECT
public:
    BasePage(QWidget* parent, int pageKind, bool scrollable);
    ~BasePage() override;

    void setTitleBarLayout(QLayout* layout);
    void setContentLayout(QLayout* layout);
    void setBottomBarLayout(QLayout* layout);
    void setContentHeight(int h);
    void resizeContent(int h) { setContentHeight(h); }
    void setVisibleContentHeight(int h);

    int pageHeight() const { return m_pageHeight; }
    int pageWidth() const { return m_pageWidth; }
    int bottomBarHeight() const { return m_bottomBarHeight; }
    int titleBarHeight() const { return m_titleBarHeight; }
    // Falls by the bottom bar's height once that bar is installed, unlike heightBelowTitleBar().
    int visibleContentHeight() const { return m_visibleContentHeight; }
    int heightBelowTitleBar() const;
    int contentHeight() const;
    int contentFrameHeight() const;
    int pageKind() const { return m_pageKind; }
    bool isScrollable() const { return m_scrollable; }

    void showTitleBar();
    void hideTitleBar();
    void showMainTabBar();
    void hideMainTabBar();
    void setInputValidator(QLineEdit* edit, bool allowChinese);
    void scrollToTop();

    QFrame* contentFrame() const { return m_contentFrame; }
    QFrame* titleBarFrame() const { return m_titleBarFrame; }
    QFrame* bottomBarFrame() const { return m_bottomBarFrame; }
    GScrollArea* scrollArea() const { return m_scrollArea; }
    // Null before setInputValidator, and again once the edit that owns the validator is deleted.
    QRegExpValidator* inputValidator() const { return m_validator; }

signals:
    void sendLocalMsg(quint16 cmdCode, const QByteArray& ba);

protected:
    bool event(QEvent* e) override;

private:
    QFrame* m_contentFrame = nullptr;
    int m_pageKind = 0;
    QFrame* m_titleBarFrame = nullptr;
    QFrame* m_bottomBarFrame = nullptr;
    // Null on a page built with scrollable false; the content frame then sits directly in the page
    // layout.
    GScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_titleBarHeight = 0;
    // Smallest height setContentHeight gives the content frame, and the fixed height it gives the
    // scroll area.
    int m_visibleContentHeight = 0;
    int m_bottomBarHeight = 0;
    bool m_scrollable = false;
    // A guarded pointer, since the line edit owns the validator and may delete it first.
    QPointer<QRegExpValidator> m_validator;
};
