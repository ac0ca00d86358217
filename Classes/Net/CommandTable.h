#pragma once
// The command table: which handler owns each command id the server sends, one route per id, found
// through a flat index built with the table. A route whose handler is not linked in yet (fn null) is
// dropped by its length, logged as a handler not built yet.

#include <cstddef>
#include <cstdint>
#include <span>

struct buf_s;
struct pkt_head_s;

// Every handler takes the decoded header and the buffer whose front holds the whole packet; it
// removes the packet and returns its length, or -1.
using PacketHandler = int (*)(pkt_head_s* head, buf_s* buf);

// Adapts a handler that takes the buffer only.
template <int (*F)(buf_s*)>
int bufferOnly(pkt_head_s*, buf_s* buf) {
    return F(buf);
}

struct CommandRoute {
    enum class Kind {
        Handler,       // fn decodes, stores, posts and removes
        RemoveUnread,  // removed by its length without decoding
        TimeSync,      // the clock-sync reply, decoded by the connection
        Error,         // removed by the connection's handlerErr
    };
    uint16_t cmdid;
    Kind kind;
    const char* handler;  // the handler's name
    PacketHandler fn;
    const char* marker;   // logged before the case runs, or null
};

namespace command_table {

// The route of a command id, or null when the id has no case.
const CommandRoute* find(uint16_t cmdid);
std::span<const CommandRoute> routes();
// Command ids whose handler is not linked in yet.
size_t unlinkedCount();

}  // namespace command_table
