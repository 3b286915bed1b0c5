// The processor's views by instance id, and the proxy credentials a new view starts with. The
// registry owns each view's record. A view's callbacks carry a handle, a number the registry never
// hands out twice, so the late callbacks of a view that has left it find nothing. One plain mutex
// guards it, taken once per call; no view or host call ever runs under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ZivoExport.h"
#include "htmlview/engine/HtmlView.h"

namespace zivo::applet {

// Where a view's notifications go and what they tell of the view: set by "CreateView", replaced
// when it remakes the view.
struct ViewAddress {
    std::string sourceID;  // the owner, from the "CreateView" message
    std::string sourceVersion;
    std::string sourceInstanceID;
    std::string callbackMessageName;  // the name of the notifications
    std::string initURL;              // the start URL, as "CreateView" gave it
    std::string instanceID;           // the view's own id
    std::string bridgeOrigins;        // the serialized origins its bridge is for, one space apart; "": all
};

}  // namespace zivo::applet

// One view of the registry; outside zivo::applet because exported signatures name it.
struct ZIVO_EXPORT browserDetails {
    zivo::applet::ViewAddress address;
    // Shared so that a handler still using the view keeps it alive through a concurrent delete.
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> htmlView;
};

namespace zivo::applet {

class ViewRegistry {
public:
    using View = std::shared_ptr<NorvUtils::UIUtils::HtmlView>;

    // What a view is made with besides its record.
    struct ViewStart {
        void* context = nullptr;  // the handle its callbacks carry
        std::string proxyUserName;
        std::string proxyPassword;
    };

    enum class Lookup { Found, NoEntry, NoView };

    ViewRegistry() = default;
    ViewRegistry(const ViewRegistry&) = delete;
    ViewRegistry& operator=(const ViewRegistry&) = delete;

    // Adds `record` under its instance id; false, with nothing changed, when the id is taken.
    bool add(browserDetails record, ViewStart& start);
    // The view of `instanceID` with its callbacks' context, to be remade; false when there is no
    // entry or it holds no view.
    bool findForRemake(const std::string& instanceID, View& view, void*& context);
    // Gives the entry of `context` a new address; false when it has left the registry.
    bool readdress(void* context, const ViewAddress& address, ViewStart& start);
    // The view of `instanceID`; null, with the reason in `lookup`, when there is none.
    View find(const std::string& instanceID, Lookup& lookup);
    // Removes the entry of `instanceID` and hands its view over; an entry without a view stays.
    Lookup remove(const std::string& instanceID, View& view);
    // Empties the registry; its views, in instance-id order, are the caller's to release.
    std::vector<View> takeAll();
    // For the end of the process: every view is kept in memory that is never freed (or, without memory
    // for that, left to the exit), so that no web view is torn down after the toolkit may be gone.
    // Takes no lock: nothing else runs by then.
    void abandonViews() noexcept;

    // A copy of the address of `context`'s entry; false when it has left the registry.
    bool addressOf(void* context, ViewAddress& address) const;
    // The instance id of `context`'s entry; false when it has left the registry.
    bool instanceIDOf(void* context, std::string& instanceID) const;

    // The instance id and bridge origins of `context`'s entry; false when it has left the registry.
    bool identityOf(void* context, std::string& instanceID, std::string& bridgeOrigins) const;

    // True the first time since its last load ended that a page text of `context`'s view had to be
    // mended for the host's XML parser: the view warns once per page load.
    bool firstMendedTextThisLoad(void* context);
    // True the first time since its last load ended that a page of `context`'s view that its bridge is
    // not for sent a message: the view warns once per page load.
    bool firstRefusedOriginThisLoad(void* context);
    // A load of `context`'s view has ended: its next mended text and refused origin warn again.
    void loadEnded(void* context);

    // Stores the credentials new views start with; the views there are now, which are to take them too.
    std::vector<View> setProxyCredentials(const std::string& userName, const std::string& password);
    // Stores the user name alone, keeping the password.
    void setProxyUserName(const std::string& userName);

    // The record of `instanceID`, valid while the entry stays; null when there is none.
    browserDetails* recordOf(const std::string& instanceID);
    // Whether `record` is one of the entries. A scan: only the exported interface asks by address.
    bool holds(const browserDetails* record) const;

private:
    // A type of the registry's own, so that the containers' code over it stays inside the library
    // (an enumeration would not: it takes no visibility of its own).
    struct Handle {
        std::uintptr_t value;
        bool operator==(const Handle&) const = default;
    };
    struct HandleHash {
        std::size_t operator()(Handle handle) const noexcept { return std::hash<std::uintptr_t>()(handle.value); }
    };
    static void* contextOf(Handle handle) { return reinterpret_cast<void*>(handle.value); }
    static Handle handleOf(void* context) { return Handle{reinterpret_cast<std::uintptr_t>(context)}; }
    // The record of `context`, or null; the caller holds the lock.
    const browserDetails* recordAt(void* context) const;
    void fillStart(Handle handle, ViewStart& start) const;

    mutable std::mutex mMutex;
    std::map<std::string, Handle> mHandles;                           // by instance id: what the commands name
    std::unordered_map<Handle, browserDetails, HandleHash> mRecords;  // by handle: what the callbacks carry
    std::unordered_set<Handle, HandleHash> mMendedThisLoad;           // views that warned of mended text
    std::unordered_set<Handle, HandleHash> mRefusedThisLoad;          // views that warned of a refused origin
    std::uintptr_t mNextHandle = 1;                                   // never 0: a null context is no view's
    std::string mProxyUserName;
    std::string mProxyPassword;
};

}  // namespace zivo::applet
