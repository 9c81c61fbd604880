#include "ScreenScene.h"

#include "InputField.h"
#include "ItemUtils.h"
#include "NumberIOField.h"
#include "RuntimeGlobals.h"
#include "UserTables.h"

#include <QDataStream>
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
