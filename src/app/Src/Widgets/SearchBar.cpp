/*
 * Joins a line edit and a button without a gap into one search field. Return in the edit and a
 * click on the button both lead to on_btnSearch_clicked(), which emits the trimmed text. Every
 * change of the text is passed on separately, before any search is asked for.
 */
#include "SearchBar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

SearchBar::SearchBar(QWidget* parent)
    : BaseWidget(parent)
{
    const int h = refHeight();
    const int w = refWidth();
    m_edit = new QLineEdit(this);
    m_edit->setFixedHeight(static_cast<int>(h * 0.05));
    m_edit->setStyleSheet(QStringLiteral(
        "border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
        "border-top-right-radius:0px; border-bottom-right-radius:0px; border-color:#e4e4e4; "
        "font: %1px \"Microsoft YaHei\";").arg(14 * h / 568));
    m_edit->setPlaceholderText(tr("Input Scene Name"));
    m_edit->setTextMargins(static_cast<int>(w * 0.047), 0, 0, 0);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    // Longer text is cut to 32 characters, whether typed, pasted or set by the program.
    m_edit->setMaxLength(32);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchBar::on_btnSearch_clicked);
    // The signal takes a non-const reference, so it needs a copy; what a slot writes into it does
    // not reach the edit.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        QString copy = t;
        emit textChanged(copy);
    });

    m_button = new QPushButton(this);
    // A click on the button leaves the keyboard focus in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral(
        "border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
        "border-top-left-radius:0px; border-bottom-left-radius:0px; border-color:#e4e4e4; "
        "color:#8c8c8c; font: %1px \"Microsoft YaHei\";").arg(14 * h / 568));
    m_button->setFixedSize(static_cast<int>(w * 0.15), static_cast<int>(h * 0.05));
    const int icon = static_cast<int>(h * 0.03);
    m_button->setIconSize(QSize(icon, icon));
    connect(m_button, &QPushButton::clicked, this, &SearchBar::on_btnSearch_clicked);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
}

void SearchBar::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void SearchBar::setEditFocus()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void SearchBar::setSearchIcon(const QString& imagePath)
{
    QPixmap pixmap(imagePath);
    // Whole-number division: heights from 568 to 1135 give 1 and keep the ratio 1.0. With q = 2
    // the ratio is 1 / (2 / 1.6) = 0.8, which makes the pixmap's logical size larger than its
    // pixel size.
    const int q = refHeight() / 568;
    pixmap.setDevicePixelRatio(q > 1 ? 1.0 / (q / 1.6) : 1.0);
    m_button->setIcon(QIcon(pixmap));
}

// Emits also when the trimmed text is empty, so receivers must handle an empty search.
void SearchBar::on_btnSearch_clicked()
{
    QString text = m_edit->text().trimmed();
    emit searchInputCompleted(text);
}
