/*
 * Runs one screen: translates its items' texts, adds the title bar, and shares mouse and key input
 * out among items, soft keys and the input line. retranslateItems needs the loaded items; its
 * first pass records their source texts and may build the title bar. A key press is offered in
 * turn to an open list or help dialog, direct number entry, the two machine items, arrow and Tab
 * focus moves, and finally the soft keys. The focus item ties these together, as it decides where
 * typed numbers go and where a focus move starts.
 */
#include "ScreenScene.h"

#include "AbstractIOField.h"
#include "FontMap.h"
#include "FrameKeyEvent.h"
#include "InputField.h"
#include "ItemTypes.h"
#include "TextField.h"
#include "ItemUtils.h"
#include "NumberIOField.h"
#include "RuntimeGlobals.h"
#include "SoftKey.h"
#include "TitleBar.h"
#include "UserTables.h"
#include "SpringMachine226.h"
#include "WireBend.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSet>

ScreenScene::ScreenScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QColor(192, 192, 192));
    // Sticky focus keeps the focus item when a press lands on the background, so number entry can
    // go on in the same field.
    setStickyFocus(true);
}

void ScreenScene::setI18nFonts(const QByteArray &data)
{
    m_i18nFonts = data;
    m_fontMap = FontMap::decode(data);
}

namespace {

// Holds the texts as they were before the first translation, by object and property name.
// Translating overwrites the property, so a later language change can find the source only here.
// Entries are keyed by address and do not go away with their object: clearTextCaches has to run
// before a new object can take over an old address.
QHash<QObject *, QHash<QString, QString>> &sourceTexts()
{
    static QHash<QObject *, QHash<QString, QString>> cache;
    return cache;
}

// The same store for the entry lists of symbolic fields, matched by position instead of by
// property name.
QHash<QObject *, QStringList> &sourceEntries()
{
    static QHash<QObject *, QStringList> cache;
    return cache;
}

QString translated(const QString &source)
{
    // Item texts are looked up in this class's translation context, whatever the class of the
    // item; -1 means that no plural form is asked for.
    const QString t = ScreenScene::staticMetaObject.tr(source.toUtf8().constData(), nullptr, -1);
    // An untranslated text shows nothing, except in the oldest projects.
    if (getReleaseVersion() != 401 && t == source)
        return QString();
    return t;
}

// An empty list tells retranslateItems that the type has no plain text property, and it goes on to
// the symbolic field case.
QStringList textProperties(int type)
{
    switch (type) {
    case ItemType::TextField:
    case ItemType::Meter:
        return {QStringLiteral("text")};
    case ItemType::LineEditItem:
        return {QStringLiteral("toolTip")};
    case ItemType::PushButtonItem:
        return {QStringLiteral("text"), QStringLiteral("toolTip"), QStringLiteral("onText")};
    case ItemType::Gauge:
        return {QStringLiteral("label"), QStringLiteral("unitLabel")};
    default:
        return {};
    }
}

} // namespace

void ScreenScene::setTranslatedProperty(QObject *object, const char *name, const QString &source)
{
    // A property whose source is empty is left as it stands.
    if (!object || source.isEmpty())
        return;
    object->setProperty(name, QVariant(translated(source)));
}

void ScreenScene::clearTextCaches()
{
    sourceTexts().clear();
    sourceEntries().clear();
}

void ScreenScene::retranslateItems(const QList<QGraphicsItem *> &items, bool)
{
    for (QGraphicsItem *item : items) {
        const int type = item->type();
        // Plain Qt shapes hold no text and are no QObjects, so they drop out before the conversion
        // below.
        if (type == QGraphicsRectItem::Type || type == QGraphicsEllipseItem::Type
            || type == QGraphicsPolygonItem::Type || type == QGraphicsLineItem::Type)
            continue;
        if (type == QGraphicsProxyWidget::Type) {
            if (QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget()) {
                // Embedded widgets translate themselves in their own change handler. The event can
                // live on the stack because sendEvent returns only after delivery.
                QEvent change(QEvent::LanguageChange);
                QCoreApplication::sendEvent(w, &change);
            }
            continue;
        }
        QObject *object = graphicsItemToObject(item);
        if (!object)
            continue;
        if (type == QGraphicsWidget::Type) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(object, &change);
            continue;
        }
        const QStringList names = textProperties(type);
        if (!names.isEmpty()) {
            auto known = sourceTexts().find(object);
            // Only the first pass may read the properties. Afterwards they hold translations: a
            // "Start" without one has become an empty string, and reading that back would lose the
            // source for every later language.
            if (known == sourceTexts().end()) {
                QHash<QString, QString> sources;
                for (const QString &name : names)
                    sources.insert(name, object->property(name.toLatin1().constData()).toString());
                known = sourceTexts().insert(object, sources);
            }
            for (const QString &name : names)
                setTranslatedProperty(object, name.toLatin1().constData(), known->value(name));
            if (auto *text = qobject_cast<TextField *>(object))
                text->restartScroll();
            continue;
        }
        if (type == ItemType::SymbolicIOField) {
            auto *field = qobject_cast<AbstractIOField *>(object);
            if (!field)
                continue;
            const QStringList current = field->entries();
            auto known = sourceEntries().find(object);
            if (known == sourceEntries().end())
                known = sourceEntries().insert(object, current);
            QStringList result;
            for (const QString &entry : qAsConst(*known))
                result << translated(entry);
            // Entries added since the source list was recorded have no source and follow as they
            // are: with 3 recorded and 5 current entries, those at index 3 and 4 are appended
            // untranslated.
            if (getReleaseVersion() != 401) {
                for (int i = known->size(); i < current.size(); ++i)
                    result << current.at(i);
            }
            field->setEntries(result);
        }
    }
    buildTitleBar(items);
}

void ScreenScene::buildTitleBar(const QList<QGraphicsItem *> &items)
{
    // The flag falls before the checks below, so this runs at most once per request. A second run
    // on a language change would add the bar's height to the scene again and push the items
    // further down.
    if (!m_titleBarPending)
        return;
    m_titleBarPending = false;
    if (!m_titleEnabled || m_title.isEmpty())
        return;
    const int w = int(sceneRect().width());
    // With a bar 40 high, a scene of 480 grows to 520 and the items move down by 40, so none of
    // the screen is covered.
    const int h = int(sceneRect().height() + m_titleHeight);
    setSceneRect(0, 0, w, h);
    m_titleBar = new TitleBar(nullptr);
    addItem(m_titleBar);
    m_titleBar->setPos(0, 0);
    m_titleBar->resizeBar(w, m_titleHeight);
    m_titleBar->setZValue(1000);
    if (!m_closeEnabled)
        m_titleBar->hideCloseButton();
    // Children move with their parent; shifting them as well would move them twice.
    for (QGraphicsItem *item : items) {
        if (item && !item->parentItem() && item != m_titleBar)
            item->moveBy(0, m_titleHeight);
    }
}

void ScreenScene::emitLoaded(bool isLoaded)
{
    if (isLoaded)
        emit loaded();
    else
        emit cleared();
}

QFont ScreenScene::languageFont() const
{
    const QString family = getLanguageFontFamily();
    // A language family without an entry in the decoded map gets a default QFont.
    if (!m_fontMap.isEmpty() && m_fontMap.contains(family))
        return m_fontMap.value(family);
    return QFont();
}

namespace {

// The focused number field when its operator may write to it.
NumberIOField *writableNumberField(QGraphicsItem *focus, bool *other)
{
    *other = false;
    if (!focus)
        return nullptr;
    QObject *object = graphicsItemToObject(focus);
    auto *field = qobject_cast<NumberIOField *>(object);
    if (!field) {
        *other = object != nullptr;
        return nullptr;
    }
    // Entry through the system functions needs the same right as typing.
    if (field->authorizationId() != -1 && !hasAuthorization(field->authorizationId()))
        return nullptr;
    return field;
}

} // namespace

bool ScreenScene::enterFocusText(const QString &text)
{
    bool other = false;
    NumberIOField *field = writableNumberField(focusItem(), &other);
    if (!field)
        return false;
    // An empty text changes nothing in the field and just stands for the Enter key.
    if (text.isEmpty()) {
        emit field->returnPressed();
        return true;
    }
    // returnPressed follows only a text the field has taken, so its receivers do not act on a
    // refused one.
    if (!field->commitText(text))
        return false;
    emit field->returnPressed();
    return true;
}

bool ScreenScene::zeroFocusNumberField()
{
    bool other = false;
    NumberIOField *field = writableNumberField(focusItem(), &other);
    // Unlike enterFocusText, this writes the zero without sending returnPressed.
    return field && field->commitText(QStringLiteral("0"));
}

QGraphicsItem *ScreenScene::findItemByName(const QString &name) const
{
    // The search runs from the top of the stacking order down, so of several items with the same
    // name the topmost is found.
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        QObject *object = graphicsItemToObject(item);
        if (!object)
            continue;
        const QVariant objectName = object->property("objectName");
        if (objectName.isValid() && objectName.toString() == name)
            return item;
    }
    return nullptr;
}

bool ScreenScene::containsItem(QGraphicsItem *item) const
{
    return item && items().contains(item);
}

QGraphicsItem *ScreenScene::itemUnder(const QPointF &scenePos) const
{
    QGraphicsView *view = getRuntimeView();
    // itemAt needs the view's transform to place items that ignore transformations; without a view
    // the identity has to do.
    return itemAt(scenePos, view ? view->transform() : QTransform());
}

void ScreenScene::releaseGrabber()
{
    // QGraphicsScene delivers a press to the current grabber, wherever it lands. Letting go first
    // makes the press reach the item below it.
    if (QGraphicsItem *grabber = mouseGrabberItem())
        grabber->ungrabMouse();
}

bool ScreenScene::reachesFocusableChild(QGraphicsItem *proxyItem, const QPointF &scenePos)
{
    // The caller must have checked that the item is a proxy and that it holds a widget.
    auto *proxy = static_cast<QGraphicsProxyWidget *>(proxyItem);
    QWidget *widget = proxy->widget();
    const QPoint at = proxy->mapFromScene(scenePos).toPoint();
    QWidget *child = widget->childAt(at);
    // The widget's bare surface does not count, nor does a direct child without a focus policy,
    // such as a label. A child nested deeper counts even when it takes no focus.
    return child && !(child->focusPolicy() == Qt::NoFocus && child->parentWidget() == widget);
}

void ScreenScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *item = itemUnder(event->scenePos());
    if (!item) {
        releaseGrabber();
        if (m_titleEnabled && !m_title.isEmpty() && m_titleBar)
            m_titleBar->clickCloseButtonAt(m_titleBar->mapFromScene(event->scenePos()));
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (item->type() == QGraphicsProxyWidget::Type) {
        auto *proxy = static_cast<QGraphicsProxyWidget *>(item);
        QWidget *widget = proxy->widget();
        if (!widget)
            return;
        // A press on a part of the widget that cannot use it ends here. The scene never sees it,
        // so focus and mouse grabber stay as they were.
        if (!widget->inherits("ComboBoxListView") && !widget->inherits("HelpInfoDialog")
            && !widget->inherits("QTableView") && !reachesFocusableChild(item, event->scenePos()))
            return;
        // Only a grab by another item is broken; the widget keeps its own.
        if (QGraphicsItem *grabber = mouseGrabberItem(); grabber && grabber != item)
            grabber->ungrabMouse();
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    // A half-typed number must not carry over to another item. This test and the next have to come
    // before the base call, which may move the focus to the pressed item and make the two equal.
    if (item != focusItem() && m_inputField)
        m_inputField->setText(QString(), false);
    // The press that focuses a wire-bend item only focuses it.
    if (item != focusItem())
        if (auto *wireBend = qobject_cast<WireBend *>(graphicsItemToObject(item)))
            wireBend->setFirstPressAfterFocusIn(true);
    releaseGrabber();
    QGraphicsScene::mousePressEvent(event);
}

void ScreenScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *item = itemUnder(event->scenePos());
    if (item && item->type() == QGraphicsProxyWidget::Type) {
        QWidget *widget = static_cast<QGraphicsProxyWidget *>(item)->widget();
        if (!widget)
            return;
        // Stricter than for a press: here a combo list or help dialog also needs a suitable child
        // under the point.
        if (!widget->inherits("QTableView") && !reachesFocusableChild(item, event->scenePos()))
            return;
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void ScreenScene::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // Only an open drop-down list scrolls; no screen item zooms or scrolls.
    QGraphicsItem *item = itemUnder(event->scenePos());
    if (item && item->type() == QGraphicsProxyWidget::Type) {
        QWidget *widget = static_cast<QGraphicsProxyWidget *>(item)->widget();
        if (widget && widget->inherits("ComboBoxListView")) {
            if (QGraphicsItem *grabber = mouseGrabberItem(); grabber && grabber != item)
                grabber->ungrabMouse();
            QGraphicsScene::wheelEvent(event);
            return;
        }
    }
    // Accepting the event without passing it on also keeps the view from scrolling the whole
    // scene.
    event->accept();
}

// ---- keys -------------------------------------------------------------

QString ScreenScene::softKeyName(int key)
{
    // Soft keys are found by object name, so these strings must match those names exactly. Return
    // and Enter both give "Enter", which makes the main and the keypad key work the same soft key.
    switch (key) {
    case Qt::Key_Hyper_L:
        return QStringLiteral("Hyper_L");
    case Qt::Key_Hyper_R:
        return QStringLiteral("Hyper_R");
    case Qt::Key_Super_L:
        return QStringLiteral("Super_L");
    case Qt::Key_Super_R:
        return QStringLiteral("Super_R");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QKeySequence(Qt::Key_Enter).toString();
    default:
        return QKeySequence(key).toString(QKeySequence::PortableText);
    }
}

// The screen's own keys are children of the scene, the global ones children of its first view.
// Either result can be null, and callers have to allow for that.
void ScreenScene::softKeys(const QString &name, SoftKey **screenKey, SoftKey **globalKey) const
{
    *screenKey = findChild<SoftKey *>(name);
    *globalKey = views().isEmpty() ? nullptr : views().first()->findChild<SoftKey *>(name);
}

namespace {

void press(SoftKey *key, bool *refused)
{
    if (!key)
        return;
    bool denied = false;
    // An id of -1 needs no right. Otherwise the key fires only if the right is held, and a denial
    // is reported apart from the result.
    if (key->authorizationId() == -1 || hasAuthorization(key->authorizationId(), &denied))
        key->slot_pressed();
    // The caller's flag is raised but never lowered, so one flag collects the answer of both keys;
    // the caller has to clear it beforehand.
    if (denied && refused)
        *refused = true;
}

} // namespace

void ScreenScene::pressSoftKeys(const QString &name, bool *refused)
{
    SoftKey *s = nullptr, *g = nullptr;
    softKeys(name, &s, &g);
    // A screen key with its own assignment fires first, and a global key of K type fires as well.
    // A screen key set to the global assignment passes the press to the global key, whatever its
    // type. Without a screen key, the global one fires only if it is of K type.
    if (s && !s->useGlobalAssignment()) {
        press(s, refused);
        if (g && g->isKType())
            press(g, refused);
    } else if (s) {
        press(g, refused);
    } else if (g && g->isKType()) {
        press(g, refused);
    }
}

// Repeats the choice of pressSoftKeys, so the two must change together or a key could stay held
// down. No right is asked for here, so slot_released also reaches a key whose press was refused.
void ScreenScene::releaseSoftKeys(const QString &name)
{
    SoftKey *s = nullptr, *g = nullptr;
    softKeys(name, &s, &g);
    if (s && !s->useGlobalAssignment()) {
        s->slot_released();
        if (g && g->isKType())
            g->slot_released();
    } else if (s) {
        if (g)
            g->slot_released();
    } else if (g && g->isKType()) {
        g->slot_released();
    }
}

void ScreenScene::pressSoftKey(int key)
{
    if (!views().isEmpty())
        pressSoftKeys(softKeyName(key));
}

void ScreenScene::clearInput()
{
    if (m_inputField)
        m_inputField->setText(QString(), false);
}

bool ScreenScene::focusNextPrevChild(bool next)
{
    // The Tab order is the stacking order from the top down, limited to items that can take focus
    // now, and it wraps at both ends.
    QList<QGraphicsItem *> list;
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        if (item->isEnabled() && item->isVisible() && (item->flags() & QGraphicsItem::ItemIsFocusable))
            list << item;
    }
    if (list.isEmpty())
        return false;
    QGraphicsItem *target = nullptr;
    Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QGraphicsItem *focus = focusItem()) {
        // The focused item may be missing from the list, for instance when it was disabled, and
        // the index is then -1. Forward this gives 0, the first item; backward there is no target
        // and the method returns false.
        const int i = list.indexOf(focus);
        if (next)
            target = list.at(i + 1 >= list.size() ? 0 : i + 1);
        else if (i >= 0)
            target = list.at(i == 0 ? list.size() - 1 : i - 1);
    } else {
        target = next ? list.first() : list.last();
    }
    if (!target)
        return false;
    setFocusItem(target, reason);
    target->update();
    return true;
}

bool ScreenScene::event(QEvent *event)
{
    // With no focus item, QGraphicsScene deals with Tab in event() and keyPressEvent never sees
    // it. Taking it here gives the first Tab the same order as later ones.
    if (event->type() == QEvent::KeyPress && !focusItem()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift with Tab can arrive as Backtab or as Tab with the modifier; both go backwards.
            const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (!focusNextPrevChild(next))
                event->ignore();
            return true;
        }
    }
    return QGraphicsScene::event(event);
}

namespace {

bool isDirectEntryDevice(int type)
{
    static const QSet<int> types{1, 2, 3, 13, 14, 15, 20};
    return types.contains(type);
}

QRect integral(const QRectF &r)
{
    return r.toRect();
}

} // namespace

// Edits the input line for a digit, minus or point while a number field or machine item has the
// focus. True means the key is used up, even if the text did not change; false hands it back to
// keyPressEvent.
bool ScreenScene::directEntry(QKeyEvent *event)
{
    const QString c = event->text();
    const bool numberKey = c.size() == 1 && (c.at(0).isDigit() || c == QLatin1String("-") || c == QLatin1String("."));
    if (!isDirectEntryDevice(getHMIDeviceType()) || !numberKey)
        return false;
    QGraphicsItem *focus = focusItem();
    QObject *object = focus ? graphicsItemToObject(focus) : nullptr;
    auto *field = qobject_cast<NumberIOField *>(object);
    auto *wireBend = qobject_cast<WireBend *>(object);
    if ((!field && !wireBend && !qobject_cast<SpringMachine226 *>(object)) || views().isEmpty() || !m_inputField)
        return false;
    // The machine items take the line through FinishInput: their cursor
    // column gives the limits, a spring cell takes ten places.
    int maxLength = 10;
    int decimals = 3;
    double min = 0, max = 0;
    // min and max count only while ranged is true; otherwise the limit test further down is
    // skipped.
    const bool ranged = wireBend && wireBend->currentColumnRange(&min, &max);
    if (wireBend) {
        maxLength = wireBend->currentColumnMaxLength();
        decimals = wireBend->currentColumnDecimals();
    }
    // Typed numbers end up in the field: the field's right decides.
    if (field && field->authorizationId() != -1 && !hasAuthorization(field->authorizationId())) {
        // Accepted although refused, so that the key does not go on to the field or the soft keys.
        event->accept();
        return true;
    }
    if (field) {
        field->slot_textEdited();
        maxLength = field->maxLength();
        decimals = field->decimals();
    }
    if (!m_inputField) {
        QGraphicsScene::keyPressEvent(event);
        event->accept();
        return true;
    }
    event->accept();
    // A target without decimals swallows the point, and the line stays as it is.
    if (decimals <= 0 && c == QLatin1String("."))
        return true;
    QString t = m_inputField->text();
    m_inputField->setDecimals(decimals);
    // Minus toggles the sign wherever it is typed in the number. The sign takes up one of the
    // maxLength places, so a full line accepts none.
    if (c == QLatin1String("-")) {
        if (t.startsWith(QLatin1Char('-')))
            t.remove(QLatin1Char('-'));
        else if (t.size() < maxLength)
            t.prepend(QLatin1Char('-'));
    } else if (!t.contains(QLatin1Char('.'))) {
        // Room for the decimals is reserved. With maxLength 8 and decimals 3 the whole part takes
        // 8 - 3 - 1 = 4 characters; after "1234" a 5 brings its own point and gives "1234.5", and
        // two more digits fill the line to "1234.567". A point typed earlier ends the whole part
        // sooner.
        if (decimals == 0) {
            if (t.size() < maxLength && c != QLatin1String("."))
                t += c;
        } else if (t.size() < maxLength - decimals - 1) {
            t += c;
        } else if (c == QLatin1String(".")) {
            t += c;
        } else if (t.size() < maxLength - 1) {
            t += QLatin1Char('.') + c;
        }
    } else if (t.size() < maxLength && c != QLatin1String(".")) {
        t += c;
    }
    // Only the bound a longer number moves towards is tested. With a range of 10 to 200, "1" has
    // to pass or "15" could never be typed, while "201" is refused and the line stays "20". A
    // positive number below the minimum is therefore not stopped here.
    if (ranged && t != m_inputField->text()) {
        const double v = t.toDouble();
        if ((!t.contains(QLatin1Char('-')) && v > max) || (t.contains(QLatin1Char('-')) && v < min))
            return true;
    }
    if (t != m_inputField->text())
        m_inputField->setText(t, true);
    return true;
}

void ScreenScene::keyPressEvent(QKeyEvent *event)
{
    QGraphicsItem *focus = focusItem();
    if (focus && focus->type() == QGraphicsProxyWidget::Type) {
        QWidget *w = static_cast<QGraphicsProxyWidget *>(focus)->widget();
        // An open list or help dialog gets its keys untouched, so arrows scroll in it and no soft
        // key fires behind it.
        if (w && (w->inherits("ComboBoxListView") || w->inherits("HelpInfoDialog"))) {
            QGraphicsScene::keyPressEvent(event);
            return;
        }
    }
    // Comes before the focused item sees the key: where direct entry applies, digits go to the
    // input line and not into the item.
    if (directEntry(event))
        return;
    QObject *object = focus ? graphicsItemToObject(focus) : nullptr;
    if (object && (object->inherits("WireBend") || object->inherits("SpringMachine226"))) {
        QGraphicsScene::keyPressEvent(event);
        // A key the machine item used also drops the typed number. One it ignored goes on to the
        // arrow, Tab and soft key steps below.
        if (event->isAccepted()) {
            clearInput();
            return;
        }
    }
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        // Arrows of the numeric keypad carry KeypadModifier and still count as plain. With another
        // modifier the arrow belongs to the focused item and does not move the focus.
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
            QGraphicsScene::keyPressEvent(event);
            event->accept();
            return;
        }
        if (!focus)
            return;
        if (focus->type() == QGraphicsProxyWidget::Type) {
            QWidget *w = static_cast<QGraphicsProxyWidget *>(focus)->widget();
            QWidget *child = w ? w->focusWidget() : nullptr;
            if (!child)
                return;
            if (child->inherits("QComboBoxListView")) {
                QGraphicsScene::keyPressEvent(event);
            } else if (child->inherits("QTableView") || child->inherits("QTreeView") || child->inherits("QListView")
                       || child->inherits("GCodeEditer")) {
                event->ignore();
                QGraphicsScene::keyPressEvent(event);
                // Tables, trees, lists and the GCodeEditer may use the arrow themselves; the focus
                // moves on only when they leave the event ignored.
                if (event->isAccepted())
                    return;
                moveFocusByArrow(focus, key);
            } else {
                moveFocusByArrow(focus, key);
            }
        } else if (auto *item = qobject_cast<AbstractItem *>(object)) {
            // The item is told only forward, for Right and Down, or backward, for Left and Up, and
            // not which axis.
            if (item->handlesArrowKey(key == Qt::Key_Right || key == Qt::Key_Down))
                QGraphicsScene::keyPressEvent(event);
            else
                moveFocusByArrow(focus, key);
        } else {
            moveFocusByArrow(focus, key);
        }
        // The typed number is dropped whether the focus moved or the item used the arrow itself.
        clearInput();
        event->accept();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (focus && focus->type() == QGraphicsProxyWidget::Type) {
            if (QWidget *w = static_cast<QGraphicsProxyWidget *>(focus)->widget()) {
                // The embedded widget may use Tab to step through its own children; the scene
                // moves the focus only when the widget ignores it.
                QCoreApplication::sendEvent(w, event);
                if (event->isAccepted())
                    return;
            }
        }
        focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (views().isEmpty())
        return;
    // Repeats are skipped here and in keyReleaseEvent, so a key held down gives its soft key one
    // press and one release. A key that FrameKeyEvent claims reaches no soft key.
    if (!event->isAutoRepeat() && !FrameKeyEvent::handled(event, softKeyName(key)))
        pressSoftKeys(softKeyName(key));
    // The two machine items were already offered this key above; a second delivery would make them
    // handle it twice.
    if (focus && object && !object->inherits("WireBend") && !object->inherits("SpringMachine226")
        && !object->inherits("KMForm"))
        QGraphicsScene::keyPressEvent(event);
}

void ScreenScene::keyReleaseEvent(QKeyEvent *event)
{
    if (views().isEmpty())
        return;
    QGraphicsItem *focus = focusItem();
    if (focus && focus->type() == QGraphicsProxyWidget::Type) {
        QWidget *w = static_cast<QGraphicsProxyWidget *>(focus)->widget();
        if (w && (w->inherits("ComboBoxListView") || w->inherits("HelpInfoDialog"))) {
            QGraphicsScene::keyReleaseEvent(event);
            return;
        }
    }
    // Asks the same questions under the same name as the press, so that press and release find the
    // same soft keys.
    if (!event->isAutoRepeat() && !FrameKeyEvent::handled(event, softKeyName(event->key())))
        releaseSoftKeys(softKeyName(event->key()));
    QGraphicsScene::keyReleaseEvent(event);
}

namespace {

// Something that can take the focus, with its place. The rects are compared with each other and
// with the current one, so they must share one coordinate system.
struct Candidate
{
    QObject *object = nullptr;
    QRect rect;
};

// Gives the middle of the side the arrow leaves from. QRect's right and bottom are the last pixels
// inside: a rect at 100,50 of size 51x21 ends at 150,70, so Right gives 150,60.
QPoint referencePoint(const QRect &r, int key)
{
    const int midY = qRound((r.top() + r.bottom()) / 2.0);
    const int midX = qRound((r.left() + r.right()) / 2.0);
    switch (key) {
    case Qt::Key_Left:
        return QPoint(r.left(), midY);
    case Qt::Key_Right:
        return QPoint(r.right(), midY);
    case Qt::Key_Up:
        return QPoint(midX, r.top());
    default:
        return QPoint(midX, r.bottom());
    }
}

// The best candidate in the arrow's direction: aligned ones first, then the
// nearest anchor, nothing beyond 800 pixels unless aligned.
QObject *choose(const QList<Candidate> &candidates, int key, const QRect &r, const QPoint &p)
{
    QObject *best = nullptr;
    // Distances are compared as squares, which saves the root: 640000 is 800 times 800.
    qint64 bestDistance = 640000;
    bool alignedSeen = false;
    for (const Candidate &c : candidates) {
        const QRect &cr = c.rect;
        QPoint m;
        bool inDirection = false;
        bool aligned = false;
        switch (key) {
        case Qt::Key_Left:
            // The candidate must lie wholly beyond the edge. One that overlaps the current rect in
            // this direction is left out, and so is the current item itself.
            inDirection = cr.right() < r.left();
            m = QPoint(cr.right(), qRound((cr.top() + cr.bottom()) / 2.0));
            break;
        case Qt::Key_Right:
            inDirection = cr.left() > r.right();
            m = QPoint(cr.left(), qRound((cr.top() + cr.bottom()) / 2.0));
            break;
        case Qt::Key_Up:
            inDirection = cr.bottom() < r.top();
            m = QPoint(qRound((cr.left() + cr.right()) / 2.0), cr.bottom());
            break;
        default:
            inDirection = cr.top() > r.bottom();
            m = QPoint(qRound((cr.left() + cr.right()) / 2.0), cr.top());
            break;
        }
        if (!inDirection)
            continue;
        // Aligned means that the two overlap across the arrow's direction: an edge of the
        // candidate falls within the current span, or the candidate encloses it. With current rows
        // 100 to 139, a candidate from 130 to 200 is aligned and one from 140 on is not.
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            aligned = (r.top() <= cr.top() && cr.top() <= r.bottom()) || (r.top() <= cr.bottom() && cr.bottom() <= r.bottom())
                      || (cr.top() <= r.top() && cr.bottom() >= r.bottom());
        else
            aligned = (r.left() <= cr.left() && cr.left() <= r.right()) || (r.left() <= cr.right() && cr.right() <= r.right())
                      || (cr.left() <= r.left() && cr.right() >= r.right());
        // The squares need 64 bits: a distance of 50000 squared is 2500000000, more than an int
        // holds.
        const qint64 dx = p.x() - m.x();
        const qint64 dy = p.y() - m.y();
        const qint64 d = dx * dx + dy * dy;
        if (aligned) {
            // The first aligned candidate replaces the best so far even when it is farther away:
            // one at 900 pixels beats an unaligned one at 50. From then on only a nearer aligned
            // one wins, and on equal distance the earlier one stays.
            if (!alignedSeen || d < bestDistance) {
                best = c.object;
                bestDistance = d;
            }
            alignedSeen = true;
        } else if (!alignedSeen && d < bestDistance) {
            best = c.object;
            bestDistance = d;
        }
    }
    return best;
}

void giveFocus(QObject *best)
{
    // Embedded widgets are listed as the widget itself, other items as their object, so the widget
    // is tried first.
    if (auto *w = qobject_cast<QWidget *>(best)) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QGraphicsItem *item = objectToGraphicsItem(best)) {
        item->setFocus(Qt::OtherFocusReason);
        item->update();
    }
}

} // namespace

bool ScreenScene::focusNearestInList(const QList<QObject *> &objects, int key, const QRect &current,
                                     const QPoint &reference)
{
    QList<Candidate> candidates;
    for (QObject *o : objects) {
        // Hidden widgets and objects without a graphics item are passed over. If nothing lies in
        // the arrow's direction, the focus stays and the result is false.
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isVisible())
            continue;
        QGraphicsItem *item = objectToGraphicsItem(o);
        if (item)
            candidates << Candidate{o, integral(item->sceneBoundingRect())};
    }
    QObject *best = choose(candidates, key, current, reference);
    if (!best)
        return false;
    giveFocus(best);
    return true;
}

void ScreenScene::moveFocusByArrow(QGraphicsItem *current, int key)
{
    if (!current)
        return;
    QObject *currentObject = nullptr;
    QWidget *excluded = nullptr;
    QRect r;
    if (current->type() == QGraphicsProxyWidget::Type) {
        QWidget *w = static_cast<QGraphicsProxyWidget *>(current)->widget();
        if (!w)
            return;
        currentObject = w;
        r = w->geometry();
        excluded = w;
    } else {
        currentObject = graphicsItemToObject(current);
        r = integral(current->sceneBoundingRect());
    }
    const QPoint p = referencePoint(r, key);
    QList<Candidate> candidates;
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        if (!item->isEnabled() || !item->isVisible() || !(item->flags() & QGraphicsItem::ItemIsFocusable))
            continue;
        QObject *object = nullptr;
        QRect rect;
        if (item->type() == QGraphicsProxyWidget::Type) {
            QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget();
            // The frame around a combo box's drop-down list is no target of its own.
            if (!w || w->inherits("QComboBoxPrivateContainer") || w == excluded || !w->isVisible())
                continue;
            object = w;
            rect = w->geometry();
        } else {
            object = graphicsItemToObject(item);
            if (!object)
                continue;
            rect = integral(item->sceneBoundingRect());
        }
        if (object == currentObject)
            continue;
        candidates << Candidate{object, rect};
    }
    // With nothing in that direction the focus stays where it is; unlike Tab, an arrow does not
    // wrap around.
    if (QObject *best = choose(candidates, key, r, p))
        giveFocus(best);
}
