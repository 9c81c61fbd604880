/*
 * Shows logo, version title and release notes in one column under a navigation bar. The
 * constructor creates the widgets first and then fills in their texts through retranslateUi(),
 * which can be called again after a change of language. The release notes take a path of their
 * own: releaseNotes() picks the text and setNotes() turns its leading blanks into an indent
 * measured in the label's font.
 */
#include "SoftwareAboutPage.h"

#include "ClientVersion.h"
#include "MorePage.h"
#include "NavigationBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Scales a font size with the page height and drops the fraction: base 14 at H = 600 gives 14, at
// H = 1136 it gives 28.
QString fontSheet(const char* colour, int base, int H)
{
    return QStringLiteral("color:%1; font: %2px \"Microsoft YaHei\";").arg(QLatin1String(colour)).arg(base * H / 568);
}
}

SoftwareAboutPage::SoftwareAboutPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    initUi();
    retranslateUi();
}

void SoftwareAboutPage::initUi()
{
    const int H = refHeight();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    QPixmap logo(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/dunmarshLogo.png"));
    // The ratio scales the drawn logo with the page height: at H = 568 it is 2.0, so an image 200
    // pixels wide takes up 100.
    logo.setDevicePixelRatio(1136.0 / H);
    m_logo = new QLabel(this);
    m_logo->setPixmap(logo);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedHeight(int(0.14 * H));

    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(int(0.06 * H));
    m_title->setStyleSheet(fontSheet("rgb(136,136,136)", 16, H));

    m_intro = new QLabel(this);
    m_intro->setStyleSheet(fontSheet("rgb(0,115,180)", 15, H));
    m_notes = new QLabel(this);
    m_notes->setWordWrap(true);
    m_notes->setStyleSheet(fontSheet("rgb(136,136,136)", 14, H));
    m_notice = new QLabel(this);
    m_notice->setFixedHeight(int(0.022 * H));
    m_notice->setStyleSheet(fontSheet("rgb(136,136,136)", 11, H));
    // The column has no margins; the other texts keep off the edge with
    // their leading blanks, this line with an indent.
    m_notice->setIndent(qRound(0.04 * refWidth()));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_logo);
    content->addWidget(m_title);
    content->addWidget(m_intro);
    content->addWidget(m_notes);
    content->addWidget(m_notice);
    content->addStretch();
    setContentLayout(content);
}

// The eight leading blanks of each line matter: setNotes() measures the indent from those of the
// first line.
QString SoftwareAboutPage::releaseNotes(int language)
{
    if (language == 1)
        return QStringLiteral("        1、修复运行高版本HMI场景闪退问题；\n        2、修复已知bug。");
    return QStringLiteral("        1.Fix the issue of crashing when running scenes with higher version of HMI;\n"
                          "        2.Fixed known bug.");
}

QString SoftwareAboutPage::qtNotice()
{
    // The version actually loaded, which need not be the one built against.
    return QStringLiteral("This software uses Qt%1 which is under LGPLv3 Add.").arg(QLatin1String(qVersion()));
}

void SoftwareAboutPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("About"));
    m_title->setText(getVersionTitle());
    m_intro->setText(tr("    Version introduce"));
    // The notes follow clientLanguage rather than tr(), so that variable must hold the new
    // language before this runs.
    setNotes(releaseNotes(clientLanguage));
    m_notice->setText(qtNotice());
}

void SoftwareAboutPage::setNotes(const QString& notes)
{
    // The notes keep off the page's edges by their leading blanks. A line
    // that wraps would start its next row at the edge, so the blanks become
    // the label's indent on both sides, which every row keeps.
    QStringList lines = notes.split(QLatin1Char('\n'));
    int blanks = 0;
    // The first line alone sets the indent. An empty text splits into one empty line, which gives
    // 0 blanks.
    for (const QChar c : lines.value(0)) {
        if (c != QLatin1Char(' '))
            break;
        ++blanks;
    }
    for (QString& line : lines) {
        int lead = 0;
        // At most the first line's count is removed from a line. With 8 blanks there, a line with
        // 10 keeps 2 and a line with 3 loses just those 3.
        while (lead < blanks && lead < line.size() && line.at(lead) == QLatin1Char(' '))
            ++lead;
        line.remove(0, lead);
    }
    m_notes->ensurePolished(); // the style sheet's font
    const QFontMetrics metrics(m_notes->font());
    const int indent = metrics.horizontalAdvance(QString(blanks, QLatin1Char(' ')));
    m_notes->setIndent(indent);
    // The label's indent covers the left side; the same width as a right margin makes long rows
    // wrap before the edge.
    m_notes->setContentsMargins(0, 0, indent, 0);
    m_notes->setText(lines.join(QLatin1Char('\n')));
}

void SoftwareAboutPage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}
