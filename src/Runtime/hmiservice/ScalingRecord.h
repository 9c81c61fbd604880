#pragma once

// Linear scaling between the PLC's and the operator's range of a tag.
struct ScalingRecord
{
    double plcHigh = 0;
    double plcLow = 0;
    double hmiHigh = 0;
    double hmiLow = 0;

    // Equal bounds on either side give no usable factor (a division by
    // zero one way or the other): such a record scales nothing.
    bool usable() const { return plcHigh != plcLow && hmiHigh != hmiLow; }
    double factor() const { return (hmiHigh - hmiLow) / (plcHigh - plcLow); }
};
