#pragma once
// The analytics kit's calls as the game makes them. This build reports nothing anywhere: the
// recorder keeps each call in order with its arguments, never fails and never blocks.

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Analytics {
public:
    struct Call {
        std::string op;
        std::vector<std::string> args;  // as text, in the order of the call
        bool operator==(const Call&) const = default;
    };

    static Analytics& shared();

    // JNI hooks of library load and unload.
    void initJni(JavaVM* vm);
    void releaseJni();

    void onAccountLogin(std::string_view accountId, int accountType, std::string_view gameServer);
    void setLevel(int level);
    void onCoinBalance(long long amount, std::string_view coinType);
    void onChargeSuccess(std::string_view orderId);
    void onCharge(std::string_view orderId, float amount, std::string_view currency, std::string_view paymentType);
    void onTaskBegin(std::string_view taskId, int taskType);
    void onTaskComplete(std::string_view taskId);

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    bool jniReady() const { return vm_ != nullptr; }

private:
    void record(std::string op, std::vector<std::string> args = {});

    JavaVM* vm_ = nullptr;
    std::vector<Call> calls_;
};

}  // namespace eng
