#include "htmlview/applet/ViewRegistry.h"

#include <new>
#include <utility>

namespace zivo::applet {

using Guard = std::lock_guard<std::mutex>;

bool ViewRegistry::add(browserDetails record, ViewStart& start) {
    Guard guard(mMutex);
    const Handle handle{mNextHandle};
    if (mHandles.count(record.address.instanceID)) return false;
    fillStart(handle, start);
    auto slot = mHandles.emplace(record.address.instanceID, handle).first;
    try {
        mRecords.emplace(handle, std::move(record));
    } catch (...) {
        mHandles.erase(slot);
        throw;
    }
    ++mNextHandle;
    return true;
}

bool ViewRegistry::findForRemake(const std::string& instanceID, View& view, void*& context) {
    Guard guard(mMutex);
    auto it = mHandles.find(instanceID);
    if (it == mHandles.end()) return false;
    const browserDetails& record = mRecords.at(it->second);
    if (!record.htmlView) return false;
    view = record.htmlView;
    context = contextOf(it->second);
    return true;
}

bool ViewRegistry::readdress(void* context, const ViewAddress& address, ViewStart& start) {
    Guard guard(mMutex);
    auto it = mRecords.find(handleOf(context));
    if (it == mRecords.end()) return false;
    it->second.address = address;
    fillStart(it->first, start);
    return true;
}

ViewRegistry::View ViewRegistry::find(const std::string& instanceID, Lookup& lookup) {
    Guard guard(mMutex);
    auto it = mHandles.find(instanceID);
    if (it == mHandles.end()) {
        lookup = Lookup::NoEntry;
        return nullptr;
    }
    const View& view = mRecords.at(it->second).htmlView;
    lookup = view ? Lookup::Found : Lookup::NoView;
    return view;
}

ViewRegistry::Lookup ViewRegistry::remove(const std::string& instanceID, View& view) {
    Guard guard(mMutex);
    auto it = mHandles.find(instanceID);
    if (it == mHandles.end()) return Lookup::NoEntry;
    auto record = mRecords.find(it->second);
    if (!record->second.htmlView) return Lookup::NoView;
    view = std::move(record->second.htmlView);
    mMendedThisLoad.erase(it->second);
    mRefusedThisLoad.erase(it->second);
    mRecords.erase(record);
    mHandles.erase(it);
    return Lookup::Found;
}

std::vector<ViewRegistry::View> ViewRegistry::takeAll() {
    std::vector<View> views;
    Guard guard(mMutex);
    views.reserve(mHandles.size());
    for (const auto& [id, handle] : mHandles) views.push_back(std::move(mRecords.at(handle).htmlView));
    mHandles.clear();
    mRecords.clear();
    mMendedThisLoad.clear();
    mRefusedThisLoad.clear();
    return views;
}

void ViewRegistry::abandonViews() noexcept {
    for (auto& [handle, record] : mRecords) {
        if (record.htmlView) (void)new (std::nothrow) View(std::move(record.htmlView));
    }
}

bool ViewRegistry::firstMendedTextThisLoad(void* context) {
    Guard guard(mMutex);
    return recordAt(context) && mMendedThisLoad.insert(handleOf(context)).second;
}

bool ViewRegistry::firstRefusedOriginThisLoad(void* context) {
    Guard guard(mMutex);
    return recordAt(context) && mRefusedThisLoad.insert(handleOf(context)).second;
}

void ViewRegistry::loadEnded(void* context) {
    Guard guard(mMutex);
    mMendedThisLoad.erase(handleOf(context));
    mRefusedThisLoad.erase(handleOf(context));
}

bool ViewRegistry::identityOf(void* context, std::string& instanceID, std::string& bridgeOrigins) const {
    Guard guard(mMutex);
    const browserDetails* record = recordAt(context);
    if (!record) return false;
    instanceID = record->address.instanceID;
    bridgeOrigins = record->address.bridgeOrigins;
    return true;
}

bool ViewRegistry::addressOf(void* context, ViewAddress& address) const {
    Guard guard(mMutex);
    const browserDetails* record = recordAt(context);
    if (!record) return false;
    address = record->address;
    return true;
}

bool ViewRegistry::instanceIDOf(void* context, std::string& instanceID) const {
    Guard guard(mMutex);
    const browserDetails* record = recordAt(context);
    if (!record) return false;
    instanceID = record->address.instanceID;
    return true;
}

std::vector<ViewRegistry::View> ViewRegistry::setProxyCredentials(const std::string& userName,
                                                                  const std::string& password) {
    std::vector<View> views;
    Guard guard(mMutex);
    mProxyUserName = userName;
    mProxyPassword = password;
    for (const auto& [id, handle] : mHandles) {
        if (const View& view = mRecords.at(handle).htmlView) views.push_back(view);
    }
    return views;
}

void ViewRegistry::setProxyUserName(const std::string& userName) {
    Guard guard(mMutex);
    mProxyUserName = userName;
}

browserDetails* ViewRegistry::recordOf(const std::string& instanceID) {
    Guard guard(mMutex);
    auto it = mHandles.find(instanceID);
    return it == mHandles.end() ? nullptr : &mRecords.at(it->second);
}

bool ViewRegistry::holds(const browserDetails* record) const {
    Guard guard(mMutex);
    for (const auto& [handle, entry] : mRecords) {
        if (&entry == record) return true;
    }
    return false;
}

const browserDetails* ViewRegistry::recordAt(void* context) const {
    auto it = mRecords.find(handleOf(context));
    return it == mRecords.end() ? nullptr : &it->second;
}

void ViewRegistry::fillStart(Handle handle, ViewStart& start) const {
    start.context = contextOf(handle);
    start.proxyUserName = mProxyUserName;
    start.proxyPassword = mProxyPassword;
}

}  // namespace zivo::applet
