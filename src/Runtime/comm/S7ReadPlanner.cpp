#include "S7ReadPlanner.h"

namespace {

// Span of a variable in its area's address units, end exclusive.
void spanOf(S7Pdu::Line line, const CommVariable &v, int *start, int *end)
{
    int lpe = 1, ape = 1;
    S7Pdu::elementSizes(line, v.area, &lpe, &ape);
    const int units = S7Pdu::isBit(v) ? S7Pdu::answerSize(line, v) : v.length;
    *start = v.byte_offset;
    *end = v.byte_offset + (units + lpe - 1) / lpe;
}

void copyHead(const CommVariable &from, CommVariable &to)
{
    to.id = from.id;
    to.connectId = from.connectId;
    to.cycle = from.cycle;
    to.area = from.area;
    to.dbNumber = from.dbNumber;
    to.byte_offset = from.byte_offset;
    to.bit_offset = from.bit_offset;
    to.length = from.length;
    to.dataType = from.dataType;
}

} // namespace

S7ReadPlanner::Plan S7ReadPlanner::plan(S7Pdu::Line line, const QList<CommVariable *> &queue)
{
    Plan p;
    if (queue.isEmpty())
        return p;
    CommVariable *h = queue.first();
    CommVariable &r = p.range;
    copyHead(*h, r);
    int lpe = 1, ape = 1;
    S7Pdu::elementSizes(line, h->area, &lpe, &ape);
    if (S7Pdu::isBit(*h)) {
        r.length = S7Pdu::answerSize(line, *h);
        r.dataType = 2;
        r.bit_offset = -1;
    }
    if (lpe > 1 && r.length % lpe)
        r.length += lpe - r.length % lpe;
    int rangeAnswer = r.length / lpe * ape;

    QList<CommVariable *> merged {h}, items {h};
    int sizeM = S7Pdu::answerSize(line, *h), sizeL = sizeM;
    for (int i = 1; i < queue.size(); ++i) {
        CommVariable *v = queue.at(i);
        const int vAnswer = S7Pdu::answerSize(line, *v);
        if (v->area == r.area && v->dbNumber == r.dbNumber && !h->isolated && !v->isolated) {
            int vs = 0, ve = 0;
            spanOf(line, *v, &vs, &ve);
            const int us = qMin(r.byte_offset, vs);
            const int ue = qMax(r.byte_offset + r.length / lpe, ve);
            const int unionAnswer = (ue - us) * ape;
            if (unionAnswer <= S7Pdu::MaxPayload && unionAnswer <= rangeAnswer + vAnswer + S7Pdu::ItemOverhead) {
                r.byte_offset = us;
                r.length = (ue - us) * lpe;
                rangeAnswer = unionAnswer;
                merged.append(v);
                sizeM += vAnswer;
            }
        }
        if (sizeL + vAnswer + S7Pdu::ItemOverhead * (i + 1) <= S7Pdu::MaxPayload && items.size() < MaxItems) {
            items.append(v);
            sizeL += vAnswer;
        }
    }
    if (sizeM < sizeL) {
        p.vars = items;
        r.byte_offset = -1;
        r.length = -1;
    } else {
        p.vars = merged;
        p.merged = true;
    }
    return p;
}

int S7ReadPlanner::sliceOffset(S7Pdu::Line line, const CommVariable &range, const CommVariable &v)
{
    int lpe = 1, ape = 1;
    S7Pdu::elementSizes(line, range.area, &lpe, &ape);
    return (v.byte_offset - range.byte_offset) * ape;
}

void S7ReadPlanner::split(S7Pdu::Line line, CommVariable *var)
{
    if (!var->chunks.isEmpty() || S7Pdu::isBit(*var))
        return;
    int limit = 176, perElement = 1;
    if (line == S7Pdu::Line200 && S7Pdu::isTimer200(var->area)) {
        limit = 140;
        perElement = 4;
    } else if (line == S7Pdu::Line200 && S7Pdu::isCounter200(var->area)) {
        limit = 116;
        perElement = 2;
    }
    if (var->length <= limit)
        return;
    int n = 1;
    for (int off = 0; off < var->length; off += qMin(limit, var->length - off), ++n) {
        auto *ch = new CommVariable;
        ch->id = CommVariable::chunkId(var->id, n);
        ch->connectId = var->connectId;
        ch->cycle = var->cycle;
        ch->area = var->area;
        ch->dbNumber = var->dbNumber;
        ch->dataType = var->dataType;
        ch->byte_offset = int(qint64(var->byte_offset) + off / perElement);
        ch->bit_offset = -1;
        ch->length = qMin(limit, var->length - off);
        ch->lastPollTick = -1;
        ch->writeStatus = 225;
        ch->quality = CommVariable::NoValueYet;
        var->chunks.append(ch);
    }
}
