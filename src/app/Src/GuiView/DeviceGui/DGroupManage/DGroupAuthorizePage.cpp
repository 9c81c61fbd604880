#include "DGroupAuthorizePage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "PagedListWidget.h"
#include "RequestWait.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupAuthorizePage::DGroupAuthorizePage(QWidget* parent, quint64 groupId, quint64 subjectId)
    : BasePage(parent, 2, true), m_groupId(groupId), m_subjectId(subjectId)
{
}

void DGroupAuthorizePage::buildFrame(const QString& title, PagedListWidget* list, const QString& submitText)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupAuthorizePage::on_hintMsgPage);

    m_selectText = tr("Select All");
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(title);
    m_navigationBar->setRightText(m_selectText);
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupAuthorizePage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(slot_selectAllBtn_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_list = list;
    m_list->setCheckable(true);
    m_list->updateTitle();

    const int margin = int(W * 0.02);
    m_submit = new QPushButton(submitText, this);
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->setFixedHeight(int(H * 0.074));
    QFont font = m_submit->font();
    font.setPixelSize(15 * H / 568);
    m_submit->setFont(font);
    connectQueued(m_submit, SIGNAL(clicked()), this, SLOT(submit()));
    auto* buttonBox = new QHBoxLayout;
    buttonBox->setContentsMargins(margin, margin, margin, margin);
    buttonBox->addWidget(m_submit);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_list);
    content->addLayout(buttonBox);
    content->addStretch();
    setContentLayout(content);
    m_list->setFixedHeight(qMax(1, contentHeight() + bottomBarHeight() - m_submit->height() - 2 * margin));
}

quint8 DGroupAuthorizePage::sendInBatches(quint16 command, quint64 groupId, quint64 subjectId,
                                          const QList<quint64>& ids, const QPointer<QObject>& guard)
{
    QList<quint64> batch;
    QList<quint8> flags;
    for (int i = 0; i < ids.size(); ++i) {
        batch.append(ids.at(i));
        flags.append(2);
        if (batch.size() < kBatchSize && i != ids.size() - 1)
            continue;
        const quint8 r = authorizeDevice(command, groupId, subjectId, batch, flags);
        if (!guard)
            return 0;
        if (r != 1)
            return r;
        batch.clear();
        flags.clear();
    }
    return 1;
}

void DGroupAuthorizePage::submit()
{
    if (m_loading)
        return;
    if (m_list->selectedCount() == 0) {
        m_hint->showMsg(nothingCheckedText(), false, 0x10);
        return;
    }
    const QList<quint64> ids = checkedIds();
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<QObject> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    const quint8 r = sendInBatches(command(), m_groupId, m_subjectId, ids, self);
    if (!self)
        return;
    delete m_loading.data();
    if (r == 1)
        m_hint->showMsg(successText(), true, 0x10);
    else
        m_hint->showMsg(resultCodeText(r), false, 0x10);
}

void DGroupAuthorizePage::on_hintMsgPage(bool value)
{
    m_hint->hide();
    if (value)
        on_btnPrePage_clicked();
}

void DGroupAuthorizePage::slot_selectAllBtn_clicked()
{
    if (m_selectText == tr("Select All")) {
        m_list->selectAll(true);
        m_selectText = tr("Select None");
    } else {
        m_list->selectAll(false);
        m_selectText = tr("Select All");
    }
    m_navigationBar->setRightText(m_selectText);
}

void DGroupAuthorizePage::followSelection()
{
    m_selectText = m_list->isAllSelected() ? tr("Select None") : tr("Select All");
    m_navigationBar->setRightText(m_selectText);
}

void DGroupAuthorizePage::on_btnPrePage_clicked()
{
    m_list->clearSelection();
    hide();
    deleteLater();
}
