#include "ReconnectPage.h"

#include "CardStyle.h"
#include "QProgressIndicator.h"
#include "ScreenPara.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ReconnectPage::ReconnectPage(QWidget* parent, bool server)
    : BaseWidget(parent), serverMode(server)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::Window, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(false);

    pageWidth = refWidth();
    pageHeight = refHeight();
    setFixedSize(pageWidth, pageHeight);

    const unsigned fontPx = 14u * unsigned(ScreenPara::instance()->screenHeight()) / 568u;

    spinner = new QProgressIndicator(this);
    spinner->setFixedSize(32, 32);
    spinner->startAnimation();
    spinner->setAnimationDelay(80);
    auto* spinnerLayout = new QVBoxLayout;
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);

    textLabel = new QLabel(textFor(serverMode));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setStyleSheet(QStringLiteral("color: white;background-color: transparent;"));
    auto* textLayout = new QVBoxLayout;
    textLayout->addWidget(textLabel, 0, Qt::AlignCenter);

    btnCancel = new QPushButton(tr("Cancel"));
    btnCancel->setFixedWidth(100);
    btnCancel->setStyleSheet(QStringLiteral("border-style: solid; border-width: 0px; %1 font: %2px\"Microsoft YaHei\"")
                                 .arg(CardStyle::background(CardStyle::PaleWhite))
                                 .arg(fontPx));
    connect(btnCancel, &QPushButton::clicked, this, [this]() {
        // A receiver may end the overlay while it handles the signal.
        QPointer<ReconnectPage> self(this);
        emit reconnectCancel();
        if (self)
            close();
    });
    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->addWidget(btnCancel, 0, Qt::AlignCenter);

    auto* panelLayout = new QVBoxLayout;
    panelLayout->addLayout(spinnerLayout);
    panelLayout->addLayout(textLayout);
    panelLayout->addLayout(buttonLayout);
    panelLayout->setAlignment(Qt::AlignCenter);
    panelLayout->setSpacing(int(pageHeight * 0.01));

    panel = new QFrame(this);
    panel->setLayout(panelLayout);
    const int side = int(pageWidth * 0.45);
    panel->setFixedSize(side, side);
    panel->setStyleSheet(CardStyle::box(int(fontPx)));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(panel, 0, Qt::AlignCenter);
}

QString ReconnectPage::textFor(bool server)
{
    return server ? tr("Reconnecting server\nPlease wait") : tr("Reconnecting device\nPlease wait");
}

void ReconnectPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(47, 47, 47, 0));
}
