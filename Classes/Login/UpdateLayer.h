#pragma once
// The first screen: installs the data files, asks the web service whether an app package or a
// resource archive is newer, fetches it, keeps the session id the service hands out, then builds
// the data store and opens the login screen. One status line sits in the bottom-right corner.
//
// The static path builders are the web-service requests: the update check, the login token check
// and the payment order, with their keys in the order the service reads them. Every text value is
// percent-encoded; numbers stand as they are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Common/DownloadState.h"
#include "Login/UnZipFile.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

class UpdateLayer : public eng::Layer {
public:
    // The callers' buffers hold this much.
    static constexpr size_t kReqUrlSize = 4096;
    static constexpr size_t kFolderSize = 256;
    static constexpr size_t kFileNameSize = 40;
    // Longest session id kept: the login request's token field less its terminator.
    static constexpr size_t kMaxSessionId = 63;

    // Each writes the path into the buffer and returns it; nothing (the buffer emptied) when it
    // does not fit, and the payment order's also when the Java side does not answer its channel,
    // game or server id.
    static char* constructUpdateReqUrl(char* buffer, size_t size = kReqUrlSize);
    static char* constructLoginReqUrl(char* buffer, size_t size = kReqUrlSize);
    static char* constructPaymentReqUrl(char* buffer, float amount, size_t size = kReqUrlSize);
    // The unpacked resources' version ("resVer"), else the package's.
    static std::string resourceVersion();

    // Handed out by the update answer; "0" until then.
    static std::string sessionId;
    // Set once the service announced an app package: the login screen then hides its login button.
    static bool isHaveToUpdateVersion;

    static UpdateLayer* create();
    ~UpdateLayer() override;
    bool init() override;
    void onEnter() override;

    // The update check, run once shortly after init.
    void updateVersion(float dt);
    void noUpdateAvailable();
    void downloadAndUpdateApk(std::string_view line);
    void isApkFileExist(std::string_view line);
    void downloadAndUpdateRes(std::string_view text);

    // Progress while the app package downloads.
    void update(float dt) override;
    void checkIsDownloadComplete(float dt);
    void installApk();
    void checkIsInstallComplete(float dt);

    // Builds the data store and opens the login screen.
    void initApp(float dt);
    // After a failed package download: the login screen gives way and the check runs again.
    void retryUpdateCheck();

    void setUpdateStr(const eng::NotificationPayload& status);
    void handlerUpdatePacket(const eng::NotificationPayload& payload);

    // Unpacks "Resources.zip" (found through the search paths) into the writable folder.
    void unCompressRes();
    // Makes the path the only search path.
    void setResourcesSearchPath(const std::string& path);

    eng::TextLabel* statusLabel() const { return m_pStatusLabel; }
    const char* writablePath() const { return m_szWritablePath; }
    const char* downloadPath() const { return m_szDownloadPath; }
    // The app package's download: the data store's download state, shared with the worker (which
    // holds its own reference, so it may outlive the store); nothing before one started.
    const std::shared_ptr<DownloadState>& downloadState() const { return m_pDownloadState; }

protected:
    UpdateLayer();

private:
    void setStatus(std::string_view text);
    void handleAnswer(const std::string& answer);
    void handleAnswerLine(std::string_view line);
    void scheduleInitApp();
    // The login screen offers the check again (once it is there).
    void offerRetry();

    eng::Size m_winSize;
    char m_szWritablePath[kFolderSize] = {};
    char m_szDownloadPath[kFolderSize] = {};
    char m_szScratchPath[kFolderSize] = {};
    char m_szApkFileName[kFileNameSize] = {};
    char m_szZipFileName[kFileNameSize] = {};
    UnZipFile m_unzip;
    eng::TextLabel* m_pStatusLabel = nullptr;
    std::thread m_worker;
    std::shared_ptr<DownloadState> m_pDownloadState;
    // Recorded for the record; nothing reads them.
    uint8_t m_bFinished = 0;
    uint8_t m_bInstalled = 0;
    bool m_bDownloadFailed = false;
};
