#include "ScreenScene.h"

#include "AbstractIOField.h"
#include "InputField.h"
#include "ItemTypes.h"
#include "TextField.h"
#include "ItemUtils.h"
#include "NumberIOField.h"
#include "RuntimeGlobals.h"
#include "TitleBar.h"
#include "UserTables.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>

ScreenScene::ScreenScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QColor(192, 192, 192));
    setStickyFocus(true);
}

void ScreenScene::setI18nFonts(const QByteArray &data)
{
    m_i18nFonts = data;
    QMap<QString, QFont> map;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_5);
    in >> map;
    m_fontMap = in.status() == QDataStream::Ok ? map : QMap<QString, QFont>();
}

namespace {

QHash<QObject *, QHash<QString, QString>> &sourceTexts()
{
    static QHash<QObject *, QHash<QString, QString>> cache;
    return cache;
}

QHash<QObject *, QStringList> &sourceEntries()
{
    static QHash<QObject *, QStringList> cache;
    return cache;
}

QString translated(const QString &source)
{
    const QString t = ScreenScene::staticMetaObject.tr(source.toUtf8().constData(), nullptr, -1);
    // An untranslated text shows nothing, except in the oldest projects.
    if (getReleaseVersion() != 401 && t == source)
        return QString();
    return t;
}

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
        if (type == QGraphicsRectItem::Type || type == QGraphicsEllipseItem::Type
            || type == QGraphicsPolygonItem::Type || type == QGraphicsLineItem::Type)
            continue;
        if (type == QGraphicsProxyWidget::Type) {
            if (QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget()) {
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
    if (!m_titleBarPending)
        return;
    m_titleBarPending = false;
    if (!m_titleEnabled || m_title.isEmpty())
        return;
    const int w = int(sceneRect().width());
    const int h = int(sceneRect().height() + m_titleHeight);
    setSceneRect(0, 0, w, h);
    m_titleBar = new TitleBar(nullptr);
    addItem(m_titleBar);
    m_titleBar->setPos(0, 0);
    m_titleBar->resizeBar(w, m_titleHeight);
    m_titleBar->setZValue(1000);
    if (!m_closeEnabled)
        m_titleBar->hideCloseButton();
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
    if (text.isEmpty()) {
        emit field->returnPressed();
        return true;
    }
    if (!field->commitText(text))
        return false;
    emit field->returnPressed();
    return true;
}

bool ScreenScene::zeroFocusNumberField()
{
    bool other = false;
    NumberIOField *field = writableNumberField(focusItem(), &other);
    return field && field->commitText(QStringLiteral("0"));
}

QGraphicsItem *ScreenScene::findItemByName(const QString &name) const
{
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
    return itemAt(scenePos, view ? view->transform() : QTransform());
}

void ScreenScene::releaseGrabber()
{
    if (QGraphicsItem *grabber = mouseGrabberItem())
        grabber->ungrabMouse();
}

bool ScreenScene::reachesFocusableChild(QGraphicsItem *proxyItem, const QPointF &scenePos)
{
    auto *proxy = static_cast<QGraphicsProxyWidget *>(proxyItem);
    QWidget *widget = proxy->widget();
    const QPoint at = proxy->mapFromScene(scenePos).toPoint();
    QWidget *child = widget->childAt(at);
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
        if (!widget->inherits("ComboBoxListView") && !widget->inherits("HelpInfoDialog")
            && !widget->inherits("QTableView") && !reachesFocusableChild(item, event->scenePos()))
            return;
        if (QGraphicsItem *grabber = mouseGrabberItem(); grabber && grabber != item)
            grabber->ungrabMouse();
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (item != focusItem() && m_inputField)
        m_inputField->setText(QString(), false);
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
    event->accept();
}
