#pragma once
// A minimal blocking HTTP/1.1 client: one request per connection, the whole answer read into memory
// until the server closes, then parsed into status, reason, Content-Length and body.

#include <cstddef>
#include <cstdint>

struct http_request_s {
    const char* domain;  // dotted IPv4 address or a name
    uint16_t port;       // also written into the Host line
    int sock;            // set by the call to the connection's descriptor
    const char* url;     // request target, written as it stands
    const char* body;    // NUL-terminated body of a POST
    int32_t start_byte;  // a GET is ranged when start_byte or end_byte is non-zero
    int32_t end_byte;
    int64_t timeout;  // idle time-out of the answer in microseconds; 0 means 300,000
};

// Owned by the caller, who frees reason, data and the record itself with free().
struct http_response_s {
    int status;
    char* reason;
    int content_length;  // from the header, or data_len when there is none
    int data_len;
    char* data;  // data_len bytes and one zero byte after them
};

// Answers larger than this are refused.
constexpr size_t kHttpAnswerMax = 16u << 20;

// Null when the connection fails, the request cannot be sent, or no answer comes. A url or domain
// holding a space or a control character is refused (errno EINVAL).
http_response_s* http_get(http_request_s* req);
http_response_s* http_post(http_request_s* req);
// Content-Length of the answer to a HEAD request; -2 when no answer came; -1 when the connection
// fails to open (or the request is refused as above).
int http_headsize(http_request_s* req);
// The answer to a HEAD request, for callers that need its status too; null when none came.
// connected, when given, tells whether the connection opened (and the request was accepted).
http_response_s* http_head(http_request_s* req, bool* connected = nullptr);
// Sends the request text (a dynamic string, taken over and freed) on a connected socket and reads
// the answer until the server closes or timeout_us passes without data.
http_response_s* http_recv_response(char* request, int sock, int64_t timeout_us);
// Parses a whole answer; null for an empty one or when memory runs out.
http_response_s* http_parse_response(const char* answer, size_t len);
