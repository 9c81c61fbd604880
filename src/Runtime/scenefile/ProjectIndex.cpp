/*
 * Reads the index as one fixed sequence of parts from a single stream, so the order of the read
 * calls is the file's layout.
 */
#include "ProjectIndex.h"

#include "BoundedStream.h"

#include <QDataStream>

const QVector<int> &ProjectIndex::softKeyKinds()
{
    static const QVector<int> kinds{QMetaType::QString, QMetaType::Int, QMetaType::Bool};
    return kinds;
}

bool ProjectIndex::read(const QByteArray &bytes, bool older)
{
    *this = ProjectIndex();
    QDataStream in(bytes);
    // Pinned because QDataStream's encoding of types such as QFont depends on the version set; the
    // default would change with the Qt built against.
    in.setVersion(QDataStream::Qt_4_5);
    using B = BoundedStream;
    // The blocks are bytes.
    const B::Kinds block{QMetaType::QByteArray};
    // Each part is read only while the ones before it were whole.
    bool whole = (older || B::read(in, header)) && B::read(in, screenList);
    if (!older)
        whole = whole && B::read(in, popupList) && B::read(in, fonts);
    // The && stops at the first failed part, since the stream's position means nothing after it.
    whole = whole && B::read(in, jobIds) && B::read(in, tagIds) && B::read(in, analogIds)
            && B::read(in, discreteIds) && B::read(in, alwaysRead) && B::read(in, screenTags)
            && B::read(in, softKeyBlock, block) && B::read(in, bindingBlock, block)
            && B::read(in, alarmClasses, block) && B::read(in, alarmViews, block) && B::read(in, tagTexts);
    return whole;
}
