#include "htmlview/applet/Analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Analytics::ClientAppDescriptor;
using Analytics::IngestEvent;
using Analytics::ULMEvent;

const std::string kDeclaration = "<?xml version=\"1.0\"?>";

const std::string kDefaultIngestParams =
    "<eventParam name=\"event.workflow\">Debug</eventParam><eventParam name=\"event.subtype\">log</eventParam>"
    "<eventParam name=\"event.subcategory\">RDX</eventParam><eventParam name=\"event.type\">debug</eventParam>";

// An event with code "E" and the one attribute (k, v).
class AnalyticsEvent : public ::testing::Test {
protected:
    void SetUp() override {
        event.eventCode = "E";
        ASSERT_TRUE(event.addEventAttribute("k", "v"));
    }

    ULMEvent event;
};

TEST_F(AnalyticsEvent, EventForm) {
    std::string xml;
    ASSERT_TRUE(event.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><eventCode>E</eventCode><eventParamData><eventParam name=\"k\">v</eventParam>"
                       "</eventParamData></event>");
}

TEST_F(AnalyticsEvent, EventFormWritesEveryFieldInOrder) {
    event.eventSubCode = "S";
    event.userGuid = "G";
    event.eventReqActionCode = "A";
    event.userTID = "T";
    event.blob = "B";
    ASSERT_TRUE(event.addIngestAttribute("ingest", "only"));
    std::string xml;
    ASSERT_TRUE(event.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><eventCode>E</eventCode><eventSubCode>S</eventSubCode><userGuid>G</userGuid>"
                       "<eventReqActionCode>A</eventReqActionCode><userTID>T</userTID><blob>B</blob>"
                       "<eventParamData><eventParam name=\"k\">v</eventParam></eventParamData></event>");
}

TEST(AnalyticsEventForm, EmptyEventKeepsCodeAndParamData) {
    ULMEvent event;
    std::string xml;
    ASSERT_TRUE(event.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration + "<event><eventCode></eventCode><eventParamData></eventParamData></event>");
}

TEST_F(AnalyticsEvent, IngestForm) {
    std::string xml;
    ASSERT_TRUE(event.toIngestXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><eventParamData><eventParam name=\"rdx.k\">v</eventParam>"
                       "<eventParam name=\"rdx.event_code\">E</eventParam>" +
                       kDefaultIngestParams + "</eventParamData></event>");
}

TEST_F(AnalyticsEvent, IngestFormCarriesNonEmptyCodesAsPrefixedParams) {
    event.eventSubCode = "S";
    event.userTID = "T";
    std::string xml;
    ASSERT_TRUE(event.toIngestXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><eventParamData><eventParam name=\"rdx.k\">v</eventParam>"
                       "<eventParam name=\"rdx.event_code\">E</eventParam>"
                       "<eventParam name=\"rdx.event_subcode\">S</eventParam>"
                       "<eventParam name=\"rdx.userTID\">T</eventParam>" +
                       kDefaultIngestParams + "</eventParamData></event>");
}

TEST_F(AnalyticsEvent, IngestDefaultsOnlyWhileFewerThanFourIngestPairs) {
    const std::string own3 =
        "<eventParam name=\"i1\">1</eventParam><eventParam name=\"i2\">2</eventParam>"
        "<eventParam name=\"i3\">3</eventParam>";
    const std::string own4 = own3 + "<eventParam name=\"i4\">4</eventParam>";
    const std::string tail = "</eventParamData></event>";
    ASSERT_TRUE(event.addIngestAttribute("i1", "1"));
    ASSERT_TRUE(event.addIngestAttribute("i2", "2"));
    ASSERT_TRUE(event.addIngestAttribute("i3", "3"));

    ULMEvent withFour = event;
    ASSERT_TRUE(withFour.addIngestAttribute("i4", "4"));

    std::string xml;
    ASSERT_TRUE(event.toIngestXMLString(xml));
    EXPECT_TRUE(xml.ends_with(own3 + kDefaultIngestParams + tail)) << xml;
    ASSERT_TRUE(withFour.toIngestXMLString(xml));
    EXPECT_TRUE(xml.ends_with("<eventParam name=\"rdx.event_code\">E</eventParam>" + own4 + tail)) << xml;
}

TEST_F(AnalyticsEvent, SecondIngestFormRepeatsCodePairsButNotDefaults) {
    std::string first;
    std::string second;
    ASSERT_TRUE(event.toIngestXMLString(first));
    ASSERT_TRUE(event.toIngestXMLString(second));
    EXPECT_GT(second.size(), first.size());
    EXPECT_EQ(second, kDeclaration +
                          "<event><eventParamData><eventParam name=\"rdx.k\">v</eventParam>"
                          "<eventParam name=\"rdx.event_code\">E</eventParam>"
                          "<eventParam name=\"rdx.event_code\">E</eventParam>" +
                          kDefaultIngestParams + "</eventParamData></event>");
}

TEST(AnalyticsAttributes, NullNameOrValueIsRefusedAndChangesNothing) {
    ULMEvent event;
    IngestEvent ingest;
    const std::pair<const char*, const char*> refused[] = {{nullptr, "v"}, {"k", nullptr}, {nullptr, nullptr}};
    for (const auto& [name, value] : refused) {
        EXPECT_FALSE(event.addEventAttribute(name, value));
        EXPECT_FALSE(event.addIngestAttribute(name, value));
        EXPECT_FALSE(ingest.addEventAttribute(name, value));
    }
    EXPECT_TRUE(event.eventAttributes.empty());
    EXPECT_TRUE(event.ingestAttributes.empty());
    EXPECT_TRUE(ingest.eventAttributes.empty());

    EXPECT_TRUE(event.addEventAttribute("", ""));
    EXPECT_TRUE(event.addEventAttribute("", ""));
    EXPECT_EQ(event.eventAttributes.size(), 2u);  // duplicates are kept
}

TEST(AnalyticsAttributes, NamesAndValuesAreEscaped) {
    ULMEvent event;
    event.eventCode = "a<b";
    ASSERT_TRUE(event.addEventAttribute("n\"<", "x<y&z"));
    std::string xml;
    ASSERT_TRUE(event.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><eventCode>a&lt;b</eventCode><eventParamData>"
                       "<eventParam name=\"n&quot;&lt;\">x&lt;y&amp;z</eventParam></eventParamData></event>");
}

TEST(AnalyticsIngestEvent, ProjectNameOnlyWhenSet) {
    IngestEvent ingest;
    ASSERT_TRUE(ingest.addEventAttribute("k", "v"));
    std::string xml;
    ASSERT_TRUE(ingest.toXMLString(xml));
    EXPECT_EQ(xml,
              kDeclaration + "<event><eventParamData><eventParam name=\"k\">v</eventParam></eventParamData></event>");

    ingest.projectName = "P";
    ASSERT_TRUE(ingest.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<event><projectName>P</projectName><eventParamData><eventParam name=\"k\">v</eventParam>"
                       "</eventParamData></event>");
}

TEST(AnalyticsClientAppDescriptor, WritesAllThreeFieldsEvenWhenEmpty) {
    ClientAppDescriptor descriptor;
    std::string xml;
    ASSERT_TRUE(descriptor.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<ClientAppDescriptor><clientAppName></clientAppName><clientAppVersion></clientAppVersion>"
                       "<ulmPrefix></ulmPrefix></ClientAppDescriptor>");

    descriptor.clientAppName = "App";
    descriptor.clientAppVersion = "1.2";
    descriptor.ulmPrefix = "ulm";
    ASSERT_TRUE(descriptor.toXMLString(xml));
    EXPECT_EQ(xml, kDeclaration +
                       "<ClientAppDescriptor><clientAppName>App</clientAppName><clientAppVersion>1.2"
                       "</clientAppVersion><ulmPrefix>ulm</ulmPrefix></ClientAppDescriptor>");
}

}  // namespace
