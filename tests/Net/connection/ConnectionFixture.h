#pragma once
// A raw game-server peer on 127.0.0.1 driven from the test's own thread (the client's blocking
// connect completes against the listen backlog), and a fixture that points the connection at it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/packet.h"
#include "Common/records/login.h"
#include "Common/sock.h"
#include "Net/ConnectionHandler.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace conn_test {

using Bytes = std::vector<uint8_t>;

inline bool waitReadable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) == 1;
}

class LoopbackPeer {
public:
    LoopbackPeer() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listen_ = sk_listen(reinterpret_cast<sockaddr*>(&a), sizeof a);
        sk_addr_s local{};
        if (listen_ >= 0 && sk_localaddr(listen_, &local) == 0) port_ = ntohs(local.port);
    }
    ~LoopbackPeer() {
        closeClient();
        if (listen_ >= 0) ::close(listen_);
    }
    uint16_t port() const { return port_; }
    // Closes the listener, so that connecting to the port is refused.
    void stopListening() {
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }

    bool accept() {
        closeClient();
        if (!waitReadable(listen_, 2000)) return false;
        client_ = ::accept(listen_, nullptr, nullptr);
        return client_ >= 0;
    }
    void closeClient() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }
    int client() const { return client_; }

    void send(const Bytes& bytes) {
        ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Whatever has arrived within the wait (bounded), in arrival order.
    Bytes read(int wait_ms = 100) {
        Bytes out;
        uint8_t chunk[8192];
        while (waitReadable(client_, wait_ms)) {
            ssize_t n = ::recv(client_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) break;
            out.insert(out.end(), chunk, chunk + n);
            wait_ms = 0;
        }
        return out;
    }

private:
    int listen_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
};

// Cuts a byte stream into packets by their header length.
inline std::vector<Bytes> splitPackets(const Bytes& stream) {
    std::vector<Bytes> out;
    size_t at = 0;
    while (stream.size() - at >= kPacketHeadSize) {
        size_t len = (stream[at + 2] << 8) | stream[at + 3];
        if (len < kPacketHeadSize || at + len > stream.size()) break;
        out.emplace_back(stream.begin() + at, stream.begin() + at + len);
        at += len;
    }
    return out;
}

inline uint16_t cmdOf(const Bytes& packet) { return static_cast<uint16_t>((packet[4] << 8) | packet[5]); }
inline uint32_t seqOf(const Bytes& packet) {
    return (uint32_t(packet[8]) << 24) | (uint32_t(packet[9]) << 16) | (uint32_t(packet[10]) << 8) | packet[11];
}

// Frames records as the server would.
inline Bytes frame(uint16_t cmd, const void* records, int count, uint32_t stride, const field_desc_s* table, int n) {
    buf_s* b = buf_calloc(1 << 17);
    pkt_head_s head{};
    head.cmdid = cmd;
    int len = enpacket(&head, records, count, stride, table, n, b);
    Bytes out;
    if (len > 0) out.assign(b->pos, b->pos + b->size);
    buf_free(b);
    return out;
}
template <class T, size_t N>
Bytes frame(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) {
    return frame(cmd, &record, 1, sizeof(T), table, static_cast<int>(N));
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps the integer payloads of one notification's posts, in order.
class PostLog : public eng::Ref {
public:
    // With order, every post also appends the name there (one list shared by several logs).
    static eng::RefPtr<PostLog> observe(const std::string& name, std::vector<std::string>* order = nullptr) {
        auto log = eng::RefPtr<PostLog>::adopt(new PostLog());
        log->name_ = name;
        log->order_ = order;
        eng::NotificationCenter::shared().addObserver(log.get(), &PostLog::onPost, name);
        return log;
    }
    ~PostLog() override { eng::NotificationCenter::shared().removeAllObservers(this); }
    void onPost(const eng::NotificationPayload& p) {
        values.push_back(p.intValue());
        if (order_) order_->push_back(name_);
    }
    size_t count() const { return values.size(); }
    std::vector<intptr_t> values;

private:
    std::string name_;
    std::vector<std::string>* order_ = nullptr;
};

class ConnectionTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::shared().setWritablePath(dir_.str());
        GlobalDataMgr::purgeGlobalDataMgr();
        ASSERT_NE(peer_.port(), 0);
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                          "127.0.0.1:" + std::to_string(peer_.port()));
    }
    void TearDown() override {
        ConnectionHandler::purgeConnectionHandler();
        GlobalDataMgr::purgeGlobalDataMgr();
        EngineTest::TearDown();
    }

    ConnectionHandler* conn() { return ConnectionHandler::sharedConnectionHandler(); }
    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
    // Connects and takes the link on the peer's side.
    void link() {
        ASSERT_GE(conn()->linkServer(), 0);
        ASSERT_TRUE(peer_.accept());
    }
    // One poll once bytes (or the peer's close) are waiting.
    void pollWhenReadable() {
        ASSERT_TRUE(waitReadable(conn()->getSockfd(), 2000));
        conn()->updateData(0);
    }

    testing_support::TempDir dir_;
    LoopbackPeer peer_;
};

}  // namespace conn_test
