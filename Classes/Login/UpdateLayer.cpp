#include "Login/UpdateLayer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Common/GlobalDataMgr.h"
#include "Net/HttpUtil.h"
#include "Net/jniUtil.h"
#include "engine/platform/Settings.h"

std::string UpdateLayer::sessionId = "0";
bool UpdateLayer::isHaveToUpdateVersion = false;

namespace {

constexpr const char* kJniMethod = "com/tarvel/org/JniMethod";
constexpr const char* kTextSig = "()Ljava/lang/String;";

// "key=value" pairs joined by "&" behind the path.
class Query {
public:
    explicit Query(const char* path) : text_(path) {}
    Query& text(const char* key, std::string_view value) { return raw(key, HttpUtil::urlEncode(value)); }
    Query& number(const char* key, long long value) { return raw(key, std::to_string(value)); }
    Query& java(const char* key, const char* method) {
        return text(key, jniUtil::callStaticObjectFunc(kJniMethod, method, kTextSig));
    }
    // Into the caller's buffer; nothing when it does not fit.
    char* copyTo(char* buffer, size_t size) const {
        if (!buffer || size == 0) return nullptr;
        buffer[0] = '\0';
        if (text_.size() >= size) return nullptr;
        std::memcpy(buffer, text_.c_str(), text_.size() + 1);
        return buffer;
    }

private:
    Query& raw(const char* key, const std::string& value) {
        if (!first_) text_ += '&';
        first_ = false;
        text_ += key;
        text_ += '=';
        text_ += value;
        return *this;
    }

    std::string text_;
    bool first_ = true;
};

// The setting holds the id as a signed int; the service reads it unsigned.
long long userId() { return static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0)); }

std::string resourceVersion() {
    std::string version = eng::Settings::shared().getString("resVer", "0");
    return version == "0" ? jniUtil::callStaticObjectFunc(kJniMethod, "getVersionName", kTextSig) : version;
}

// The amount cut to an integer; one that no int holds counts as 0.
long long wholeAmount(float amount) {
    if (!std::isfinite(amount) || amount <= -2147483648.0f || amount >= 2147483648.0f) return 0;
    return static_cast<int>(amount);
}

}  // namespace

char* UpdateLayer::constructUpdateReqUrl(char* buffer, size_t size) {
    return Query("/update?")
        .number("uid", userId())
        .java("chid", "getSpId")
        .java("svrid", "getSvrId")
        .java("gameid", "getGameId")
        .number("cliver", jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()I"))
        .text("resver", resourceVersion())
        .java("imsi", "getIMSI")
        .java("imei", "getIMEI")
        .java("factor", "getPhoneManufacturer")
        .java("model", "getPhoneModel")
        .java("system", "getPhoneSysVersion")
        .java("pix", "getPhonePx")
        .copyTo(buffer, size);
}

char* UpdateLayer::constructLoginReqUrl(char* buffer, size_t size) {
    return Query("/token?")
        .number("uid", userId())
        .java("chid", "getSpId")
        .java("gameid", "getGameId")
        .java("chuid", "getMID")
        .java("token", "getToken")
        .text("sid", sessionId)
        .copyTo(buffer, size);
}

char* UpdateLayer::constructPaymentReqUrl(char* buffer, float amount, size_t size) {
    long long whole = wholeAmount(amount);
    return Query("/paysend?")
        .number("uid", userId())
        .java("chid", "getSpId")
        .java("gameid", "getGameId")
        .java("chuid", "getMID")
        .java("svrid", "getSvrId")
        .number("amount", whole)
        .number("gold", whole)
        .number("roleid", GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id)
        .copyTo(buffer, size);
}

UpdateLayer::UpdateLayer() = default;
UpdateLayer::~UpdateLayer() = default;
bool UpdateLayer::init() { return eng::Layer::init(); }
void UpdateLayer::update(float) {}
