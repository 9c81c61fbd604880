/*
 * Shows a spinner and a text in a centred box on a see-through page, and takes the mouse clicks
 * that land on it. All sizes derive from the reference width and height read once in the
 * constructor. start() runs a repeating timer whose ticks go through updateHint() out as
 * timeOut(); the page neither hides nor stops itself then, so that is up to the listener.
 */
#include "LoadingPage.h"

#include "CardStyle.h"
#include "QProgressIndicator.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

LoadingPage::LoadingPage(QWidget* parent, const QString& text)
    : BaseWidget(parent), m_text(text)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    // With auto-fill on, the white window colour set above would cover the page beneath.
    setAutoFillBackground(false);

    m_pageWidth = refWidth();
    m_pageHeight = refHeight();
    setFixedSize(m_pageWidth, m_pageHeight);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &LoadingPage::updateHint);

    m_indicator = new QProgressIndicator(this);
    m_indicator->startAnimation();
    m_indicator->setAnimationDelay(80);
    auto* indicatorLayout = new QVBoxLayout;
    indicatorLayout->addWidget(m_indicator, 0, Qt::AlignCenter);

    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: white;background-color: transparent;"));
    auto* labelLayout = new QVBoxLayout;
    labelLayout->addWidget(m_label, 0, Qt::AlignCenter);

    m_box = new QWidget(this);
    m_box->setAttribute(Qt::WA_StyledBackground);
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->addLayout(indicatorLayout);
    boxLayout->addLayout(labelLayout);
    boxLayout->setAlignment(Qt::AlignCenter);
    boxLayout->setSpacing(static_cast<int>(m_pageHeight * 0.01));
    const int side = static_cast<int>(m_pageWidth * 0.3);
    m_box->setFixedSize(side, side);
    // The corner value scales with the page height: 14 at a height of 568, 28 at 1136.
    m_box->setStyleSheet(CardStyle::box(14 * m_pageHeight / 568));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_box, 0, Qt::AlignCenter);

    // Runs last because it writes to the label and resizes the box, which must both exist.
    setText(text);
}

void LoadingPage::start(int ms)
{
    // 0 means the interval of the previous start. Before any nonzero one that is 0 too, and the
    // timer then fires on every pass of the event loop.
    if (ms != 0)
        m_interval = ms;
    m_timer->start(m_interval);
}

void LoadingPage::stop()
{
    m_timer->stop();
}

void LoadingPage::setText(const QString& text)
{
    m_text = text;
    m_label->setText(text.isEmpty() ? tr("Wait...") : text);
    // Seven or more characters widen the box from 0.3 to 0.4 of the page width and set a bold
    // 13/568 font. A shorter text later does not undo this. The test reads the argument, so an
    // empty text, shown as the fallback, leaves the size as it is.
    if (m_box && text.size() >= 7) {
        const int side = static_cast<int>(m_pageWidth * 0.4);
        m_box->setFixedSize(side, side);
        QFont f = m_label->font();
        f.setPixelSize(13 * m_pageHeight / 568);
        m_label->setFont(f);
        m_label->setStyleSheet(QStringLiteral("color: white;background-color: transparent; font: bold %1px \"Microsoft YaHei\";")
                                   .arg(13 * m_pageHeight / 568));
    }
}

void LoadingPage::updateHint()
{
    emit timeOut();
}

void LoadingPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Alpha 0 in the painter's default mode changes no pixel, so the page beneath stays visible; a
    // higher alpha would tint it.
    p.fillRect(rect(), QColor(47, 47, 47, 0));
}

// Clicks over the overlay stay here and never press the page beneath.
void LoadingPage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoadingPage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
