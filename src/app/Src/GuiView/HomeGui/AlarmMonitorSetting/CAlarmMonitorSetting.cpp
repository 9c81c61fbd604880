#include "CAlarmMonitorSetting.h"

#include "AssemblyData.h"
#include "CAlarmInfo.h"
#include "CAlarmMonitorVarListPage.h"
#include "CConnectionInfo.h"
#include "CSelectAlarmVarPage.h"
#include "ClientSession.h"
#include "CommVariable.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "QRCodeEncoder.h"
#include "RequestWait.h"
#include "SceneProcessor.h"
#include "StyleConstants.h"
#include "WchrtPhnNmbrPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {
const char* const kRightArrow = ":/Img_Common/Images/General/rightArrows.png";
const char* const kLeftArrow = ":/Img_Common/Images/General/leftArrows.png";
// A QR symbol's quiet zone, in modules.
const int kQuietModules = 4;
}

CAlarmMonitorSetting::CAlarmMonitorSetting(quint64 sceneId, QWidget* parent)
    : BasePage(parent, 2, true), m_sceneId(sceneId)
{
    buildPage();
    queryMonitorStatus();
}

CAlarmMonitorSetting::~CAlarmMonitorSetting() = default;

QPixmap CAlarmMonitorSetting::qrSymbol(const QString& text, int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::white);
    auto encoder = std::make_unique<QRCodeEncoder>();
    encoder->setUtf8Input(true);
    // The lowest correction level keeps the modules large enough to read.
    if (!encoder->encodeData(0, 0, true, -1, text.toUtf8()))
        return picture;
    const int modules = encoder->moduleCount() + 2 * kQuietModules;
    const int scale = qMax(1, side / modules);
    const int origin = (side - modules * scale) / 2 + kQuietModules * scale;
    QPainter painter(&picture);
    for (int y = 0; y < encoder->moduleCount(); ++y)
        for (int x = 0; x < encoder->moduleCount(); ++x)
            if (encoder->isDark(x, y))
                painter.fillRect(origin + x * scale, origin + y * scale, scale, scale, Qt::black);
    return picture;
}

void CAlarmMonitorSetting::buildPage()
{
    const int w = pageWidth();
    const int h = pageHeight();
    QFont font = this->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(qMax(1, 14 * h / 568));
    const QString fieldStyle =
        QStringLiteral("font: %1px \"Microsoft YaHei\"; color:#272727; border:none;").arg(13 * h / 568);

    m_navBar = new NavigationBar(this);
    m_navBar->setTitle(tr("Alarm Monitor Setting"));
    m_navBar->setLeftIcon(QPixmap(QString::fromLatin1(kLeftArrow)));
    connect(m_navBar, &NavigationBar::leftClicked, this, &CAlarmMonitorSetting::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navBar);
    setTitleBarLayout(titleLayout);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    const int margin = int(0.02 * w);
    auto padded = [&](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margin, 0, margin, 0);
        row->addWidget(widget);
        column->addLayout(row);
    };
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        return l;
    };
    auto box = [&]() {
        auto* b = new QComboBox(this);
        b->setEditable(false);
        b->setFont(font);
        b->setStyleSheet(QStringLiteral("min-height: 30px"));
        return b;
    };
    auto labelledRow = [&](QLabel* l, QWidget* field) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margin, 0, margin, 0);
        row->addWidget(l);
        row->addWidget(field, 1);
        column->addLayout(row);
    };

    m_selectRow = new GroupButton(this);
    m_selectRow->setTitle(tr("Select Alarm"));
    m_selectRow->setRightIcon(QPixmap(QString::fromLatin1(kRightArrow)));
    m_selectRow->setFixedSize(w, int(0.0775 * h));
    m_selectRow->setContentMargins(margin, 0, 0, 0);
    connectQueued(m_selectRow, SIGNAL(clicked()), this, SLOT(on_btnSelectAlarmVar()));
    column->addWidget(m_selectRow);

    m_sectionHeader = label(tr("Alarm Sending Mode Setting"));
    padded(m_sectionHeader);

    m_selectLabel = label(tr("Select Alarm: "));
    m_selectLabel->setFocusPolicy(Qt::StrongFocus);
    m_selectedBox = box();
    labelledRow(m_selectLabel, m_selectedBox);
    connect(m_selectedBox, QOverload<int>::of(&QComboBox::activated), this, &CAlarmMonitorSetting::comboboxAlarm);

    m_modeLabel = label(tr("Sending Mode: "));
    m_modeBox = box();
    m_modeBox->addItem(tr("Alarms generated and released"));
    labelledRow(m_modeLabel, m_modeBox);
    connect(m_modeBox, QOverload<int>::of(&QComboBox::activated), this, &CAlarmMonitorSetting::comboboxAlarmMode);

    // The cycle is never offered: both stay hidden and out of the layout.
    m_cycleLabel = label(tr("Sending Cycle Time: "));
    m_cycleEdit = new QLineEdit(this);
    m_cycleEdit->setPlaceholderText(tr("Cycle Time For Sending"));
    m_cycleEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_cycleEdit));
    m_cycleEdit->setMaxLength(11);
    m_cycleEdit->setText(QStringLiteral("0"));
    m_cycleLabel->hide();
    m_cycleEdit->hide();
    connect(m_cycleEdit, &QLineEdit::textChanged, this, &CAlarmMonitorSetting::editCycleTextChanged);

    m_wechatRow = new GroupButton(this);
    m_wechatRow->setTitle(tr("Receive alarm by Wechat "));
    m_wechatRow->setFixedSize(w, int(0.0775 * h));
    m_wechatRow->setContentMargins(margin, 0, 0, 0);
    m_wechatRow->setSwitchChecked(true);
    m_wechatRow->switchButton->show();
    connectQueued(m_wechatRow, SIGNAL(switchStatusChanged(bool)), this, SLOT(on_alarmWechartSet(bool)));
    column->addWidget(m_wechatRow);

    m_phoneButton = new QPushButton(tr("Please click to set the WeChat phone number"), this);
    m_phoneButton->setFont(font);
    m_phoneButton->setStyleSheet(QStringLiteral("text-align: left"));
    connect(m_phoneButton, &QPushButton::clicked, this, &CAlarmMonitorSetting::on_btnPhoneNumber_clicked);
    padded(m_phoneButton);

    m_phoneEdit = new QLineEdit(this);
    m_phoneEdit->setEnabled(false);
    m_phoneEdit->setStyleSheet(fieldStyle);
    m_phoneEdit->setPlaceholderText(tr("No WeChat phone number is currently being added"));
    padded(m_phoneEdit);

    m_phoneList = new QTextEdit(this);
    m_phoneList->setEnabled(false);
    m_phoneList->setPlaceholderText(tr("No WeChat phone number is currently being added"));
    m_phoneList->hide();

    // Short messages are not offered; their controls stay hidden.
    m_smsRow = new GroupButton(this);
    m_smsRow->setTitle(tr("Receive alarm by short messages"));
    m_smsRow->setSwitchChecked(false);
    m_smsRow->hide();
    connect(m_smsRow, &GroupButton::switchStatusChanged, this, &CAlarmMonitorSetting::on_alarmMsgSet);
    for (int i = 1; i <= 4; ++i) {
        auto* e = new QLineEdit(this);
        e->setPlaceholderText(tr("Phone number %1").arg(i));
        e->setReadOnly(true);
        e->setStyleSheet(fieldStyle);
        e->hide();
        m_smsEdits.append(e);
    }

    m_qrText = label(tr("Please scan the QR code to use Wechat alarm. The phone number bound by Wechat must be "
                        "consistent with the one in the above text field. If the phone number has been bound "
                        "before, this step can be omitted. "));
    m_qrText->setWordWrap(true);
    padded(m_qrText);

    m_qrPicture = new QLabel(this);
    m_qrPicture->setFixedSize(130, 130);
    // The explanation's text itself, which a phone's reader can show.
    m_qrPicture->setPixmap(qrSymbol(m_qrText->text(), 130));
    auto* qrRow = new QHBoxLayout;
    qrRow->addStretch();
    qrRow->addWidget(m_qrPicture);
    qrRow->addStretch();
    column->addLayout(qrRow);

    m_monitoredHeader = label(tr("The alarm that has been monitored"));
    padded(m_monitoredHeader);
    m_monitoredBox = box();
    padded(m_monitoredBox);
    connect(m_monitoredBox, QOverload<int>::of(&QComboBox::activated), this, &CAlarmMonitorSetting::on_showAlarmInfo);

    column->addStretch();
    m_startStop = new QPushButton(tr("Start Alarm Monitor"), this);
    m_startStop->setFixedHeight(int(0.074 * h));
    m_startStop->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    connectQueued(m_startStop, SIGNAL(clicked()), this, SLOT(on_bttnAlarmMonitor()));
    padded(m_startStop);
    setContentLayout(column);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_selectPage = new CSelectAlarmVarPage(this);
    m_selectPage->hide();
    connect(m_selectPage, &CSelectAlarmVarPage::signals_selectedAlarm, this,
            &CAlarmMonitorSetting::getSelectedAlarmList);
}

// --- tables from the owner ---------------------------------------------------

void CAlarmMonitorSetting::setSceneAlarms(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete)
{
    m_analogAlarms = analog;
    m_discreteAlarms = discrete;
    m_selectedBox->clear();
    m_selectedAlarms.clear();
    m_selectPage->setAlarmLists(m_analogAlarms, m_discreteAlarms);
}

void CAlarmMonitorSetting::setTagTable(const QHash<int, int>& table)
{
    m_tagTable = table;
}

void CAlarmMonitorSetting::setTagConnectionTable(const QHash<int, CommVariable*>& table)
{
    m_variableTable = table;
}

void CAlarmMonitorSetting::setConnectionInfoList(const QList<CConnectionInfo*>& list)
{
    m_connectionInfoList = list;
}

void CAlarmMonitorSetting::setConnectionNameList(const QList<int>& ids)
{
    m_connectionIdList = ids;
}

// --- state -------------------------------------------------------------------

void CAlarmMonitorSetting::showLoading()
{
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->raise();
        m_loadingPage->show();
        QCoreApplication::processEvents();
    }
}

void CAlarmMonitorSetting::hideLoading()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
}

void CAlarmMonitorSetting::queryMonitorStatus()
{
    const QPointer<CAlarmMonitorSetting> self(this);
    showLoading();
    const QPair<quint8, SceneAlarmMonitorInfo> reply = sceneAlarmMonitorInfo(m_sceneId);
    if (!self)
        return;
    hideLoading();
    if (reply.first == 1)
        m_monitorInfo = reply.second;
    refreshMonitorState();
}

void CAlarmMonitorSetting::refreshMonitorState()
{
    m_wechatRow->setSwitchChecked(true);
    m_wechatRow->setEnabled(false);
    setPhoneNumbers(m_monitorInfo.phoneNumbers);
    fillMonitoredAlarms();
    m_wechatEnabled = true;
    const bool running = m_monitorInfo.running == 1;
    m_startStop->setText(running ? tr("Stop Alarm Monitor") : tr("Start Alarm Monitor"));
    m_phoneButton->setEnabled(!running);
    m_selectRow->setEnabled(!running);
    if (!running)
        m_selectedBox->clear();
}

void CAlarmMonitorSetting::fillMonitoredAlarms()
{
    m_monitoredBox->clear();
    QString all;
    for (int i = 0; i < m_monitorInfo.alarms.size(); ++i) {
        const MonitoredAlarm& a = m_monitorInfo.alarms.at(i);
        const QString item = tr("%1: ID=%2,%3").arg(i + 1).arg(a.number).arg(a.text);
        m_monitoredBox->addItem(item);
        all += item;
    }
    if (all.trimmed().isEmpty())
        m_monitoredBox->addItem(tr("None"));
}

void CAlarmMonitorSetting::showMessage(const QString& text)
{
    m_hint->setText(text);
    m_hint->raise();
    m_hint->show();
}

void CAlarmMonitorSetting::focusSelectLabel()
{
    m_selectLabel->setFocus();
    update();
}

// --- slots -------------------------------------------------------------------

void CAlarmMonitorSetting::on_btnPrePage_clicked()
{
    hide();
}

void CAlarmMonitorSetting::on_alarmWechartSet(bool open)
{
    m_wechatEnabled = open;
}

void CAlarmMonitorSetting::on_alarmMsgSet(bool open)
{
    m_smsEnabled = open;
    for (QLineEdit* e : m_smsEdits)
        e->setReadOnly(!open);
}

void CAlarmMonitorSetting::on_btnSelectAlarmVar()
{
    m_selectPage->raise();
    m_selectPage->show();
}

void CAlarmMonitorSetting::comboboxAlarm(int)
{
    focusSelectLabel();
    const int current = m_selectedBox->currentIndex();
    if (current < 0 || current >= m_selectedAlarms.size())
        return;
    const CAlarmInfo* info = m_selectedAlarms.at(current);
    m_modeBox->setCurrentIndex(info->sendingMode);
    const QSignalBlocker block(m_cycleEdit);
    m_cycleEdit->setText(QString::number(info->sendingCycle));
}

void CAlarmMonitorSetting::comboboxAlarmMode(int mode)
{
    focusSelectLabel();
    const int current = m_selectedBox->currentIndex();
    if (current < 0 || current >= m_selectedAlarms.size())
        return;
    m_selectedAlarms.at(current)->sendingMode = quint8(mode);
}

void CAlarmMonitorSetting::editCycleTextChanged(const QString& text)
{
    const int current = m_selectedBox->currentIndex();
    if (current < 0 || current >= m_selectedAlarms.size())
        return;
    bool ok = false;
    const int cycle = text.toInt(&ok, 10);
    m_selectedAlarms.at(current)->sendingCycle = ok ? cycle : 0;
}

void CAlarmMonitorSetting::on_showAlarmInfo(int)
{
    focusSelectLabel();
}

void CAlarmMonitorSetting::getSelectedAlarmList()
{
    m_selectedAlarms.clear();
    m_selectedBox->clear();
    for (CAlarmInfo* info : m_selectPage->alarmList()->alarms) {
        if (info->selected)
            m_selectedAlarms.append(info);
    }
    for (const CAlarmInfo* info : m_selectedAlarms)
        m_selectedBox->addItem(info->kind == 1 ? info->discreteAlarm->text : info->analogAlarm->text);
    m_selectedBox->setCurrentIndex(0);
    if (!m_selectedAlarms.isEmpty()) {
        m_modeBox->setCurrentIndex(m_selectedAlarms.first()->sendingMode);
        const QSignalBlocker block(m_cycleEdit);
        m_cycleEdit->setText(QString::number(m_selectedAlarms.first()->sendingCycle));
    }
}

void CAlarmMonitorSetting::on_btnPhoneNumber_clicked()
{
    auto* page = new WchrtPhnNmbrPage(m_phoneEdit->text(), this);
    m_phoneNumberPage = page;
    connect(page, &WchrtPhnNmbrPage::sendWchrtPhnNum, this, &CAlarmMonitorSetting::setPhoneNumbers);
    page->raise();
    page->show();
}

void CAlarmMonitorSetting::setPhoneNumbers(const QString& numbers)
{
    m_phoneEdit->setText(numbers);
    QString lines = numbers;
    lines.replace(QLatin1Char(','), QLatin1Char('\n'));
    m_phoneList->setPlainText(lines);
}

void CAlarmMonitorSetting::on_bttnAlarmMonitor()
{
    // Clicks while a request waits with the event loop running reach nothing.
    disconnect(m_startStop, SIGNAL(clicked()), this, SLOT(on_bttnAlarmMonitor()));
    const QPointer<CAlarmMonitorSetting> self(this);
    if (m_monitorInfo.running == 1)
        stopAlarmMonitorWithNotice();
    else
        startAlarmMonitor();
    if (self)
        connectQueued(m_startStop, SIGNAL(clicked()), this, SLOT(on_bttnAlarmMonitor()));
}

// --- start -------------------------------------------------------------------

void CAlarmMonitorSetting::resolveTag(int tag)
{
    const auto t = m_tagTable.constFind(tag);
    if (t == m_tagTable.constEnd())
        return;
    const int v = t.value();
    CommVariable* variable = m_variableTable.value(v, nullptr);
    if (!variable || m_usedVariables.contains(v))
        return;
    m_usedVariables.insert(v, variable);
    m_variableOrder.append(v);
    m_variableTags.insert(v, tag);
    const int number = variable->connectId;
    if (number < 0 || number >= m_connectionIdList.size())
        return;
    const int c = m_connectionIdList.at(number);
    for (CConnectionInfo* info : m_connectionInfoList) {
        if (info && info->connectionNumber == c) {
            if (!m_usedConnections.contains(c)) {
                m_usedConnections.insert(c, info);
                m_connectionOrder.append(c);
            }
            break;
        }
    }
}

void CAlarmMonitorSetting::appendAlarm(AssemblyData& out, const CAlarmInfo& a)
{
    if (a.kind == 1) {
        const DiscreteAlarm& d = *a.discreteAlarm;
        out.appendUInt16(quint16(d.id));
        out.appendString(d.text);
        out.appendUInt8(quint8(1));
        out.appendUInt8(a.sendingMode);
        out.appendUInt32(quint32(a.sendingCycle));
        out.appendUInt32(quint32(d.tagId));
        out.appendUInt8(quint8(d.bit));
        out.appendBytes(QByteArray(10, '\0'));
        return;
    }
    const AnalogAlarm& an = *a.analogAlarm;
    out.appendUInt16(quint16(an.id));
    out.appendString(an.text);
    out.appendUInt8(quint8(0));
    out.appendUInt8(a.sendingMode);
    out.appendUInt32(quint32(a.sendingCycle));
    out.appendUInt32(quint32(an.tagId));
    out.appendUInt8(quint8(0));
    out.appendUInt8(quint8(an.limitKind));
    out.appendUInt8(quint8(an.highAlarm ? 1 : 0));
    out.appendDouble(an.limit);
}

void CAlarmMonitorSetting::appendConnection(AssemblyData& out, const CConnectionInfo& c)
{
    out.appendUInt64(quint64(c.deviceId));
    out.appendUInt8(quint8(c.driverIndex));
    auto serial = [&out](const CConnectionInfo::SerialBlock& s, int bytes) {
        out.appendUInt16(quint16(s.connectionId));
        out.appendUInt8(quint8(s.port));
        out.appendUInt32(quint32(s.baudRate));
        for (int i = 0; i < bytes; ++i)
            out.appendUInt8(s.b[i]);
    };
    switch (c.driverIndex) {
    case 0:
        out.appendUInt16(quint16(c.gateway.connectionId));
        out.appendString(c.gateway.address);
        out.appendUInt32(quint32(c.gateway.port));
        out.appendUInt8(c.gateway.station);
        break;
    case 1:
    case 2: serial(c.s7200, 5); break;
    case 3: serial(c.s7300, 5); break;
    case 4: serial(c.modbus, 5); break;
    case 5:
        out.appendUInt16(quint16(c.modbusTcp.connectionId));
        out.appendString(c.modbusTcp.address);
        out.appendUInt16(c.modbusTcp.port);
        out.appendUInt8(c.modbusTcp.station);
        break;
    case 6: serial(c.hostlink, 5); break;
    case 7: serial(c.protocol4, 7); break;
    case 8: serial(c.fx, 7); break;
    case 9: serial(c.finslink, 5); break;
    case 10: serial(c.mewtocol, 5); break;
    case 11: serial(c.dvp, 5); break;
    case 12: serial(c.fatek, 5); break;
    case 13: serial(c.cnet, 5); break;
    case 14:
        out.appendUInt16(quint16(c.printer.connectionId));
        out.appendUInt8(quint8(c.printer.port));
        out.appendUInt32(quint32(c.printer.baudRate));
        out.appendUInt8(c.printer.parity);
        out.appendUInt8(c.printer.dataBits);
        out.appendUInt8(c.printer.stopBits);
        break;
    default: break;
    }
}

bool CAlarmMonitorSetting::buildStartPayload(const QString& phones, QByteArray* payload)
{
    m_usedVariables.clear();
    m_usedConnections.clear();
    m_variableOrder.clear();
    m_variableTags.clear();
    m_connectionOrder.clear();
    for (const CAlarmInfo* a : m_selectedAlarms) {
        if (a->kind == 1) {
            resolveTag(a->discreteAlarm->tagId);
            continue;
        }
        resolveTag(a->analogAlarm->tagId);
        if (a->analogAlarm->limitKind == 2)
            resolveTag(int(a->analogAlarm->limit));
    }
    for (int c : m_connectionOrder) {
        const int index = m_usedConnections.value(c)->driverIndex;
        if (index < 0 || index > 14)
            return false;
    }

    AssemblyData out;
    out.appendUInt64(m_sceneId);
    out.appendString(phones);
    out.appendUInt16(quint16(m_selectedAlarms.size()));
    for (const CAlarmInfo* a : m_selectedAlarms)
        appendAlarm(out, *a);
    out.appendUInt16(quint16(m_connectionOrder.size()));
    for (int c : m_connectionOrder)
        appendConnection(out, *m_usedConnections.value(c));
    out.appendUInt16(quint16(m_variableOrder.size()));
    for (int v : m_variableOrder) {
        const CommVariable* var = m_usedVariables.value(v);
        out.appendUInt16(quint16(m_variableTags.value(v)));
        out.appendUInt16(quint16(var->connectId));
        out.appendUInt32(var->cycle);
        out.appendUInt32(var->area);
        out.appendUInt32(var->dbNumber);
        out.appendUInt32(var->byte_offset);
        out.appendUInt32(var->bit_offset);
        out.appendUInt32(var->length);
        out.appendUInt8(var->dataType);
    }
    if (payload)
        *payload = QByteArray(out.data(), out.length());
    return true;
}

void CAlarmMonitorSetting::startAlarmMonitor()
{
    if (m_selectPage->alarmList()->selectedCount() == 0 || !m_selectPage->confirmed()) {
        showMessage(tr("No alarms selected or not confirm the alarms, please check."));
        return;
    }
    QString phones;
    if (m_wechatEnabled) {
        const QString s = m_phoneEdit->text().trimmed();
        if (s.size() < 11) {
            showMessage(tr("The phone number for wechart is invalid."));
            return;
        }
        phones = s;
    }
    QByteArray payload;
    if (!buildStartPayload(phones, &payload)) {
        showMessage(tr("Get driver type err."));
        return;
    }
    const QPointer<CAlarmMonitorSetting> self(this);
    showLoading();
    const quint8 result = sceneAlarmMonitor(payload.constData(), quint16(payload.size()), 1);
    if (!self)
        return;
    hideLoading();
    if (result != 1) {
        showMessage(resultCodeText(result));
        return;
    }
    showMessage(tr("Start alarm monitoring success."));
    m_monitorInfo.running = 1;
    m_monitorInfo.sceneId = m_sceneId;
    m_startStop->setText(tr("Stop Alarm Monitor"));
    emit signalAlarmStatus(m_sceneId, 1);
    if (self)
        queryMonitorStatus();
}

// --- stop --------------------------------------------------------------------

bool CAlarmMonitorSetting::stopRequest(bool notice)
{
    AssemblyData out;
    out.appendUInt64(m_sceneId);
    const QPointer<CAlarmMonitorSetting> self(this);
    const quint8 result = sceneAlarmMonitor(out.data(), out.length(), 0);
    if (!self)
        return false;
    if (result != 1) {
        showMessage(resultCodeText(result));
        return false;
    }
    if (notice)
        showMessage(tr("Stop alarm monitoring success."));
    m_monitorInfo.running = 0;
    m_monitorInfo.alarms.clear();
    // The scene's own id: after a failed query the state's id is still 0.
    emit signalAlarmStatus(m_sceneId, 0);
    if (self)
        refreshMonitorState();
    return true;
}

void CAlarmMonitorSetting::stopAlarmMonitor()
{
    stopRequest(false);
}

void CAlarmMonitorSetting::stopAlarmMonitorWithNotice()
{
    stopRequest(true);
}

void CAlarmMonitorSetting::closeAndStopAlarmMonitor()
{
    emit m_navBar->leftClicked();
    stopAlarmMonitor();
}
