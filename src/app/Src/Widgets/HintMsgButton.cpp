/*
 * Builds a notification row and keeps its message on one line that fits the available width.
 * m_content always holds the full message, while the label may show a shortened form of it.
 * showContent works out that form when the message is set, and the event filter runs it again when
 * the label's size, visibility, font or style changes. The unread mark is visible from
 * construction, matching m_read, which starts false.
 */
#include "HintMsgButton.h"

#include "ImageConstants.h"
#include "ScreenPara.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Scales a font size given for a 568-high screen, so 14 becomes 28px at a height of 1136. Of the
// four borders only the bottom one keeps its 1px, drawing a grey line under the label.
QString rowSheet(int units, bool bold)
{
    const int px = units * ScreenPara::instance()->screenHeight() / 568;
    return QStringLiteral("font: %1%2px \"Microsoft YaHei\"; border-style:solid; border-width:1px; "
                          "border-left-width:0px; border-right-width:0px; border-top-width:0px; "
                          "border-color:#e4e4e4;")
        .arg(bold ? QStringLiteral("bold ") : QString())
        .arg(px);
}
}

HintMsgButton::HintMsgButton(QWidget* parent)
    : GPushButton(parent)
{
    const int H = ScreenPara::instance()->screenHeight();
    m_iconLabel = new QLabel(this);
    m_iconLabel->setMargin(0);
    m_iconLabel->setStyleSheet(rowSheet(14, false));
    m_iconLabel->hide();

    m_unreadMark = new QLabel(this);
    m_unreadMark->setMargin(0);
    m_unreadMark->setStyleSheet(rowSheet(14, false));
    QPixmap flag(IMG_UNREAD_FLAG);
    const qreal x = H / 568.0;
    if (x > 1) {
        // QPixmap::width() counts raw pixels whatever the ratio, so the label size is scaled by
        // hand to match. At a height of 852, x is 1.5 and a 40-pixel flag takes 30.
        flag.setDevicePixelRatio(2.0 / x);
        m_unreadMark->setFixedSize(static_cast<int>(flag.width() * x * 0.5),
                                   static_cast<int>(flag.height() * x * 0.5));
    } else {
        // On screens up to 568 high the label is half the pixel size, while the ratio still
        // follows the height: 2.0 at 568.
        flag.setDevicePixelRatio(1136.0 / H);
        m_unreadMark->setFixedSize(flag.width() / 2, flag.height() / 2);
    }
    m_unreadMark->setPixmap(flag);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignVCenter);
    m_titleLabel->setStyleSheet(rowSheet(14, true));
    m_titleLabel->hide();

    m_timeLabel = new QLabel(this);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel->setStyleSheet(rowSheet(10, false));
    m_timeLabel->hide();

    m_contentLabel = new QLabel(this);
    m_contentLabel->setTextFormat(Qt::PlainText);
    m_contentLabel->setAlignment(Qt::AlignVCenter);
    m_contentLabel->setStyleSheet(rowSheet(13, false));
    // The row gives the line its width, not the line the row: a line wider
    // than the row ends in "..." (showContent) instead of at the edge.
    m_contentLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Layout changes reach the label and not this class's setters, so the label's events are
    // watched to shorten the text again.
    m_contentLabel->installEventFilter(this);
    m_contentLabel->hide();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_unreadMark);
    top->addWidget(m_titleLabel);
    top->addWidget(m_timeLabel);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_contentLabel);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretches above and below keep the two text lines together in the vertical middle of the
    // row.
    column->addStretch();
    column->addLayout(top);
    column->addLayout(bottom);
    column->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_iconLabel);
    row->addLayout(column);

    // Touch and gesture events are requested here, but this class has no handler for them, so they
    // go to GPushButton.
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);
    setFocusPolicy(Qt::NoFocus);
}

void HintMsgButton::setIconPixmap(const QPixmap& pixmap, int width, int height)
{
    m_icon = pixmap;
    const int H = ScreenPara::instance()->screenHeight();
    // A non-zero value in either argument makes both the label size, so pass width and height
    // together. Without them the size follows the screen.
    if (width != 0 || height != 0) {
        m_iconLabel->setFixedSize(width, height);
        m_iconLabel->setAutoFillBackground(true);
    } else {
        // Integer division scales the icon in whole steps, unlike the unread mark: a height of
        // 1136 gives 1 and an 80-pixel icon takes 40, while 1138 gives 2 and it takes 80.
        const int s = H / 569;
        if (s >= 1) {
            m_icon.setDevicePixelRatio(2.0 / s);
            m_iconLabel->setFixedSize(static_cast<int>(m_icon.width() * s * 0.5),
                                      static_cast<int>(m_icon.height() * s * 0.5));
        } else {
            m_icon.setDevicePixelRatio(1136.0 / H);
            m_iconLabel->setFixedSize(m_icon.width() / 2, m_icon.height() / 2);
        }
    }
    m_iconLabel->setPixmap(m_icon);
    m_iconLabel->show();
}

void HintMsgButton::setTitle(const QString& text)
{
    m_title = text;
    m_titleLabel->setText(text);
    m_titleLabel->show();
}

void HintMsgButton::setTimeText(const QString& text)
{
    m_time = text;
    m_timeLabel->setText(text);
    // Keeps the time off the right edge by 3% of the button's width at the time of this call: 18
    // for a width of 600.
    m_timeLabel->setContentsMargins(0, 0, static_cast<int>(0.03 * width()), 0);
    m_timeLabel->show();
}

void HintMsgButton::setContent(const QString& text)
{
    m_content = text;
    // Shown first because showContent measures only a visible label. If the row is not on screen
    // yet, the full text is set and the label's Show event brings the measuring later.
    m_contentLabel->show();
    showContent();
}

void HintMsgButton::showContent()
{
    const QString dots = QStringLiteral("...");
    const int room = m_contentLabel->contentsRect().width();
    const QFontMetrics fm(m_contentLabel->font());
    // Until the row is on screen the line has no width of its own yet.
    if (!m_contentLabel->isVisible() || room <= 0 || fm.horizontalAdvance(m_content) <= room) {
        m_contentLabel->setText(m_content);
        return;
    }
    // Wide characters (Chinese) reach the edge before the page's character
    // limit does: cut further, with the same "..." a cut Latin line has.
    QString base = m_content;
    // Dots already at the end are taken off first, so the result never ends in two sets of them:
    // "abcdef..." may become "abcd...".
    if (base.endsWith(dots))
        base.chop(dots.size());
    int keep = base.size();
    // The dots are measured together with the text, so the result as a whole fits. If not even one
    // character fits beside them, keep reaches 0 and the dots stand alone.
    while (keep > 0 && fm.horizontalAdvance(base.left(keep) + dots) > room)
        --keep;
    m_contentLabel->setText(base.left(keep) + dots);
}

bool HintMsgButton::eventFilter(QObject* watched, QEvent* event)
{
    // Setting the text from here does not start a resize loop, because the label's Ignored width
    // policy keeps its text from asking for another width.
    if (watched == m_contentLabel && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                      event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        showContent();
    // The event is passed on, so the label still handles it after the text has been refitted.
    return GPushButton::eventFilter(watched, event);
}

void HintMsgButton::setRead(bool read)
{
    m_read = read;
    m_unreadMark->setVisible(!read);
}

void HintMsgButton::setContentMargins(int left, int top, int right, int bottom)
{
    // Clears the layout's margins so that they do not add to the widget's own.
    layout()->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(left, top, right, bottom);
}
