/*
 * Lists the files of the running scene's folder and returns the name the operator picks or types.
 * Selecting a row copies its name into the name field, and Apply moves the field's text to
 * fileName and closes the dialog. A mouse press on the field opens the character keypad, whose
 * accepted result goes from m_text into the field.
 */
#include "GCodeFileDialog.h"

#include "GCodeUtils.h"
#include "KeypadSeam.h"
#include "My_Dialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Sizes in KB, rounded up.
QString sizeText(qint64 bytes)
{
    // Adding 1023 before the division rounds up: 1 and 1024 bytes both give 1 KB, 1025 bytes give
    // 2 KB, and an empty file gives 0 KB.
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

GCodeFileDialog::GCodeFileDialog(QWidget *parent) : QDialog(parent)
{
    const QFont font = makeFont(QStringLiteral("Arial"), 12, true);
    setFont(font);
    m_fileList = new QTreeWidget(this);
    m_fileList->setColumnCount(2);
    m_fileList->setFont(font);
    m_fileList->setHeaderLabels({tr("File Name"), tr("Size")});
    m_fileList->header()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_fileList, &QTreeWidget::currentItemChanged, this, &GCodeFileDialog::openFileOfItem);

    m_nameLabel = new QLabel(tr("File name(N):"), this);
    m_nameEdit = new QLineEdit(this);
    m_applyButton = new QPushButton(tr("Apply"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_nameLabel), static_cast<QWidget *>(m_nameEdit),
                       static_cast<QWidget *>(m_applyButton), static_cast<QWidget *>(m_cancelButton)})
        w->setFixedHeight(50);
    // Routes the field's events through eventFilter(), so that a press can open the keypad without
    // a subclass of QLineEdit.
    m_nameEdit->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_fileList, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(m_nameLabel);
    row->addWidget(m_nameEdit);
    row->addWidget(m_applyButton);
    row->addWidget(m_cancelButton);
    grid->addLayout(row, 1, 0);

    setWindowTitle(tr("Select File"));
    resize(500, 300);

    dir = QDir(currentSceneLocalDir());
    // Subfolders and symbolic links are left out. The list is filled once, so files added while
    // the dialog is open do not appear.
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*")}, QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        auto *item = new QTreeWidgetItem(m_fileList);
        item->setText(0, info.fileName());
        item->setText(1, sizeText(info.size()));
    }

    connect(m_applyButton, &QPushButton::clicked, this, &GCodeFileDialog::on_applyButton_clicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &GCodeFileDialog::on_cancelButton_clicked);
}

void GCodeFileDialog::openFileOfItem(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // The current item can be null, for instance when the list is emptied; the name field then
    // keeps its text.
    if (current)
        m_nameEdit->setText(current->text(0));
}

void GCodeFileDialog::on_applyButton_clicked()
{
    // The name is taken as typed, with no check that it is empty or exists, so callers must test
    // it. Cancel leaves fileName untouched.
    fileName = m_nameEdit->text();
    accept();
}

void GCodeFileDialog::on_cancelButton_clicked()
{
    reject();
}

bool GCodeFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press with the right button alone does not open the keypad.
    if (watched == m_nameEdit && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->buttons() != Qt::RightButton) {
        KeypadSeam *seam = KeypadSeam::current();
        // With no seam, or an instance that is not a My_Dialog, the field works as a plain line
        // edit.
        auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Character)) : nullptr;
        if (pad) {
            seam->attachInputField(KeypadSeam::Character, this);
            seam->setValidator(KeypadSeam::Character, nullptr);
            seam->setText(KeypadSeam::Character, m_nameEdit->text());
            // A second press before the keypad has answered adds no second connection, so each
            // answer is handled once.
            connect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &GCodeFileDialog::dealKeyPadDiaCode,
                    Qt::UniqueConnection);
            seam->showKeypad(KeypadSeam::Character);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GCodeFileDialog::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    KeypadSeam *seam = KeypadSeam::current();
    // The connection serves one answer; dropping it keeps later codes from the same pad from
    // changing this field.
    if (auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Character)) : nullptr)
        disconnect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &GCodeFileDialog::dealKeyPadDiaCode);
    // Any other code leaves the name field as it was.
    if (dc == QDialog::Accepted)
        m_nameEdit->setText(m_text);
}
