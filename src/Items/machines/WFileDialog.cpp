#include "WFileDialog.h"

#include "GCodeUtils.h"
#include "KeypadSeam.h"
#include "My_Dialog.h"
#include "RuntimeGlobals.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

WFileDialog::WFileDialog() : Dialog(nullptr) {}

void WFileDialog::init(QWidget *parent)
{
    if (parent)
        setParent(parent, windowFlags());
    const QFont font = makeFont(QStringLiteral("Arial"), 12, true);
    setFont(font);
    m_fileList = new QTableWidget(0, 2, this);
    m_fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileList->setFont(font);
    m_fileList->setHorizontalHeaderLabels({tr("File Name"), tr("Size")});
    m_fileList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_fileList->verticalHeader()->hide();
    m_fileList->setShowGrid(false);
    connect(m_fileList, &QTableWidget::cellClicked, this, &WFileDialog::openFileOfItem);

    auto *nameLabel = new QLabel(tr("Name:"), this);
    m_nameEdit = new QLineEdit(this);
    m_applyButton = new QPushButton(tr("OK"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    for (QWidget *w : {static_cast<QWidget *>(nameLabel), static_cast<QWidget *>(m_nameEdit),
                       static_cast<QWidget *>(m_applyButton), static_cast<QWidget *>(cancel)})
        w->setFixedHeight(50);
    m_nameEdit->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_fileList, 1, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(nameLabel);
    row->addWidget(m_nameEdit);
    row->addWidget(m_applyButton);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0);
    resize(500, 300);

    dir = QDir(cncFolderPath());
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*")}, QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        const int r = m_fileList->rowCount();
        m_fileList->insertRow(r);
        m_fileList->setRowHeight(r, 50);
        auto *name = new QTableWidgetItem(info.fileName());
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto *size = new QTableWidgetItem(tr("%1 KB").arg((info.size() + 1023) / 1024));
        size->setFlags(size->flags() & ~Qt::ItemIsEditable);
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_fileList->setItem(r, 0, name);
        m_fileList->setItem(r, 1, size);
    }

    connect(m_applyButton, &QPushButton::clicked, this, &WFileDialog::on_applyButton_clicked);
    connect(cancel, &QPushButton::clicked, this, &WFileDialog::on_cancelButton_clicked);
}

void WFileDialog::showEvent(QShowEvent *event)
{
    openFileOfItem(0, 0);
    Dialog::showEvent(event);
}

void WFileDialog::openFileOfItem(int row, int)
{
    if (!m_fileList)
        return;
    if (QTableWidgetItem *item = m_fileList->item(row, 0))
        m_nameEdit->setText(item->text());
}

void WFileDialog::on_applyButton_clicked()
{
    fileName = m_nameEdit->text();
    accept();
}

void WFileDialog::on_cancelButton_clicked()
{
    reject();
}

bool WFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameEdit && event->type() == QEvent::MouseButtonPress && isTouchDevice()
        && static_cast<QMouseEvent *>(event)->buttons() != Qt::RightButton) {
        KeypadSeam *seam = KeypadSeam::current();
        auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Character)) : nullptr;
        if (pad) {
            seam->attachInputField(KeypadSeam::Character, this);
            seam->setValidator(KeypadSeam::Character, nullptr);
            seam->setText(KeypadSeam::Character, m_nameEdit->text());
            connect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WFileDialog::dealKeyPadDiaCode,
                    Qt::UniqueConnection);
            seam->showKeypad(KeypadSeam::Character);
        }
    }
    return Dialog::eventFilter(watched, event);
}

void WFileDialog::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    KeypadSeam *seam = KeypadSeam::current();
    if (auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Character)) : nullptr)
        disconnect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WFileDialog::dealKeyPadDiaCode);
    if (dc == QDialog::Accepted)
        m_nameEdit->setText(m_text);
}
