#pragma once

#include <QDialog>

class HmiDirModel;
class QLabel;
class QListView;
class QPushButton;

// Copies winding programs between the project's "cnc" folder (the HMI
// side) and a chosen folder (the USB side), within 30 MiB on the HMI side.
class ImportManage : public QDialog
{
    Q_OBJECT

public:
    static constexpr qint64 Capacity = 31457280;

    explicit ImportManage(const QString &folder, QWidget *parent = nullptr);

    void refresh();
    int checkCopyToHmi(const QString &name, bool covering);
    bool checkUsb();
    qint64 usedSpace() const;

    QListView *hmiList() const { return m_hmiList; }
    QListView *usbList() const { return m_usbList; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QString hmiDir() const { return m_hmiDir; }
    QString usbDir() const { return m_usbDir; }
    // Makes the file of that name the current entry of a side.
    bool selectFile(bool hmiSide, const QString &name);

public slots:
    void slot_copyFromHmiToUsb();
    void slot_copyFromUsbToHmi();
    void slot_deleteFromHmi();
    void slot_deleteFromUsb();
    void slot_quit();
    void slot_checkUSB();

private:
    int copyFile(const QString &fromDir, const QString &fromName, const QString &toDir, const QString &toName);
    int removeFile(const QString &dir, const QString &name);
    // Replaces the target only once the whole copy is written.
    int coverFile(const QString &fromDir, const QString &name, const QString &toDir);
    QString currentFile(bool hmiSide) const;
    void showProcessing();
    void deleteFrom(bool hmiSide);

    QString m_hmiDir;
    QString m_usbDir;
    bool m_usbFound = false;
    QListView *m_hmiList;
    QListView *m_usbList;
    HmiDirModel *m_hmiModel;
    HmiDirModel *m_usbModel;
    QLabel *m_usbLabel;
    QLabel *m_statusLabel;
};
