// What both toolkits' test support share.
#include "support/TestToolkit.h"

namespace zivo::test::toolkit {

void ChildrenWatch::record(ChildrenWatch* self) {
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mThreads.push_back(g_thread_self());
}

std::vector<GThread*> ChildrenWatch::threads() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mThreads;
}

}  // namespace zivo::test::toolkit
