#include "BoardDefaults.h"

#include "devices/common/ChannelTable.h"

namespace qv::sim {

std::vector<AttributeEntry> DefaultAttributes(int disk) {
    // id, flags, current, worst, raw, threshold: a healthy disk of some 1,200 hours.
    const bool first = disk == 0;
    return {
        {1, 0x000F, 100, 100, 0, 16},                  // read error rate
        {3, 0x0003, 97, 97, 0, 24},                    // spin-up time
        {5, 0x0033, 100, 100, 0, 36},                  // reallocated sectors
        {9, 0x0032, 98, 98, first ? 1234u : 2345u, 0}, // power-on hours
        {12, 0x0032, 100, 100, first ? 57u : 61u, 0},  // power cycles
        {194, 0x0022, 65, 52, first ? 35u : 37u, 0},   // temperature, raw in °C
        {197, 0x0012, 100, 100, 0, 0},                 // pending sectors
    };
}

DiskRow DefaultDisk(int disk) {
    DiskRow d;
    d.kind = 0;
    d.state = 0;
    d.identify = BuildIdentify(kDefaultModel[disk]);
    d.smartVersion = 1;
    d.smartRevision = 1;
    d.smartStatus = 0;
    d.smartData = BuildSmartData(DefaultAttributes(disk));
    d.smartThresholds = BuildSmartThresholds(DefaultAttributes(disk));
    return d;
}

ChannelRow DefaultChannel(int channel) {
    const ChannelInfo& c = ChannelAt(channel);
    ChannelRow r;
    r.value = c.nominal;
    r.upper = c.upper;
    r.lower = c.lower;
    r.mask = 1; // the inputs stay masked until the monitor hands over its masks
    r.latched = 0;
    return r;
}

} // namespace qv::sim
