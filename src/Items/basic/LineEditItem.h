#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"
#include "KeypadSeam.h"

#include <QColor>
#include <QDialog>
#include <QTextLayout>
#include <QTimer>

#include <functional>

class QValidator;
class QStyle;

// A single-line editor drawn by the item itself: frame, text, selection and
// a blinking cursor, edited by keys, input methods, the mouse and the
// commands of an on-screen keyboard. The IO fields decide what a text means.
class LineEditItem : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(EchoMode echoMode READ echoMode WRITE setEchoMode)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool hasFrame READ hasFrame WRITE setHasFrame)
    Q_PROPERTY(bool style3D READ style3D WRITE setStyle3D)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)

public:
    enum EchoMode { Normal = 0, Password = 1 };
    Q_ENUM(EchoMode)

    explicit LineEditItem(QGraphicsItem *parent = nullptr);
    ~LineEditItem() override;

    EchoMode echoMode() const { return m_echoMode; }
    void setEchoMode(EchoMode m) { m_echoMode = m; }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }
    bool hasFrame() const { return m_hasFrame; }
    void setHasFrame(bool on) { m_hasFrame = on; }
    bool style3D() const { return m_style3D; }
    void setStyle3D(bool on) { m_style3D = on; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on);

    int cursorPosition() const { return m_cursorPosition; }
    int selectionStart() const { return m_selectionStart; }
    int selectionLength() const { return m_selectionLength; }
    bool isEditing() const { return m_editing; }
    bool cursorVisible() const { return m_cursorVisible; }
    qreal horizontalScroll() const { return m_horizontalScroll; }
    const QValidator *validator() const { return m_validator; }

    void setSelection(int start, int length);
    void selectAll();
    void updateTextLayout();
    bool validateText(QString &text);
    int alignmentOffset() const;
    bool handleKeyCommand(const QString &command);

    virtual bool commitText(const QString &text);
    virtual QString displayText() const;

    bool handlesArrowKey(bool forward) const override;
    int type() const override { return ItemType::LineEditItem; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The one style the item-drawn editors and list fields draw with.
    static QStyle *lineEditStyle();

signals:
    void returnPressed();
    void escPressed();
    void textEdited();
    void focusIn();
    void focusOut();

public slots:
    void slot_returnPressed();
    // The keypad opened by this field closed with this code.
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

private slots:
    void blinkCursor();
    void keypadCode(QDialog::DialogCode code);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

    // Shows the display text again, selected.
    void restoreDisplayText();
    // Takes a new display text; the item shows it unless editing.
    void showDisplayString(const QString &text, QString &store);
    // Opens a soft keypad for the field (shared protocol of the IO fields).
    // Returns false when the operator right is missing.
    bool openKeypad(KeypadSeam::Keypad keypad, bool honourUseKeyboard, bool useKeyboard,
                    const std::function<void(KeypadSeam *)> &settings);
    bool isDeviceWithoutEditing() const;

    EchoMode m_echoMode = Normal;
    int m_maxLength = 10;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_cursorPosition = 0;
    int m_preeditCursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    bool m_hasFrame = false;
    bool m_style3D = false;
    bool m_cursorVisible = true;
    bool m_editing = false;
    bool m_isTransparent = false;
    QColor m_borderColor = Qt::black;
    qreal m_horizontalScroll = 0;
    QTimer m_blinkTimer;
    QValidator *m_validator = nullptr;
    QVector<QTextLayout::FormatRange> m_selectionFormats;
    QTextLayout m_textLayout;
    bool m_focusInDone = false;

private:
    enum Edit { Backspace, Delete, Commit, Home, End, Left, Right, Insert, Clear };
    // One editing step of a key or command; true when refused.
    void applyEdit(Edit edit, bool shift, const QString &insertText);
    void clearSelection();
    int cursorAt(qreal x) const;
};
