/*
 * Runs the game's one server link from scheduler timers: packets are queued, sent, received and
 * dispatched without a thread. linkServer() opens the socket and starts two timers. updateData()
 * flushes the send buffer, reads into the receive buffer and lets handlerServerInfo() work through
 * the whole packets there, while getTimeSync() sends the heartbeat. A closed link shows as sock_ =
 * -1, and the next poll then posts NO_NETWORK once. Both buffers survive the close and are emptied
 * by the next linkServer().
 */
#include "Net/ConnectionHandler.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/packet.h"
#include "Common/sock.h"
#include "Net/CTimeSync.h"
#include "Net/CommandTable.h"
#include "Net/PendingRequest.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Settings.h"
#include "engine/time/Clock.h"

namespace {

ConnectionHandler* g_shared = nullptr;

constexpr uint64_t kMaxDelayMs = 60000;
// At the end of the silent window, how long to wait for bytes already on their way.
constexpr int kLastLookMs = 200;
constexpr uint64_t kFallbackDelayMs = 200;

long clockSeconds() { return static_cast<long>(eng::Clock::timeOfDay().seconds); }

// EINTR counts too: an interrupted call is simply tried again at the next poll.
bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

// The header's total length (bytes 2 and 3, big-endian) of the packet at the front.
uint32_t frontLength(const buf_s* buf) {
    // With fewer than four bytes there is no length field to read, so what is left counts as the
    // packet. Otherwise the bytes 0x01 and 0x2C, for example, give 300.
    if (buf->size < 4) return buf->size;
    return (static_cast<uint32_t>(buf->pos[2]) << 8) | buf->pos[3];
}

int removeFront(buf_s* buf) {
    uint32_t len = frontLength(buf);
    // A length field of 0 still removes one byte, or the dispatch loop would stay on the same
    // packet.
    return static_cast<int>(buf_del(buf, len > 0 ? len : 1));
}

}  // namespace

void ConnectionHandler::BufFree::operator()(buf_s* buf) const { buf_free(buf); }

// Splits at the last colon. "host:9000" gives both parts, and ":9000" gives the default server
// with port 9000. A port that is empty, has other characters in it or lies outside 1 to 65535 is
// ignored, and out.port keeps its initial value.
ConnectionHandler::Address ConnectionHandler::parseAddress(const std::string& setting) {
    Address out;
    std::string host = setting;
    auto colon = setting.rfind(':');
    if (colon != std::string::npos) {
        host = setting.substr(0, colon);
        const char* first = setting.data() + colon + 1;
        const char* last = setting.data() + setting.size();
        int port = 0;
        auto [end, ec] = std::from_chars(first, last, port);
        if (ec == std::errc() && end == last && port > 0 && port <= 65535) out.port = port;
    }
    out.host = host.empty() ? kDefaultServer : host;
    return out;
}

ConnectionHandler* ConnectionHandler::sharedConnectionHandler() {
    if (!g_shared) {
        g_shared = new ConnectionHandler();
        // Never in a scene: enter by hand so that the scheduler runs this node's timers.
        g_shared->onEnter();
        g_shared->onEnterTransitionFinished();
    }
    return g_shared;
}

void ConnectionHandler::purgeConnectionHandler() {
    if (ConnectionHandler* c = g_shared) {
        // Cleared before the release, so exists() is already false while the destructor runs.
        g_shared = nullptr;
        c->release();
    }
}

bool ConnectionHandler::exists() { return g_shared != nullptr; }

ConnectionHandler::ConnectionHandler()
    : recv_(buf_calloc(kBufferSize)),
      send_(buf_calloc(kBufferSize)),
      scratch_(std::make_unique<uint8_t[]>(kScratchSize)) {
    uid_ = static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0));
}

ConnectionHandler::~ConnectionHandler() {
    unschedule(&ConnectionHandler::updateData);
    unschedule(&ConnectionHandler::getTimeSync);
    if (g_shared == this) g_shared = nullptr;
    // The descriptor would outlive the object otherwise.
    closeSocket();
    CTimeSync::purgeCTimeSync();
}

void ConnectionHandler::closeSocket() {
    // Pending requests are told only when a socket was really open, so a repeated call does
    // nothing more.
    if (sock_ >= 0) {
        sk_close(sock_);
        PendingRequest::connectionClosed();
    }
    sock_ = -1;
}

uint32_t ConnectionHandler::pendingSendBytes() const { return send_ ? send_->size : 0; }

int ConnectionHandler::linkServer() {
    closeSocket();
    // Half a packet from the old link would otherwise be joined to the first bytes of the new one.
    buf_reset(recv_.get());
    buf_reset(send_.get());
    Address addr = parseAddress(eng::Settings::shared().getString(kServerSetting, kDefaultServer));
    sock_ = sk_connect(addr.host.c_str(), addr.port, kConnectTimeoutMs);
    if (sock_ < 0) {
        // errno is saved first, since the logging may change it.
        int e = errno;
        eng::log("accept err:%d, %s \n", e, std::strerror(e));
        return -1;
    }
    if (sk_nonblock(sock_) < 0) eng::log("conn nonblock: %s\n", std::strerror(errno));
    syncAwaited_ = false;
    stallLogged_ = false;
    lastLooked_ = false;
    silentSeconds_ = 0;
    schedule(&ConnectionHandler::updateData, kPollInterval);
    *GlobalDataMgr::sharedGlobalDataMgr()->getTimeSync() = time_sync_s{};
    schedule(&ConnectionHandler::getTimeSync, kTickInterval);
    return sock_;
}

int ConnectionHandler::sendToServer(uint16_t cmdid, uint32_t count, const void* record, const field_desc_s* table,
                                    int n) {
    eng::log("cmdid=%x", cmdid);
    if (cmdid == 0x0506)
        eng::log("0x0506 server begin time: %llu", static_cast<unsigned long long>(CTimeSync::getSystemTime()));
    // The number is taken before the uid_ test, so the sequence advances even for uid 1, which
    // sends nothing.
    uint32_t seq = GlobalDataMgr::sharedGlobalDataMgr()->takePacketSeq();
    if (uid_ == 1) return 0;
    eng::log("server begin time: %ld", clockSeconds());

    pkt_head_s head{};
    head.cmdid = cmdid;
    head.seq = seq;
    head.uid = uid_;
    head.ver = kPacketVersion;
    if (enpacket(&head, record, 1, 0, table, n, send_.get()) < 0) {
        // Only when a peer that reads nothing has let earlier packets fill the send buffer.
        eng::log("enpacket err: cmdid=%x\n", cmdid);
        return -1;
    }
    eng::log("send to server begin1 time: %ld", clockSeconds());
    // The result counts bytes of the whole queue and not of this packet. 0 is no failure: the rest
    // goes out with later polls.
    int written = flushSend();
    eng::log("send to server end time: %ld", clockSeconds());
    return written;
}

// Sends as much as the socket takes. If it accepts 120 of 300 bytes, the other 180 stay at the
// front for the next call. A hard error, which includes a call without a socket, discards the
// whole queue. MSG_NOSIGNAL turns a broken connection into an error code instead of a SIGPIPE.
int ConnectionHandler::flushSend() {
    if (send_->size == 0) return 0;
    ssize_t k = ::send(sock_, send_->pos, send_->size, MSG_NOSIGNAL);
    if (k > 0) {
        buf_del(send_.get(), static_cast<uint32_t>(k));
        return static_cast<int>(k);
    }
    if (k == 0 || wouldBlock(errno)) return 0;
    int e = errno;
    eng::log("read_handler, errno:%d, errstr:%s\n", e, std::strerror(e));
    buf_reset(send_.get());
    return -1;
}

int ConnectionHandler::recvFromServer(int) {
    if (sock_ < 0) return -1;
    // The read is limited to the free space. A recv() of zero bytes would return 0, which further
    // down means that the peer has closed.
    uint32_t room = recv_->capacity - recv_->size;
    if (room > kScratchSize) room = kScratchSize;
    // A full buffer is emptied by the dispatcher first; reading now would lose bytes.
    if (room == 0) return 0;
    ssize_t n = ::recv(sock_, scratch_.get(), room, 0);
    if (n > 0) {
        buf_append(recv_.get(), scratch_.get(), static_cast<uint32_t>(n));
        eng::log("recv from server end time: %ld", clockSeconds());
        return 0;
    }
    if (n == 0) {
        eng::log("connection close\n");
        closeSocket();
        return -1;
    }
    if (wouldBlock(errno)) return 0;
    closeSocket();
    return -1;
}

void ConnectionHandler::updateData(float dt) {
    if (sock_ >= 0) flushSend();
    if (recvFromServer(0) == 0) {
        // A working poll arms the loss message again.
        linkLost_ = 0;
        const uint64_t before = dispatched_;
        handlerServerInfo(recv_.get());
        watchSilence(dt, dispatched_ != before);
        return;
    }
    announceLoss();
}

void ConnectionHandler::announceLoss() {
    if (linkLost_) return;
    linkLost_ = 1;
    eng::NotificationCenter::shared().post("NO_NETWORK");
}

// Counts only while something is due, either the rest of a packet or a sync reply, so an idle link
// is not closed. Arriving bytes alone do not reset the count; a dispatched packet does.
void ConnectionHandler::watchSilence(float dt, bool progressed) {
    const bool waiting = recv_->size > 0 || syncAwaited_;
    if (progressed || !waiting) {
        silentSeconds_ = 0;
        lastLooked_ = false;
        return;
    }
    silentSeconds_ += dt;
    if (silentSeconds_ < kSilenceLimit) return;
    // One short look before giving up: bytes that are arriving get one more poll.
    if (!lastLooked_) {
        // Set before the poll, so the wait happens once in a silent stretch and the next call over
        // the limit closes the link.
        lastLooked_ = true;
        pollfd p{sock_, POLLIN, 0};
        if (::poll(&p, 1, kLastLookMs) == 1) return;
    }
    eng::log("no whole packet for %d s, link closed\n", static_cast<int>(kSilenceLimit));
    silentSeconds_ = 0;
    lastLooked_ = false;
    closeSocket();
    announceLoss();
}

int ConnectionHandler::handlerServerInfo(buf_s* buf) {
    while (buf && buf->size > 0) {
        pkt_head_s head{};
        // A packet that cannot be decoded yet stays in the buffer for the next poll, and
        // stallLogged_ keeps the log to one line for each stall.
        if (dehead(buf, &head) < 0) {
            if (!stallLogged_) eng::log("package data err.\n");
            stallLogged_ = true;
            return -1;
        }
        stallLogged_ = false;
        ++dispatched_;
        eng::log("head->cmdid == %x", head.cmdid);
        PendingRequest::replyArrived(head.cmdid);
        const uint32_t before = buf->size;
        const CommandRoute* r = command_table::find(head.cmdid);
        // Has to come before the switch, which calls fn without a test.
        if (r && r->kind == CommandRoute::Kind::Handler && !r->fn) {
            // Its window is not in the game yet: the packet is dropped by its length.
            eng::log("handler not built yet: 0x%04X", head.cmdid);
            removeFront(buf);
            continue;
        }
        if (!r) {
            eng::log("default head->cmdid == default");
            eng::log("default head->cmdid == %X", head.cmdid);
            handlerErr(buf);
            continue;
        }
        if (r->marker) eng::logText(r->marker);
        switch (r->kind) {
            case CommandRoute::Kind::Handler: r->fn(&head, buf); break;
            case CommandRoute::Kind::RemoveUnread: removeFront(buf); break;
            case CommandRoute::Kind::TimeSync:
                syncAwaited_ = false;
                timeSyncReply(&head, buf);
                break;
            case CommandRoute::Kind::Error: handlerErr(buf); break;
        }
        // A handler that left its packet in place would hold the loop on it for ever.
        if (buf->size == before) removeFront(buf);
    }
    return 0;
}

int ConnectionHandler::handlerErr(buf_s* buf) {
    eng::log("this cmdid is not exist");
    // removeFront() would ask for one byte even from an empty buffer.
    if (!buf || buf->size == 0) return static_cast<int>(buf_del(buf, 0));
    return removeFront(buf);
}

int ConnectionHandler::timeSyncReply(pkt_head_s* head, buf_s* buf) {
    eng::log("0xF007---------------------1021 TimeSync \n");
    eng::log("command is is : %x \n", head->cmdid);
    // Decoded into a local record, so a failed packet leaves the shared times as they were.
    time_sync_s got{};
    int len = depacket(buf, kTimeSyncDesc, field_count(kTimeSyncDesc), &got);
    if (len < 0) return -1;
    time_sync_s* ts = GlobalDataMgr::sharedGlobalDataMgr()->getTimeSync();
    ts->t1 = got.t1;
    ts->t2 = got.t2;
    ts->t3 = got.t3;
    ts->t4 = CTimeSync::getSystemTime();
    ts->delay = CTimeSync::calDelayTime(ts->t1, ts->t2, ts->t3, ts->t4);
    ts->offset = CTimeSync::calOffsetTime(ts->t1, ts->t2, ts->t3, ts->t4);
    eng::NotificationCenter::shared().post("gmm_cs_update_tick_packet",
                                           eng::NotificationPayload::ofInt(static_cast<uint32_t>(ts->offset)));
    return len;
}

// After linkServer() all four times are 0, so the delay is 0 and the first request goes out. The
// next one waits until a reply has set t4 and the delay is at most 60000 ms again.
void ConnectionHandler::getTimeSync(float) {
    time_sync_s* ts = GlobalDataMgr::sharedGlobalDataMgr()->getTimeSync();
    ts->delay = CTimeSync::calDelayTime(ts->t1, ts->t2, ts->t3, ts->t4);
    // Also a request still out: t1 is then newer than t4 and the difference wraps.
    if (ts->delay > UINT32_MAX || ts->delay > kMaxDelayMs) {
        ts->delay = kFallbackDelayMs;
        return;
    }
    ts->t1 = CTimeSync::getSystemTime();
    eng::log("time1 ================================================================ %llu",
             static_cast<unsigned long long>(ts->t1));
    // For uid 1 sendToServer() returns 0 without sending. Without the second test, watchSilence()
    // would wait for a reply that cannot come and close the link.
    syncAwaited_ = sendToServer(0x0007, 1, ts, kTimeSyncDesc, field_count(kTimeSyncDesc)) >= 0 && uid_ != 1;
}

// Replaces the interval set by linkServer(); the old timer is removed first.
void ConnectionHandler::startTick(float) {
    unschedule(&ConnectionHandler::getTimeSync);
    schedule(&ConnectionHandler::getTimeSync, kForegroundTickInterval);
}

// Stops the heartbeat only; updateData() keeps polling the link.
void ConnectionHandler::stopTick() { unschedule(&ConnectionHandler::getTimeSync); }
