#include "clients/DockData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

DockData::DockData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        showCount = in.flag("/Dock/showCount");
        count = in.number("/Dock/count");
    });
}

std::string DockData::toXmlString() const {
    return records::Write("Dock", [this](records::Writer& out) {
        out.flag("showCount", showCount);
        out.number("count", count);
    });
}
