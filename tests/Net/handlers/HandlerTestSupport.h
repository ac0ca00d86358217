#pragma once
// What the reply-handler tests share: a receive buffer fed with packets framed as the server
// frames them, and a log of the notifications posted, each with a copy of the record it pointed
// at, taken while the post ran.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"

namespace handler_test {

struct Post {
    std::string name;
    eng::NotificationPayload payload;
    std::vector<uint8_t> record;  // the bytes at a pointer payload, copied during the post

    template <class T>
    T as() const {
        T value{};
        std::memcpy(static_cast<void*>(&value), record.data(), std::min(sizeof value, record.size()));
        return value;
    }
};

// Whether two records hold the same value in every field of the table (padding is not compared).
template <size_t N>
bool sameFields(const void* a, const void* b, const field_desc_s (&table)[N]) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    return std::all_of(std::begin(table), std::end(table),
                       [&](const field_desc_s& f) { return std::memcmp(x + f.offset, y + f.offset, f.size) == 0; });
}

class Recorder : public eng::Ref {
public:
    static eng::RefPtr<Recorder> create(std::string name, size_t record_size, std::vector<Post>* posts) {
        auto r = eng::RefPtr<Recorder>::adopt(new Recorder(std::move(name), record_size, posts));
        eng::NotificationCenter::shared().addObserver(r.get(), &Recorder::onPost, r->name_);
        return r;
    }
    ~Recorder() override { eng::NotificationCenter::shared().removeObserver(this, name_); }
    void onPost(const eng::NotificationPayload& payload) {
        Post post{name_, payload, {}};
        if (auto* p = static_cast<const uint8_t*>(payload.pointer())) post.record.assign(p, p + size_);
        posts_->push_back(std::move(post));
    }

private:
    Recorder(std::string name, size_t record_size, std::vector<Post>* posts)
        : name_(std::move(name)), size_(record_size), posts_(posts) {}
    std::string name_;
    size_t size_;
    std::vector<Post>* posts_;
};

class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        GlobalDataMgr::purgeGlobalDataMgr();
        buf_ = buf_calloc(1 << 16);
    }
    void TearDown() override {
        ConnectionHandler::purgeConnectionHandler();
        recorders_.clear();
        buf_free(buf_);
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }

    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
    player_subset* player() { return store()->getPlayer(); }

    // Records every post of name; a pointer payload's first record_size bytes are kept.
    void observe(const char* name, size_t record_size = 0) {
        recorders_.push_back(Recorder::create(name, record_size, &posts_));
    }

    // Frames the records as one packet and appends it to the receive buffer; its length.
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

    // Hands every whole packet of the receive buffer to its handler as the network poll does.
    int dispatch() { return ConnectionHandler::sharedConnectionHandler()->handlerServerInfo(buf_); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Post& p : posts_) out.push_back(p.name);
        return out;
    }

    buf_s* buf_ = nullptr;
    std::vector<Post> posts_;
    std::vector<eng::RefPtr<Recorder>> recorders_;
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

}  // namespace handler_test
