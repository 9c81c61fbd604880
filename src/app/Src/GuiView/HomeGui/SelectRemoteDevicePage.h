#pragma once

#include "BasePage.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QStringList>

class HintMsgPage;
class NavigationBar;
class QLabel;
class QListView;
class QScrollBar;
class QSlider;
class RemoteDeviceDelegate;
class RemoteDeviceInfo;
class RemoteDeviceModel;

// Picks the account's cloud device one connection of a cloud scene reaches.
// The devices come as records, so any character may stand in a name.
class SelectRemoteDevicePage : public BasePage
{
    Q_OBJECT
public:
    struct Device {
        QString name;
        // The 48-bit device number.
        quint64 number = 0;
        quint8 online = 0;
        QString mac;
        quint8 type = 0;
        QString group;
    };

    // others: connection number to the device number bound there; listed:
    // the device texts of the connection list.
    SelectRemoteDevicePage(QWidget* parent, const QString& title, const QString& rightText,
                           const QString& currentText, const QList<Device>& devices,
                           const QHash<int, quint64>& others, const QStringList& listed);
    ~SelectRemoteDevicePage() override;

    // A Modbus TCP connection may share its device with other connections.
    bool sharedDeviceAllowed = false;

    QString selectedText() const { return m_selected; }
    bool isChanged() const { return m_changed; }
    int currentRow() const { return m_currentRow; }
    const QList<RemoteDeviceInfo*>& devices() const { return m_devices; }
    QListView* listView() const { return m_view; }
    QScrollBar* scrollBar() const { return m_bar; }
    QSlider* slider() const { return m_slider; }
    QLabel* emptyLabel() const { return m_empty; }
    HintMsgPage* hintPanel() const { return m_hint; }
    NavigationBar* titleBar() const { return m_navBar; }

signals:
    void selRemDvcFinished();

public slots:
    void on_btnExit_clicked();
    void on_btnConfirm_clicked();
    void on_listItem_clicked(const QModelIndex& index);
    void on_textUpdate(const QString& text);
    void setScrollValue(int value);
    void setListViewValue(int value);
    void setCurPos();

private:
    void refresh();

    QString m_selected;
    QHash<int, quint64> m_others;
    QStringList m_listed;
    QList<RemoteDeviceInfo*> m_devices;
    int m_currentRow = 0;
    bool m_changed = false;
    int m_rowHeight = 70;
    NavigationBar* m_navBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    QListView* m_view = nullptr;
    RemoteDeviceModel* m_model = nullptr;
    RemoteDeviceDelegate* m_delegate = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_bar = nullptr;
    QLabel* m_empty = nullptr;
};
