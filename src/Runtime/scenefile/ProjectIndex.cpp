#include "ProjectIndex.h"

#include "BoundedStream.h"

#include <QDataStream>

bool ProjectIndex::read(const QByteArray &bytes, bool older)
{
    *this = ProjectIndex();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_5);
    using B = BoundedStream;
    // Each part is read only while the ones before it were whole.
    bool whole = (older || B::read(in, header)) && B::read(in, screenList);
    if (!older)
        whole = whole && B::read(in, popupList) && B::read(in, fonts);
    whole = whole && B::read(in, jobIds) && B::read(in, tagIds) && B::read(in, analogIds)
            && B::read(in, discreteIds) && B::read(in, alwaysRead) && B::read(in, screenTags)
            && B::read(in, softKeyBlock) && B::read(in, bindingBlock) && B::read(in, alarmClasses)
            && B::read(in, alarmViews) && B::read(in, tagTexts);
    return whole;
}
