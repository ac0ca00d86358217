#pragma once
// Feeding framed replies to a handler and watching what it posts: each watched name records the
// payload and, for a record or a posted list, a copy of its bytes taken while the post runs.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "engine/base/Reset.h"
#include "Net/CommandTable.h"
#include "engine/events/NotificationCenter.h"

namespace reply_kit {

struct Post {
    std::string name;
    eng::NotificationPayload payload;
    std::vector<uint8_t> bytes;  // the record, or the posted list's records back to back
    size_t count = 0;            // records in bytes

    template <class T>
    T record(size_t i = 0) const {
        T out{};
        EXPECT_LT(i, count);
        if (i < count) std::memcpy(static_cast<void*>(&out), bytes.data() + i * sizeof(T), sizeof(T));
        return out;
    }
};

class Watcher : public eng::Ref {
public:
    using Capture = std::function<void(void* pointer, Post* post)>;
    static eng::RefPtr<Watcher> create(std::string name, Capture capture, std::vector<Post>* posts) {
        auto w = eng::RefPtr<Watcher>::adopt(new Watcher(std::move(name), std::move(capture), posts));
        eng::NotificationCenter::shared().addObserver(w.get(), &Watcher::onPost, w->name_);
        return w;
    }
    void onPost(const eng::NotificationPayload& payload) {
        Post post{name_, payload, {}, 0};
        if (capture_ && payload.pointer()) capture_(payload.pointer(), &post);
        posts_->push_back(std::move(post));
    }

private:
    Watcher(std::string name, Capture capture, std::vector<Post>* posts)
        : name_(std::move(name)), capture_(std::move(capture)), posts_(posts) {}
    std::string name_;
    Capture capture_;
    std::vector<Post>* posts_;
};

// A handler called the way the dispatcher calls it (bufferOnly adapts one that takes the buffer).
using Handler = std::function<int(pkt_head_s*, buf_s*)>;

// One body that every record table reads as something: four non-zero words.
struct fill_s {
    uint32_t a, b, c, d;
};
inline constexpr field_desc_s kFillDesc[] = {FD(fill_s, a), FD(fill_s, b), FD(fill_s, c), FD(fill_s, d)};

class ReplyTest : public ::testing::Test {
public:
    void SetUp() override {
        eng::resetEngine();
        GlobalDataMgr::purgeGlobalDataMgr();
        buf_ = buf_calloc(1 << 16);
    }
    void TearDown() override {
        watchers_.clear();
        buf_free(buf_);
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }

    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

    using Watch = void (ReplyTest::*)(const std::string& name);

    // A name whose payload is an integer, nothing, or a pointer whose bytes are not looked at.
    void watch(const std::string& name) { watchers_.push_back(Watcher::create(name, nullptr, &posts_)); }
    // A name whose payload points at a T.
    template <class T>
    void watchRecord(const std::string& name) {
        watchers_.push_back(Watcher::create(
            name,
            [](void* p, Post* post) {
                auto* bytes = static_cast<const uint8_t*>(p);
                post->bytes.assign(bytes, bytes + sizeof(T));
                post->count = 1;
            },
            &posts_));
    }
    // A name whose payload is an OwnedList<T>*.
    template <class T>
    void watchList(const std::string& name) {
        watchers_.push_back(Watcher::create(
            name,
            [](void* p, Post* post) {
                for (const auto& rec : *static_cast<OwnedList<T>*>(p)) {
                    auto* bytes = reinterpret_cast<const uint8_t*>(rec.get());
                    post->bytes.insert(post->bytes.end(), bytes, bytes + sizeof(T));
                    ++post->count;
                }
            },
            &posts_));
    }

    // Frames the records as the server would and appends them to the receive buffer; the length.
    template <class T, size_t N>
    int feed(uint16_t cmd, const std::vector<T>& records, const field_desc_s (&table)[N]) {
        pkt_head_s head{};
        head.cmdid = cmd;
        return enpacket(&head, records.data(), static_cast<int>(records.size()), sizeof(T), table,
                        static_cast<int>(N), buf_);
    }
    template <class T, size_t N>
    int feed(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) {
        return feed(cmd, std::vector<T>{record}, table);
    }
    // The header of the packet at the front, as the dispatcher hands it over.
    pkt_head_s head() {
        pkt_head_s h{};
        EXPECT_GT(dehead(buf_, &h), 0);
        return h;
    }

    // A handler fed its packet one byte short must return -1, keep the bytes, leave the store as
    // unchanged() expects and post nothing (or, with postsAnyway, one post: an empty or old list);
    // fed the last byte, it must remove exactly its packet. Each case starts on a fresh store that
    // seed() fills.
    struct ShortCase {
        uint16_t cmd;
        Handler handler;
        const char* name;  // watched; null: none
        Watch watch = &ReplyTest::watch;
        bool postsAnyway = false;
    };
    void checkShortThenWhole(const std::vector<ShortCase>& cases, const std::function<void()>& seed,
                             const std::function<void()>& unchanged) {
        for (const ShortCase& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.cmd);
            posts_.clear();
            watchers_.clear();
            GlobalDataMgr::purgeGlobalDataMgr();
            if (c.name) (this->*c.watch)(c.name);
            seed();
            buf_s* whole = buf_calloc(256);
            pkt_head_s fh{};
            fh.cmdid = c.cmd;
            fill_s body{0x31, 0x32, 0x33, 0x34};
            int len = enpacket(&fh, &body, 1, sizeof body, kFillDesc, 4, whole);
            ASSERT_GT(len, 21);
            buf_append(buf_, whole->pos, static_cast<uint32_t>(len - 1));
            pkt_head_s h{};
            h.cmdid = c.cmd;
            EXPECT_EQ(c.handler(&h, buf_), -1);
            EXPECT_EQ(buf_->size, static_cast<uint32_t>(len - 1));
            unchanged();
            ASSERT_EQ(posts_.size(), c.postsAnyway ? 1u : 0u);
            if (c.postsAnyway && c.watch != &ReplyTest::watch) {  // a list
                EXPECT_NE(posts_[0].payload.pointer(), nullptr);
                EXPECT_EQ(posts_[0].count, 0u);
            }
            buf_append(buf_, whole->pos + len - 1, 1);
            EXPECT_EQ(c.handler(&h, buf_), len);
            EXPECT_EQ(buf_->size, 0u);
            buf_free(whole);
        }
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posts_) out.push_back(p.name);
        return out;
    }

    buf_s* buf_ = nullptr;
    std::vector<Post> posts_;
    std::vector<eng::RefPtr<Watcher>> watchers_;
};

}  // namespace reply_kit
