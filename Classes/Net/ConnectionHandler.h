#pragma once
// The one TCP connection to the game server. Frames and writes each request at once, polls the
// socket every 0.01 s and hands whole packets to the command table's handlers, runs the clock-sync
// heartbeat, and posts "NO_NETWORK" once per loss of the link.
//
// A link that goes silent while the client waits (for the rest of a started packet, or for the
// answer to a clock-sync request) for kSilenceLimit seconds of polls without a whole packet is
// closed as lost, after one short wait for bytes already arriving; a damaged stream is not left to
// deafen the client for ever.
//
// An engine node that is never put into a scene: it only lends the scheduler a target, so it
// enters itself when created.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

struct buf_s;
struct field_desc_s;
struct pkt_head_s;

class ConnectionHandler : public eng::Node {
public:
    static constexpr uint32_t kBufferSize = 65536;
    static constexpr uint32_t kScratchSize = 4096;
    static constexpr uint32_t kPacketVersion = 0x1001;
    static constexpr int kDefaultPort = 1024;
    // An unreachable host must not hold the game thread for the system's connect time-out.
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr float kPollInterval = 0.01f;
    static constexpr float kTickInterval = 3.0f;
    static constexpr float kForegroundTickInterval = 5.0f;
    // About three heartbeats.
    static constexpr float kSilenceLimit = 10.0f;
    // Setting with the game server as "host" or "host:port".
    static constexpr const char* kServerSetting = "game_server";
    static constexpr const char* kDefaultServer = "127.0.0.1";

    struct Address {
        std::string host;
        int port = kDefaultPort;
    };
    // "host:port" → host and port; a missing or bad port gives the default port.
    static Address parseAddress(const std::string& setting);

    static ConnectionHandler* sharedConnectionHandler();
    // Drops the singleton's reference, which deletes it.
    static void purgeConnectionHandler();
    static bool exists();

    ~ConnectionHandler() override;

    int getSockfd() const { return sock_; }
    // Connects (blocking, bounded) and starts the poll and the heartbeat. The socket, or -1.
    int linkServer();
    // Frames one record (count is ignored) and writes it. Bytes written, 0 when nothing was sent
    // (user id 1, or the socket takes nothing yet: the packet waits for the next poll), -1 on error.
    int sendToServer(uint16_t cmdid, uint32_t count, const void* record, const field_desc_s* table, int n);
    // One non-blocking read; 0 while the link is good, -1 once it is lost.
    int recvFromServer(int unused = 0);
    void updateData(float dt);
    // Dispatches every whole packet at the front; 0 when the buffer is empty afterwards, else -1
    // (logged once per stall: until a packet is dispatched again).
    int handlerServerInfo(buf_s* buf);
    // Removes the packet at the front by its header length.
    int handlerErr(buf_s* buf);
    // The heartbeat: one clock-sync request unless the previous one is unanswered.
    void getTimeSync(float dt);
    void startTick(float dt = 0);
    void stopTick();
    void setUserID(uint32_t uid) { uid_ = uid; }
    uint32_t userID() const { return uid_; }

    // The clock-sync reply 0xF007.
    static int timeSyncReply(pkt_head_s* head, buf_s* buf);

    // Bytes received and not dispatched yet, and bytes framed and not written yet.
    buf_s* receiveBuffer() const { return recv_.get(); }
    uint32_t pendingSendBytes() const;

private:
    ConnectionHandler();
    // Writes what the send buffer holds; keeps the unwritten tail. -1 on a real error (tail dropped).
    int flushSend();
    void closeSocket();
    // Posts "NO_NETWORK" unless this loss was announced already.
    void announceLoss();
    // Counts a poll's time while the client waits on a link that brought no whole packet; closes
    // the link as lost at the limit.
    void watchSilence(float dt, bool progressed);

    struct BufFree {
        void operator()(buf_s* buf) const;
    };
    using BufPtr = std::unique_ptr<buf_s, BufFree>;

    uint32_t uid_ = 0;
    BufPtr recv_;
    BufPtr send_;
    std::unique_ptr<uint8_t[]> scratch_;
    int sock_ = -1;
    int linkLost_ = 0;
    uint64_t dispatched_ = 0;    // packets handed to their case so far
    bool syncAwaited_ = false;   // a clock-sync request is out, unanswered
    bool stallLogged_ = false;   // the error line of the current stall is out
    bool lastLooked_ = false;    // the silent window's end has waited once for bytes
    float silentSeconds_ = 0;
};
