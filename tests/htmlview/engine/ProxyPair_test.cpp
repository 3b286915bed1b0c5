// The hand-over of the proxy credentials between the threads that set them and the thread that
// answers challenges with them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/ProxyPair.h"

namespace {

using zivo::engine::ProxyPair;
using zivo::engine::ProxyPairStore;

TEST(ProxyPairStore, HoldsThePairLastSetUntilCleared) {
    ProxyPairStore store;
    EXPECT_EQ(store.get(), nullptr);

    store.set("", "");
    ASSERT_NE(store.get(), nullptr);
    EXPECT_EQ(*store.get(), (ProxyPair{"", ""}));

    store.set("alice", "pa:ss word");
    store.set("bob", "s3cret");
    EXPECT_EQ(*store.get(), (ProxyPair{"bob", "s3cret"}));

    store.clear();
    EXPECT_EQ(store.get(), nullptr);
}

TEST(ProxyPairStore, APairTakenStaysIntactWhileItIsReplaced) {
    ProxyPairStore store;
    store.set("alice", "first");
    std::shared_ptr<const ProxyPair> taken = store.get();
    store.set("bob", "second");
    store.clear();
    EXPECT_EQ(*taken, (ProxyPair{"alice", "first"}));
}

TEST(ProxyPairStore, ReadersOnOtherThreadsOnlyEverSeeWholePairs) {
    // Pairs long enough to live on the heap, so a torn hand-over would show (and trip ASan).
    const std::vector<ProxyPair> pairs = {
        {std::string(64, 'a'), std::string(80, '1')},
        {std::string(70, 'b'), std::string(90, '2')},
        {std::string(75, 'c'), std::string(100, '3')},
    };
    ProxyPairStore store;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // At least one whole pair is read: the writer ends with a pair in place.
            for (int mine = 0; !stop.load() || mine == 0;) {
                std::shared_ptr<const ProxyPair> pair = store.get();
                if (!pair) continue;
                ++mine;
                bool known = false;
                for (const ProxyPair& p : pairs) known = known || *pair == p;
                if (!known) torn.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            const ProxyPair& p = pairs[static_cast<std::size_t>(i) % pairs.size()];
            store.set(p.userName, p.password);
            if (i % 97 == 0) store.clear();
        }
        store.set(pairs[0].userName, pairs[0].password);
        stop.store(true);
    });
    writer.join();
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), 3);
}

}  // namespace
