// 10,000 mixed server packets through the connection's poll (loopback read → dehead → handler),
// beside the codec's raw decode of the same stream and the dispatcher over the buffered stream.
// The store holds the sample tables from Resources/, so that table-reading handlers do their real
// work. The dispatcher runs with the log off (a sink that takes no lines) and with the default sink
// writing every line to a file, flushed after each pass as after a frame.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/darray.h"
#include "Common/packet.h"
#include "Common/sock.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "bench/Net/MixedPackets.h"
#include "bench/support/Ratios.h"

namespace {

using mixed_packets::kPackets;

struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};
using BufPtr = std::unique_ptr<buf_s, BufFree>;

const std::vector<uint8_t>& stream() {
    static const std::vector<uint8_t> s = mixed_packets::stream();
    return s;
}

// For its lifetime the log goes to its default sink with standard error sent to a file, written
// whole at each flush as at a frame's end; the file is truncated at each flush, so it stays small.
class LogToFile {
public:
    LogToFile() {
        eng::flushLog();
        previous_ = eng::setLogSink({});
        char name[] = "/tmp/dispatch_bench_log_XXXXXX";
        file_ = mkstemp(name);
        if (file_ >= 0) unlink(name);
        saved_ = dup(STDERR_FILENO);
        if (file_ >= 0) dup2(file_, STDERR_FILENO);
    }
    ~LogToFile() {
        eng::flushLog();
        if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
        if (saved_ >= 0) close(saved_);
        if (file_ >= 0) close(file_);
        eng::setLogSink(std::move(previous_));
    }
    LogToFile(const LogToFile&) = delete;
    LogToFile& operator=(const LogToFile&) = delete;

    void endFrame() {
        eng::flushLog();
        if (file_ >= 0 && ftruncate(file_, 0) == 0) lseek(file_, 0, SEEK_SET);
    }

private:
    eng::LogSink previous_;
    int file_ = -1;
    int saved_ = -1;
};

// The log switched off: a sink that takes no lines, so that nothing is formatted.
class LogOff {
public:
    LogOff() : previous_(eng::setLogSink(&eng::discardLine)) {}
    ~LogOff() { eng::setLogSink(std::move(previous_)); }
    LogOff(const LogOff&) = delete;
    LogOff& operator=(const LogOff&) = delete;

private:
    eng::LogSink previous_;
};

// The sample data installed in a writable folder of its own, as the first start installs it, and a
// store that has loaded its tables from there.
class SampleStore {
public:
    SampleStore() {
        namespace fs = std::filesystem;
        char name[] = "/tmp/dispatch_bench_XXXXXX";
        if (!mkdtemp(name)) return;
        dir_ = name;
        std::error_code ec;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", dir_ / "Resources", fs::copy_options::recursive, ec);
        eng::FileUtils::shared().setWritablePath(dir_.string() + "/");
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
    }
    ~SampleStore() {
        GlobalDataMgr::purgeGlobalDataMgr();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;


private:
    std::filesystem::path dir_;
};

// The codec alone: find each packet and decode it into its record or list (a function of its own,
// so that a profiler can count it apart).
[[gnu::noinline]] int rawDecode(buf_s* in, darray_s* list) {
    int n = 0;
    pkt_head_s head{};
    while (dehead(in, &head) > 0) {
        time_sync_s ts;
        login_verify_res_s login;
        replace_map_res_s change;
        switch (head.cmdid) {
            case 0xF007: depacket(in, kTimeSyncDesc, 4, &ts); break;
            case 0xF001: depacket(in, kLoginVerifyResDesc, 1, &login); break;
            case 0xF010:
                list->count = 0;
                depacket_da(in, kServerResDesc, field_count(kServerResDesc), list);
                break;
            case 0xF500: depacket(in, kReplaceMapResDesc, 1, &change); break;
            default: buf_del(in, head.len); break;
        }
        ++n;
    }
    return n;
}

void BM_RawDecode(benchmark::State& state) {
    BufPtr in(buf_calloc(static_cast<uint32_t>(stream().size())));
    std::unique_ptr<darray_s, void (*)(darray_s*)> list(darray_calloc(4, sizeof(serverres_s)), darray_free);
    for (auto _ : state) {
        buf_reset(in.get());
        buf_append(in.get(), stream().data(), static_cast<uint32_t>(stream().size()));
        benchmark::DoNotOptimize(rawDecode(in.get(), list.get()));
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream().size()));
}
BENCHMARK(BM_RawDecode)->Unit(benchmark::kMillisecond);

// The dispatcher over the whole stream already buffered: dehead, route, handler, store, post.
void dispatchBuffered(benchmark::State& state, LogToFile* log) {
    SampleStore store;
    ConnectionHandler* conn = ConnectionHandler::sharedConnectionHandler();
    BufPtr in(buf_calloc(static_cast<uint32_t>(stream().size())));
    for (auto _ : state) {
        buf_reset(in.get());
        buf_append(in.get(), stream().data(), static_cast<uint32_t>(stream().size()));
        benchmark::DoNotOptimize(conn->handlerServerInfo(in.get()));
        if (log) log->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    ConnectionHandler::purgeConnectionHandler();
}

void BM_DispatchBufferedLogOff(benchmark::State& state) {
    LogOff off;
    dispatchBuffered(state, nullptr);
    state.SetLabel("sample tables from Resources/, log off");
}
BENCHMARK(BM_DispatchBufferedLogOff)->Unit(benchmark::kMillisecond);

void BM_DispatchBufferedLogToFile(benchmark::State& state) {
    LogToFile log;
    dispatchBuffered(state, &log);
    state.SetLabel("sample tables from Resources/, every line to a file");
}
BENCHMARK(BM_DispatchBufferedLogToFile)->Unit(benchmark::kMillisecond);

class TickCounter : public eng::Ref {
public:
    void onTick(const eng::NotificationPayload&) { ++ticks; }
    long ticks = 0;
};

// The real path: the peer writes the stream over loopback, the poll reads and dispatches it; every
// line to a file.
void BM_PollDispatch(benchmark::State& state) {
    LogToFile log;
    SampleStore store;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int listener = sk_listen(reinterpret_cast<sockaddr*>(&a), sizeof a);
    sk_addr_s local{};
    sk_localaddr(listener, &local);
    eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                      "127.0.0.1:" + std::to_string(ntohs(local.port)));
    ConnectionHandler* conn = ConnectionHandler::sharedConnectionHandler();
    if (conn->linkServer() < 0) {
        state.SkipWithError("no loopback link");
        return;
    }
    int peer = ::accept(listener, nullptr, nullptr);
    auto counter = eng::RefPtr<TickCounter>::adopt(new TickCounter());
    eng::NotificationCenter::shared().addObserver(counter.get(), &TickCounter::onTick, "gmm_cs_update_tick_packet");
    const long ticksPerStream = (kPackets + mixed_packets::kKinds - 1) / mixed_packets::kKinds;

    for (auto _ : state) {
        long target = counter->ticks + ticksPerStream;
        size_t sent = 0;
        const auto& s = stream();
        for (long guard = 0; counter->ticks < target && guard < 10000000; ++guard) {
            if (sent < s.size()) {
                ssize_t k = ::send(peer, s.data() + sent, s.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (k > 0) sent += static_cast<size_t>(k);
            }
            conn->updateData(0.01f);
            log.endFrame();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetLabel("sample tables from Resources/, every line to a file");
    eng::NotificationCenter::shared().removeAllObservers(counter.get());
    ConnectionHandler::purgeConnectionHandler();
    ::close(peer);
    ::close(listener);
}
BENCHMARK(BM_PollDispatch)->Unit(benchmark::kMillisecond);

const bench::Ratio kRatios[] = {
    {"buffered dispatch, log off / raw decode", "BM_DispatchBufferedLogOff", "BM_RawDecode", 3.0},
    {"buffered dispatch, every line to a file / raw decode", "BM_DispatchBufferedLogToFile", "BM_RawDecode", 6.0},
    {"loopback poll and dispatch, every line to a file / raw decode", "BM_PollDispatch", "BM_RawDecode"},
};

}  // namespace
