#include "clients/PinData.h"

#include "clients/RecordXmlInternal.h"

namespace {

constexpr RecordXml::EnumText<PinData::PinType> kPinTexts[] = {
    {PinData::PIN_NONE, "none"},
    {PinData::PIN_ERROR, "error"},
};

}  // namespace

PinData::PinData(const std::string& xml) {
    RecordXml::Read(*this, xml, [this](const RecordXml::Reader& in) {
        std::string text = in.text("/PinData/type");
        type = getPinTypeFromString(text);
        index = in.number("/PinData/index");
    });
}

std::string PinData::toXmlString() const {
    return RecordXml::Write("PinData", [this](RecordXml::Writer& out) {
        out.text("type", getStringOfPinType(type));
        out.number("index", index);
    });
}

PinData::PinType PinData::getPinTypeFromString(std::string& text) noexcept {
    return RecordXml::FromText(kPinTexts, text, PIN_NONE);
}

std::string PinData::getStringOfPinType(PinType value) noexcept { return RecordXml::ToText(kPinTexts, value, "none"); }
