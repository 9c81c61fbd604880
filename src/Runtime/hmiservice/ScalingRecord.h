#pragma once

// Linear scaling between the PLC's and the operator's range of a tag.
struct ScalingRecord
{
    double plcHigh = 0;
    double plcLow = 0;
    double hmiHigh = 0;
    double hmiLow = 0;

    // Equal PLC bounds give no usable factor: such a record scales nothing.
    bool usable() const { return plcHigh != plcLow; }
    double factor() const { return (hmiHigh - hmiLow) / (plcHigh - plcLow); }
};
