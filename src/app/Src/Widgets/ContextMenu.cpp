/*
 * Builds a page-sized transparent layer: a background button of the same size hides it on press,
 * and a panel at the upper right stacks the item buttons. The buttons are kept by id in m_buttons,
 * where the setters look them up and a click searches in reverse to get from the sender back to
 * its id. A chosen item hides the menu first and then reaches the page as btnClicked with that id.
 * Sizes are read from ScreenPara when a widget is built and do not follow a later change.
 */
#include "ContextMenu.h"

#include "ScreenPara.h"

#include <QCoreApplication>
#include <cmath>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ContextMenu::ContextMenu(QWidget* parent)
    : QWidget(parent)
{
    ScreenPara* sp = ScreenPara::instance();
    const int H = sp->screenHeight(), W = sp->screenWidth();
    setStyleSheet(QStringLiteral("background-color:transparent"));

    m_background = new QPushButton(this);
    m_background->setFixedSize(W, H);
    m_background->setStyleSheet(QStringLiteral("background-color:transparent;border:none;color:white;"));
    // A press outside the panel closes the menu without emitting btnClicked.
    connect(m_background, &QPushButton::pressed, this, &QWidget::hide);

    m_panel = new QWidget(this);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("background-color:%1").arg(QStringLiteral("#363636")));
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setSpacing(0);
    m_panelLayout->setContentsMargins(1, 1, 1, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Leaves room for the page's title strip; with H = 568 and W = 400 this is 44 - 1 + 4 = 47
    // pixels.
    outer->addSpacing(H * 44 / 568 - 1 + static_cast<int>(W * 0.01));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_panel);
    row->addSpacing(static_cast<int>(W * 0.01));
    outer->addLayout(row);
    outer->addStretch();

    setFixedSize(W, H);
    // The background covers the whole layer, so it must lie beneath the panel or it would take the
    // presses meant for the items.
    m_background->lower();
}

int ContextMenu::addItem(int id, QString text)
{
    // An id already in use gets the new text and keeps its button and place, so an id has one
    // button at most.
    if (QPushButton* existing = m_buttons.value(id)) {
        existing->setText(text);
        return id;
    }
    ScreenPara* sp = ScreenPara::instance();
    const int H = sp->screenHeight(), W = sp->screenWidth();
    auto* btn = new QPushButton(m_panel);
    // With H = 568 this is 44 * 0.7 * 1.5 = 46.2, cut to 46 pixels.
    btn->setFixedHeight(static_cast<int>((H * 44 / 568) * 0.7 * 1.5));
    btn->setMinimumWidth(static_cast<int>(W * 0.125));
    // Just below 99 % of the page width (395 on the 400-pixel page).
    btn->setMaximumWidth(static_cast<int>(std::nextafter(W * 0.99, 0.0)));
    btn->setStyleSheet(QStringLiteral(
        "QPushButton:hover{background-color: %1; border:none; padding:6px; color:white; text-align: left;"
        " font:%3px \"Microsoft YaHei\";}"
        "QPushButton:!hover{background-color: %2; border:none; padding:6px; color:white; text-align: left;"
        " font:%3px \"Microsoft YaHei\";}")
                           .arg(QStringLiteral("#7f7f7f"), QStringLiteral("#3f3f3f"))
                           .arg(H * 16 / 568));
    btn->setText(text);
    connect(btn, &QPushButton::clicked, this, &ContextMenu::on_btn_clicked);
    m_buttons.insert(id, btn);
    // The divider goes in before a button when the layout already holds something, so three items
    // give five layout entries and the panel neither starts nor ends with a line.
    if (m_panelLayout->count() > 0) {
        auto* line = new QFrame(m_panel);
        line->setFrameShape(QFrame::HLine);
        line->setLineWidth(0);
        line->setMidLineWidth(0);
        line->setFixedHeight(1);
        QPalette pal = line->palette();
        pal.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#363636")));
        line->setPalette(pal);
        m_panelLayout->addWidget(line);
    }
    m_panelLayout->addWidget(btn);
    return id;
}

void ContextMenu::clear()
{
    // takeAt hands over the layout item, which must be deleted here, but not its widget. The
    // widgets are hidden at once and deleted later, because clear() may be called from a
    // btnClicked handler while the button is still emitting its click.
    while (QLayoutItem* item = m_panelLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_buttons.clear();
}

bool ContextMenu::setItemText(int id, QString text)
{
    // An unknown id yields a null pointer, which the caller sees as false.
    QPushButton* btn = m_buttons.value(id);
    if (!btn)
        return false;
    btn->setText(text);
    return true;
}

bool ContextMenu::setItemPixmap(int id, QPixmap pixmap)
{
    QPushButton* btn = m_buttons.value(id);
    if (!btn)
        return false;
    btn->setIcon(QIcon(pixmap));
    return true;
}

void ContextMenu::on_btn_clicked()
{
    auto* btn = qobject_cast<QPushButton*>(sender());
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.value() == btn) {
            // The id is copied and the loop left right after the emit, since processEvents or a
            // receiver may change m_buttons. The events are processed so that the menu is off the
            // screen before a handler starts longer work.
            const int id = it.key();
            hide();
            QCoreApplication::processEvents();
            emit btnClicked(id);
            return;
        }
    }
}
