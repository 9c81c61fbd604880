#pragma once

#include "LineEditItem.h"

#include <QDateTime>

// Shows a date, a time or both, from a date-time tag or the running system
// clock, and writes an entered date or time to its tag.
class DateTimeField : public LineEditItem
{
    Q_OBJECT
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(bool isSystemTimeAvailable READ isSystemTimeAvailable WRITE setIsSystemTimeAvailable)
    Q_PROPERTY(bool displayDate READ displayDate WRITE setDisplayDate)
    Q_PROPERTY(bool displayTime READ displayTime WRITE setDisplayTime)
    Q_PROPERTY(int varType READ varType WRITE setVarType)

public:
    enum EditMode { InOutput = 0, Output = 1 };
    Q_ENUM(EditMode)

    explicit DateTimeField(QGraphicsItem *parent = nullptr);

    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode m);
    bool isSystemTimeAvailable() const { return m_isSystemTimeAvailable; }
    void setIsSystemTimeAvailable(bool on);
    bool displayDate() const { return m_displayDate; }
    void setDisplayDate(bool on);
    bool displayTime() const { return m_displayTime; }
    void setDisplayTime(bool on);
    int varType() const { return m_varType; }
    void setVarType(int t) { m_varType = t; }
    QString format() const { return m_format; }
    QDateTime dateTime() const { return m_dateTime; }

    void updateFormat();
    bool commitText(const QString &text) override;
    QString displayText() const override { return m_displayString; }
    int type() const override { return ItemType::LineEditItem; }

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    void slot_timeout();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refuse();

    EditMode m_editMode = InOutput;
    bool m_isSystemTimeAvailable = true;
    bool m_displayDate = true;
    bool m_displayTime = true;
    QString m_displayString;
    QTimer *m_clockTimer = nullptr;
    QString m_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QDateTime m_dateTime;
    int m_varType = 0;
};
