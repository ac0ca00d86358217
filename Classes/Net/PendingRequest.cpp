#include "Net/PendingRequest.h"

#include <array>

#include "engine/time/Clock.h"

namespace {

constexpr uint16_t kIdBits = 0x0FFF;

// Replies seen per low twelve bits of the command id, and links closed; a mark keeps the readings of
// when it was set and is pending while both are unchanged.
std::array<uint32_t, kIdBits + 1> g_replies{};
uint32_t g_link = 0;

}  // namespace

bool PendingRequest::begin(uint16_t cmd) {
    if (pending()) return false;
    m_set = true;
    m_cmd = static_cast<uint16_t>(cmd & kIdBits);
    m_since = eng::Clock::elapsedMicros();
    m_replies = g_replies[m_cmd];
    m_link = g_link;
    return true;
}

bool PendingRequest::pending() const {
    if (!m_set || m_link != g_link) return false;
    if (m_cmd != kNoReply && m_replies != g_replies[m_cmd]) return false;
    // A clock set back (a reset) counts as the time-out passed.
    const int64_t age = eng::Clock::elapsedMicros() - m_since;
    return age >= 0 && age < kTimeoutMicros;
}

void PendingRequest::replyArrived(uint16_t replyCmd) {
    // Requests are 0x0NNN and their replies 0xFNNN; other packets answer no request.
    if ((replyCmd & ~kIdBits) != 0xF000) return;
    ++g_replies[replyCmd & kIdBits];
}

void PendingRequest::connectionClosed() { ++g_link; }
