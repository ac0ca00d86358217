/*
 * Holds the non-template base of the reply handlers: decoding a packet into raw record bytes,
 * dropping a packet unread and posting through the shared message handler. The list templates
 * build on decodeRecords and turn its bytes into typed records.
 */
#include "Net/handlers/HandlerSupport.h"

#include <memory>

#include "Common/darray.h"
#include "Common/MessageHandler.h"
#include "Common/helpers.h"
#include "engine/base/Log.h"

namespace handlers {

namespace {

struct DarrayFree {
    void operator()(darray_s* da) const { darray_free(da); }
};

// Bytes 2 and 3 of the header, big-endian.
uint32_t frontLength(const buf_s* buf) {
    return (static_cast<uint32_t>(buf->pos[2]) << 8) | buf->pos[3];
}

}  // namespace

int decodeRecords(buf_s* buf, const field_desc_s* table, int n, uint32_t rec_size, std::vector<uint8_t>* out) {
    // Owned by the smart pointer so that each return below frees the array.
    std::unique_ptr<darray_s, DarrayFree> list(darray_calloc(1, rec_size));
    if (!list) return -1;
    eng::log("mid time: %ld\n", static_cast<long>(tm64() / 1000));
    int len = depacket_da(buf, table, n, list.get());
    eng::log("send begin time: %ld\n", static_cast<long>(tm64() / 1000));
    if (len < 0) return -1;
    eng::log("da_nelts: %d\n", static_cast<int>(list->capacity));
    eng::log("da_size: %d\n", static_cast<int>(list->elem_size));
    eng::log("da_used %d\n", static_cast<int>(list->count));
    // Copied out before the array is freed; 3 records of 12 bytes give 36 bytes.
    out->assign(list->data, list->data + static_cast<size_t>(list->count) * rec_size);
    return len;
}

int removePacket(buf_s* buf) {
    // The size check must come before frontLength, which reads bytes 2 and 3. A length of 0x01
    // 0x2C means 300 bytes, header included, and waits until 300 are buffered.
    if (!buf || buf->size < kPacketHeadSize) return -1;
    uint32_t len = frontLength(buf);
    if (len < kPacketHeadSize || len > buf->size) return -1;
    buf_del(buf, len);
    return static_cast<int>(len);
}

void postInt(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

void postRecord(const char* name, void* record) { MessageHandler::sharedMessageHandler()->handle(name, record); }

}  // namespace handlers
