#include "clients/DockData.h"

#include "clients/RecordXmlInternal.h"

DockData::DockData(const std::string& xml) {
    RecordXml::Read(*this, xml, [this](const RecordXml::Reader& in) {
        showCount = in.flag("/Dock/showCount");
        count = in.number("/Dock/count");
    });
}

std::string DockData::toXmlString() const {
    return RecordXml::Write("Dock", [this](RecordXml::Writer& out) {
        out.flag("showCount", showCount);
        out.number("count", count);
    });
}
