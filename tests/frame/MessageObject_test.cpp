#include "frame/MessageObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/CommandDocumentInternal.h"
#include "utils/xml/XMLParser2.h"

namespace {

const char kDefaultDocument[] =
    "<?xml version=\"1.0\"?><command><requestID></requestID><targetType>Invalid</targetType><targetID></targetID>"
    "<targetVersion></targetVersion><targetInstanceID></targetInstanceID><sourceID></sourceID>"
    "<sourceVersion></sourceVersion><sourceInstanceID></sourceInstanceID><message></message>"
    "<isAsync>false</isAsync><enableLog>true</enableLog><mainThread>false</mainThread>"
    "<isMsgExternal>false</isMsgExternal><isInterProcessMsg>false</isInterProcessMsg>"
    "<isInterCoreMsg>false</isInterCoreMsg><xmlData></xmlData></command>";

void expectSameMembers(const MessageObject& a, const MessageObject& b) {
    EXPECT_EQ(a.targetType, b.targetType);
    EXPECT_EQ(a.targetID, b.targetID);
    EXPECT_EQ(a.targetVersion, b.targetVersion);
    EXPECT_EQ(a.targetInstanceID, b.targetInstanceID);
    EXPECT_EQ(a.sourceID, b.sourceID);
    EXPECT_EQ(a.sourceVersion, b.sourceVersion);
    EXPECT_EQ(a.sourceInstanceID, b.sourceInstanceID);
    EXPECT_EQ(a.requestID, b.requestID);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.xmlData, b.xmlData);
    EXPECT_EQ(a.isAsync, b.isAsync);
    EXPECT_EQ(a.enableLog, b.enableLog);
    EXPECT_EQ(a.mainThread, b.mainThread);
    EXPECT_EQ(a.isMsgExternal, b.isMsgExternal);
    EXPECT_EQ(a.isInterProcessMsg, b.isInterProcessMsg);
    EXPECT_EQ(a.isInterCoreMsg, b.isInterCoreMsg);
}

MessageStruct fullRecord(int version) {
    MessageStruct r{};
    r.version = version;
    r.targetType = "Applet";
    r.targetID = "T";
    r.targetVersion = "1";
    r.targetInstanceID = "TI";
    r.sourceID = "S";
    r.sourceVersion = "2";
    r.sourceInstanceID = "SI";
    r.message = "M";
    r.xmlData = "<d/>";
    r.isAsync = 1;
    r.enableLog = 0;
    r.mainThread = 1;
    r.requestID = "R";
    r.isMsgExternal = 1;
    r.isInterProcessMsg = 1;
    r.isInterCoreMsg = 1;
    return r;
}

}  // namespace

TEST(MessageObject, DefaultDocumentRoundTrips) {
    MessageObject defaults;
    EXPECT_EQ(defaults.ConvertToXMLString(true), kDefaultDocument);
    expectSameMembers(MessageObject(std::string(kDefaultDocument)), defaults);
}

TEST(MessageObject, PayloadSurvivesOnlyWithXmlData) {
    MessageObject message;
    message.targetType = "Applet";
    message.xmlData = "<a x=\"1\"><b>t</b></a>";
    EXPECT_EQ(MessageObject(message.ConvertToXMLString(true)).xmlData, message.xmlData);
    EXPECT_EQ(MessageObject(message.ConvertToXMLString(false)).xmlData, "");

    message.xmlData = "a<b";
    const std::string text = message.ConvertToXMLString(true);
    EXPECT_NE(text.find("<xmlData>a&lt;b</xmlData>"), std::string::npos) << text;
}

// A payload that is not one document is carried whole as text, never cut to its first element.
TEST(MessageObject, PayloadThatIsNotOneDocumentTravelsAsText) {
    struct Case {
        const char* payload;
        const char* written;  // inside <xmlData>, also what reading the document back gives
    };
    const Case cases[] = {
        {"<a/><b/>", "&lt;a/&gt;&lt;b/&gt;"},
        {"<a>x</a><a>y</a>", "&lt;a&gt;x&lt;/a&gt;&lt;a&gt;y&lt;/a&gt;"},
        {"text<a/>", "text&lt;a/&gt;"},
        {"<a/>tail", "&lt;a/&gt;tail"},
        {"<?xml version=\"1.0\"?><!-- note --><a k=\"1\"/> \n", "<a k=\"1\"/>"},
    };
    for (const Case& c : cases) {
        MessageObject message;
        message.xmlData = c.payload;
        const std::string document = message.ConvertToXMLString(true);
        EXPECT_NE(document.find(std::string("<xmlData>") + c.written + "</xmlData>"), std::string::npos) << document;
        EXPECT_EQ(MessageObject(document).xmlData, c.written) << c.payload;
    }
}

// Only the first command element's own children are fields; nothing below them supplies one.
TEST(MessageObject, FieldsAreTheFirstCommandsOwnChildren) {
    struct Case {
        const char* document;
        const char* message;
        const char* targetType;
        const char* requestID;
        bool isAsync;
        const char* xmlData;
    };
    const Case cases[] = {
        {"<command><xmlData><command><message>Inner</message><targetType>Applet</targetType><isAsync>true"
         "</isAsync></command></xmlData></command>",
         "", "Invalid", "", false,
         "<command><message>Inner</message><targetType>Applet</targetType><isAsync>true</isAsync></command>"},
        {"<command><message>Outer</message><xmlData><command><message>Inner</message></command></xmlData>"
         "</command>",
         "Outer", "Invalid", "", false, "<command><message>Inner</message></command>"},
        {"<command><p><message>Deep</message><requestID>7</requestID></p></command>", "", "Invalid", "", false, ""},
        {"<command><xmlData><p/></xmlData><message>Later</message><message>Second</message></command>", "Later",
         "Invalid", "", false, "<p/>"},
        {"<x><command><message>Wrapped</message><targetType>Applet</targetType></command></x>", "Wrapped", "Applet", "",
         false, ""},
        {"<x><command><message>First</message></command><command><requestID>2</requestID><isAsync>true</isAsync>"
         "</command></x>",
         "First", "Invalid", "", false, ""},
        {"<message>NoCommand</message>", "", "Invalid", "", false, ""},
    };
    for (const Case& c : cases) {
        const MessageObject message{std::string(c.document)};
        EXPECT_EQ(message.message, c.message) << c.document;
        EXPECT_EQ(message.targetType, c.targetType) << c.document;
        EXPECT_EQ(message.requestID, c.requestID) << c.document;
        EXPECT_EQ(message.isAsync, c.isAsync) << c.document;
        EXPECT_EQ(message.xmlData, c.xmlData) << c.document;
    }
}

TEST(MessageObject, ReadsCommandDocuments) {
    struct Case {
        const char* document;
        const char* targetType;
        bool isAsync;
        bool enableLog;
        bool mainThread;
        const char* xmlData;
    };
    const Case cases[] = {
        {"", "Invalid", false, true, false, ""},
        {"<command", "Invalid", false, true, false, ""},
        {"<command><message>M</message></command>", "Invalid", false, true, false, ""},
        {"<command><targetType></targetType></command>", "", false, true, false, ""},
        {"<command><targetType>Applet</targetType><enableLog>False</enableLog><isAsync>TRUE</isAsync></command>",
         "Applet", false, true, false, ""},
        {"<command><enableLog>false</enableLog><isAsync>true</isAsync><mainThread>true</mainThread></command>",
         "Invalid", true, false, true, ""},
        {"<command><xmlData>a &amp; b</xmlData></command>", "Invalid", false, true, false, "a &amp; b"},
        {"<command><xmlData><p/><q/></xmlData></command>", "Invalid", false, true, false, "<p/>"},
        {"<command><isMsgExternal>true</isMsgExternal></command>", "Invalid", false, true, false, ""},
    };
    for (const Case& c : cases) {
        MessageObject message{std::string(c.document)};
        EXPECT_EQ(message.targetType, c.targetType) << c.document;
        EXPECT_EQ(message.isAsync, c.isAsync) << c.document;
        EXPECT_EQ(message.enableLog, c.enableLog) << c.document;
        EXPECT_EQ(message.mainThread, c.mainThread) << c.document;
        EXPECT_EQ(message.xmlData, c.xmlData) << c.document;
        EXPECT_FALSE(message.isMsgExternal) << c.document;
    }
}

TEST(MessageObject, ReadsRecordsUpToTheirVersion) {
    for (int version : {1, 2, 3}) {
        MessageStruct record = fullRecord(version);
        MessageObject message(&record);
        EXPECT_EQ(message.targetType, "Applet");
        EXPECT_EQ(message.sourceInstanceID, "SI");
        EXPECT_EQ(message.xmlData, "<d/>");
        EXPECT_TRUE(message.isAsync);
        EXPECT_FALSE(message.enableLog);
        EXPECT_TRUE(message.mainThread);
        EXPECT_EQ(message.requestID, version >= 2 ? "R" : "") << version;
        EXPECT_EQ(message.isMsgExternal, version >= 2) << version;
        EXPECT_EQ(message.isInterProcessMsg, version >= 3) << version;
        EXPECT_EQ(message.isInterCoreMsg, version >= 3) << version;

        const MessageStruct* out = message.convertToMessageStruct();
        EXPECT_EQ(out->version, 3);
        EXPECT_STREQ(out->message, "M");
        EXPECT_STREQ(out->requestID, message.requestID.c_str());
        EXPECT_EQ(out->isInterCoreMsg, version >= 3 ? 1 : 0);
    }
}

TEST(MessageObject, ValidatesRecords) {
    EXPECT_FALSE(MessageObject::IsValidMessageStruct(nullptr));
    MessageStruct empty{};
    empty.version = 1;
    empty.targetType = empty.targetID = empty.targetVersion = empty.targetInstanceID = "";
    empty.sourceID = empty.sourceVersion = empty.sourceInstanceID = empty.message = empty.xmlData = "";
    EXPECT_TRUE(MessageObject::IsValidMessageStruct(&empty));

    const char* MessageStruct::*const strings[] = {
        &MessageStruct::targetType,       &MessageStruct::targetID, &MessageStruct::targetVersion,
        &MessageStruct::targetInstanceID, &MessageStruct::sourceID, &MessageStruct::sourceVersion,
        &MessageStruct::sourceInstanceID, &MessageStruct::message,  &MessageStruct::xmlData};
    for (auto field : strings) {
        MessageStruct broken = empty;
        broken.*field = nullptr;
        EXPECT_FALSE(MessageObject::IsValidMessageStruct(&broken));
    }

    // The request id is read from version 2 on, so those records must carry it.
    MessageStruct noRequest = empty;
    noRequest.requestID = nullptr;
    for (int version : {1, 2, 3}) {
        noRequest.version = version;
        EXPECT_EQ(MessageObject::IsValidMessageStruct(&noRequest), version == 1) << version;
    }
}

TEST(MessageObject, CopiesNeverShareTheRecord) {
    MessageStruct record = fullRecord(3);
    MessageObject original(&record);
    MessageObject copy(original);
    MessageObject assigned;
    assigned = original;
    expectSameMembers(copy, original);
    expectSameMembers(assigned, original);
    EXPECT_NE(copy.convertToMessageStruct(), original.convertToMessageStruct());
    EXPECT_NE(assigned.convertToMessageStruct(), original.convertToMessageStruct());
    copy.message = "changed";
    EXPECT_STREQ(original.convertToMessageStruct()->message, "M");
}

namespace {

// The document as the XML class builds it, element by element: what the direct writer must equal.
std::string referenceDocument(const MessageObject& m, bool withXmlData) {
    NorvUtils::XMLParser2 parser;
    NorvUtils::XMLNodePtr root = nullptr;
    parser.initWithXMLString("<command/>");
    parser.getRootNode(root);
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, std::string>>{{"requestID", m.requestID},
                                                          {"targetType", m.targetType},
                                                          {"targetID", m.targetID},
                                                          {"targetVersion", m.targetVersion},
                                                          {"targetInstanceID", m.targetInstanceID},
                                                          {"sourceID", m.sourceID},
                                                          {"sourceVersion", m.sourceVersion},
                                                          {"sourceInstanceID", m.sourceInstanceID},
                                                          {"message", m.message},
                                                          {"isAsync", m.isAsync ? "true" : "false"},
                                                          {"enableLog", m.enableLog ? "true" : "false"},
                                                          {"mainThread", m.mainThread ? "true" : "false"},
                                                          {"isMsgExternal", m.isMsgExternal ? "true" : "false"},
                                                          {"isInterProcessMsg", m.isInterProcessMsg ? "true" : "false"},
                                                          {"isInterCoreMsg", m.isInterCoreMsg ? "true" : "false"}}) {
        parser.addChildToNode(name, value, root);
    }
    NorvUtils::XMLNodePtr payloadNode = nullptr;
    parser.addChildToNode("xmlData", "", root, payloadNode);
    if (withXmlData && !m.xmlData.empty()) {
        NorvUtils::XMLParser2 payload;
        NorvUtils::XMLNodePtr payloadRoot = nullptr;
        if (payload.initWithXMLString(m.xmlData) && payload.getRootNode(payloadRoot)) {
            parser.addChildToNode(payloadRoot, payloadNode);
        } else {
            parser.setValueForXQuery("//command/xmlData", m.xmlData);
        }
    }
    std::string text;
    parser.getXMLString(text);
    return text;
}

}  // namespace

TEST(MessageObject, WrittenDocumentMatchesTheXMLClassForEveryCharacter) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string texts[] = {everyByte, "a&b<c>d\"e'f", std::string("cut\0here", 8), "", "]]>&amp;"};
    const std::string payloads[] = {
        "", "<a x=\"1&amp;\"><b>t</b><!-- c --></a>", "a<b", everyByte, "<p>\t\r\n</p>", std::string("<p/>\0tail", 9)};
    for (const std::string& text : texts) {
        for (const std::string& payload : payloads) {
            MessageObject m;
            m.message = text;
            m.sourceInstanceID = text;
            m.xmlData = payload;
            m.isInterCoreMsg = true;
            for (bool withXmlData : {true, false}) {
                EXPECT_EQ(m.ConvertToXMLString(withXmlData), referenceDocument(m, withXmlData));
            }
        }
    }
}

// Plain documents are read from their text; what they give must be what the parsed tree gives.
TEST(MessageObject, PlainDocumentsReadAsTheirTreeDoes) {
    const std::string big(70000, 'x');
    const struct {
        std::string document;
        bool plain;
    } cases[] = {
        {"<command><targetType>Applet</targetType><message>Echo</message><xmlData><p>" + big +
             "</p></xmlData></command>",
         true},
        {"<command/>", true},
        {"<command><message>  </message><targetID></targetID><sourceID/></command>", true},
        {"<command><message>first</message><message>second</message></command>", true},
        {"<command>beside<message>a > b \xc3\xa9\t\x01</message>more</command>", true},
        {"<command><isAsync>true</isAsync><enableLog>no</enableLog><mainThread>TRUE</mainThread></command>", true},
        {"<command><enableLog>false</enableLog><unknown><deep><er/></deep></unknown></command>", true},
        {"<command><xmlData>\n  <r>\n    <a>1</a>\n    <b></b>\n  </r>\n  <second/>\n</xmlData></command>", true},
        {"<command><xmlData>  text first <r/></xmlData></command>", true},
        {"<command><xmlData>a > b \x01 \"q\"</xmlData></command>", true},
        {"<command><xmlData>   </xmlData><xmlData><ignored/></xmlData></command>", true},
        {"<command><xmlData><r><command><message>inner</message></command></r></xmlData></command>", true},
        // The tree's way: references, attributes, other nodes, fields that hold elements, damage.
        {"<command><message>a &amp; b</message></command>", false},
        {"<command><message x='1'>m</message></command>", false},
        {"<command><message><b/>after</message></command>", false},
        {"<command><message>m<!--c--></message></command>", false},
        {"<command><xmlData><![CDATA[x]]></xmlData></command>", false},
        {"<?xml version='1.0'?><command><message>m</message></command>", false},
        {"<command><message>line\r\nend</message></command>", false},
        {"<other><command><message>m</message></command></other>", false},
        {"<command><message>m</message></command> ", false},
        {"<command><message>m</message></command><command/>", false},
        {"<command><message>m</message></commandx>", false},
        {"<command><message>m</message>", false},
        {"<command><message >m</message></command>", false},
        {"<command><message>m</message ></command>", false},
        {std::string("<command><message>a\0b</message></command>", 41), false},
        {"<command><1x/></command>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document.substr(0, 100));
        MessageObject direct;
        EXPECT_EQ(zivo::frame::ReadPlainCommand(c.document, direct), c.plain);
        MessageObject tree;
        zivo::frame::ReadCommandTree(c.document, tree);
        expectSameMembers(MessageObject(c.document), tree);
        if (c.plain) expectSameMembers(direct, tree);
    }
}
