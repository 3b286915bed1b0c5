// XMLParser1 against documents from outside, handle lifetime and files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <utility>

#include "utils/files/FileUtilsTestSupport.h"
#include "utils/xml/XMLParser1.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser1;
using NorvUtils::ZQNodeList;
using zivo::test::files::ReadText;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;

namespace {

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string everything(const XMLParser1& parser) {
    std::string out;
    parser.getXMLString(out);
    std::string value;
    parser.stringValueForXQuery("/", value);
    return out + value;
}

// A loopback listener that reports whether anything connected to it.
class Listener {
public:
    Listener() : mFd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(mFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(mFd, 8) != 0 ||
            getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
        mPort = ntohs(address.sin_port);
    }
    ~Listener() { close(mFd); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    bool connected() const {
        pollfd waiting{mFd, POLLIN, 0};
        return poll(&waiting, 1, 200) > 0;
    }

private:
    int mFd;
    int mPort = 0;
};

}  // namespace

TEST(XMLParser1Hostile, ExternalEntitiesNeverReadLocalFiles) {
    TempFolder temp;
    const std::string secret = temp.file("secret.txt", "TOPSECRET");
    temp.file("secret.dtd", "<!ENTITY leak \"TOPSECRET\">");
    const std::string uri = "file://" + secret;
    const std::string documents[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + uri + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret + "\">]><a k=\"&x;\">&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><a/>",
        "<!DOCTYPE a SYSTEM \"" + temp.at("secret.dtd") + "\"><a>&leak;</a>",
        "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + uri + "\" parse=\"text\"/></a>",
    };
    for (const std::string& document : documents) {
        XMLParser1 parser;
        parser.initWithXMLString(document);
        EXPECT_EQ(everything(parser).find("TOPSECRET"), std::string::npos) << document;
    }

    // Given by path, a relative reference would name a file beside the document.
    XMLParser1 parser;
    const std::string relative = "<!DOCTYPE a [<!ENTITY x SYSTEM \"secret.txt\">]><a>&x;</a>";
    EXPECT_TRUE(parser.initWithXMLPath(temp.file("doc.xml", relative)));
    std::string value = "untouched";
    EXPECT_TRUE(parser.stringValueForXQuery("/a", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(everything(parser).find("TOPSECRET"), std::string::npos);
}

TEST(XMLParser1Hostile, NothingReachesTheNetwork) {
    Listener listener;
    const std::string documents[] = {
        "<!DOCTYPE a SYSTEM \"" + listener.url("/a.dtd") + "\"><a/>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + listener.url("/x") + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + listener.url("/p") + "\"> %p;]><a/>",
        "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + listener.url("/i") + "\"/></a>",
    };
    for (const std::string& document : documents) {
        XMLParser1 parser;
        parser.initWithXMLString(document);
        everything(parser);
    }
    EXPECT_FALSE(listener.connected());
}

TEST(XMLParser1Hostile, EntityBombsAndDeepNestingFailToLoad) {
    std::string laughs = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    laughs += "]><l>&l9;</l>";
    // Few references to one large entity: small to parse, gigabytes as a string value.
    const std::string quadratic =
        "<!DOCTYPE q [<!ENTITY e \"" + std::string(50000, 'x') + "\">]><q a=\"&e;\">" + repeat("&e;", 50000) + "</q>";
    const std::string deep = repeat("<a>", 100000) + repeat("</a>", 100000);
    for (const std::string* document : {&std::as_const(laughs), &quadratic, &deep}) {
        RecordingLogger logger;
        XMLParser1 parser(&logger);
        EXPECT_FALSE(parser.initWithXMLString(*document)) << document->substr(0, 40);
        ASSERT_FALSE(logger.lines.empty());
        const std::string prefix = "Error in initWithXMLString, error description - ";
        EXPECT_EQ(logger.lines.back().text.rfind(prefix, 0), 0u);
        EXPECT_GT(logger.lines.back().text.size(), prefix.size());
    }

    XMLParser1 moderate;
    EXPECT_TRUE(moderate.initWithXMLString("<!DOCTYPE q [<!ENTITY e \"word\">]><q>" + repeat("&e;", 1000) + "</q>"));
    std::string value;
    EXPECT_TRUE(moderate.stringValueForXQuery("/q", value));
    EXPECT_EQ(value, repeat("word", 1000));
}

TEST(XMLParser1Hostile, QueriesAreBounded) {
    XMLParser1 parser;
    ASSERT_TRUE(parser.initWithXMLString("<r>" + repeat("<a/>", 2000) + "</r>"));
    std::string value;
    EXPECT_FALSE(parser.stringValueForXQuery("count(//a[count(//a[count(//a) > 0]) > 0])", value));
    EXPECT_FALSE(parser.nodeExistsXQuery(repeat("(", 100000) + "1" + repeat(")", 100000)));
    EXPECT_FALSE(parser.nodeExistsXQuery("/r" + repeat("[a", 100000) + repeat("]", 100000)));
    EXPECT_TRUE(parser.stringValueForXQuery("count(//a)", value));  // each query has its own limit
    EXPECT_EQ(value, "2000");
}

TEST(XMLParser1Hostile, HandlesOutliveEdits) {
    auto parser = std::make_unique<XMLParser1>();
    ASSERT_TRUE(parser->initWithXMLString("<r xmlns:p=\"urn:p\" k=\"v\"><a><b>x</b></a><c>y<d/></c></r>"));
    XMLNodePtr a = parser->getNodeForXQuery("//a");
    XMLNodePtr b = parser->getNodeForXQuery("//b");
    XMLNodePtr oldText = parser->getNodeForXQuery("//c/text()");
    XMLNodePtr d = parser->getNodeForXQuery("//d");
    XMLNodePtr attribute = parser->getNodeForXQuery("//@k");
    XMLNodePtr ns = parser->getNodeForXQuery("/r/namespace::p");
    int count = 0;
    ZQNodeList namespaces = parser->getNodeListForXQuery("//namespace::*", &count);
    ASSERT_GT(count, 0);
    ZQNodeList children = parser->getChildrenNodeList(parser->getNodeForXQuery("//c"), &count);

    EXPECT_TRUE(parser->deleteNode(a));
    EXPECT_TRUE(parser->deleteNode(a));  // already out of the document
    EXPECT_TRUE(parser->deleteNode(attribute));
    EXPECT_TRUE(parser->setValueForXQuery("//c", "z"));
    EXPECT_TRUE(parser->deleteNode(parser->getNodeForXQuery("/r")));

    std::string text;
    EXPECT_TRUE(parser->getNodeTag(b, text));
    EXPECT_EQ(text, "b");
    EXPECT_TRUE(parser->getXMLStringOfNode(a, text));
    EXPECT_EQ(text, "<a><b>x</b></a>");
    EXPECT_TRUE(parser->getXMLStringOfNode(oldText, text));
    EXPECT_EQ(text, "y");
    EXPECT_TRUE(parser->getXMLStringOfNode(attribute, text));
    EXPECT_EQ(text, "k=\"v\"");
    EXPECT_TRUE(parser->getNodeTag(ns, text));
    EXPECT_EQ(text, "p");
    EXPECT_TRUE(parser->getXMLStringOfNode(ns, text));
    EXPECT_EQ(text, "xmlns:p=\"urn:p\"");
    EXPECT_TRUE(parser->getNodeValueAtIndexFromNodeList(namespaces, 0, text));
    EXPECT_EQ(parser->getNodeAtIndexFromNodeList(children, 1), d);
    EXPECT_TRUE(parser->addChildToNode(b, d));  // nodes out of the document can still be moved
    EXPECT_TRUE(parser->getXMLStringOfNode(d, text));
    EXPECT_EQ(text, "<d><b>x</b></d>");

    XMLNodePtr never = nullptr;
    EXPECT_TRUE(parser->createNodeWithNameAndValue("never", "attached", never));
    parser.reset();  // frees everything exactly once: the sanitizer build checks both
}

TEST(XMLParser1Hostile, FilesAreReadAsBytesOnly) {
    TempFolder temp;
    const std::string zipped = temp.at("doc.xml.gz");
    gzFile file = gzopen(zipped.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const char document[] = "<a>inside</a>";
    gzwrite(file, document, sizeof document - 1);
    gzclose(file);
    RecordingLogger logger;
    XMLParser1 parser(&logger);
    EXPECT_FALSE(parser.initWithXMLPath(zipped));  // not decompressed
    EXPECT_TRUE(logger.lines.size() >= 2 && logger.lines[0].text == "Error in initWithXMLPath " + zipped);

    logger.lines.clear();
    EXPECT_FALSE(parser.initWithXMLPath(temp.at("missing.xml")));
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].text,
              "ERROR invalid xml file path. Could not read data from path " + temp.at("missing.xml"));
    EXPECT_EQ(logger.lines[1].text, "Error Description No such file or directory");

    const std::string large = temp.file("large.xml", "<a>");
    ASSERT_EQ(truncate(large.c_str(), (64 << 20) + 1), 0);
    EXPECT_FALSE(parser.initWithXMLPath(large));
    EXPECT_FALSE(parser.initWithXMLPath(temp.path()));
    EXPECT_TRUE(parser.initWithXMLPath(temp.file("ok.xml", "<a>fine</a>")));
}

TEST(XMLParser1Hostile, SavesUtf8AndLeavesTheDeclarationAsItWas) {
    TempFolder temp;
    const std::string source =
        temp.file("latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9<b/></a>");
    XMLParser1 parser;
    ASSERT_TRUE(parser.initWithXMLPath(source));
    std::string value;
    EXPECT_TRUE(parser.stringValueForXQuery("/a", value));
    EXPECT_EQ(value, "\xC3\xA9");

    const std::string target = temp.at("saved.xml");
    EXPECT_TRUE(parser.writeXMLToFilePathInUTF8(target));
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9<b/></a>\n";
    EXPECT_EQ(ReadText(target), expected);
    std::string text;
    EXPECT_TRUE(parser.getXMLString(text));
    EXPECT_EQ(text, expected);
    const auto* document = static_cast<const xmlDoc*>(parser.getNodeForXQuery("/"));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->encoding, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(document->encoding), "ISO-8859-1");

    XMLParser1 reread;
    ASSERT_TRUE(reread.initWithXMLPath(target));
    EXPECT_TRUE(reread.stringValueForXQuery("/a", value));
    EXPECT_EQ(value, "\xC3\xA9");

    // A document that declares no encoding is written with none; the write guard runs first.
    XMLParser1 plain;
    ASSERT_TRUE(plain.initWithXMLString("<p/>"));
    EXPECT_FALSE(plain.writeXMLToFilePathInUTF8(""));
    temp.folder("real");
    temp.link("linked", temp.at("real"));
    EXPECT_FALSE(plain.writeXMLToFilePathInUTF8(temp.at("linked/p.xml")));
    EXPECT_TRUE(plain.writeXMLToFilePathInUTF8(temp.at("linked/p.xml"), true));
    EXPECT_EQ(ReadText(temp.at("real/p.xml")), "<?xml version=\"1.0\"?>\n<p/>\n");
}
