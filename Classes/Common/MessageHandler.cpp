/*
 * Wraps a name and a value in a payload and posts it through the shared notification centre.
 */
#include "Common/MessageHandler.h"

#include "engine/base/SharedInstance.h"
#include "engine/events/NotificationCenter.h"

MessageHandler* MessageHandler::sharedMessageHandler() {
    return eng::sharedInstanceSlot<MessageHandler>().get();
}

void MessageHandler::purgeMessageHandler() { eng::sharedInstanceSlot<MessageHandler>().reset(); }

void MessageHandler::handle(const char* name, int value) {
    if (!name) return;
    eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofInt(value));
}

// A literal 0 selects the int overload; nullptr selects this one.
void MessageHandler::handle(const char* name, void* pointer) {
    if (!name) return;
    eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofPointer(pointer));
}
