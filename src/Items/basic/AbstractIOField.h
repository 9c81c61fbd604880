#pragma once

#include "AbstractItem.h"

#include <QStringList>

// Shared base of the list fields: maps a tag value to one entry of a list
// (by one bit, by bit numbers or by value ranges) and an entry back to the
// tag value it stands for.
class AbstractIOField : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(int bitPos READ bitPos WRITE setBitPos)

public:
    enum EditMode { Input = 0, InOutput = 1, Output = 2 };
    Q_ENUM(EditMode)

    explicit AbstractIOField(QGraphicsItem *parent = nullptr);

    virtual int indexOfValue(int value);
    virtual int valueAt(int index);
    virtual void setCurrentIndex(int index);

    int count() const { return m_entries.size(); }
    int currentIndex() const { return m_currentIndex; }
    QString currentText() const;
    QStringList entries() const { return m_entries; }
    void setEntries(const QStringList &entries) { m_entries = entries; }
    // Writes the tag value of an entry; false when nothing was written or
    // the tag service refused it (the field then shows its last entry again).
    bool writeIndex(int index);
    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode m);
    int bitPos() const { return m_bitPos; }
    void setBitPos(int b) { m_bitPos = b; }
    int listKind() const { return m_listKind; }
    int lastIndex() const { return m_lastIndex; }
    bool writeEcho() const { return m_writeEcho; }
    QList<int> entryValues() const { return m_entryValues; }

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;

protected:
    void focusOutEvent(QFocusEvent *event) override;

    int m_listKind = -1;
    QStringList m_entries;
    QList<int> m_entryValues;
    EditMode m_editMode = InOutput;
    int m_bitPos = 0;
    int m_currentIndex = -1;
    int m_lastIndex = -1;
    QVariant m_lastValue;
    bool m_writeEcho = false;
    int m_tagDataType = -1;
    int m_topBit = -1;
};
