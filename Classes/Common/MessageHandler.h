#pragma once
// Posts a named notification with an integer or a pointer payload; delivery is synchronous, so a
// record on the poster's stack is valid for every observer.

#include <cstdint>

class MessageHandler {
public:
    static MessageHandler* sharedMessageHandler();
    static void purgeMessageHandler();

    void handle(const char* name, int value);
    void handle(const char* name, void* pointer);
};
