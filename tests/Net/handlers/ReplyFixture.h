#pragma once
// Feeding reply packets to handlers the way the dispatcher does, and recording what they post.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"
#include "Net/CommandTable.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace reply_test {

// The state a handler may change, as bytes, so that "nothing changed" is one comparison.
class Snapshot {
public:
    template <class T>
    Snapshot& add(const T& value) {
        auto* b = reinterpret_cast<const uint8_t*>(&value);
        bytes_.insert(bytes_.end(), b, b + sizeof(T));
        return *this;
    }
    bool operator==(const Snapshot&) const = default;

private:
    std::vector<uint8_t> bytes_;
};

// Copies what a pointer payload shows while the post runs.
using Copier = std::function<std::vector<uint8_t>(const void*)>;

template <class T>
Copier bytesOf() {
    return [](const void* p) {
        auto* b = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(b, b + sizeof(T));
    };
}

struct Post {
    std::string name;
    eng::NotificationPayload payload;
    std::vector<uint8_t> record;  // copied while the post ran; empty for no pointer

    template <class T>
    T as() const {
        T t{};
        std::memcpy(static_cast<void*>(&t), record.data(), std::min(sizeof t, record.size()));
        return t;
    }
    bool isNothing() const { return payload.isPointer() && payload.pointer() == nullptr; }
};

class Recorder : public eng::Ref {
public:
    static eng::RefPtr<Recorder> create(std::string name, Copier copy, std::vector<Post>* posts) {
        auto r = eng::RefPtr<Recorder>::adopt(new Recorder(std::move(name), std::move(copy), posts));
        eng::NotificationCenter::shared().addObserver(r.get(), &Recorder::onPost, r->name_);
        return r;
    }
    void onPost(const eng::NotificationPayload& payload) {
        Post post{name_, payload, {}};
        if (const void* p = payload.pointer(); p && copy_) post.record = copy_(p);
        posts_->push_back(std::move(post));
    }

private:
    Recorder(std::string name, Copier copy, std::vector<Post>* posts)
        : name_(std::move(name)), copy_(std::move(copy)), posts_(posts) {}
    std::string name_;
    Copier copy_;
    std::vector<Post>* posts_;
};

class ReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::Analytics::shared().clear();
        buf_ = buf_calloc(1 << 16);
    }
    void TearDown() override {
        recorders_.clear();
        buf_free(buf_);
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::Analytics::shared().clear();
        eng::resetEngine();
    }

    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

    // The store loads the bundled sample tables, installed in a temporary writable folder.
    void useSampleData() {
        namespace fs = std::filesystem;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable_.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        eng::FileUtils::shared().setWritablePath(writable_.str());
        GlobalDataMgr::purgeGlobalDataMgr();
    }

    void observe(const char* name, Copier copy = nullptr) {
        recorders_.push_back(Recorder::create(name, std::move(copy), &posts_));
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const Post& p : posts_) names.push_back(p.name);
        return names;
    }

    // Frames the records as the server would and appends them to the receive buffer.
    template <class T, size_t N>
    int feed(uint16_t cmd, const std::vector<T>& records, const field_desc_s (&table)[N]) {
        pkt_head_s head{};
        head.cmdid = cmd;
        return enpacket(&head, records.data(), static_cast<int>(records.size()), sizeof(T), table,
                        static_cast<int>(N), buf_);
    }
    // The header as the dispatcher hands it over, the packet left in place.
    pkt_head_s head() {
        pkt_head_s h{};
        EXPECT_GT(dehead(buf_, &h), 0);
        return h;
    }
    // Feeds the records and runs a handler of the buffer-only form on them; its result.
    template <class T, size_t N>
    int run(int (*handler)(buf_s*), uint16_t cmd, const std::vector<T>& records, const field_desc_s (&table)[N]) {
        feed(cmd, records, table);
        head();
        return handler(buf_);
    }
    template <class T, size_t N>
    int run(int (*handler)(pkt_head_s*, buf_s*), uint16_t cmd, const std::vector<T>& records,
            const field_desc_s (&table)[N]) {
        feed(cmd, records, table);
        pkt_head_s h = head();
        return handler(&h, buf_);
    }

    // Runs the handler routed for cmd on a packet one byte short, then whole. Short, the packet
    // stays, only postedAnyway is posted and snapshot() does not change; whole, it is removed.
    void expectIncompleteChangesNothing(uint16_t cmd, const std::vector<std::string>& postedAnyway,
                                        const std::function<Snapshot()>& snapshot) {
        SCOPED_TRACE(testing::Message() << std::hex << cmd);
        const CommandRoute* route = command_table::find(cmd);
        ASSERT_TRUE(route && route->fn);
        // A body every record table reads as something non-zero.
        struct fill_s {
            uint32_t a, b, c, d;
        } body{0x31, 0x32, 0x33, 0x34};
        const field_desc_s fillDesc[] = {FD(fill_s, a), FD(fill_s, b), FD(fill_s, c), FD(fill_s, d)};
        buf_s* whole = buf_calloc(256);
        pkt_head_s fh{};
        fh.cmdid = cmd;
        const int len = enpacket(&fh, &body, 1, sizeof body, fillDesc, 4, whole);
        ASSERT_GT(len, 21);

        posts_.clear();
        eng::Analytics::shared().clear();
        const Snapshot before = snapshot();
        buf_append(buf_, whole->pos, static_cast<uint32_t>(len - 1));
        pkt_head_s h{};
        h.cmdid = cmd;
        EXPECT_EQ(route->fn(&h, buf_), -1);
        EXPECT_EQ(buf_->size, static_cast<uint32_t>(len - 1));
        EXPECT_EQ(postedNames(), postedAnyway);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(eng::Analytics::shared().calls().empty());

        buf_append(buf_, whole->pos + len - 1, 1);
        EXPECT_EQ(route->fn(&h, buf_), len);
        EXPECT_EQ(buf_->size, 0u);
        buf_free(whole);
    }

    buf_s* buf_ = nullptr;
    std::vector<Post> posts_;
    std::vector<eng::RefPtr<Recorder>> recorders_;
    testing_support::TempDir writable_;
};

}  // namespace reply_test
