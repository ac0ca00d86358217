#pragma once
// Progress of the app-package download, shared between the download worker and the game thread.
// The worker holds its own reference, so it never reaches the data store and may outlive it.

#include <atomic>
#include <cstdint>

struct DownloadState {
    std::atomic<uint32_t> m_nDownloadPercent{0};  // whole percent, stored by the worker
    std::atomic<uint8_t> m_bDownloadComplete{0};  // set to 1 once, at the end; never cleared
    std::atomic<uint8_t> m_bDownloadOk{0};        // stored before the done flag: 1 when the file came whole
};
