// The library writes nodes out itself, faster than pugixml's printer: for every node of any parsed
// document its text must be pugixml's, byte for byte. Any difference is a crash.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utils/xml/XmlRawWriterInternal.h"

namespace {

// The first byte's bits add parse options that keep node kinds the library's own options drop.
constexpr unsigned kExtraOptions[] = {pugi::parse_comments,        pugi::parse_pi,        pugi::parse_declaration,
                                      pugi::parse_doctype,         pugi::parse_ws_pcdata, pugi::parse_embed_pcdata,
                                      pugi::parse_wconv_attribute, pugi::parse_eol};
// Each node writes its whole subtree: a bound on how many are compared keeps deep inputs fast.
constexpr int kMaxNodesCompared = 64;

std::string byPugixml(pugi::xml_node node) {
    std::string text;
    zivo::utils::xml::raw_writer::StringWriter writer(text);
    node.print(writer, "", pugi::format_raw, pugi::encoding_auto);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    unsigned options = pugi::parse_default | pugi::parse_fragment;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (data[0] & (1u << bit)) options ^= kExtraOptions[bit];
    }
    pugi::xml_document document;
    if (!document.load_buffer(data + 1, size - 1, options, pugi::encoding_utf8)) return 0;
    int compared = 0;
    for (pugi::xml_node node = document.first_child(); node && compared < kMaxNodesCompared; ++compared) {
        std::string written;
        zivo::utils::xml::raw_writer::AppendNode(node, written);
        if (written != byPugixml(node)) std::abort();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
    return 0;
}
