/*
 * Translates between the value of a tag and an index into a list of entries, in both directions.
 * An incoming value is reduced to a key according to the list kind (one bit, the single set bit
 * among the listed ones, or the whole number), and indexOfValue turns that key into an index.
 * writeIndex goes the other way through valueAt and builds on the last received value, so that
 * unrelated bits survive.
 */
#include "AbstractIOField.h"

#include "TagApi.h"

AbstractIOField::AbstractIOField(QGraphicsItem *parent)
    : AbstractItem(parent)
{
}

// The base version finds nothing; a subclass with real entries overrides this and valueAt as a
// pair.
int AbstractIOField::indexOfValue(int)
{
    return -1;
}

int AbstractIOField::valueAt(int)
{
    return -1;
}

void AbstractIOField::setCurrentIndex(int index)
{
    // -1 is accepted and means that no entry is selected. Any other index outside the list leaves
    // the old selection in place.
    if (index >= -1 && index < count())
        m_currentIndex = index;
    update();
}

QString AbstractIOField::currentText() const
{
    return m_entries.value(m_currentIndex);
}

void AbstractIOField::setEditMode(EditMode m)
{
    m_editMode = m;
    if (m == Output) {
        setFlag(ItemIsFocusable, false);
        setFlag(ItemIsSelectable, false);
        setAcceptedMouseButtons(Qt::NoButton);
    } else {
        // setFlags replaces the whole set, unlike the single setFlag calls above, so item flags
        // set elsewhere are lost here.
        setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    update();
}

namespace {
// Gives the number of the highest usable bit for a tag data type, for example 15 for type 3. Types
// not listed count as 32 bits wide.
int topBitOf(int type)
{
    switch (type) {
    case 1: case 2: case 14: case 15: return 7;
    case 3: case 4: case 16: case 17: return 15;
    case 9: return 0;
    default: return 31;
    }
}
} // namespace

void AbstractIOField::slot_tagValueChanged(const QVariant &v, int)
{
    // The first notification after an own write is swallowed whatever value it carries, so it does
    // not move the selection again.
    if (m_writeEcho) {
        m_writeEcho = false;
        return;
    }
    if (m_topBit == -1) {
        m_tagDataType = getTagDataType(m_tagId);
        m_topBit = topBitOf(m_tagDataType);
    }
    if (inInactiveScene())
        return;
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!ok)
        return;
    qint64 key = -1;
    switch (m_listKind) {
    case 0:
        key = m_bitPos >= 0 && m_bitPos < 64 ? (quint64(value) >> m_bitPos) & 1 : 0;
        break;
    case 1:
        for (int bit : m_entryValues) {
            // Ends the whole search and does not just skip the entry, which relies on the bit
            // numbers being in ascending order.
            if (bit > m_topBit)
                break;
            if (bit < 0 || bit > 63 || !((quint64(value) >> bit) & 1))
                continue;
            // A second set bit makes the choice ambiguous. With entries 0, 2 and 5, the value 4
            // gives key 2, but 5 has bits 0 and 2 set and gives -1.
            if (key != -1) {
                key = -1;
                break;
            }
            key = bit;
        }
        break;
    case 2:
        if (m_tagDataType == 6)
            key = value >= 0 && value <= 0xffffffffLL ? qint64(qint32(quint32(value))) : -1;
        else
            key = value >= -2147483647LL && value <= 2147483647LL ? value : -1;
        break;
    default:
        break;
    }
    m_lastIndex = indexOfValue(int(key));
    m_lastValue = v;
    setCurrentIndex(m_lastIndex);
    // In Input mode one accepted value is enough to set the starting selection; later changes of
    // the tag are not followed.
    if (m_editMode == Input)
        stopListeningToSender();
}

bool AbstractIOField::writeIndex(int index)
{
    if (m_tagId == -1)
        return false;
    qint64 result = -1;
    switch (m_listKind) {
    case 0: {
        qint64 v = m_lastValue.toLongLong();
        const quint64 bit = m_bitPos >= 0 && m_bitPos < 64 ? quint64(1) << m_bitPos : 0;
        // Only the one bit changes. With m_bitPos 3 and a last value of 5, a non-zero entry writes
        // 13 and a zero entry writes 5.
        if (valueAt(index) != 0)
            v = qint64(quint64(v) | bit);
        else
            v = qint64(quint64(v) & ~bit);
        result = v;
        break;
    }
    case 1: {
        const int b = valueAt(index);
        if (b > m_topBit) {
            if (m_editMode != Input)
                setCurrentIndex(m_lastIndex);
            return false;
        }
        qint64 v = m_lastValue.toLongLong();
        // Sets the chosen bit and clears the other listed ones, leaving unlisted bits as they
        // were. With entries 0, 1 and 2, last value 9 and bit 2 chosen, the result is 12.
        for (int n : m_entryValues) {
            if (n < 0 || n > 63)
                continue;
            if (n == b)
                v = qint64(quint64(v) | (quint64(1) << n));
            else
                v = qint64(quint64(v) & ~(quint64(1) << n));
        }
        result = v;
        break;
    }
    case 2:
        result = valueAt(index);
        break;
    default:
        break;
    }
    // Keeps the low 32 bits, which the switch below then narrows or sign-extends to suit the type:
    // 128 becomes -128 for type 1.
    const qint32 low = qint32(quint32(quint64(result) & 0xffffffffu));
    qint64 value;
    switch (m_tagDataType) {
    case 1:
        value = qint8(low);
        break;
    case 3:
        value = qint16(low);
        break;
    case 6: case 18: case 19: case 20: case 21:
        if (m_listKind == 2 && result < 0) {
            setCurrentIndex(m_lastIndex);
            return false;
        }
        value = qint64(quint32(low));
        break;
    default:
        value = low;
        break;
    }
    // Set before the call, so that an echo delivered while setTagValue is still running is
    // recognised as well.
    m_writeEcho = true;
    if (setTagValue(m_tagId, QVariant(value), false)) {
        m_lastIndex = index;
        return true;
    }
    // Nothing was written, so no echo comes to swallow.
    m_writeEcho = false;
    setCurrentIndex(m_lastIndex);
    return false;
}

void AbstractIOField::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
}
