#include "clients/SelfUpdateData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

std::string SelfUpdateData::toXmlString() const {
    return records::Write("SelfUpdateData", [this](records::Writer& out) {
        const records::XMLNodePtr list = out.text("arguments", "");
        for (const auto& [key, value] : arguments) {
            const records::XMLNodePtr argument = out.text("argument", "", list);
            out.text("key", key, argument);
            out.text("value", value, argument);
        }
    });
}
