#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QMap>
#include <QString>

class InputField;
class TitleBar;
class QGraphicsItem;

// One screen of the running project: its items and the screen-wide
// settings its screen file carries.
class ScreenScene : public QGraphicsScene
{
    Q_OBJECT
    Q_PROPERTY(bool useTemplate READ useTemplate WRITE setUseTemplate)
    Q_PROPERTY(int defaultFocusObjectId READ defaultFocusObjectId WRITE setDefaultFocusObjectId)
    Q_PROPERTY(QByteArray i18nFonts READ i18nFonts WRITE setI18nFonts)
    Q_PROPERTY(bool isCloseEnabled READ isCloseEnabled WRITE setIsCloseEnabled)
    Q_PROPERTY(bool isTitleEnabled READ isTitleEnabled WRITE setIsTitleEnabled)
    Q_PROPERTY(bool isModal READ isModal WRITE setIsModal)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int titleHeight READ titleHeight WRITE setTitleHeight)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
public:
    explicit ScreenScene(QObject *parent);

    bool useTemplate() const { return m_useTemplate; }
    void setUseTemplate(bool on) { m_useTemplate = on; }
    int defaultFocusObjectId() const { return m_defaultFocusObjectId; }
    void setDefaultFocusObjectId(int id) { m_defaultFocusObjectId = id; }
    QByteArray i18nFonts() const { return m_i18nFonts; }
    void setI18nFonts(const QByteArray &data);
    bool isCloseEnabled() const { return m_closeEnabled; }
    void setIsCloseEnabled(bool on) { m_closeEnabled = on; }
    bool isTitleEnabled() const { return m_titleEnabled; }
    void setIsTitleEnabled(bool on) { m_titleEnabled = on; }
    bool isModal() const { return m_modal; }
    void setIsModal(bool on) { m_modal = on; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    int titleHeight() const { return m_titleHeight; }
    void setTitleHeight(int height) { m_titleHeight = height; }
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width) { m_borderWidth = width; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }

    QGraphicsItem *rememberedFocusItem() const { return m_rememberedFocusItem; }
    void setRememberedFocusItem(QGraphicsItem *item) { m_rememberedFocusItem = item; }
    InputField *inputField() const { return m_inputField; }
    void setInputField(InputField *field) { m_inputField = field; }
    QMap<QString, QFont> i18nFontMap() const { return m_fontMap; }
    TitleBar *titleBar() const { return m_titleBar; }
    bool titleBarPending() const { return m_titleBarPending; }
    // Once, at the end of the first text pass: a titled screen grows by the
    // bar's height and its top-level `items` move below the bar.
    void buildTitleBar(const QList<QGraphicsItem *> &items);

    // The text pass: every translatable text of `items` shows the current
    // language's translation of the text the item had when first met.
    void retranslateItems(const QList<QGraphicsItem *> &items, bool first);
    static void setTranslatedProperty(QObject *object, const char *name, const QString &source);
    static void clearTextCaches();

    // Arrow navigation by geometry and the function keys of a key code.
    void moveFocusByArrow(QGraphicsItem *current, int key);
    bool focusNearestInList(const QList<QObject *> &objects, int key, const QRect &current, const QPoint &reference);
    void pressSoftKey(int key);
    // The screen's and the global function keys of a key name; `refused` is
    // set when a right was missing.
    void pressSoftKeys(const QString &name, bool *refused = nullptr);
    void releaseSoftKeys(const QString &name);
    static QString softKeyName(int key);

    void emitLoaded(bool loaded);
    // The screen font of the current language; a default font without one.
    QFont languageFont() const;
    // Operator input for the focused field; false when nothing took it.
    bool enterFocusText(const QString &text);
    bool zeroFocusNumberField();
    QGraphicsItem *findItemByName(const QString &name) const;
    bool containsItem(QGraphicsItem *item) const;

signals:
    void loaded();
    void cleared();

public slots:
    bool focusNextPrevChild(bool next);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    void softKeys(const QString &name, class SoftKey **screenKey, class SoftKey **globalKey) const;
    // Typing a number into the shared input item; false when not handled here.
    bool directEntry(QKeyEvent *event);
    void clearInput();
    QGraphicsItem *itemUnder(const QPointF &scenePos) const;
    // False when a press at `scenePos` on the embedded widget meets nothing focusable.
    static bool reachesFocusableChild(QGraphicsItem *proxyItem, const QPointF &scenePos);
    void releaseGrabber();

    bool m_useTemplate = true;
    int m_defaultFocusObjectId = -1;
    QByteArray m_i18nFonts;
    bool m_closeEnabled = true;
    bool m_titleEnabled = true;
    bool m_modal = true;
    QString m_title = QStringLiteral("");
    int m_titleHeight = 36;
    int m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
    QGraphicsItem *m_rememberedFocusItem = nullptr;
    InputField *m_inputField = nullptr;
    QMap<QString, QFont> m_fontMap;
    TitleBar *m_titleBar = nullptr;
    bool m_titleBarPending = true;
};
