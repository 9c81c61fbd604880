#pragma once

#include "AnalogAlarm.h"
#include "BasePage.h"
#include "Data/SceneAlarmMonitorInfo.h"
#include "DiscreteAlarm.h"
#include "WchrtPhnNmbrPage.h"

#include <QHash>
#include <QList>
#include <QPointer>

class AssemblyData;
class CAlarmInfo;
class CConnectionInfo;
class CSelectAlarmVarPage;
class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
struct CommVariable;

// Sets up the cloud alarm monitoring of one cloud scene: the alarms the
// service watches, the WeChat phone numbers it sends to, start and stop.
// The owner hands over the scene's alarms and the project's tag, variable
// and connection tables; their records stay the owner's.
class CAlarmMonitorSetting : public BasePage
{
    Q_OBJECT
public:
    CAlarmMonitorSetting(quint64 sceneId, QWidget* parent);
    ~CAlarmMonitorSetting() override;

    void setSceneAlarms(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete);
    void setTagTable(const QHash<int, int>& table);
    void setTagConnectionTable(const QHash<int, CommVariable*>& table);
    void setConnectionInfoList(const QList<CConnectionInfo*>& list);
    void setConnectionNameList(const QList<int>& ids);

    void queryMonitorStatus();
    void stopAlarmMonitor();
    void closeAndStopAlarmMonitor();

    // The start request's bytes for the confirmed selection and the given
    // phone text; false (and nothing built) when a used connection has a
    // driver index outside 0 to 14.
    bool buildStartPayload(const QString& phones, QByteArray* payload);

    quint64 sceneId() const { return m_sceneId; }
    const SceneAlarmMonitorInfo& monitorInfo() const { return m_monitorInfo; }
    const QList<CAlarmInfo*>& selectedAlarms() const { return m_selectedAlarms; }
    bool wechatEnabled() const { return m_wechatEnabled; }
    bool smsEnabled() const { return m_smsEnabled; }

    CSelectAlarmVarPage* selectionPage() const { return m_selectPage; }
    HintMsgPage* hintPage() const { return m_hint; }
    NavigationBar* titleBar() const { return m_navBar; }
    GroupButton* alarmSelectionRow() const { return m_selectRow; }
    GroupButton* wechatRow() const { return m_wechatRow; }
    QComboBox* selectedAlarmBox() const { return m_selectedBox; }
    QComboBox* sendingModeBox() const { return m_modeBox; }
    QLineEdit* cycleField() const { return m_cycleEdit; }
    QPushButton* phoneButton() const { return m_phoneButton; }
    QLineEdit* phoneField() const { return m_phoneEdit; }
    QTextEdit* phoneList() const { return m_phoneList; }
    QComboBox* monitoredAlarmBox() const { return m_monitoredBox; }
    QLabel* qrExplanation() const { return m_qrText; }
    QLabel* qrPicture() const { return m_qrPicture; }
    QPushButton* startStopButton() const { return m_startStop; }
    WchrtPhnNmbrPage* phoneNumberPage() const { return m_phoneNumberPage; }
    LoadingPage* loadingPage() const { return m_loadingPage; }

signals:
    void signalAlarmStatus(quint64 sceneId, int state);

public slots:
    void on_btnPrePage_clicked();
    void on_alarmWechartSet(bool open);
    void on_alarmMsgSet(bool open);
    void on_bttnAlarmMonitor();
    void on_btnSelectAlarmVar();
    void comboboxAlarm(int index);
    void comboboxAlarmMode(int mode);
    void getSelectedAlarmList();
    void editCycleTextChanged(const QString& text);
    void on_showAlarmInfo(int index);
    void on_btnPhoneNumber_clicked();
    void setPhoneNumbers(const QString& numbers);

private:
    void buildPage();
    void refreshMonitorState();
    void fillMonitoredAlarms();
    void startAlarmMonitor();
    void stopAlarmMonitorWithNotice();
    bool stopRequest(bool notice);
    void showMessage(const QString& text);
    void focusSelectLabel();
    void showLoading();
    void hideLoading();
    void resolveTag(int tag);
    static void appendConnection(AssemblyData& out, const CConnectionInfo& c);
    // A QR Code symbol of `text` (UTF-8), black on white with its quiet
    // zone, in whole pixels per module, centred in a square of `side`.
    static QPixmap qrSymbol(const QString& text, int side);
    static void appendAlarm(AssemblyData& out, const CAlarmInfo& alarm);

    CSelectAlarmVarPage* m_selectPage = nullptr;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navBar = nullptr;
    GroupButton* m_selectRow = nullptr;
    QLabel* m_sectionHeader = nullptr;
    QLabel* m_selectLabel = nullptr;
    QComboBox* m_selectedBox = nullptr;
    QLabel* m_modeLabel = nullptr;
    QComboBox* m_modeBox = nullptr;
    QLabel* m_cycleLabel = nullptr;
    QLineEdit* m_cycleEdit = nullptr;
    GroupButton* m_wechatRow = nullptr;
    QPushButton* m_phoneButton = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QTextEdit* m_phoneList = nullptr;
    GroupButton* m_smsRow = nullptr;
    QList<QLineEdit*> m_smsEdits;
    QLabel* m_qrText = nullptr;
    QLabel* m_qrPicture = nullptr;
    QLabel* m_monitoredHeader = nullptr;
    QComboBox* m_monitoredBox = nullptr;
    QPushButton* m_startStop = nullptr;

    SceneAlarmMonitorInfo m_monitorInfo;
    bool m_wechatEnabled = true;
    bool m_smsEnabled = false;
    quint64 m_sceneId;
    LoadingPage* m_loadingPage = nullptr;
    QList<AnalogAlarm> m_analogAlarms;
    QList<DiscreteAlarm> m_discreteAlarms;
    QHash<int, CommVariable*> m_variableTable;
    QList<CConnectionInfo*> m_connectionInfoList;
    QHash<int, int> m_tagTable;
    QList<int> m_connectionIdList;
    QList<CAlarmInfo*> m_selectedAlarms;
    QHash<int, CommVariable*> m_usedVariables;
    QHash<int, CConnectionInfo*> m_usedConnections;
    // Sent in the order the tags first resolved them, each variable with
    // the tag that led to it.
    QList<int> m_variableOrder;
    QHash<int, int> m_variableTags;
    QList<int> m_connectionOrder;
    QPointer<WchrtPhnNmbrPage> m_phoneNumberPage;
};
