// Drives the HTTP answer parser over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Common/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    http_response_s* res = http_parse_response(reinterpret_cast<const char*>(data), size);
    if (!res) return 0;
    // Touch every byte the parser claims to have produced.
    volatile size_t sum = strlen(res->reason);
    for (int i = 0; i <= res->data_len; ++i) sum = sum + static_cast<unsigned char>(res->data[i]);
    free(res->reason);
    free(res->data);
    free(res);
    return 0;
}
