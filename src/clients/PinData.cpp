#include "clients/PinData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

namespace {

constexpr records::EnumText<PinData::PinType> kPinTexts[] = {
    {PinData::PIN_NONE, "none"},
    {PinData::PIN_ERROR, "error"},
};

}  // namespace

PinData::PinData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        std::string text = in.text("/PinData/type");
        type = getPinTypeFromString(text);
        index = in.number("/PinData/index");
    });
}

std::string PinData::toXmlString() const {
    return records::Write("PinData", [this](records::Writer& out) {
        out.text("type", getStringOfPinType(type));
        out.number("index", index);
    });
}

PinData::PinType PinData::getPinTypeFromString(std::string& text) noexcept {
    return records::FromText(kPinTexts, text, PIN_NONE);
}

std::string PinData::getStringOfPinType(PinType value) noexcept { return records::ToText(kPinTexts, value, "none"); }
