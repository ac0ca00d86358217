#pragma once
// One paid or claim request in flight per control. A control keeps a PendingRequest: begin() marks
// it as its request goes out, and the mark is cleared by the server's reply to that command (an
// answer or a refusal alike: the dispatcher reports every reply before its handler runs), by end(),
// by the connection closing, or kTimeoutSeconds after it was set. While a control is marked a tap
// sends nothing, so a double tap spends and claims once, and a lost answer never leaves the control
// dead for longer than the time-out.
//
//     if (!m_claim.begin(kClaimRequest)) return;  // still out: this tap sends nothing
//     send(kClaimRequest, &req, kClaimReqDesc);
//
// Marks are read against the engine clock and two counters the connection keeps, so a mark needs no
// timer, no observer and no registry: a window that dies with a mark set leaves nothing behind.

#include <cstdint>

class PendingRequest {
public:
    static constexpr float kTimeoutSeconds = 5;
    static constexpr int64_t kTimeoutMicros = static_cast<int64_t>(kTimeoutSeconds * 1'000'000);
    // A request no reply names (a payment handed to the Java side): only time and the link free it.
    static constexpr uint16_t kNoReply = 0;

    // Marks the control for a request of `cmd` (0x0NNN) and returns true; returns false and changes
    // nothing while the control is marked.
    bool begin(uint16_t cmd);
    void end() { m_set = false; }
    bool pending() const;

    // The dispatcher, for every packet before its handler: a reply 0xFNNN frees the marks of 0x0NNN.
    static void replyArrived(uint16_t replyCmd);
    // The connection: the link is closed, so no reply to anything sent before can come.
    static void connectionClosed();

private:
    int64_t m_since = 0;
    uint32_t m_replies = 0;
    uint32_t m_link = 0;
    uint16_t m_cmd = kNoReply;
    bool m_set = false;
};
