#include "clients/HeaderBarData.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "clients/RecordXmlInternal.h"
#include "utils/xml/XmlName.h"

namespace records = zivo::clients::records;

namespace {

constexpr std::string_view kFixedElements[] = {"progress", "showButton", "buttonText",
                                               "glowIcon", "color",      "headerBarState"};

bool isWrittenFromData(const std::string& key) {
    return NorvUtils::IsXmlName(key) &&
           std::find(std::begin(kFixedElements), std::end(kFixedElements), key) == std::end(kFixedElements);
}

// Exactly "0" to "3"; every other text is state 0.
int32_t stateFromText(const std::string& text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '3' ? text[0] - '0' : 0;
}

std::string stateText(int32_t state) {
    return std::string(1, state >= 0 && state <= 3 ? static_cast<char>('0' + state) : '0');
}

}  // namespace

HeaderBarData::HeaderBarData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        NorvUtils::XMLNodePtr root = nullptr;
        in.document().getRootNode(root);
        data = in.document().getMapFromNode(root);
        progress = in.text("/HeaderBar/progress");
        showButton = in.flag("/HeaderBar/showButton");
        buttonText = in.text("/HeaderBar/buttonText");
        glowIcon = in.flag("/HeaderBar/glowIcon");
        color = in.number("/HeaderBar/color");
        headerBarState = stateFromText(in.text("/HeaderBar/headerBarState"));
    });
}

std::string HeaderBarData::toXmlString() const {
    return records::Write("HeaderBar", [this](records::Writer& out) {
        for (const auto& [key, value] : data) {
            if (isWrittenFromData(key)) out.text(key.c_str(), value);
        }
        out.text("progress", progress);
        out.flag("showButton", showButton);
        out.text("buttonText", buttonText);
        out.flag("glowIcon", glowIcon);
        out.number("color", color);
        out.text("headerBarState", stateText(headerBarState));
    });
}

const std::string& HeaderBarData::getData(const std::string& key) const noexcept {
    static const std::string kAbsent;
    const auto found = data.find(key);
    return found == data.end() ? kAbsent : found->second;
}

bool HeaderBarData::hasActionReceiver() const noexcept { return !getData("actionMessage").empty(); }
