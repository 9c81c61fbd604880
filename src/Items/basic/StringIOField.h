#pragma once

#include "LineEditItem.h"

// Shows a string tag and writes an entered text to it unchanged.
class StringIOField : public LineEditItem
{
    Q_OBJECT
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(bool useKeyboard READ useKeyboard WRITE setUseKeyboard)
    Q_PROPERTY(int keyboardId READ keyboardId WRITE setKeyboardId)

public:
    enum EditMode { Input = 0, InOutput = 1, Output = 2 };
    Q_ENUM(EditMode)

    explicit StringIOField(QGraphicsItem *parent = nullptr);

    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode m);
    bool useKeyboard() const { return m_useKeyboard; }
    void setUseKeyboard(bool on) { m_useKeyboard = on; }
    int keyboardId() const { return m_keyboardId; }
    void setKeyboardId(int id);

    bool commitText(const QString &text) override;
    QString displayText() const override { return m_displayString; }
    int type() const override { return ItemType::LineEditItem; }

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    void slot_startEditting(const QString &command);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openCharacterKeypad(bool honourUseKeyboard);

    QString m_displayString;
    EditMode m_editMode = InOutput;
    bool m_useKeyboard = false;
    int m_keyboardId = -1;
};
