// 10,000 mixed server packets through the connection's poll (loopback read → dehead → handler),
// beside the codec's raw decode of the same stream and the dispatcher over the buffered stream.
// The store holds the sample tables from Resources/ and the log goes to its ordinary sink, as in the
// game, so that table-reading handlers do their real work and their log lines cost what they cost.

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
#include "bench/support/Ratios.h"

namespace {

constexpr int kPackets = 10000;

struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};
using BufPtr = std::unique_ptr<buf_s, BufFree>;

struct unknown_s {
    uint32_t a, b;
    char text[40];
};
constexpr field_desc_s kUnknownDesc[] = {FD(unknown_s, a), FD(unknown_s, b), FD(unknown_s, text)};

template <class T, size_t N>
void append(buf_s* out, uint16_t cmd, const T* records, int count, const field_desc_s (&table)[N]) {
    pkt_head_s head{};
    head.cmdid = cmd;
    enpacket(&head, records, count, sizeof(T), table, static_cast<int>(N), out);
}

// Clock-sync answers, login answers, server lists, map-change answers, unread and unknown ids.
std::vector<uint8_t> mixedStream() {
    BufPtr out(buf_calloc(8u << 20));
    time_sync_s ts{1700000000000, 1700000000000000, 1700000000010000, 0, 0, 0};
    login_verify_res_s login{};
    std::strcpy(login.code, "E001");
    serverres_s servers[3]{};
    for (int i = 0; i < 3; ++i) {
        servers[i].state = 2;
        servers[i].server_id = 100 + i;
        std::snprintf(servers[i].name, sizeof servers[i].name, "server %d", i);
    }
    replace_map_res_s change{1};
    unknown_s unknown{7, 9, "nobody reads this"};
    for (int i = 0; i < kPackets; ++i) {
        switch (i % 6) {
            case 0: append(out.get(), 0xF007, &ts, 1, kTimeSyncDesc); break;
            case 1: append(out.get(), 0xF001, &login, 1, kLoginVerifyResDesc); break;
            case 2: append(out.get(), 0xF010, servers, 3, kServerResDesc); break;
            case 3: append(out.get(), 0xF500, &change, 1, kReplaceMapResDesc); break;
            case 4: append(out.get(), 0xF002, &unknown, 1, kUnknownDesc); break;
            default: append(out.get(), 0x1234, &unknown, 1, kUnknownDesc); break;
        }
    }
    return {out->pos, out->pos + out->size};
}

const std::vector<uint8_t>& stream() {
    static const std::vector<uint8_t> s = mixedStream();
    return s;
}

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

    static constexpr const char* kLabel = "sample tables from Resources/, log to its ordinary sink";

private:
    std::filesystem::path dir_;
};

// The codec alone: find each packet and decode it into its record or list.
void BM_RawDecode(benchmark::State& state) {
    BufPtr in(buf_calloc(static_cast<uint32_t>(stream().size())));
    std::unique_ptr<darray_s, void (*)(darray_s*)> list(darray_calloc(4, sizeof(serverres_s)), darray_free);
    for (auto _ : state) {
        buf_reset(in.get());
        buf_append(in.get(), stream().data(), static_cast<uint32_t>(stream().size()));
        int n = 0;
        pkt_head_s head{};
        while (dehead(in.get(), &head) > 0) {
            time_sync_s ts;
            login_verify_res_s login;
            replace_map_res_s change;
            switch (head.cmdid) {
                case 0xF007: depacket(in.get(), kTimeSyncDesc, 4, &ts); break;
                case 0xF001: depacket(in.get(), kLoginVerifyResDesc, 1, &login); break;
                case 0xF010:
                    list->count = 0;
                    depacket_da(in.get(), kServerResDesc, field_count(kServerResDesc), list.get());
                    break;
                case 0xF500: depacket(in.get(), kReplaceMapResDesc, 1, &change); break;
                default: buf_del(in.get(), head.len); break;
            }
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream().size()));
}
BENCHMARK(BM_RawDecode)->Unit(benchmark::kMillisecond);

// The dispatcher over the whole stream already buffered: dehead, route, handler, store, post.
void BM_DispatchBuffered(benchmark::State& state) {
    SampleStore store;
    ConnectionHandler* conn = ConnectionHandler::sharedConnectionHandler();
    BufPtr in(buf_calloc(static_cast<uint32_t>(stream().size())));
    for (auto _ : state) {
        buf_reset(in.get());
        buf_append(in.get(), stream().data(), static_cast<uint32_t>(stream().size()));
        benchmark::DoNotOptimize(conn->handlerServerInfo(in.get()));
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetLabel(SampleStore::kLabel);
    ConnectionHandler::purgeConnectionHandler();
}
BENCHMARK(BM_DispatchBuffered)->Unit(benchmark::kMillisecond);

class TickCounter : public eng::Ref {
public:
    void onTick(const eng::NotificationPayload&) { ++ticks; }
    long ticks = 0;
};

// The real path: the peer writes the stream over loopback, the poll reads and dispatches it.
void BM_PollDispatch(benchmark::State& state) {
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
    const long ticksPerStream = (kPackets + 5) / 6;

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
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetLabel(SampleStore::kLabel);
    eng::NotificationCenter::shared().removeAllObservers(counter.get());
    ConnectionHandler::purgeConnectionHandler();
    ::close(peer);
    ::close(listener);
}
BENCHMARK(BM_PollDispatch)->Unit(benchmark::kMillisecond);

const bench::Ratio kRatios[] = {
    {"buffered dispatch / raw decode", "BM_DispatchBuffered", "BM_RawDecode"},
    {"loopback poll and dispatch / raw decode", "BM_PollDispatch", "BM_RawDecode"},
};

}  // namespace
