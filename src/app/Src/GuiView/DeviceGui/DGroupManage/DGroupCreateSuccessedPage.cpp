#include "DGroupCreateSuccessedPage.h"

#include "GroupButton.h"
#include "ImageConstants.h"
#include "KitUtils.h"
#include "NavigationBar.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupCreateSuccessedPage::DGroupCreateSuccessedPage(QWidget* parent, quint64 groupId, const QString& name,
                                                     const QString& describe)
    : BasePage(parent, 2, true), m_groupId(groupId), m_name(name), m_describe(describe)
{
    const int H = refHeight();
    const int W = refWidth();
    auto* navigation = new NavigationBar(this);
    navigation->setTitle(tr("Group Information"));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(navigation);
    setTitleBarLayout(titleLayout);

    m_header = new GroupButton(this);
    m_header->setIconPixmap(QPixmap(IMG_DEVICE_GROUP));
    m_header->setFixedSize(W, int(0.12 * H));
    m_header->setTitle(m_name);
    m_header->setTipText(tr("ID: ") + idToString(m_groupId));
    m_describeRow = new GroupButton(this);
    m_describeRow->setTitle(tr("Description"));
    m_describeRow->setRightText(m_describe);
    m_describeRow->setFixedHeight(int(0.08 * H));
    m_describeRow->setContentMargins(int(0.05 * W), 0, int(0.05 * W), 0);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setFocusPolicy(Qt::NoFocus);
    m_ok->setFixedHeight(int(0.074 * H));
    m_ok->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    connect(m_ok, &QPushButton::clicked, this, &DGroupCreateSuccessedPage::on_btnCompleted_clicked);
    auto* okRow = new QHBoxLayout;
    okRow->setContentsMargins(int(0.054 * W), 0, int(0.054 * W), 0);
    okRow->addWidget(m_ok);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_header);
    content->addWidget(m_describeRow);
    content->addSpacing(int(0.08 * H));
    content->addLayout(okRow);
    content->addStretch();
    setContentLayout(content);
}

void DGroupCreateSuccessedPage::on_btnCompleted_clicked()
{
    emit sendLocalMsg(6, QByteArray());
    hide();
    deleteLater();
}
