/*
 * Builds an overlay with one input field per phone number and checks the numbers when OK is
 * clicked. The constructor splits the incoming string over the fields, and submitNumbers joins the
 * filled ones again, emits them and closes. A wrong length or a repeated number shows the hint
 * instead and keeps the overlay open, while Cancel closes it without emitting anything.
 */
#include "WchrtPhnNmbrPage.h"

#include "CardStyle.h"
#include "HintMsgPage.h"
#include "ScreenPara.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStringList>
#include <QVBoxLayout>

WchrtPhnNmbrPage::WchrtPhnNmbrPage(const QString& numbers, QWidget* parent) : QWidget(parent)
{
    m_refWidth = ScreenPara::instance()->screenWidth();
    m_refHeight = ScreenPara::instance()->screenHeight();
    setFixedSize(m_refWidth, m_refHeight);
    // Sizes scale from a height of 568: a screen 1136 high gives 30 pixels. Multiplying first
    // keeps the integer division from losing the ratio.
    const int fontPx = 15 * m_refHeight / 568;
    auto* outer = new QHBoxLayout(this);

    m_hint = new HintMsgPage(this, 16);
    m_hint->hide();

    m_panel = new QFrame(this);
    m_panel->setFixedSize(int(0.7 * m_refWidth), int(0.33 * m_refHeight));
    m_panel->setStyleSheet(
        QStringLiteral("background-color:rgb(243,243,243);border-radius:5px;border:2px solid rgb(30,144,245)"));
    auto* column = new QVBoxLayout(m_panel);

    m_title = new QLabel(tr("WeChat Phone Number"), m_panel);
    m_title->setFixedHeight(30);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_title->setStyleSheet(CardStyle::dialogTitleStyle(fontPx));
    column->addWidget(m_title);

    // An empty string splits into one empty part, so the fields stay blank. Parts beyond the
    // fourth get no field and are therefore absent from what OK sends.
    const QStringList parts = numbers.split(QLatin1Char(','));
    for (int i = 0; i < Fields; ++i) {
        QLineEdit* edit = setupPhoneEdit(i < parts.size() ? parts.at(i) : QString());
        m_edits.append(edit);
        column->addWidget(edit);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_btnOk = new QPushButton(tr("OK"), m_panel);
    m_btnCancel = new QPushButton(tr("Cancel"), m_panel);
    m_btnOk->setDefault(true);
    m_btnOk->setStyleSheet(CardStyle::dialogButtonStyle(fontPx));
    m_btnCancel->setStyleSheet(CardStyle::dialogLeftButtonStyle(fontPx));
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);
    outer->addWidget(m_panel);
    m_btnOk->setFocus();

    connect(m_btnOk, &QPushButton::clicked, this, &WchrtPhnNmbrPage::submitNumbers);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::close);
}

WchrtPhnNmbrPage::~WchrtPhnNmbrPage() = default;

QLineEdit* WchrtPhnNmbrPage::setupPhoneEdit(const QString& text)
{
    auto* edit = new QLineEdit(m_panel);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\"; color:#272727; border:none;")
                            .arg(m_refHeight * 13 / 568));
    // Accepts digits only; the validator belongs to the field and is deleted with it.
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), edit));
    // Set before the text, so a longer stored number is cut to 11 characters. Shorter input can
    // still be typed, which is why submitNumbers tests the length again.
    edit->setMaxLength(NumberLength);
    edit->setPlaceholderText(tr("Phone number of Wechat"));
    if (!text.isEmpty())
        edit->setText(text);
    return edit;
}

void WchrtPhnNmbrPage::submitNumbers()
{
    QStringList accepted;
    // Fields are checked from top to bottom, and the first fault ends the method before anything
    // is emitted.
    for (QLineEdit* edit : m_edits) {
        const QString raw = edit->text();
        const QString number = raw.trimmed();
        // Blank fields are skipped, so gaps close up: numbers in the first and third field are
        // sent as two parts with one comma.
        if (number.isEmpty())
            continue;
        if (number.size() != NumberLength) {
            m_hint->setText(tr("There is an invalid phone number, please check the phone number information."));
            m_hint->raise();
            m_hint->show();
            return;
        }
        if (accepted.contains(raw)) {
            m_hint->setText(tr("There is the same phone number, please modify the phone number information."));
            m_hint->raise();
            m_hint->show();
            return;
        }
        accepted.append(raw);
    }
    // With no field filled this sends an empty string, which is how the stored numbers can be
    // cleared.
    emit sendWchrtPhnNum(accepted.join(QLatin1Char(',')));
    close();
}
