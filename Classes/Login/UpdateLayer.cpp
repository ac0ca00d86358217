/*
 * Builds the query paths of the update, login and payment requests and runs the update screen. The
 * screen posts the check shortly after it is created, handles the answer line by line and then
 * schedules initApp, which prepares the resources and adds the notice layer. An app package is
 * downloaded by a worker thread that shares a download state with this screen, which polls it and
 * then opens the installer. A resource archive is instead downloaded and unpacked within the call
 * that handles its line. The static session id learned from an answer goes into later login
 * requests.
 */
#include "Login/UpdateLayer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <optional>
#include <vector>

#include "Common/BagGlobalDataLogic.h"
#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcesManager.h"
#include "Common/utf8fit.h"
#include "Login/UpdateAnswer.h"
#include "Login/qzGameNotice.h"
#include "Net/HttpUtil.h"
#include "Net/jniUtil.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

std::string UpdateLayer::sessionId = "0";
bool UpdateLayer::isHaveToUpdateVersion = false;

namespace {

constexpr const char* kJniMethod = jniUtil::kJniMethod;
constexpr const char* kTextSig = jniUtil::kTextSig;

// A cut folder or file name would name another file: what does not fit leaves the field empty.
void copyField(char* field, size_t size, std::string_view text) {
    if (size == 0) return;
    field[0] = '\0';
    // Strictly shorter, because the terminator needs a byte: a 40-byte field takes at most 39
    // bytes of text.
    if (text.size() < size) utf8_copy(field, size, text.data(), text.size());
}

// "key=value" pairs joined by "&" behind the path.
class Query {
public:
    explicit Query(const char* path) : text_(path) {}
    Query& text(const char* key, std::string_view value) { return raw(key, HttpUtil::urlEncode(value)); }
    Query& number(const char* key, long long value) { return raw(key, std::to_string(value)); }
    Query& java(const char* key, const char* method) {
        return text(key, jniUtil::callStaticObjectFunc(kJniMethod, method, kTextSig));
    }
    // An id the request cannot go without: when the Java side does not answer it, nothing is built.
    // An empty answer is an answer (the peer decides on it).
    Query& javaRequired(const char* key, const char* method) {
        std::optional<std::string> id = jniUtil::tryStaticObjectFunc(kJniMethod, method, kTextSig);
        // The pair is still added with an empty value so that the chain of calls can go on; the
        // flag makes copyTo refuse the whole request at the end.
        if (!id) missing_ = true;
        return text(key, id.value_or(std::string()));
    }
    // Into the caller's buffer; nothing when it does not fit or a required id is missing.
    char* copyTo(char* buffer, size_t size) const {
        if (!buffer) return nullptr;
        if (missing_) {
            copyField(buffer, size, "");
            return nullptr;
        }
        copyField(buffer, size, text_);
        // The text needs one byte more for its terminator, so 100 characters need a buffer of 101.
        // An overlong request gives null and an empty buffer, never a shortened query.
        return size > text_.size() ? buffer : nullptr;
    }

private:
    // The first pair follows the path's "?" directly and later ones get "&": uid 5 and cliver 12
    // behind "/update?" give "/update?uid=5&cliver=12". The value is added as it comes, so text
    // must have encoded it before.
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
    bool missing_ = false;
};

// The setting holds the id as a signed int; the service reads it unsigned.
long long userId() { return static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0)); }

// The amount cut to an integer; one that no int holds counts as 0.
long long wholeAmount(float amount) {
    // Casting a float outside the int range, or one that is not a number, is undefined behaviour,
    // so the range is tested first. 2147483648.0f is exactly 2^31, one past the largest int; 12.9
    // passes and becomes 12.
    if (!std::isfinite(amount) || amount <= -2147483648.0f || amount >= 2147483648.0f) return 0;
    return static_cast<int>(amount);
}

}  // namespace

std::string UpdateLayer::resourceVersion() {
    // "0" stands for no resource archive installed yet; the version name of the app itself is then
    // reported.
    std::string version = eng::Settings::shared().getString("resVer", "0");
    return version == "0" ? jniUtil::callStaticObjectFunc(kJniMethod, "getVersionName", kTextSig) : version;
}

// None of these ids is marked as required, so the result is null only when there is no buffer or
// the text does not fit it.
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

// The sid is "0" until a code-3 line of an update answer has replaced it, so the update check has
// to run before this request for it to carry a session.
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
    // The same whole number is sent as both amount and gold, so a fraction is dropped from both
    // alike.
    long long whole = wholeAmount(amount);
    // No order without the channel, game and server the payment is for.
    return Query("/paysend?")
        .number("uid", userId())
        .javaRequired("chid", "getSpId")
        .javaRequired("gameid", "getGameId")
        .java("chuid", "getMID")
        .javaRequired("svrid", "getSvrId")
        .number("amount", whole)
        .number("gold", whole)
        .number("roleid", GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id)
        .copyTo(buffer, size);
}

// ---------------------------------------------------------------------------------------------
// The update screen

namespace {

// init registers and the destructor removes the observers by these same two names; a name changed
// in one place only would leave an observer pointing at a destroyed layer.
constexpr const char* kUncompressStatus = "notifyChangeUpdateStatusToUncompress";
constexpr const char* kUpdatePacket = "notifyGameUpdateVersionRcv";
constexpr const char* kStatusFont = "DFYuanW7-GB2312.ttf";
constexpr float kStatusFontSize = 18;
constexpr float kCheckDelay = 0.1f;
constexpr float kDownloadPoll = 0.5f;
constexpr float kInstallPoll = 0.3f;
constexpr const char* kTextArgSig = "(Ljava/lang/String;)V";
// The login screen's tip after a failed package download; its login button then checks again.
constexpr const char* kRetryTip = "下载更新失败,请点击重试";

using FileAddress = UpdateAnswer::FileAddress;
// These tie the parser's limits to the screen's fields. A file name that address accepts has at
// most 39 bytes and fits its 40-byte field; with a smaller field copyField would leave the name
// empty.
static_assert(UpdateAnswer::kMaxFileName + 1 == UpdateLayer::kFileNameSize);
static_assert(UpdateAnswer::kMaxSessionId == UpdateLayer::kMaxSessionId);

// An answer, or a line of it, as the log shows it: the session masked, bounded, controls escaped.
std::string maskedLine(std::string_view line) { return log_text(HttpUtil::maskAnswer("/update?", line)); }

// A line that carries an address: its session and token parts masked.
std::string maskedAddress(std::string_view line) { return log_text(HttpUtil::maskQuery(line)); }

void javaDelete(const std::string& path) {
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", kTextArgSig, path);
}

// A download leaves "F.idx" beside the file F.
void deleteWithIndex(const std::string& path) {
    javaDelete(path);
    javaDelete(path + ".idx");
}

}  // namespace

UpdateLayer::UpdateLayer() {
    // File names are appended to both folders by plain concatenation, so each must end in a
    // separator. The card's folder gets one below; the writable path is used as it is given.
    copyField(m_szWritablePath, sizeof(m_szWritablePath), eng::FileUtils::shared().writablePath());
    std::string sdcard = jniUtil::callStaticObjectFunc(kJniMethod, "getSdcardPath", kTextSig);
    // An empty or overlong folder leaves the field empty: nothing is then downloaded into it.
    if (!sdcard.empty()) copyField(m_szDownloadPath, sizeof(m_szDownloadPath), sdcard + "/");
}

UpdateLayer::~UpdateLayer() {
    eng::NotificationCenter::shared().removeObserver(this, kUncompressStatus);
    eng::NotificationCenter::shared().removeObserver(this, kUpdatePacket);
    // A std::thread destroyed while still joinable ends the program, so every path below either
    // joins or detaches it. Joining happens only once the download is complete, so closing the
    // screen does not wait for a running transfer.
    if (!m_worker.joinable()) return;
    // The worker holds its own order and state, so an unfinished one may run on alone.
    if (m_pDownloadState && m_pDownloadState->m_bDownloadComplete) {
        m_worker.join();
    } else {
        m_worker.detach();
    }
}

UpdateLayer* UpdateLayer::create() { return eng::initAndAutorelease(new UpdateLayer); }

bool UpdateLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::NotificationCenter& center = eng::NotificationCenter::shared();
    center.addObserver(this, &UpdateLayer::setUpdateStr, kUncompressStatus);
    center.addObserver(this, &UpdateLayer::handlerUpdatePacket, kUpdatePacket);
    m_winSize = eng::Director::instance().winSize();
    m_pStatusLabel = eng::TextLabel::create(" ", kStatusFont, kStatusFontSize);
    if (!m_pStatusLabel) return false;
    m_pStatusLabel->enableStroke(eng::Color3B{255, 255, 255}, 1);
    // Anchored at its lower right corner and placed in the screen's, so a longer status text grows
    // to the left.
    m_pStatusLabel->setAnchorPoint(eng::Vec2(1, 0));
    m_pStatusLabel->setPosition(m_winSize.width, 0);
    addChild(m_pStatusLabel);

    setStatus("初始化中...");
    if (ResourcesManager::sharedResoucesManager()->initApp() == 0) setStatus("初始化失败...");
    setStatus("正在检测更新...");
    // The check runs from the scheduler and not from here, because posting the request holds the
    // calling thread until the answer is in.
    scheduleOnce(&UpdateLayer::updateVersion, kCheckDelay);
    return true;
}

void UpdateLayer::onEnter() {
    eng::Layer::onEnter();
    eng::log("scene: update");
}

void UpdateLayer::setStatus(std::string_view text) {
    if (m_pStatusLabel) m_pStatusLabel->setString(text);
}

void UpdateLayer::scheduleInitApp() {
    // When the answer says there is nothing to update, both noUpdateAvailable and updateVersion
    // ask for initApp in the same pass. The test keeps it to one run and so to one notice layer.
    if (!isScheduled(&UpdateLayer::initApp)) scheduleOnce(&UpdateLayer::initApp, kCheckDelay);
}

// initApp is scheduled whatever becomes of the check, so a request that cannot be built or sent
// does not keep the player on this screen.
void UpdateLayer::updateVersion(float) {
    char path[kReqUrlSize];
    if (constructUpdateReqUrl(path)) {
        eng::log("constructUpdateReqUrl %s ", HttpUtil::maskQuery(path).c_str());
        HttpUtil::Address web = HttpUtil::webService();
        // -1 is the result on which httpData is read as the answer; with other results the check
        // ends without one.
        if (HttpUtil::postHttpReq(path, web.host.c_str(), web.port) == -1) handleAnswer(HttpUtil::httpData);
    }
    scheduleInitApp();
}

void UpdateLayer::handleAnswer(const std::string& answer) {
    eng::log("update req str %s ", maskedLine(answer).c_str());
    std::string_view work = UpdateAnswer::readable(answer);
    if (work.size() < answer.size())
        eng::log("update answer of %zu bytes cut to %zu", answer.size(), work.size());
    eng::log("temp %s strlen(temp) %d ", maskedLine(work).c_str(), static_cast<int>(work.size()));
    // Filled again for each answer and emptied once a download has used it. A code-0 line that
    // comes after a package line in the same answer thus finds no folder and does not delete the
    // package being downloaded.
    copyField(m_szScratchPath, sizeof(m_szScratchPath), m_szDownloadPath);
    // The lines are views into the string passed in, which is HttpUtil::httpData itself, so that
    // buffer must stay unchanged until the last line has been handled.
    const std::vector<std::string_view> lines = UpdateAnswer::lines(work);
    for (size_t i = 0; i < lines.size(); ++i) {
        handleAnswerLine(lines[i]);
        eng::log("~~~~~str %s ~~~~~~", maskedLine(i + 1 < lines.size() ? lines[i + 1] : std::string_view()).c_str());
    }
}

// Lines are handled in the order they arrive, and one that is refused does not stop those after
// it. Unknown codes, and the -1 of a line without a code, are passed over.
void UpdateLayer::handleAnswerLine(std::string_view line) {
    switch (UpdateAnswer::code(line)) {
    case 0:
        eng::log("no more update ");
        noUpdateAvailable();
        break;
    case 1: {
        eng::log("case 1 str %s ", maskedAddress(line).c_str());
        std::optional<FileAddress> address = UpdateAnswer::address(line, m_szDownloadPath);
        // One package at a time: a second announcement would need a second worker.
        if (!address || m_pDownloadState) {
            eng::log("update line refused: %s", maskedAddress(line).c_str());
            break;
        }
        eng::Settings::shared().setBool("isInitApp", false);
        // initApp reads this flag to choose its closing status text, and a failed download takes
        // it back.
        isHaveToUpdateVersion = true;
        copyField(m_szApkFileName, sizeof(m_szApkFileName), address->fileName);
        eng::log("apkFileName %s ", maskedAddress(m_szApkFileName).c_str());
        isApkFileExist(line);
        break;
    }
    case 2: {
        eng::log("case 2 str %s ", maskedAddress(line).c_str());
        eng::log("update layer case 2");
        std::string_view text = UpdateAnswer::fromThird(line);
        std::optional<FileAddress> address = UpdateAnswer::address(line, m_szWritablePath);
        if (!address || !UpdateAnswer::resourceVersion(text)) {
            eng::log("update line refused: %s", maskedAddress(line).c_str());
            break;
        }
        // Must be set before the call below, which builds the archive's local path from this
        // field.
        copyField(m_szZipFileName, sizeof(m_szZipFileName), address->fileName);
        eng::log("zipFIleName %s ", maskedAddress(m_szZipFileName).c_str());
        downloadAndUpdateRes(text);
        break;
    }
    case 3: {
        eng::log("case 3 str %s ", maskedLine(line).c_str());
        std::string id = UpdateAnswer::sessionId(line);
        // An empty id leaves the earlier session in place, so a bare "3" does not wipe it.
        if (id.empty()) break;
        sessionId = std::move(id);
        eng::log("UpdateLayer::sessionId.c_str() %s ", "***");
        break;
    }
    default:
        break;
    }
}

// The package name is set only by a code-1 line on this same screen. On a first check it is empty
// and nothing is deleted; after a failed download and a retry it names the leftover file.
void UpdateLayer::noUpdateAvailable() {
    setStatus("游戏已是最新版本");
    // A package left from an earlier update in this answer's folder.
    if (m_szScratchPath[0] && m_szApkFileName[0]) {
        std::string path = std::string(m_szScratchPath) + m_szApkFileName;
        if (path.size() <= HttpUtil::kMaxLocalPath) deleteWithIndex(path);
    }
    scheduleInitApp();
}

void UpdateLayer::isApkFileExist(std::string_view line) { downloadAndUpdateApk(line); }

// Two schedules follow the worker: update shows the percentage on each frame, while
// checkIsDownloadComplete looks twice a second for the end. The download state doubles as the mark
// that a package is in progress, so it stays set until a failure clears it.
void UpdateLayer::downloadAndUpdateApk(std::string_view line) {
    std::optional<FileAddress> address = UpdateAnswer::address(line, m_szScratchPath);
    if (!address || m_pDownloadState) return;
    scheduleUpdate();
    setStatus("正在下载更新...");
    eng::log("domain in downloadAndUpdateApk %s ", log_text(address->host).c_str());
    eng::log("url in downloadAndUpdateApk %s ", maskedAddress(address->path).c_str());
    // The store's download state, fresh for this download: the worker writes it, this screen reads it.
    m_pDownloadState = GlobalDataMgr::sharedGlobalDataMgr()->newDownloadState();
    // The state has to exist before this line, as the worker receives its own share of it. That
    // share keeps it alive when the screen goes first.
    m_worker = HttpUtil::startDownloadWorker(
        HttpUtil::makeDownloadOrder(address->host, address->port, address->path, m_szScratchPath), m_pDownloadState);
    schedule(&UpdateLayer::checkIsDownloadComplete, kDownloadPoll);
    // Only now, since the order above still needed the folder.
    m_szScratchPath[0] = '\0';
}

void UpdateLayer::update(float) {
    if (!m_pDownloadState) return;
    unsigned percent = m_pDownloadState->m_nDownloadPercent;
    setStatus("下载进度..." + std::to_string(percent) + "%");
    if (percent < 100) return;
    // Reaching 100 ends only the display. The install waits for the worker's complete flag, which
    // checkIsDownloadComplete reads.
    unscheduleUpdate();
    setStatus("正在安装更新...");
}

void UpdateLayer::checkIsDownloadComplete(float) {
    if (!m_pDownloadState || !m_pDownloadState->m_bDownloadComplete) return;
    unschedule(&UpdateLayer::checkIsDownloadComplete);
    // A failed download may end below 100 percent, where update has not stopped itself; left
    // running, it would write over the status set here.
    unscheduleUpdate();
    // The worker has already reported completion, so this waits at most for its last steps. It
    // also frees m_worker to take another thread after a retry.
    if (m_worker.joinable()) m_worker.join();
    setStatus("正在安装更新包...");
    m_bFinished = 1;
    // A package that did not arrive whole would only fail in the installer.
    if (!m_pDownloadState->m_bDownloadOk) {
        eng::log("apk download failed, not installed");
        setStatus("下载更新失败...");
        // No package is pending now: the player may ask for the check again.
        isHaveToUpdateVersion = false;
        // While the state is set, handleAnswerLine refuses a package line, so without this reset a
        // retry could not download again.
        m_pDownloadState.reset();
        // The failure can come before initApp has added the notice layer. The flag keeps it, and
        // initApp calls offerRetry again once the notice is there.
        m_bDownloadFailed = true;
        offerRetry();
        return;
    }
    installApk();
}

void UpdateLayer::offerRetry() {
    if (!m_bDownloadFailed) return;
    for (eng::Node* child : children()) {
        if (auto* notice = dynamic_cast<qzGameNotice*>(child)) notice->offerUpdateRetry(kRetryTip);
    }
}

// Starts a second round from the state init left: the flags are cleared, the old notice goes, and
// updateVersion leads to initApp, which adds a new one. Were the old notice kept, two would lie on
// top of each other.
void UpdateLayer::retryUpdateCheck() {
    eng::log("update check again");
    m_bDownloadFailed = false;
    m_bFinished = 0;
    // Walks a copy, because removeFromParent changes the list of children during the loop.
    for (eng::Node* child : std::vector<eng::Node*>(children().begin(), children().end())) {
        if (dynamic_cast<qzGameNotice*>(child)) child->removeFromParent();
    }
    setStatus("正在检测更新...");
    scheduleOnce(&UpdateLayer::updateVersion, kCheckDelay);
}

void UpdateLayer::installApk() {
    if (!m_pDownloadState || !m_pDownloadState->m_bDownloadComplete) return;
    setStatus("正在安装更新...");
    // Built from the download folder and not from the scratch path, which was emptied when the
    // download started.
    std::string apkPath = std::string(m_szDownloadPath) + m_szApkFileName;
    eng::log("apkPath in installApk %s ", apkPath.c_str());
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "openApkFile", kTextArgSig, apkPath);
    schedule(&UpdateLayer::checkIsInstallComplete, kInstallPoll);
    eng::log("call openApkFile finished ");
}

// Runs every 0.3 s and keeps asking until the Java side reports the package as installed; only
// then is the file deleted, since the installer reads it until that point.
void UpdateLayer::checkIsInstallComplete(float) {
    eng::log("in checkIsInstallComplete");
    m_bInstalled = jniUtil::callStaticBoolFunc(kJniMethod, "getIsApkInstalled", "()I") ? 1 : 0;
    if (!m_bInstalled) return;
    unschedule(&UpdateLayer::checkIsInstallComplete);
    // The installed package is not needed again.
    deleteWithIndex(std::string(m_szDownloadPath) + m_szApkFileName);
}

// Works within the calling thread: the download's result is read on the line after the call, so
// the status text does not move meanwhile. The state is a local one, separate from the package
// download's, and so does not block a code-1 line.
void UpdateLayer::downloadAndUpdateRes(std::string_view text) {
    std::optional<std::string_view> version = UpdateAnswer::resourceVersion(text);
    std::optional<FileAddress> address = UpdateAnswer::address(text, m_szWritablePath);
    if (!version || !address) return;
    eng::log("domain in downloadAndUpdateApk %s ", log_text(address->host).c_str());
    eng::log("url in downloadAndUpdateRes %s ", maskedAddress(address->path).c_str());
    eng::log("args->url in download and update res %s ", maskedAddress(address->path).c_str());
    auto state = std::make_shared<DownloadState>();
    HttpUtil::downloadFile(
        HttpUtil::makeDownloadOrder(address->host, address->port, address->path, m_szWritablePath), state);

    std::string zipPath = std::string(m_szWritablePath) + m_szZipFileName;
    eng::log("zipFileFullPath %s ", zipPath.c_str());
    // A partial archive is not opened: its entries would mix with the files it replaces.
    if (state->m_bDownloadOk && m_unzip.unzip(zipPath.c_str(), m_szWritablePath) == 0) {
        eng::log("unzip success ! ");
        // Stored only after the archive is fully in place. After a failure the next check still
        // reports the old version, so the service can offer the archive again.
        eng::Settings::shared().setString("resVer", std::string(*version));
    } else {
        eng::log("unzip failed ! ");
    }
    m_szScratchPath[0] = '\0';
    // Removed after success and failure alike, so a broken archive is not left for the next
    // attempt.
    deleteWithIndex(zipPath);
}

// The resources must be ready before the stores and the notice layer are reached. When they are
// not, the method ends here with the failure text and no notice is added.
void UpdateLayer::initApp(float) {
    if (ResourcesManager::sharedResoucesManager()->initApp() == 0) {
        setStatus("初始化资源失败...");
        return;
    }
    GlobalDataMgr::sharedGlobalDataMgr();
    MessageHandler::sharedMessageHandler();
    BagGlobalDataLogic::sharedBagGlobalDataLogic();
    setStatus(isHaveToUpdateVersion ? "正在安装更新..." : "初始化资源成功");
    if (qzGameNotice* notice = qzGameNotice::create()) addChild(notice);
    offerRetry();
}

void UpdateLayer::setUpdateStr(const eng::NotificationPayload& status) {
    intptr_t value = status.intValue();
    eng::log("update message %d ", static_cast<int>(value));
    // 1 means unpacking and 0 finished, while values from 100 up carry a number offset by 100: 150
    // shows "50". Others, such as 2 to 99, leave the text as it is.
    if (value == 1) {
        setStatus("解压缩资源中...");
    } else if (value == 0) {
        setStatus("解压缩资源完成...");
    } else if (value > 99) {
        setStatus(std::to_string(value - 100));
    }
}

void UpdateLayer::handlerUpdatePacket(const eng::NotificationPayload&) {}

void UpdateLayer::unCompressRes() {
    std::string archive = eng::FileUtils::shared().fullPathForFilename("Resources.zip");
    m_unzip.unzip(archive.c_str(), m_szWritablePath);
}

// Hands over a list with this one path as the entire search order, so a caller that still needs
// other folders has to add them again afterwards.
void UpdateLayer::setResourcesSearchPath(const std::string& path) { eng::FileUtils::shared().setSearchPaths({path}); }
