/*
 * Turns each analytics call into an entry of an in-memory list: the reporting methods convert
 * their arguments to text and pass them, with their own name, to record(), which appends to
 * calls_. The JNI hooks also set or drop the VM pointer that jniReady() tests. The other methods
 * work without that pointer, and entries stay until clear().
 */
#include "engine/platform/Analytics.h"

#include <cstdio>

#include "engine/base/SharedInstance.h"

namespace eng {

Analytics& Analytics::shared() { return sharedInstance<Analytics>(); }

void Analytics::record(std::string op, std::vector<std::string> args) {
    calls_.push_back({std::move(op), std::move(args)});
}

void Analytics::initJni(JavaVM* vm) {
    vm_ = vm;
    record("initJni");
}

void Analytics::releaseJni() {
    vm_ = nullptr;
    record("releaseJni");
}

void Analytics::onAccountLogin(std::string_view accountId, int accountType, std::string_view gameServer) {
    record("onAccountLogin", {std::string(accountId), std::to_string(accountType), std::string(gameServer)});
}

void Analytics::setLevel(int level) { record("setLevel", {std::to_string(level)}); }

void Analytics::onCoinBalance(long long amount, std::string_view coinType) {
    record("onCoinBalance", {std::to_string(amount), std::string(coinType)});
}

void Analytics::onChargeSuccess(std::string_view orderId) { record("onChargeSuccess", {std::string(orderId)}); }

void Analytics::onCharge(std::string_view orderId, float amount, std::string_view currency,
                         std::string_view paymentType) {
    char text[32];
    // Two decimals hide the float's rounding: 0.99f is not exactly 0.99 but is recorded as "0.99".
    // The buffer size caps the text at 31 characters.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    record("onCharge", {std::string(orderId), text, std::string(currency), std::string(paymentType)});
}

void Analytics::onTaskBegin(std::string_view taskId, int taskType) {
    record("onTaskBegin", {std::string(taskId), std::to_string(taskType)});
}

void Analytics::onTaskComplete(std::string_view taskId) { record("onTaskComplete", {std::string(taskId)}); }

}  // namespace eng
