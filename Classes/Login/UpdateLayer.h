#pragma once
// The update screen's requests to the web service: the paths of the update check, the login
// token check and the payment order, with their keys in the order the service reads them.
// Every text value is percent-encoded; numbers stand as they are.

#include <cstddef>
#include <string>

class UpdateLayer {
public:
    // The callers' buffers hold this much.
    static constexpr size_t kReqUrlSize = 4096;

    // Each writes the path into the buffer and returns it; nothing (the buffer emptied) when it
    // does not fit.
    static char* constructUpdateReqUrl(char* buffer, size_t size = kReqUrlSize);
    static char* constructLoginReqUrl(char* buffer, size_t size = kReqUrlSize);
    static char* constructPaymentReqUrl(char* buffer, float amount, size_t size = kReqUrlSize);

    // Handed out by the update answer; "0" until then.
    static std::string sessionId;
};
