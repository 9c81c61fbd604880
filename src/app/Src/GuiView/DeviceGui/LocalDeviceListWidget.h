#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class GScrollArea;
class ListWidget;
class QLabel;
class QToolButton;
class UdpClient;

// The local devices section of the Device tab: searches every local IPv4
// network for gateway modules and lists those that answer. Searches only
// when asked.
class LocalDeviceListWidget : public QWidget
{
    Q_OBJECT
public:
    LocalDeviceListWidget(QWidget* parent, int height);
    ~LocalDeviceListWidget() override;

    void retranslate();
    void clearDevices();

    // Where the search requests go; the broadcast address and port 3636
    // unless set (tests aim at loopback addresses).
    static void setSearchTargets(const QList<QPair<QHostAddress, quint16>>& targets);

    QStringList localAddresses() const { return m_localAddresses; }
    QList<UdpClient*> searchClients() const { return m_clients; }
    QList<QPair<QString, quint16>> foundModules() const { return m_found; }
    bool isSearching() const { return m_searching; }
    const QTimer* searchTimer() const { return &m_searchTimer; }
    ListWidget* list() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* localIpLabel() const { return m_localIpLabel; }
    QToolButton* searchButton() const { return m_searchButton; }

signals:
    void signal_editLocalDevicePage(const QString& address);

public slots:
    void slot_search();
    void slot_rcvSearchRsltGX7105(const QStringList& info, const QString& address, quint16 value);
    void slot_down();
    void slot_endSearch();
    void on_sliderRangeChanged();

private:
    QStringList m_localAddresses;
    QList<UdpClient*> m_clients;
    QList<QPair<QString, quint16>> m_found;
    bool m_searching = false;
    QTimer m_searchTimer;
    QLabel* m_title = nullptr;
    QToolButton* m_searchButton = nullptr;
    QLabel* m_localIpLabel = nullptr;
    ListWidget* m_list = nullptr;
    GScrollArea* m_scrollArea = nullptr;
};
