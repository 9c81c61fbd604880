/*
 * Asks a question on a layer of screen size and blocks the caller in a local event loop until it
 * is answered. The caller first sets the texts, since a button stays hidden until its setter has
 * run, and then calls exec(). A button's slot goes through finish(), which stores the answer and
 * ends the loop, and exec() then returns that answer. The loop pointer links the two sides and
 * also lets the destructor end a wait that is still running.
 */
#include "NewVerInfoPage.h"

#include "CardStyle.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Chained arg() calls fill the lowest remaining marker first, so their order must stay extra, px,
// background. The extra text lands in the middle of the rule and must end with its own semicolon.
QString buttonSheet(int px, const char* extra)
{
    return QStringLiteral("QPushButton{border-style:solid; border-width:0px; border-top-width:1px; %1"
                          "border-color:#e4e4e4; color:#0090ff; font: %2px \"Microsoft YaHei\"; %3}")
        .arg(QString::fromLatin1(extra))
        .arg(px)
        .arg(CardStyle::background(CardStyle::White));
}
} // namespace

NewVerInfoPage::NewVerInfoPage(QWidget* parent)
    : QWidget(parent)
{
    ScreenPara* sp = ScreenPara::instance();
    const int w = sp->screenWidth();
    const int h = sp->screenHeight();
    // Font sizes grow with the screen height in integer arithmetic, multiplying before dividing:
    // at h = 600, 15 * 600 / 568 gives 15, and at h = 1136 it gives 30.
    const int px15 = 15 * h / 568;
    const int px14 = 14 * h / 568;
    const int panelWidth = int(w * 0.8);
    const int rowHeight = int(h * 0.07);

    setFixedSize(w, h);
    setAttribute(Qt::WA_TranslucentBackground);

    titleLabel = new QLabel(this);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedSize(panelWidth, rowHeight);
    titleLabel->setStyleSheet(QStringLiteral(
        "border-style:solid; border-width:0px; border-top-left-radius:5px; border-top-right-radius:5px; "
        "%1 font: bold %2px \"Microsoft YaHei\";").arg(CardStyle::background(CardStyle::White)).arg(px15));

    descriptionArea = new QTextEdit(this);
    descriptionArea->setReadOnly(true);
    descriptionArea->setContextMenuPolicy(Qt::NoContextMenu);
    descriptionArea->setFixedWidth(panelWidth);
    descriptionArea->setMaximumHeight(int(h * 0.5));
    descriptionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descriptionArea->setStyleSheet(QStringLiteral(
        "QTextEdit{border:none; padding:0px 8px; %1 "
        "font: %2px \"Microsoft YaHei\";}"
        "QScrollBar:vertical{width:4px; background:transparent;}"
        "QScrollBar::handle:vertical{background:#c8c8c8; border-radius:2px;}"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height:0px;}")
                                       .arg(CardStyle::background(CardStyle::White))
                                       .arg(px14));
    descriptionArea->hide();

    updateButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    neverButton = new QPushButton(this);
    updateButton->setStyleSheet(buttonSheet(px15, "border-bottom-left-radius:5px;"));
    cancelButton->setStyleSheet(buttonSheet(px15, "border-left-width:1px; border-bottom-right-radius:5px;"));
    neverButton->setStyleSheet(buttonSheet(px15, "border-left-width:1px; border-bottom-right-radius:5px;"));
    // A child hidden explicitly stays hidden when its parent is shown, so exec() brings up just
    // the buttons that were given a text.
    for (QPushButton* b : {updateButton, cancelButton, neverButton}) {
        b->setFixedHeight(rowHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->hide();
    }
    updateButton->setDefault(true);
    updateButton->setFocusPolicy(Qt::NoFocus);
    connect(updateButton, &QPushButton::clicked, this, &NewVerInfoPage::on_btnSubmitClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NewVerInfoPage::on_btnCancelClicked);
    connect(neverButton, &QPushButton::clicked, this, &NewVerInfoPage::on_btnNeverClicked);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(updateButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(neverButton);
    // The row fixes the width for the buttons together. Hidden ones take no room in the layout, so
    // those that are shown fill the panel between them.
    auto* row = new QWidget(this);
    row->setFixedWidth(panelWidth);
    row->setLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // This stretch and the one at the end centre the block vertically; the zero spacing makes
    // title, notes and buttons look like one panel.
    layout->addStretch();
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
    layout->addWidget(descriptionArea, 0, Qt::AlignHCenter);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    layout->addStretch();
    hide();
}

void NewVerInfoPage::setTitle(const QString& text)
{
    titleLabel->setText(text);
}

// Release notes are shown when the version has any.
void NewVerInfoPage::setDescription(const QString& text)
{
    // Notes made of blanks alone count as none and hide the area.
    const QString notes = text.trimmed();
    descriptionArea->setPlainText(notes);
    if (notes.isEmpty()) {
        descriptionArea->hide();
        return;
    }
    // The document must be laid out at its visible width, less the 8px padding on each side,
    // before its height means anything.
    descriptionArea->document()->setTextWidth(descriptionArea->width() - 16);
    // Despite its name this is a height in pixels, not a count of lines.
    const int lines = int(descriptionArea->document()->size().height()) + 16;
    descriptionArea->setFixedHeight(qMin(descriptionArea->maximumHeight(), qMax(lines, 40)));
    descriptionArea->show();
}

void NewVerInfoPage::setUpdateText(const QString& text)
{
    updateButton->setText(text);
    updateButton->show();
}

void NewVerInfoPage::setCancelText(const QString& text)
{
    cancelButton->setText(text);
    cancelButton->show();
}

void NewVerInfoPage::setNeverText(const QString& text)
{
    neverButton->setText(text);
    neverButton->show();
}

// Destroying the page during exec() ends the wait; exec() then finds the page gone and returns 3.
NewVerInfoPage::~NewVerInfoPage()
{
    if (loop)
        loop->quit();
}

int NewVerInfoPage::exec()
{
    updateButton->setFocus();
    show();
    raise();
    // Forgets the answer of an earlier run, so a loop that ends without a button press yields 3.
    answer = 3;
    // Events handled by the loop may delete the page. This guard lives on the stack, so it can
    // still be asked after the members are gone.
    QPointer<NewVerInfoPage> self(this);
    QEventLoop running;
    loop = &running;
    running.exec();
    if (!self)
        return 3;
    // The loop object dies with this call, so the pointer must not outlive it; finish() and the
    // destructor test it for null.
    loop = nullptr;
    return answer;
}

// The answer is stored before the loop is told to quit, because exec() reads it right after.
// Outside exec() there is no loop and the page is just hidden.
void NewVerInfoPage::finish(int value)
{
    answer = value;
    hide();
    if (loop)
        loop->quit();
}

void NewVerInfoPage::on_btnSubmitClicked()
{
    finish(0);
}

void NewVerInfoPage::on_btnCancelClicked()
{
    finish(1);
}

void NewVerInfoPage::on_btnNeverClicked()
{
    finish(2);
}

void NewVerInfoPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An alpha of 31 out of 255 is about 12 percent, so the window below is tinted but stays
    // readable.
    painter.fillRect(rect(), QColor(47, 47, 47, 31));
}

