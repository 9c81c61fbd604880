/*
 * Shows a message panel the size of the screen, with a choice of buttons, input field, check row
 * and extra button. The mode number decides which parts appear. showMsg returns at once and
 * answers through signals, while exec runs a local event loop and returns the result. m_loop
 * points to the loop of the exec that waits, so the buttons, quitLoop and the destructor can end
 * it. m_result is 0 while exec waits, and eventFilter uses that to hold back hide events of the
 * owner.
 */
#include "HintMsgPage.h"

#include "CardStyle.h"
#include "RefusedInputNotice.h"
#include "ScreenPara.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

HintMsgPage::HintMsgPage(QWidget* parent, int option)
    : QWidget(parent), m_owner(parent), m_option(option)
{
    ScreenPara* sp = ScreenPara::instance();
    m_pageWidth = sp->screenWidth();
    m_pageHeight = sp->screenHeight();
    const int W = m_pageWidth, H = m_pageHeight;
    // Sizes are meant for a 568-high screen; at 1136, px16 is 30 and px15 is 28.
    const int px16 = 15 * H / 568;
    const int px15 = 14 * H / 568;
    const int cardWidth = static_cast<int>(W * 0.96);

    setFixedSize(W, H);
    setAttribute(Qt::WA_TranslucentBackground);

    m_label = new QLabel(this);
    m_label->setFixedWidth(cardWidth);
    m_label->setMinimumHeight(static_cast<int>(H * 0.1));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(CardStyle::dialogTitleStyle(px16));

    m_input = new QLineEdit(this);
    m_input->setFixedSize(cardWidth, static_cast<int>(H * 0.1));
    m_input->setContextMenuPolicy(Qt::NoContextMenu);
    m_input->setMaxLength(32);
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setStyleSheet(QStringLiteral("border:none; %1 font: %2px \"Microsoft YaHei\";")
                               .arg(CardStyle::background(CardStyle::White)).arg(px15));
    m_input->hide();
    // Return in the field acts like the OK button, including its check for blank input.
    connect(m_input, &QLineEdit::returnPressed, this, &HintMsgPage::on_btnSubmit_Clicked);

    m_checkRow = new QWidget(this);
    m_checkRow->setFixedSize(cardWidth, static_cast<int>(H * 0.06));
    m_checkRow->setAttribute(Qt::WA_StyledBackground);
    m_checkRow->setStyleSheet(QStringLiteral("%1 font: %2px \"Microsoft YaHei\";")
                                  .arg(CardStyle::background(CardStyle::White)).arg(px15));
    m_checkBox = new QCheckBox(m_checkRow);
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    const int indicator = static_cast<int>(H * 0.032);
    m_checkBox->setStyleSheet(QStringLiteral("QCheckBox:disabled{color:grey;}"
                                             "QCheckBox::indicator{width:%1px;height:%1px;}")
                                  .arg(indicator));
    auto* checkLayout = new QHBoxLayout(m_checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->addWidget(m_checkBox, 0, Qt::AlignCenter);
    m_checkRow->hide();

    m_btnExtra = new QPushButton(this);
    m_btnExtra->setFixedSize(cardWidth, static_cast<int>(H * 0.08));
    m_btnExtra->setStyleSheet(QStringLiteral("border:none; %1 font: %2px \"Microsoft YaHei\";")
                                  .arg(CardStyle::background(CardStyle::White)).arg(px15));
    m_btnExtra->hide();
    connect(m_btnExtra, &QPushButton::clicked, this, &HintMsgPage::btnCheckClicked);

    m_btnOk = new QPushButton(this);
    m_btnCancel = new QPushButton(this);
    const int buttonHeight = static_cast<int>(H * 0.07);
    m_btnOk->setFixedHeight(buttonHeight);
    m_btnCancel->setFixedHeight(buttonHeight);
    connect(m_btnOk, &QPushButton::clicked, this, &HintMsgPage::on_btnSubmit_Clicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &HintMsgPage::on_btnCancel_Clicked);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedWidth(cardWidth);
    buttonRow->setLayout(buttons);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    // This stretch and the one at the end centre the card vertically, however many of the optional
    // parts are shown.
    column->addStretch();
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addWidget(m_input, 0, Qt::AlignHCenter);
    column->addWidget(m_checkRow, 0, Qt::AlignHCenter);
    column->addWidget(m_btnExtra, 0, Qt::AlignHCenter);
    column->addWidget(buttonRow, 0, Qt::AlignHCenter);
    column->addStretch();

    // Sets only the first look of the buttons. With 0x1 the input field stays hidden until
    // applyMode or setButtonMode shows it.
    if (option == 0x10) {
        styleOkAlone();
        m_btnCancel->hide();
    } else if (option == 0x110 || option == 0x1) {
        styleOkCancel();
    } else {
        m_btnOk->hide();
        m_btnCancel->hide();
    }
    retranslateUi();
    if (parent)
        parent->installEventFilter(this);
}

HintMsgPage::~HintMsgPage()
{
    // An exec that waits has to be released, or its loop would go on without the panel. It then
    // notices that the panel is gone and touches no member.
    if (m_loop)
        m_loop->exit(0);
}

void HintMsgPage::retranslateUi()
{
    m_btnOk->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));
}

void HintMsgPage::styleOkAlone()
{
    const int px = 15 * m_pageHeight / 568;
    m_btnOk->setStyleSheet(CardStyle::dialogButtonStyle(px));
}

void HintMsgPage::styleOkCancel()
{
    const int px = 15 * m_pageHeight / 568;
    m_btnOk->setStyleSheet(CardStyle::dialogLeftButtonStyle(px));
    m_btnCancel->setStyleSheet(CardStyle::button(px, "border-bottom-right-radius:5px;", true));
}

// Changes visibility only, not styles or preset text. Everything is hidden first, so a mode other
// than the three below leaves no button at all.
void HintMsgPage::setButtonMode(int mode)
{
    m_btnOk->hide();
    m_btnCancel->hide();
    m_input->hide();
    m_checkRow->hide();
    m_btnExtra->hide();
    if (mode == 0x10) {
        m_btnOk->show();
    } else if (mode == 0x110) {
        m_btnOk->show();
        m_btnCancel->show();
    } else if (mode == 0x1) {
        m_btnOk->show();
        m_btnCancel->show();
        m_input->show();
    }
}

// Prepares the panel for a mode and returns the widget that should get the focus. It does not
// touch the visibility of m_btnOk, which stays as the constructor or setButtonMode left it.
QWidget* HintMsgPage::applyMode(int mode)
{
    switch (mode) {
    case 0x10:
        styleOkAlone();
        m_btnCancel->hide();
        m_input->hide();
        m_checkRow->hide();
        m_btnExtra->hide();
        return m_btnOk;
    case 0x110:
        styleOkCancel();
        m_btnCancel->show();
        m_input->hide();
        m_checkRow->hide();
        m_btnExtra->hide();
        return m_btnOk;
    case 0x1:
        styleOkCancel();
        m_btnCancel->show();
        // Replaces whatever was typed before, so each question starts from presetText.
        m_input->setText(presetText);
        m_input->show();
        m_checkRow->hide();
        m_btnExtra->hide();
        return m_input;
    case 0x11:
        styleOkCancel();
        m_btnCancel->show();
        m_input->hide();
        m_checkRow->hide();
        m_btnExtra->show();
        return m_btnOk;
    case 0x111:
        styleOkCancel();
        m_btnCancel->show();
        m_input->hide();
        m_checkBox->setText(presetText);
        // Checked and disabled: the user sees the option but cannot change it.
        m_checkBox->setChecked(true);
        m_checkBox->setEnabled(false);
        m_checkRow->show();
        m_btnExtra->hide();
        return m_btnOk;
    default:
        // An unknown mode keeps the present parts, and showMsg then leaves the focus alone.
        return nullptr;
    }
}

void HintMsgPage::setText(const QString& text)
{
    m_label->setText(text);
    // Text over 100 characters is read as a paragraph and aligned left; exactly 100 is still
    // centred.
    m_label->setAlignment(text.size() > 100 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    m_btnOk->setFocusPolicy(Qt::StrongFocus);
}

void HintMsgPage::setInputValidator(const QString& pattern, const QString& allowed)
{
    // An empty pattern lifts the restriction, so any text up to the field's maximum length can be
    // entered.
    if (pattern.isEmpty()) {
        m_input->setValidator(nullptr);
        return;
    }
    // The validator requires the whole input to match, not a part of it. As a child of m_input it
    // lives as long as the field.
    m_input->setValidator(
        new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), m_input));
    RefusedInputNotice::watch(m_input, allowed);
}

void HintMsgPage::showMsg(const QString& text, bool submitValue, int mode)
{
    QWidget* focus = applyMode(mode);
    // Kept until OK is pressed and then passed on with submitClicked.
    m_submitValue = submitValue;
    setText(text);
    raise();
    show();
    // Comes after show(), because showEvent gives the focus to m_input and would override an
    // earlier choice.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

int HintMsgPage::exec(const QString& text, bool submitValue, int mode)
{
    // Asked again while an earlier question waits: the earlier one ends
    // unanswered instead of waiting for a panel that now shows another text.
    if (m_loop)
        m_loop->exit(0);
    // The serial tells nested calls apart: an exec started while another waits takes the next
    // number.
    const quint64 serial = ++m_execSerial;
    showMsg(text, submitValue, mode);
    // 0 means no answer yet, which clears the result of an earlier question.
    m_result = 0;
    QEventLoop loop;
    m_loop = &loop;
    // The panel may be destroyed with its owner while it waits.
    QPointer<HintMsgPage> self(this);
    loop.exec();
    if (!self)
        return NoButton;
    // A newer exec may have put its own loop here, and that one must not be cleared.
    if (m_loop == &loop)
        m_loop = nullptr;
    // If call 2 started while call 1 waited, m_result belongs to call 2. Call 1 compares 1 with 2
    // and returns NoButton.
    return serial == m_execSerial ? m_result : int(NoButton);
}

// Ends a waiting exec without recording an answer, so m_result stays 0 unless a button has set it.
// The panel is not hidden here.
void HintMsgPage::quitLoop()
{
    if (m_loop)
        m_loop->exit(0);
}

int HintMsgPage::information(QWidget* parent, const QString& text, int option)
{
    // Events already pending are handled before the panel is built.
    QCoreApplication::processEvents();
    HintMsgPage page(parent, option);
    // Runs in mode 0x10 whatever option says; option only affects how the constructor sets up the
    // buttons.
    return page.exec(text, false, 0x10);
}

int HintMsgPage::question(QWidget* parent, const QString& text)
{
    QCoreApplication::processEvents();
    HintMsgPage page(parent, 0x10);
    // Mode 0x110 brings back the Cancel button that option 0x10 hid in the constructor.
    return page.exec(text, false, 0x110);
}

void HintMsgPage::on_btnSubmit_Clicked()
{
    // With the input field shown, blank text keeps the panel open. isVisibleTo(this) ignores
    // whether the panel's own parents are visible.
    if (m_input->isVisibleTo(this) && m_input->text().trimmed().isEmpty())
        return;
    hide();
    m_result = Ok;
    // exit() only marks the loop to end, so handlers of submitClicked called directly run before
    // exec returns to its caller.
    if (m_loop)
        m_loop->exit(0);
    emit submitClicked(m_submitValue);
}

void HintMsgPage::on_btnCancel_Clicked()
{
    hide();
    m_result = Cancel;
    if (m_loop)
        m_loop->exit(0);
    emit cancelClicked();
}

bool HintMsgPage::eventFilter(QObject* watched, QEvent* event)
{
    // Applies only while the panel is shown and unanswered. Returning true keeps the event from
    // the owner's own handlers; after an answer, hide events pass as usual.
    if (watched == m_owner && !isHidden() && m_result == 0
        && (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent)) {
        // The owner stays as it is while the question waits for an answer.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HintMsgPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Lets the user type at once when the field is shown; showMsg may move the focus to a button
    // afterwards.
    m_input->setFocus(Qt::OtherFocusReason);
}
