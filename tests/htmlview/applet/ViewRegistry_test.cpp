// The registry's contexts: a view that left it is never found again through its old context, even
// when its instance id is taken by a new view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "htmlview/applet/ViewRegistry.h"

namespace {

using NorvUtils::UIUtils::HtmlView;
using zivo::applet::ViewAddress;
using zivo::applet::ViewRegistry;

void* addView(ViewRegistry& registry, const std::string& instanceID) {
    browserDetails record;
    record.address.instanceID = instanceID;
    record.htmlView = std::make_shared<HtmlView>();
    ViewRegistry::ViewStart start;
    EXPECT_TRUE(registry.add(std::move(record), start));
    return start.context;
}

bool known(const ViewRegistry& registry, void* context) {
    std::string instanceID;
    return registry.instanceIDOf(context, instanceID);
}

TEST(ViewRegistry, TheContextOfAViewThatLeftFindsNothing) {
    ViewRegistry registry;
    void* first = addView(registry, "v1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(known(registry, first));

    ViewRegistry::View view;
    ASSERT_EQ(registry.remove("v1", view), ViewRegistry::Lookup::Found);
    EXPECT_FALSE(known(registry, first));

    void* second = addView(registry, "v1");
    EXPECT_NE(second, first);
    EXPECT_FALSE(known(registry, first));
    ViewAddress address;
    ViewRegistry::ViewStart start;
    EXPECT_FALSE(registry.addressOf(first, address));
    EXPECT_FALSE(registry.readdress(first, address, start));
    EXPECT_TRUE(known(registry, second));

    registry.takeAll();
    EXPECT_FALSE(known(registry, second));
    EXPECT_NE(addView(registry, "v1"), second);
}

TEST(ViewRegistry, ARemadeViewKeepsItsContext) {
    ViewRegistry registry;
    void* context = addView(registry, "v1");
    ViewRegistry::View view;
    void* found = nullptr;
    ASSERT_TRUE(registry.findForRemake("v1", view, found));
    EXPECT_EQ(found, context);

    ViewAddress address;
    address.instanceID = "v1";
    address.sourceID = "NewOwner";
    ViewRegistry::ViewStart start;
    ASSERT_TRUE(registry.readdress(context, address, start));
    EXPECT_EQ(start.context, context);
    ViewAddress read;
    ASSERT_TRUE(registry.addressOf(context, read));
    EXPECT_EQ(read.sourceID, "NewOwner");
}

}  // namespace
