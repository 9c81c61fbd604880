/*
 * Lays out a fixed-size page as a column of title bar, content and bottom bar, and keeps the
 * content at least as tall as the room it has. The constructor derives both bar heights from the
 * reference page height; m_visibleContentHeight then carries the free height that the height
 * setters and setBottomBarLayout share. Pages fill the three frames through the layout setters,
 * and a page with a bottom bar installs it before asking for taller content. Pointer and touch
 * input ends at the page, while requests to its creator leave as sendLocalMsg.
 */
#include "BasePage.h"

#include "GScrollArea.h"
#include "RefusedInputNotice.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QRegExpValidator>
#include <QVBoxLayout>

BasePage::BasePage(QWidget* parent, int pageKind, bool scrollable)
    : BaseWidget(parent), m_pageKind(pageKind), m_scrollable(scrollable)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(236, 236, 236));
    setPalette(pal);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_AcceptTouchEvents);

    m_pageWidth = refWidth();
    m_pageHeight = refHeight();
    // Bar heights keep the proportions 44 and 49 to 568, rounded down: a page 800 high gets bars
    // of 61 and 69 and starts with 739 visible.
    const unsigned h = static_cast<unsigned>(m_pageHeight);
    m_titleBarHeight = static_cast<int>(h * 44u / 568u);
    m_bottomBarHeight = static_cast<int>(h * 49u / 568u);
    setFixedSize(m_pageWidth, m_pageHeight);
    m_visibleContentHeight = m_pageHeight - m_titleBarHeight;

    m_titleBarFrame = new QFrame(this);
    m_titleBarFrame->setFixedSize(m_pageWidth, m_titleBarHeight);
    m_titleBarFrame->setStyleSheet(QStringLiteral("background-color: #0090ff;"));

    m_contentFrame = new QFrame(this);
    m_contentFrame->setMinimumHeight(m_visibleContentHeight);
    m_contentFrame->setFixedWidth(m_pageWidth);
    m_contentFrame->setStyleSheet(QStringLiteral("background-color: #ececec;color: black;"));
    m_contentFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_bottomBarFrame = new QFrame(this);
    m_bottomBarFrame->setMinimumHeight(m_bottomBarHeight);
    m_bottomBarFrame->setFixedWidth(m_pageWidth);
    m_bottomBarFrame->setStyleSheet(QStringLiteral(
        "border-style:solid;border-width: 0px;border-top-width:1px;border-color:#e4e4e4;"));
    m_bottomBarFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bottomBarFrame->hide();

    if (m_scrollable) {
        // Without scrolling m_scrollArea stays null; the later code tests that pointer, not
        // m_scrollable.
        m_scrollArea = new GScrollArea(this);
        m_scrollArea->setWidget(m_contentFrame);
        m_scrollArea->setAttribute(Qt::WA_AcceptTouchEvents);
        m_scrollArea->setStyleSheet(QStringLiteral("border:none;"));
    }

    m_pageLayout = new QVBoxLayout;
    m_pageLayout->addWidget(m_titleBarFrame);
    if (m_scrollArea)
        m_pageLayout->addWidget(m_scrollArea);
    else
        m_pageLayout->addWidget(m_contentFrame);
    m_pageLayout->addWidget(m_bottomBarFrame);
    m_pageLayout->setAlignment(Qt::AlignTop);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_pageLayout);

    setContentHeight(m_visibleContentHeight);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
}

BasePage::~BasePage()
{
    // Sub-pages die with QWidget, after the page's own classes are gone:
    // their destroyed() must not reach this page's slots then.
    for (QObject* child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // The validator may already be gone with its line edit.
    delete m_validator.data();
    m_validator = nullptr;
}

void BasePage::setTitleBarLayout(QLayout* layout)
{
    m_titleBarFrame->setLayout(layout);
}

void BasePage::setContentLayout(QLayout* layout)
{
    m_contentFrame->setLayout(layout);
}

// The bar's height comes off the visible height at each call, so install it once: 739 becomes 670
// on a page 800 high. The content is set back to that height, dropping a taller one requested
// earlier.
void BasePage::setBottomBarLayout(QLayout* layout)
{
    m_visibleContentHeight -= m_bottomBarHeight;
    setContentHeight(m_visibleContentHeight);
    m_bottomBarFrame->show();
    m_bottomBarFrame->setLayout(layout);
}

// The visible height is the minimum: with 739 visible, 500 gives 739 and 1200 gives 1200. The
// scroll area keeps the visible height, so the taller frame scrolls inside it.
void BasePage::setContentHeight(int h)
{
    // A negative height would be huge compared unsigned; it means none.
    const unsigned want = static_cast<unsigned>(qMax(h, 0));
    const unsigned visible = static_cast<unsigned>(m_visibleContentHeight);
    m_contentFrame->setFixedHeight(static_cast<int>(qMax(want, visible)));
    if (m_scrollArea)
        m_scrollArea->setFixedHeight(m_visibleContentHeight);
}

// The value also becomes the minimum that later setContentHeight calls use.
void BasePage::setVisibleContentHeight(int h)
{
    m_visibleContentHeight = h;
    m_contentFrame->setFixedHeight(h);
}

int BasePage::heightBelowTitleBar() const
{
    return m_pageHeight - m_titleBarHeight;
}

// The bottom bar is subtracted here even while it is hidden.
int BasePage::contentHeight() const
{
    return m_pageHeight - m_titleBarHeight - m_bottomBarHeight;
}

int BasePage::contentFrameHeight() const
{
    return m_contentFrame->geometry().height();
}

void BasePage::showTitleBar()
{
    if (m_titleBarFrame->isHidden()) {
        m_titleBarFrame->show();
        m_bottomBarFrame->hide();
    }
}

void BasePage::hideTitleBar()
{
    if (!m_titleBarFrame->isHidden()) {
        m_titleBarFrame->hide();
        m_bottomBarFrame->hide();
    }
}

void BasePage::showMainTabBar()
{
    emit sendLocalMsg(3, QByteArray());
}

void BasePage::hideMainTabBar()
{
    emit sendLocalMsg(4, QByteArray());
}

// The validator belongs to the edit and dies with it; m_validator follows just the latest one. A
// field may be emptied while typing, but empty text is not acceptable input, since the pattern
// wants one character or more.
void BasePage::setInputValidator(QLineEdit* edit, bool allowChinese)
{
    if (!edit)
        return;
    const QString pattern = allowChinese
        ? QStringLiteral("[a-zA-Z0-9~@#$^&*._\\+\\-\\x4e00-\\x9fa5]+$")
        : QStringLiteral("[a-zA-Z0-9~@#$^&*._\\+\\-]+$");
    m_validator = new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), edit);
    edit->setValidator(m_validator);
    // The field keeps refusing these characters, but says so as they come.
    RefusedInputNotice::watch(edit, allowChinese
                                        ? tr("letters, digits, Chinese characters and ~ @ # $ ^ & * . _ + -")
                                        : tr("letters, digits and ~ @ # $ ^ & * . _ + -"));
}

void BasePage::scrollToTop()
{
    if (m_scrollArea)
        m_scrollArea->scrollToTop();
}

// The base class runs first so that the event handlers of derived pages still get their turn.
// Accepting afterwards overrides the ignore left by QWidget's default mouse handlers, which would
// pass the event on to the parent.
bool BasePage::event(QEvent* e)
{
    QWidget::event(e);
    // Input a page does not use must not reach the page beneath it.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        e->accept();
        break;
    default:
        break;
    }
    return true;
}
