/*
 * Builds a list row as one button: icon, title and description on the left; text or image, tip,
 * switch and a small icon on the right. Most parts start hidden, and their setters fill and show
 * them. The unformatted title and description are kept, so that a new search keyword can render
 * both again. event() sees mouse input before the button does: it drops releases that end a
 * sideways drag and times the tooltip for long titles. A context menu request opens the row's own
 * menu if it has one and is otherwise passed on as a signal.
 */
#include "GroupButton.h"

#include "HighlightText.h"
#include "ImageConstants.h"
#include "ScreenPara.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Converts a length on a 568-unit-high page to pixels. Multiplying first keeps the precision: 14
// units at a height of 1136 give 28, and at 600 they give 14.78, cut to 14.
int units(int n)
{
    return n * ScreenPara::instance()->screenHeight() / 568;
}

// The extra rules come last, so they can override those before them.
QString fontSheet(int u, const QString& colour, const QString& extra = QString())
{
    return QStringLiteral("font: %1px \"Microsoft YaHei\"; color:%2; border:none; %3")
        .arg(units(u)).arg(colour, extra);
}
}

GroupButton::GroupButton(QWidget* parent)
    : GPushButton(parent)
{
    m_iconLabel = new QLabel(this);
    m_iconLabel->hide();
    m_iconLabel->setMargin(0);
    m_iconLabel->setStyleSheet(QStringLiteral("border:none; border-radius:5px;"));

    m_titleLabel = new QLabel(this);
    m_titleLabel->hide();
    m_titleLabel->setMargin(0);
    // Plain text keeps Qt from reading a title such as "<b>x" as markup; setTitle switches to rich
    // text for a keyword match.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(fontSheet(14, QStringLiteral("black")));

    m_descLabel = new QLabel(this);
    m_descLabel->hide();
    m_descLabel->setMargin(0);
    m_descLabel->setTextFormat(Qt::PlainText);
    m_descLabel->setStyleSheet(fontSheet(13, QStringLiteral("#9e9e9e")));

    m_rightTextLabel = new QLabel(this);
    m_rightTextLabel->hide();
    m_rightTextLabel->setTextFormat(Qt::PlainText);
    m_rightTextLabel->setStyleSheet(fontSheet(14, QStringLiteral("#9e9e9e")));

    m_tipLabel = new QLabel(this);
    m_tipLabel->hide();
    m_tipLabel->setMargin(0);
    m_tipLabel->setTextFormat(Qt::PlainText);
    m_tipLabel->setStyleSheet(QStringLiteral("color:black; border-width: 0px; font: %1px \"Microsoft YaHei\";")
                                  .arg(units(14)));

    const int H = ScreenPara::instance()->screenHeight();
    switchButton = new QPushButton(this);
    switchButton->setCheckable(true);
    // At a height of 568 the switch is 22 pixels high and 45 wide.
    switchButton->setFixedHeight(static_cast<int>(H * 0.0775 * 0.5));
    switchButton->setFixedWidth(static_cast<int>(H * 0.0775 * 1.04));
    switchButton->hide();
    connect(switchButton, &QPushButton::clicked, this, &GroupButton::on_btnSwitch_clicked);

    m_rightIconLabel = new QLabel(this);
    m_rightIconLabel->setStyleSheet(fontSheet(14, QStringLiteral("#9e9e9e"), QStringLiteral("border-radius:5px;")));

    m_tooltipTimer = new QTimer(this);
    connect(m_tooltipTimer, &QTimer::timeout, this, &GroupButton::on_timerTooltipTimeout);

    auto* textColumn = new QVBoxLayout;
    // The stretches above and below centre the text, and a title without a description moves to
    // the middle of the row.
    textColumn->addStretch();
    textColumn->addWidget(m_titleLabel);
    textColumn->addWidget(m_descLabel);
    textColumn->addStretch();

    auto* left = new QHBoxLayout;
    left->setContentsMargins(1, 1, 1, 1);
    left->addWidget(m_iconLabel);
    left->addSpacing(4);
    left->addLayout(textColumn);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(m_rightTextLabel);
    rightColumn->addWidget(m_tipLabel);
    rightColumn->addWidget(switchButton);

    auto* right = new QHBoxLayout;
    right->setContentsMargins(1, 1, 1, 1);
    right->addLayout(rightColumn);
    right->addWidget(m_rightIconLabel);

    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addStretch();
    row->addLayout(right);

    // Clicking a row leaves the keyboard focus where it was, for instance in a search field.
    setFocusPolicy(Qt::NoFocus);
    grabGesture(Qt::TapGesture);
}

GroupButton::~GroupButton()
{
    // The menu has no parent, so the row must dispose of it. The short delay lets a menu that is
    // still inside exec() unwind when one of its actions has led to the row's destruction.
    if (m_menu) {
        QMenu* menu = m_menu;
        m_menu = nullptr;
        QTimer::singleShot(50, menu, &QObject::deleteLater);
    }
}

void GroupButton::setIconPixmap(const QPixmap& pixmap, int width, int height)
{
    m_iconPixmap = pixmap;
    // A given size fixes the label and leaves the picture unscaled. With 0 and 0 the picture is
    // taken as drawn for a height of 1136: at 568 the ratio is 2, so an 80-pixel picture takes 40.
    if (width != 0 || height != 0) {
        m_iconLabel->setFixedHeight(height);
        m_iconLabel->setFixedWidth(width);
        m_iconLabel->setAutoFillBackground(true);
    } else {
        const qreal ratio = 1136.0 / ScreenPara::instance()->screenHeight();
        m_iconPixmap.setDevicePixelRatio(ratio);
        m_iconLabel->setFixedSize(static_cast<int>(m_iconPixmap.width() / ratio),
                                  static_cast<int>(m_iconPixmap.height() / ratio));
    }
    m_iconLabel->setAlignment(Qt::AlignTop);
    m_iconLabel->setPixmap(m_iconPixmap);
    m_iconLabel->show();
}

void GroupButton::setTitle(const QString& text)
{
    m_titleLabel->show();
    // Kept apart from the label, whose text contains tags once a keyword is highlighted.
    m_title = text;
    // The match ignores case; an empty keyword must be ruled out first, because every text
    // contains the empty string.
    if (!m_keyword.isEmpty() && text.contains(m_keyword, Qt::CaseInsensitive)) {
        m_titleLabel->setTextFormat(Qt::RichText);
        m_titleLabel->setText(highlightKeyword(text, m_keyword,
                                               QStringLiteral("<strong style=\"font-size:150%\">"),
                                               QStringLiteral("</strong>")));
        m_titleLabel->setEnabled(false);
    } else {
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setText(text);
    }
}

void GroupButton::setDescription(const QString& text)
{
    m_descLabel->show();
    m_description = text;
    if (!m_keyword.isEmpty() && text.contains(m_keyword, Qt::CaseInsensitive)) {
        m_descLabel->setTextFormat(Qt::RichText);
        m_descLabel->setText(highlightKeyword(text, m_keyword, QStringLiteral("<b>"), QStringLiteral("</b>")));
        m_descLabel->setEnabled(false);
    } else {
        m_descLabel->setTextFormat(Qt::PlainText);
        m_descLabel->setText(text);
    }
    // An empty label would still take up a line and push the title off centre.
    if (m_description.isEmpty())
        m_descLabel->hide();
}

void GroupButton::setHighlightKeyword(const QString& keyword)
{
    m_keyword = keyword;
    // Both texts are rendered again from their stored form, so an empty keyword brings back plain
    // text.
    setTitle(m_title);
    setDescription(m_description);
}

void GroupButton::setRightText(const QString& text)
{
    m_rightText = text;
    m_rightTextLabel->setText(text);
    // An empty line would push the switch below it out of the row.
    m_rightTextLabel->setVisible(!text.isEmpty());
}

void GroupButton::setTipText(const QString& text)
{
    m_tipText = text;
    m_tipLabel->setText(text);
    m_tipLabel->show();
}

void GroupButton::setRightIcon(const QPixmap& pixmap)
{
    m_rightIcon = pixmap;
    const int H = ScreenPara::instance()->screenHeight();
    const int s = H / 568;
    // From a height of 1136 on, the icon grows in whole steps; below that it scales smoothly. The
    // ratio is 2 at 568, 1 at 1136 (s = 2) and 2/3 at 1704 (s = 3), so a 40-pixel icon is shown at
    // 20, 40 and 60.
    m_rightIcon.setDevicePixelRatio(s > 1 ? 2.0 / s : 1136.0 / H);
    m_rightIconLabel->setPixmap(m_rightIcon);
    m_rightIconLabel->show();
}

// The image goes into the label of the right text and replaces that text. The size arguments
// choose one of three ways: a plain size fixes the label and leaves the picture unscaled, a width
// of 4096 is a marker that turns height into a rotation angle in degrees, and 0 with 0 fits the
// picture automatically.
void GroupButton::setRightImage(const QPixmap& pixmap, int width, int height)
{
    m_rightImage = pixmap;
    const int H = ScreenPara::instance()->screenHeight();
    if ((width != 0 || height != 0) && width != 4096) {
        m_rightTextLabel->setFixedSize(width, height);
        m_rightTextLabel->setAutoFillBackground(true);
        m_rightTextLabel->setPixmap(pixmap);
    } else if (width == 4096) {
        const int side = static_cast<int>(0.2 * H);
        m_rightTextLabel->setFixedSize(side, side);
        // The picture becomes 19 % of the screen height wide, just inside the 20 % square: at H =
        // 1000 a 500-pixel picture gets the factor 0.38 and is 190 wide in a 200-pixel label. The
        // width test avoids a division by zero for a null pixmap.
        const qreal factor = pixmap.width() > 0 ? 0.19 * H / pixmap.width() : 1.0;
        QPixmap turned = pixmap.transformed(QTransform().rotate(height, Qt::ZAxis), Qt::SmoothTransformation);
        m_rightTextLabel->setPixmap(turned.transformed(QTransform::fromScale(factor, factor),
                                                       Qt::SmoothTransformation));
    } else {
        const qreal factor = pixmap.width() > 0 ? 0.19 * H / pixmap.width() : 1.0;
        QPixmap shown = pixmap;
        // Landscape pictures are stood upright, while the factor still comes from the original
        // width: at H = 1000 a 400 x 200 picture gets 0.475 and ends up 95 wide and 190 high.
        if (pixmap.width() > pixmap.height())
            shown = pixmap.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
        m_rightTextLabel->setPixmap(shown.transformed(QTransform::fromScale(factor, factor),
                                                      Qt::SmoothTransformation));
    }
    m_rightTextLabel->show();
}

void GroupButton::setContentMargins(int left, int top, int right, int bottom)
{
    // The layout's own margins are cleared so that they do not add to those set on the widget.
    layout()->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(left, top, right, bottom);
}

void GroupButton::setTitleColor(const QColor& color)
{
    m_titleLabel->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\"; border:none; color:%2;")
                                    .arg(units(14)).arg(color.name()));
    if (color == QColor(Qt::blue))
        m_descLabel->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\"; color:#9999ff; border:none;")
                                       .arg(units(13)));
}

void GroupButton::setHighlighted(quint8 flag)
{
    // The value 1 alone highlights; other values give the black title.
    setTitleColor(flag == 1 ? QColor(Qt::blue) : QColor(Qt::black));
}

void GroupButton::setSwitchChecked(bool on)
{
    // setChecked does not emit clicked, so setting the switch from code changes its picture
    // without reporting switchStatusChanged.
    switchButton->setChecked(on);
    switchButton->setStyleSheet(
        QStringLiteral("border-image: url(%1); border-width: 0px;").arg(on ? IMG_SWITCH_ON : IMG_SWITCH_OFF));
}

void GroupButton::on_btnSwitch_clicked(bool checked)
{
    // The button has already toggled itself; this call brings the picture in line before listeners
    // hear of the change.
    setSwitchChecked(checked);
    emit switchStatusChanged(checked);
}

void GroupButton::setContextMenuItems(const QStringList& texts)
{
    // An empty list removes the menu, after which a context menu request goes out as
    // contextMenuEventTriggered.
    if (texts.isEmpty()) {
        delete m_menu;
        m_menu = nullptr;
        return;
    }
    // An existing menu is emptied and used again, so triggered stays connected once and an entry
    // is not reported twice.
    if (m_menu) {
        m_menu->clear();
    } else {
        m_menu = new QMenu;
        connect(m_menu, &QMenu::triggered, this, &GroupButton::contextMenuTriggered);
        // The whole-number scale is 0 below a height of 568 and is raised to 1, as the font size
        // would otherwise be 0. At 1136 it is 2: margin 16, item margins 30 and 72, font 32.
        int s = ScreenPara::instance()->screenHeight() / 568;
        int margin = 1;
        if (s > 1)
            margin = static_cast<int>(8 * s);
        else
            s = 1;
        m_menu->setStyleSheet(QStringLiteral(
            "QMenu{background-color:#3f3f3f; margin:%1px;}"
            "QMenu::item{background-color:#3f3f3f; margin:%2px; margin-right:%3px; color:white;"
            " font: %4px \"Microsoft YaHei\";}").arg(margin).arg(15 * s).arg(36 * s).arg(16 * s));
    }
    for (const QString& t : texts)
        m_menu->addAction(new QAction(t, this));
}

void GroupButton::contextMenuEvent(QContextMenuEvent* e)
{
    // exec() returns when the menu has closed; the choice arrives through contextMenuTriggered.
    if (m_menu)
        m_menu->exec(QCursor::pos());
    else
        emit contextMenuEventTriggered();
    e->accept();
}

bool GroupButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(e);
        m_pressPos = QPoint(qRound(me->localPos().x()), qRound(me->localPos().y()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(e);
        // Returning true keeps the release from the button, so no click follows. Pressed at x =
        // 20, a release at 25 still clicks and one at 26 does not; vertical movement is not
        // checked.
        m_releasePos = QPoint(qRound(me->localPos().x()), qRound(me->localPos().y()));
        // A sideways drag across the row is a scroll gesture, not a click.
        if (qAbs(m_releasePos.x() - m_pressPos.x()) > 5)
            return true;
        break;
    }
    case QEvent::Enter:
        if (tooltipEnabled) {
            QToolTip::showText(QPoint(), QString());
            // The position is stored because the timer's slot has no event to read it from.
            // Leaving the row within the second stops the timer, so passing over a list shows no
            // tips.
            m_tooltipPos = static_cast<QEnterEvent*>(e)->globalPos();
            m_tooltipTimer->start(1000);
        }
        break;
    case QEvent::Leave:
        m_tooltipTimer->stop();
        break;
    default:
        break;
    }
    return GPushButton::event(e);
}

void GroupButton::on_timerTooltipTimeout()
{
    // Showing an empty text closes a tip that is still open.
    QToolTip::showText(QPoint(), QString());
    QString plain = m_titleLabel->text();
    if (m_titleLabel->textFormat() == Qt::RichText)
        plain.remove(QRegularExpression(QStringLiteral("<[^<>]*>")));
    // The count covers the visible characters: a highlighted title is measured by m_title, since
    // its label text also contains tags. A title of 15 characters gets no tip, one of 16 does.
    const int length = m_titleLabel->textFormat() == Qt::RichText ? m_title.size() : plain.size();
    if (tooltipEnabled && length > 15) {
        // Plain titles are escaped so a name with markup shows literally.
        const QString tip = m_titleLabel->textFormat() == Qt::RichText
            ? m_titleLabel->text()
            : Qt::convertFromPlainText(m_titleLabel->text());
        QToolTip::showText(m_tooltipPos, tip, this);
    }
}
