#pragma once

#include "RealtimeCycleTrend.h"

// Kind 1: one sample of a tag each time the controller sets the trigger bit.
class RealtimeBitTrend : public RealtimeCycleTrend
{
public:
    bool sample(int tick, QList<int> *changedKeys) override;
    int cycle() override;
    void read(QDataStream &stream) override;
    bool onTriggerWord(int tagId, int *word, QList<int> *changedKeys) override;
    int triggerBit() override { return m_triggerBit; }
    bool isValid() override;
    bool setControlBit(bool on) override;

private:
    int m_triggerBit = -1;
    int triggerTag = -1;
    int controlTag = -1;
};
