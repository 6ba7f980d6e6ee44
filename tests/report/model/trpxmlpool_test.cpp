// The element pool: every way an element goes away hands its block back,
// blocks are reused, and threads may build documents at the same time.
#include "report/model/trpxmlpool.h"

#include "report/model/trpxml.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace bralvo::report;

namespace {

// A page-like tree: Pages elements of Objects children each.
void fill(TrpXMLItem &root, int pages, int objects)
{
    for (int p = 0; p < pages; ++p) {
        TrpXMLItem *page = root.Add();
        page->Reserve(objects);
        for (int o = 0; o < objects; ++o)
            page->Add()->Text = QStringLiteral("l=\"%1\"").arg(o);
    }
}

} // namespace

TEST(TrpXMLItemPool, EveryWayOfRemovingAnElementReturnsItsBlock)
{
    const std::size_t before = TrpXMLItemPool::LiveBlocks();
    struct Case {
        const char *name;
        void (*remove)(TrpXMLDocument &doc);
    };
    const Case cases[] = {
        {"document cleared", [](TrpXMLDocument &doc) { doc.Clear(); }},
        {"root cleared", [](TrpXMLDocument &doc) { doc.Root()->Clear(); }},
        {"pages deleted one by one",
         [](TrpXMLDocument &doc) {
             while (doc.Root()->Count() > 0)
                 delete doc.Root()->Items(0);
         }},
        {"page moved to a deleted element",
         [](TrpXMLDocument &doc) {
             auto *other = new TrpXMLItem;
             while (doc.Root()->Count() > 0)
                 other->AddItem(doc.Root()->Items(0));
             delete other;
         }},
    };
    for (const Case &c : cases) {
        auto doc = std::make_unique<TrpXMLDocument>();
        const std::size_t withDocument = TrpXMLItemPool::LiveBlocks();
        fill(*doc->Root(), 20, 30);
        EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), withDocument + 20 * 31) << c.name;
        c.remove(*doc);
        EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), withDocument) << c.name;
        doc.reset();
        EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), before) << c.name;
    }
}

TEST(TrpXMLItemPool, FreedBlocksAreReusedAndDistinctWhileLive)
{
    // Keeps a block in use, so the pool keeps its slabs in between.
    const auto keeper = std::make_unique<TrpXMLItem>();
    TrpXMLItem root;
    fill(root, 10, 50);
    QSet<const void *> first;
    for (int p = 0; p < root.Count(); ++p)
        for (int o = 0; o < root.Items(p)->Count(); ++o)
            first.insert(root.Items(p)->Items(o));
    EXPECT_EQ(first.size(), 500);
    root.Clear();
    fill(root, 10, 50);
    int reused = 0;
    for (int p = 0; p < root.Count(); ++p)
        for (int o = 0; o < root.Items(p)->Count(); ++o)
            reused += first.contains(root.Items(p)->Items(o));
    // The new elements take the given-back blocks rather than new ones.
    EXPECT_EQ(reused, 500);
    EXPECT_EQ(root.Items(9)->Items(49)->Text, QStringLiteral("l=\"49\""));
}

TEST(TrpXMLItemPool, ALargeDocumentKeepsItsElementsApartAcrossBigSlabs)
{
    // Far more elements than the small slabs hold, twice over: the slabs
    // after them are given back when the document goes and taken anew.
    const std::size_t before = TrpXMLItemPool::LiveBlocks();
    for (int round = 0; round < 2; ++round) {
        auto doc = std::make_unique<TrpXMLDocument>();
        fill(*doc->Root(), 100, 400);
        QSet<const void *> blocks;
        for (int p = 0; p < doc->Root()->Count(); ++p) {
            const TrpXMLItem *page = doc->Root()->Items(p);
            blocks.insert(page);
            for (int o = 0; o < page->Count(); ++o) {
                blocks.insert(page->Items(o));
                // A neighbour's writes would show in the texts.
                ASSERT_EQ(page->Items(o)->Text, QStringLiteral("l=\"%1\"").arg(o)) << round << ' ' << p;
            }
        }
        EXPECT_EQ(blocks.size(), 100 * 401) << round;
        EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), before + 1 + 100 * 401) << round;
        doc.reset();
        EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), before) << round;
    }
}

TEST(TrpXMLItemPool, ThreadsBuildAndFreeDocumentsTogether)
{
    const std::size_t before = TrpXMLItemPool::LiveBlocks();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int round = 0; round < 20; ++round) {
                TrpXMLDocument doc;
                fill(*doc.Root(), 10, 40);
                int count = 0;
                for (int p = 0; p < doc.Root()->Count(); ++p)
                    count += doc.Root()->Items(p)->Count();
                EXPECT_EQ(count, 400);
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(TrpXMLItemPool::LiveBlocks(), before);
}
