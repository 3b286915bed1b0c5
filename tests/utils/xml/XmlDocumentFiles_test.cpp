// What both document classes refuse to read: anything but a regular file, files over the shared size
// cap, and (XMLParser1) elements with more attributes than its limit. Each refusal is immediate.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "utils/files/FileUtilsTestSupport.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XmlLimitsInternal.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser1;
using NorvUtils::XMLParser2;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;
namespace limits = zivo::utils::xml::limits;

namespace {

// Lines logged through the process-wide sinks while it lives.
class ProcessLog {
public:
    // The sinks keep a pointer to this object's own logger, which is why the class can't be
    // copied: a copy's destructor would cut off the original. Instances must not overlap either,
    // as each constructor replaces the logger in use.
    ProcessLog() { NorvUtils::SetLogger(nullptr, &logger); }
    // Clears the sinks rather than putting back what was set before, so no dangling pointer to
    // logger remains once the object is gone.
    ~ProcessLog() { NorvUtils::SetLogger(nullptr, nullptr); }
    ProcessLog(const ProcessLog&) = delete;
    ProcessLog& operator=(const ProcessLog&) = delete;
    RecordingLogger logger;
};

// One element with `count` attributes.
std::string ElementWithAttributes(std::size_t count) {
    // A count of 2 gives <a n0="v" n1="v"/>. The index keeps the names distinct, so the element
    // stays well-formed at every count and a map keyed by name loses none.
    std::string text = "<a";
    for (std::size_t i = 0; i < count; ++i) text += " n" + std::to_string(i) + "=\"v\"";
    return text + "/>";
}

struct RefusedFile {
    const char* name;
    // Lambdas without captures convert to this plain pointer; whatever they need comes through
    // temp. They return a value, so they check with EXPECT: ASSERT would need a void function.
    std::string (*make)(const TempFolder& temp);  // the path to load
    const char* reason;                           // what the log line says
};

// Each row defeats a different shortcut: opening a FIFO for reading waits for a writer, and
// /dev/zero has no end to read to. A loader must therefore look at the file type before it reads.
const RefusedFile kRefusedFiles[] = {
    {"FIFO",
     [](const TempFolder& temp) {
         const std::string path = temp.at("fifo.xml");
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     "not a regular file"},
    {"directory", [](const TempFolder& temp) { return temp.folder("folder.xml"); }, "not a regular file"},
    {"device", [](const TempFolder&) { return std::string("/dev/zero"); }, "not a regular file"},
    {"file over the cap",
     [](const TempFolder& temp) {
         // Sparse: it costs no disk, and a read of it would still be one byte too many.
         const std::string path = temp.file("huge.xml", "<a/>");
         // Extends the four bytes of <a/> with zeros to exactly one byte past the cap, the
         // smallest size that has to be refused.
         EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(limits::kMaxDocumentBytes + 1)), 0);
         return path;
     },
     "larger than"},
};

}  // namespace

TEST(XmlDocumentFiles, BothClassesReadOnlyRegularFilesUpToTheCap) {
    TempFolder temp;
    for (const RefusedFile& file : kRefusedFiles) {
        SCOPED_TRACE(file.name);
        // Runs before ProcessLog exists, so nothing logged while preparing the file can enter the
        // count below.
        const std::string path = file.make(temp);
        ProcessLog log;
        XMLParser2 second;
        EXPECT_FALSE(second.initWithXMLPath(path));
        XMLNodePtr root = nullptr;
        EXPECT_FALSE(second.getRootNode(root));
        // Exactly one line for both calls above: the failed load reports, and the failed
        // getRootNode adds nothing. ASSERT also guards the lines[0] accesses that follow.
        ASSERT_EQ(log.logger.lines.size(), 1u);
        EXPECT_EQ(log.logger.lines[0].component, "XMLParser");
        EXPECT_NE(log.logger.lines[0].text.find(path), std::string::npos) << log.logger.lines[0].text;
        EXPECT_NE(log.logger.lines[0].text.find(file.reason), std::string::npos) << log.logger.lines[0].text;

        // Shares the log with the parser above but comes after the count, so only its refusal and
        // its uninitialized state are checked here, not its wording.
        XMLParser1 first;
        EXPECT_FALSE(first.initWithXMLPath(path));
        EXPECT_FALSE(first.isInitialized());
    }
}

TEST(XmlDocumentFiles, AFileRightAtTheCapIsReadAndASmallOneLoads) {
    TempFolder temp;
    const std::string path = temp.file("padded.xml", "<a/>");
    // One byte less than the refused file in the table, which pins the cap as inclusive.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(limits::kMaxDocumentBytes)), 0);
    ProcessLog log;
    XMLParser2 padded;
    (void)padded.initWithXMLPath(path);  // trailing NULs: whether it parses is not the point
    // The streamed lines[0] is evaluated only when the expectation fails, which means there is a
    // line to show.
    EXPECT_TRUE(log.logger.lines.empty()) << log.logger.lines[0].text;
    XMLParser2 small;
    EXPECT_TRUE(small.initWithXMLPath(temp.file("small.xml", "<a><b/></a>")));
    XMLParser1 smallFirst;
    // Reads the file written for the XMLParser2 load just above, so that statement has to run
    // first.
    EXPECT_TRUE(smallFirst.initWithXMLPath(temp.at("small.xml")));
}

TEST(XmlDocumentFiles, XMLParser1RefusesMoreAttributesOnOneElementThanItsLimit) {
    const std::string atLimit = ElementWithAttributes(limits::kMaxAttributesPerElement);
    const std::string overLimit = ElementWithAttributes(limits::kMaxAttributesPerElement + 1);
    TempFolder temp;
    const std::string overLimitFile = temp.file("over.xml", overLimit);
    {
        // The block ends this log before the loop below installs its own; were it still alive, its
        // later destruction would come on top of sinks already cleared.
        ProcessLog log;
        XMLParser1 parser;
        ASSERT_TRUE(parser.initWithXMLString(atLimit));
        XMLNodePtr root = nullptr;
        ASSERT_TRUE(parser.getRootNode(root));
        EXPECT_EQ(parser.getAttrsMapOfNode(root).size(), limits::kMaxAttributesPerElement);
        EXPECT_TRUE(log.logger.lines.empty());
    }
    struct Load {
        const char* name;
        // Both ways of loading share one signature, and each lambda ignores the argument it has no
        // use for.
        bool (*load)(XMLParser1& parser, const std::string& file, const std::string& text);
        std::string named;  // what the log line names
    };
    const Load loads[] = {
        {"text", [](XMLParser1& p, const std::string&, const std::string& text) { return p.initWithXMLString(text); },
         "the XML text"},
        {"file", [](XMLParser1& p, const std::string& file, const std::string&) { return p.initWithXMLPath(file); },
         overLimitFile},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        ProcessLog log;
        XMLParser1 parser;
        EXPECT_FALSE(load.load(parser, overLimitFile, overLimit));
        EXPECT_FALSE(parser.isInitialized());
        ASSERT_EQ(log.logger.lines.size(), 1u);
        const std::string& line = log.logger.lines[0].text;
        EXPECT_NE(line.find(load.named), std::string::npos) << line;
        // The message gives the limit, not the number of attributes found.
        EXPECT_NE(line.find("more than " + std::to_string(limits::kMaxAttributesPerElement) + " attributes"),
                  std::string::npos)
            << line;
    }
}

TEST(XmlDocumentFiles, TheAttributeScanCountsOnlyStartTagsOutsideQuotesAndComments) {
    // The limit is 2 throughout, so a result of true needs three attributes on a single element.
    // Two on <a> plus two on its child <b> stay within it, because the count starts afresh with
    // each tag. An xmlns declaration counts like any other attribute, and a tag cut off before its
    // closing bracket is still judged by the three it already has.
    const struct {
        const char* text;
        bool exceedsTwo;
    } cases[] = {
        {"<a x='1' y='2'/>", false},
        {"<a x='1' y='2' z='3'/>", true},
        {"<a x='=' y=\"==\"/>", false},
        {"<!-- <a x='1' y='2' z='3'/> --><a/>", false},
        {"<a><![CDATA[<b x='1' y='2' z='3'/>]]></a>", false},
        {"<?pi x=1 y=2 z=3?><a/>", false},
        {"<a x='1' y='2'><b x='1' y='2'/></a>", false},
        {"<a x='1' y='2' xmlns:p='u'/>", true},
        {"<a x='1' y='2' z='3'", true},
    };
    for (const auto& c : cases) EXPECT_EQ(limits::AttributesExceed(c.text, 2), c.exceedsTwo) << c.text;
}
