#pragma once
// What the reply-handler tests share: a receive buffer fed with packets framed as the server
// frames them (handed to one handler or through the real dispatcher), a log of the notifications
// posted, each with a copy of the record or list it pointed at taken while the post ran, the
// one-byte-short-then-whole check, and the sample tables in a temporary writable folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/CommandTable.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"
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

// Whether two records hold the same value in every field of the table (padding is not compared).
template <size_t N>
bool sameFields(const void* a, const void* b, const field_desc_s (&table)[N]) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    return std::all_of(std::begin(table), std::end(table),
                       [&](const field_desc_s& f) { return std::memcmp(x + f.offset, y + f.offset, f.size) == 0; });
}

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
    std::vector<uint8_t> record;  // copied while the post ran: the record, or a list's records back to back
    size_t count = 0;             // records in record, for a watched record or list

    // The copy as a T (zero-filled past what was copied).
    template <class T>
    T as() const {
        T t{};
        std::memcpy(static_cast<void*>(&t), record.data(), std::min(sizeof t, record.size()));
        return t;
    }
    // Record i of a watched record or list.
    template <class T>
    T item(size_t i = 0) const {
        T out{};
        EXPECT_LT(i, count);
        if (i < count) std::memcpy(static_cast<void*>(&out), record.data() + i * sizeof(T), sizeof(T));
        return out;
    }
    bool isNothing() const { return payload.isPointer() && payload.pointer() == nullptr; }
};

class Recorder : public eng::Ref {
public:
    // Fills the post's copy from a non-null pointer payload.
    using Capture = std::function<void(const void* pointer, Post* post)>;
    static eng::RefPtr<Recorder> create(std::string name, Capture capture, std::vector<Post>* posts) {
        auto r = eng::RefPtr<Recorder>::adopt(new Recorder(std::move(name), std::move(capture), posts));
        eng::NotificationCenter::shared().addObserver(r.get(), &Recorder::onPost, r->name_);
        return r;
    }
    ~Recorder() override { eng::NotificationCenter::shared().removeObserver(this, name_); }
    void onPost(const eng::NotificationPayload& payload) {
        Post post{name_, payload, {}, 0};
        if (const void* p = payload.pointer(); p && capture_) capture_(p, &post);
        posts_->push_back(std::move(post));
    }

private:
    Recorder(std::string name, Capture capture, std::vector<Post>* posts)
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
        eng::Analytics::shared().clear();
        buf_ = buf_calloc(1 << 16);
    }
    void TearDown() override {
        ConnectionHandler::purgeConnectionHandler();
        recorders_.clear();
        buf_free(buf_);
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::Analytics::shared().clear();
        eng::resetEngine();
    }

    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
    player_subset* player() { return store()->getPlayer(); }

    // The store loads the bundled sample tables, installed in a temporary writable folder.
    void useSampleData() {
        namespace fs = std::filesystem;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable_.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        eng::FileUtils::shared().setWritablePath(writable_.str());
        GlobalDataMgr::purgeGlobalDataMgr();
    }

    // Records every post of name; copy() takes what a pointer payload shows.
    void observe(const char* name, Copier copy = nullptr) {
        Recorder::Capture capture;
        if (copy) capture = [copy = std::move(copy)](const void* p, Post* post) { post->record = copy(p); };
        recorders_.push_back(Recorder::create(name, std::move(capture), &posts_));
    }
    // Records every post of name; a pointer payload's first record_size bytes are kept.
    void observe(const char* name, size_t record_size) {
        observe(name, [record_size](const void* p) {
            auto* b = static_cast<const uint8_t*>(p);
            return std::vector<uint8_t>(b, b + record_size);
        });
    }

    using Watch = void (ReplyTest::*)(const std::string& name);

    // A name whose payload is an integer, nothing, or a pointer whose bytes are not looked at.
    void watch(const std::string& name) { recorders_.push_back(Recorder::create(name, nullptr, &posts_)); }
    // A name whose payload points at a T.
    template <class T>
    void watchRecord(const std::string& name) {
        recorders_.push_back(Recorder::create(
            name,
            [](const void* p, Post* post) {
                auto* bytes = static_cast<const uint8_t*>(p);
                post->record.assign(bytes, bytes + sizeof(T));
                post->count = 1;
            },
            &posts_));
    }
    // A name whose payload is an OwnedList<T>*.
    template <class T>
    void watchList(const std::string& name) {
        recorders_.push_back(Recorder::create(
            name,
            [](const void* p, Post* post) {
                for (const auto& rec : *static_cast<const OwnedList<T>*>(p)) {
                    auto* bytes = reinterpret_cast<const uint8_t*>(rec.get());
                    post->record.insert(post->record.end(), bytes, bytes + sizeof(T));
                    ++post->count;
                }
            },
            &posts_));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Post& p : posts_) out.push_back(p.name);
        return out;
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
    // The header of the packet at the front, as the dispatcher hands it over, the packet left in place.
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
    // Hands every whole packet of the receive buffer to its handler as the network poll does.
    int dispatch() { return ConnectionHandler::sharedConnectionHandler()->handlerServerInfo(buf_); }

    // Feeds handler cmd's packet (a body every table reads as non-zero) one byte short: it must
    // return -1 and keep the bytes, then afterShort() looks at the rest; fed the last byte, it must
    // remove exactly its packet.
    void feedShortThenWhole(uint16_t cmd, const Handler& handler, const std::function<void()>& afterShort) {
        buf_s* whole = buf_calloc(256);
        pkt_head_s fh{};
        fh.cmdid = cmd;
        fill_s body{0x31, 0x32, 0x33, 0x34};
        const int len = enpacket(&fh, &body, 1, sizeof body, kFillDesc, 4, whole);
        EXPECT_GT(len, 21);
        if (len > 21) {
            buf_append(buf_, whole->pos, static_cast<uint32_t>(len - 1));
            pkt_head_s h{};
            h.cmdid = cmd;
            EXPECT_EQ(handler(&h, buf_), -1);
            EXPECT_EQ(buf_->size, static_cast<uint32_t>(len - 1));
            afterShort();
            buf_append(buf_, whole->pos + len - 1, 1);
            EXPECT_EQ(handler(&h, buf_), len);
            EXPECT_EQ(buf_->size, 0u);
        }
        buf_free(whole);
    }

    // Runs the handler routed for cmd on a packet one byte short, then whole. Short, only
    // postedAnyway is posted, snapshot() does not change and nothing is reported.
    void expectIncompleteChangesNothing(uint16_t cmd, const std::vector<std::string>& postedAnyway,
                                        const std::function<Snapshot()>& snapshot) {
        SCOPED_TRACE(testing::Message() << std::hex << cmd);
        const CommandRoute* route = command_table::find(cmd);
        ASSERT_TRUE(route && route->fn);
        posts_.clear();
        eng::Analytics::shared().clear();
        const Snapshot before = snapshot();
        feedShortThenWhole(cmd, route->fn, [&] {
            EXPECT_EQ(names(), postedAnyway);
            EXPECT_TRUE(snapshot() == before);
            EXPECT_TRUE(eng::Analytics::shared().calls().empty());
        });
    }

    // Each case runs on a fresh store that seed() fills; short, the store stays as unchanged()
    // expects and nothing is posted (or, with postsAnyway, one post: for a list, an empty one).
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
            recorders_.clear();
            GlobalDataMgr::purgeGlobalDataMgr();
            if (c.name) (this->*c.watch)(c.name);
            seed();
            feedShortThenWhole(c.cmd, c.handler, [&] {
                unchanged();
                ASSERT_EQ(posts_.size(), c.postsAnyway ? 1u : 0u);
                if (c.postsAnyway && c.watch != &ReplyTest::watch) {  // a list
                    EXPECT_NE(posts_[0].payload.pointer(), nullptr);
                    EXPECT_EQ(posts_[0].count, 0u);
                }
            });
        }
    }

    buf_s* buf_ = nullptr;
    std::vector<Post> posts_;
    std::vector<eng::RefPtr<Recorder>> recorders_;
    testing_support::TempDir writable_;
};

// Splits a framed packet: all of it but its last byte goes into a buffer first, so a handler sees
// it incomplete; the last byte completes it.
class SplitPacket {
public:
    template <class T, size_t N>
    SplitPacket(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) : whole_(buf_calloc(4096)) {
        pkt_head_s head{};
        head.cmdid = cmd;
        len_ = enpacket(&head, &record, 1, sizeof(T), table, static_cast<int>(N), whole_);
    }
    ~SplitPacket() { buf_free(whole_); }
    SplitPacket(const SplitPacket&) = delete;
    SplitPacket& operator=(const SplitPacket&) = delete;

    int length() const { return len_; }
    void feedAllButLast(buf_s* buf) const { buf_append(buf, whole_->pos, static_cast<uint32_t>(len_ - 1)); }
    void feedLast(buf_s* buf) const { buf_append(buf, whole_->pos + len_ - 1, 1); }

private:
    buf_s* whole_;
    int len_ = -1;
};

}  // namespace reply_test
