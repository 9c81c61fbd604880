#include "SymbolicIOField.h"
#include "SymbolEntryList.h"

#include "ComboBoxListView.h"
#include "TagApi.h"
#include "TextGraphLists.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGraphicsItem>

SymbolicIOField::SymbolicIOField(QGraphicsItem *parent)
    : AbstractIOField(parent)
{
}

void SymbolicIOField::setTextListId(int id)
{
    m_textListId = id;
    m_entries = getListEntryNames(id, true);
    m_listKind = getListKind(id, true);
    if (m_listKind == 1 || m_listKind == 2)
        m_entryValues = getListEntryValues(id, true);
    setCurrentIndex(-1);
}

void SymbolicIOField::setInitialized(bool on)
{
    m_initialized = on;
    m_normalBrushColor = brush().color();
    m_normalPenColor = pen().color();
}

void SymbolicIOField::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    update();
}

void SymbolicIOField::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

QGraphicsProxyWidget *SymbolicIOField::listView() const
{
    return m_listViews.value(scene());
}

int SymbolicIOField::indexOfValue(int value)
{
    if (!m_ownEntries || m_listKind != 2)
        return getListEntryIndex(m_textListId, value, true);
    return m_entryValues.indexOf(value);
}

int SymbolicIOField::valueAt(int index)
{
    if (!m_ownEntries || m_listKind != 2)
        return getListEntryValue(m_textListId, index, true);
    return index >= 0 && index < count() && index < m_entryValues.size() ? m_entryValues.at(index) : index;
}

void SymbolicIOField::takeOwnEntries()
{
    if (!m_ownEntries) {
        m_ownEntries = true;
        m_listKind = 2;
    }
}

void SymbolicIOField::setEntryItems(QByteArray valLst)
{
    takeOwnEntries();
    SymbolEntryList::read(valLst, &m_entryValues, &m_entries);
}

void SymbolicIOField::addEntryItems(int keyVal, QString text)
{
    takeOwnEntries();
    m_entryValues << keyVal;
    m_entries << text;
}

QByteArray SymbolicIOField::getEntryItems()
{
    takeOwnEntries();
    return SymbolEntryList::write(m_entryValues, m_entries);
}

void SymbolicIOField::clearItems()
{
    takeOwnEntries();
    m_entries.clear();
    m_entryValues.clear();
}

void SymbolicIOField::updateItem()
{
    if (inInactiveScene())
        return;
    slot_tagValueChanged(getTagValue(m_tagId), 0);
}

void SymbolicIOField::slot_tagValueChanged(const QVariant &v, int state)
{
    AbstractIOField::slot_tagValueChanged(v, state);
    QColor colour = m_normalBrushColor;
    bool limit = false;
    if (state == 1 || state == 4) {
        colour = m_upperLimitColor;
        limit = true;
    } else if (state == 2 || state == 5) {
        colour = m_lowerLimitColor;
        limit = true;
    }
    if (colour != m_shownColor) {
        m_shownColor = colour;
        setBrush(QBrush(colour, Qt::SolidPattern));
        setPen(QPen(m_normalPenColor));
    }
    if (limit != m_limitState) {
        m_limitState = limit;
        emit limitFlash(limit);
    }
}

void SymbolicIOField::slot_hideList()
{
    m_listShown = false;
    m_ignoreFocusOut = false;
}

QString SymbolicIOField::displayedText(const QFontMetrics &fm, int width) const
{
    const QString entry = m_entries.value(m_currentIndex);
    const QString text = QCoreApplication::translate("SymbolicIOField", entry.toUtf8().constData());
    if (fm.horizontalAdvance(text) <= width || text.isEmpty())
        return text;
    int fit = 0;
    while (fit < text.length() && fm.horizontalAdvance(text.left(fit + 1)) <= width)
        ++fit;
    if (fit == 0)
        fit = 1;
    QStringList pieces;
    for (int i = 0; i < text.length() && pieces.size() < 100; i += fit)
        pieces << text.mid(i, fit);
    return pieces.join(QLatin1Char('\n'));
}

void SymbolicIOField::initComboOption(QStyleOptionComboBox *opt, const QStyleOptionGraphicsItem *option,
                                      QWidget *widget) const
{
    if (widget)
        opt->initFrom(widget);
    opt->state = QStyle::State_Enabled;
    if (hasFocus())
        opt->state |= QStyle::State_HasFocus | QStyle::State_Selected;
    opt->subControls = QStyle::SC_All;
    if (option) {
        opt->palette = option->palette;
        opt->fontMetrics = option->fontMetrics;
    } else {
        opt->palette = QApplication::palette();
        opt->fontMetrics = QFontMetrics(QApplication::font());
    }
    opt->palette.setBrush(QPalette::Text, QBrush(pen().color()));
    opt->palette.setBrush(QPalette::Base, QBrush(brush().color(), Qt::SolidPattern));
    const QRectF g = m_geometry;
    opt->rect = QRect(QPoint(qRound(g.left()), qRound(g.top())), QPoint(qRound(g.right()) - 1, qRound(g.bottom()) - 1));
    opt->currentText = m_currentIndex == -1
                           ? QString()
                           : displayedText(QFontMetrics(font()), opt->rect.right() - opt->rect.left() - 20);
    opt->currentIcon = QIcon();
    opt->iconSize = QSize(16, 16);
}

void SymbolicIOField::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyle *style = getWindowsStyle();
    if (m_editMode == Output) {
        const QRectF r = m_geometry;
        if (m_hasFrame && m_style3D) {
            QStyleOptionFrame opt;
            if (widget)
                opt.initFrom(widget);
            opt.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
            opt.state = (option ? option->state : QStyle::State_None) | QStyle::State_Sunken | QStyle::State_ReadOnly;
            opt.rect = boundingRect().toRect();
            if (option)
                opt.palette = option->palette;
            opt.palette.setBrush(QPalette::WindowText, QBrush(pen().color()));
            opt.palette.setBrush(QPalette::Base, QBrush(brush().color(), Qt::SolidPattern));
            opt.midLineWidth = 0;
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, painter, widget);
        } else if (m_hasFrame) {
            painter->setPen(m_borderColor);
            painter->setBrush(brush());
            painter->drawRect(r);
        } else if (!m_isTransparent) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush());
            painter->drawRect(r);
        }
        painter->setPen(pen());
        painter->setFont(font());
        const QRectF textRect(r.x() + 3, r.y() + 3, r.width() - 6, r.height() - 7);
        painter->drawText(textRect, int(m_alignment) | Qt::TextWordWrap,
                          displayedText(QFontMetrics(font()), int(textRect.width())));
        return;
    }
    QStyleOptionComboBox opt;
    initComboOption(&opt, option, widget);
    painter->setFont(font());
    style->drawComplexControl(QStyle::CC_ComboBox, &opt, painter, widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &opt, painter, widget);
}

void SymbolicIOField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_editMode == Output)
        return;
    if (m_authorizationId != -1 && event->button() == Qt::LeftButton
        && !hasAuthorization(m_authorizationId, nullptr)) {
        event->ignore();
        return;
    }
    AbstractItem::mousePressEvent(event);
    setFocus();
    QStyleOptionComboBox opt;
    initComboOption(&opt, nullptr, nullptr);
    const QStyle::SubControl hit =
        QApplication::style()->hitTestComplexControl(QStyle::CC_ComboBox, &opt, event->pos().toPoint());
    if (event->button() == Qt::LeftButton && hit != QStyle::SC_None)
        showList();
}

void SymbolicIOField::keyPressEvent(QKeyEvent *event)
{
    QGraphicsItem::keyPressEvent(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter)
        return;
    if (m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr))
        return;
    showList();
}

void SymbolicIOField::showList()
{
    QGraphicsScene *s = scene();
    if (m_entries.isEmpty() || !s || s->views().isEmpty())
        return;
    QGraphicsProxyWidget *proxy = m_listViews.value(s);
    auto *list = proxy ? static_cast<ComboBoxListView *>(proxy->widget()) : nullptr;
    if (!proxy) {
        list = new ComboBoxListView;
        connect(list, &ComboBoxListView::signal_hide, this, &SymbolicIOField::slot_hideList);
        list->owner = this;
        list->setFont(font());
        for (const QString &e : m_entries)
            list->addItem(QCoreApplication::translate("SymbolicIOField", e.toUtf8().constData()));
        const int rowHeight = QFontMetrics(font()).height() + 2;
        const int height = qMin(m_maxVisibleItems, count()) * rowHeight;
        const QRectF sb = sceneBoundingRect();
        int top = qRound(sb.bottom());
        // Open above the field when the list would pass the bottom of the screen.
        if (top + height > s->sceneRect().bottom())
            top = int(sb.bottom() - height - boundingRect().height());
        list->setGeometry(qRound(sb.left()), top, int(boundingRect().width()), height);
        proxy = s->addWidget(list, Qt::Popup);
        proxy->setZValue(1e11);
        m_listViews.insert(s, proxy);
    }
    m_listShown = true;
    s->setActiveWindow(proxy);
    list->show();
    list->setFocus();
    list->setCurrentRow(m_currentIndex);
    update();
}

void SymbolicIOField::focusInEvent(QFocusEvent *event)
{
    if (m_listShown)
        QGraphicsItem::focusInEvent(event);
    else
        AbstractItem::focusInEvent(event);
}

void SymbolicIOField::focusOutEvent(QFocusEvent *event)
{
    if (m_ignoreFocusOut)
        return;
    if (m_listShown)
        QGraphicsItem::focusOutEvent(event);
    else
        AbstractItem::focusOutEvent(event);
}
