#include "clients/SelfUpdateData.h"

#include "clients/RecordXmlInternal.h"

std::string SelfUpdateData::toXmlString() const {
    return RecordXml::Write("SelfUpdateData", [this](RecordXml::Writer& out) {
        const RecordXml::XMLNodePtr list = out.text("arguments", "");
        for (const auto& [key, value] : arguments) {
            const RecordXml::XMLNodePtr argument = out.text("argument", "", list);
            out.text("key", key, argument);
            out.text("value", value, argument);
        }
    });
}
