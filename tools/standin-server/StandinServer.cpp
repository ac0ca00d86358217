/*
 * Runs the server on one background thread: run polls the wake pipe, the listening socket and the
 * links, and serve cuts a link's bytes into packets, records each one, answers it and fires the
 * scenario events tied to its command. A request is checked against the ignore list, then offered
 * to the world model, and last matched by the cases in answer. A handler on that path that returns
 * false asks for the link to be dropped. Callers on other threads share only what mutex_ guards
 * and write a byte to the pipe so that the thread notices.
 */
#include "StandinServer.h"

#include "Describe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "Common/bitset.h"
#include "Common/buf.h"
#include "Common/helpers.h"
#include "Common/packet.h"
#include "Common/records/fight.h"
#include "Common/sock.h"
#include "Common/utf8fit.h"
#include "engine/base/Log.h"

namespace standin_game {

namespace {

constexpr uint32_t kLinkBuffer = 1u << 17;  // two packets of the largest size
// The sockets are blocking and one thread serves every link, so this limits how long a client that
// stops reading can hold up the others.
constexpr int kSendTimeoutMs = 2000;
constexpr uint32_t kArenaMap = 500000;
constexpr uint32_t kBeastGroundMap = 500002;
// The player is placed here on entering the arena, and pushRobot sets the opponent 300 to the
// right and 100 further in y.
constexpr uint32_t kArenaEntryX = 260;
constexpr uint32_t kArenaEntryY = 140;
// A single high bit, set in a robot's id on top of the opponent's low 30 bits.
constexpr uint32_t kRobotIdBase = 0x40000000;
constexpr uint32_t kMonsterKinds = 100000;  // a monster's id modulo this is its kind

// Requests that take no reply of their own: the path and position reports, and a gathered object
// (whose goal's list may follow as a push).
constexpr uint16_t kNoReply[] = {0x0505, 0x0506, 0x0607};

using BufPtr = std::unique_ptr<buf_s, BufFree>;

void setSendTimeout(int fd) {
    // Splits the milliseconds into seconds and microseconds: 2000 becomes 2 and 0.
    timeval tv{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// send may take only part of the bytes, so it is repeated until all are out. A timeout or a lost
// connection returns false, after which the link is dropped. MSG_NOSIGNAL turns a closed peer into
// an error where a signal could end the process.
bool sendAll(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        ssize_t k = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        bytes += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// Retries only after an interruption. If the pipe is full the byte can be lost without harm,
// because the bytes already in it wake the poll.
void wake(int fd) {
    char c = 1;
    while (::write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

// What a table gives a monster's kind, else the fallback.
template <class V>
V byKind(const std::map<uint32_t, V>& table, uint32_t unitId, V fallback) {
    // Unit 300012 is looked up as kind 12, so all units of a kind share one table entry.
    const auto it = table.find(unitId % kMonsterKinds);
    return it != table.end() ? it->second : fallback;
}

}  // namespace

// Owns one connection. The destructor closes the socket, so taking a Link out of links_ is all it
// takes to hang up.
struct Server::Link {
    int fd = -1;
    // Holds received bytes until they form a whole packet; a packet may arrive in several pieces.
    BufPtr in{buf_calloc(kLinkBuffer)};
    uint8_t chunk[16384];
    ~Link() {
        if (fd >= 0) ::close(fd);
    }
};

// The world outside this class can ask too; unanswered uses it to tell an expected silence from a
// request nobody handles.
bool takesNoReply(uint16_t cmd) { return std::find(std::begin(kNoReply), std::end(kNoReply), cmd) != std::end(kNoReply); }

// The members after scenario_ are initialised from it, so it must be declared ahead of them in the
// class. fired_ and wanderSteps_ run parallel to the scenario's events and wanders and are indexed
// alike.
Server::Server(Scenario scenario)
    : scenario_(std::move(scenario)),
      model_(std::make_unique<WorldModel>(scenario_)),
      fired_(scenario_.events.size(), false),
      wanderSteps_(scenario_.wanders.size(), 0),
      currentMap_(scenario_.player.map_id),
      playerHp_(scenario_.player.hp) {
    // Monsters begin at the share of health the scenario gives them, and player units at 100
    // percent.
    for (const WorldUnit& u : scenario_.units)
        hpPercent_[u.id()] = u.kind == WorldUnit::Kind::Monster ? u.monster.hp_percent : 100;
}

// Joins the thread before the members it uses are destroyed.
Server::~Server() { stop(); }

// Opens the listener on the loopback address, creates the wake pipe and starts the thread. It
// returns false if the server already runs or a step fails, and a listener opened by then is
// closed again.
bool Server::start(uint16_t port) {
    if (thread_.joinable()) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listen_ = sk_listen(reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (listen_ < 0) return false;
    sk_addr_s local{};
    if (sk_localaddr(listen_, &local) < 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) < 0) {
        ::close(listen_);
        listen_ = -1;
        return false;
    }
    // Read back from the socket, so after a start with port 0 this is the port the system picked.
    port_ = ntohs(local.port);
    // Cleared before the thread starts; left over from an earlier stop, it would end the new
    // thread at its first wake.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Sets the flag, wakes the thread and waits for it. Only then are the links, the listener and the
// pipe closed, because the thread uses them until it returns. A second call finds no thread to
// join and does nothing.
void Server::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // The poll has no timeout, so the flag alone would not be seen until some socket became
    // active.
    wake(wake_[1]);
    thread_.join();
    links_.clear();
    ::close(listen_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    listen_ = wake_[0] = wake_[1] = -1;
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = 0;
}

std::vector<Request> Server::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Counts all requests recorded so far, not those since the call, so it returns true at once when
// enough are already there. False means the time ran out.
bool Server::waitForRequests(size_t count, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return requests_.size() >= count; });
}

size_t Server::accepted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

size_t Server::openLinks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

// Only leaves a mark for the server thread, which alone touches links_. The call may return before
// the links are closed.
void Server::dropLinks() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropRequested_ = true;
    }
    wake(wake_[1]);
}

// Queues the event for every link open when the thread gets to it. With no link open by then, the
// event is used up without being sent.
void Server::sendNow(Event event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(event));
    }
    wake(wake_[1]);
}

void Server::runQueued() {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the whole queue under the lock and sends without it, so a slow client does not
        // block the threads that call sendNow or requests.
        events.swap(queued_);
    }
    for (const Event& e : events) {
        std::vector<std::unique_ptr<Link>> kept;
        // A link whose send fails, or that a Close event ends, is left out of kept and closes when
        // the old list is replaced.
        for (auto& link : links_)
            if (carryOut(*link, e)) kept.push_back(std::move(link));
        links_ = std::move(kept);
    }
}

void Server::run() {
    for (;;) {
        // The wake pipe is entry 0 and the listener entry 1, so link i is found at entry i + 2.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        for (const auto& link : links_) fds.push_back({link->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) {
            char drain[64];
            // The pipe does not block, so this reads until it is empty. Several wakes collapse
            // into one round, which handles everything asked for so far.
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            bool drop = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) return;
                // Reads and clears the mark under one lock, so a drop asked for right after this
                // is kept for the next round.
                drop = std::exchange(dropRequested_, false);
            }
            // Drops come before queued events, so an event queued together with a drop does not
            // reach the old links.
            if (drop) {
                note("drop %zu links", links_.size());
                links_.clear();
            }
            runQueued();
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = links_.size();
            // links_ may have changed, so the poll results no longer match it. Nothing is lost:
            // poll reports waiting data again in the next round.
            continue;
        }
        // Serve the links polled this round before adding new ones, so the indexes still match.
        std::vector<std::unique_ptr<Link>> kept;
        for (size_t i = 0; i < links_.size(); ++i) {
            // Errors and hang-ups also lead to serve, whose recv then reports the end of the
            // connection.
            if (fds[i + 2].revents == 0 || serve(*links_[i]))
                kept.push_back(std::move(links_[i]));
            else
                note("link closed");
        }
        links_ = std::move(kept);
        if (fds[1].revents & POLLIN) acceptOne();
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = links_.size();
    }
}

void Server::acceptOne() {
    auto link = std::make_unique<Link>();
    link->fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    // Returning here destroys the link, which closes a socket that was accepted but got no buffer.
    if (link->fd < 0 || !link->in) return;
    setSendTimeout(link->fd);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++accepted_;
    }
    note("link opened");
    model_->linkOpened();
    // The link joins the list only if the connect events leave it open; otherwise it closes when
    // this method returns.
    if (fireEvents(*link, Event::kOnConnect)) links_.push_back(std::move(link));
}

// Reads once, then handles every whole packet in the buffer. False closes the link. Bytes left in
// the socket are picked up in the next round, so one busy client does not keep the others waiting.
bool Server::serve(Link& link) {
    buf_s* in = link.in.get();
    uint32_t room = in->capacity - in->size;
    if (room == 0) return false;  // a client that fills the buffer with no packet is cut off
    // Never asks for more than the buffer has room for, so the append that follows fits.
    ssize_t got = ::recv(link.fd, link.chunk, room < sizeof link.chunk ? room : sizeof link.chunk, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // A result of 0 means the client has closed its side.
    if (got <= 0) return false;
    buf_append(in, link.chunk, static_cast<uint32_t>(got));

    pkt_head_s head{};
    // One read may bring several packets, or only the start of one, which waits in the buffer for
    // more. The packet is copied into the request because answering removes it from the buffer.
    while (dehead(in, &head) > 0) {
        Request request{head.cmdid, head.seq, head.uid, std::vector<uint8_t>(in->pos, in->pos + head.len)};
        note("recv 0x%04X seq %u uid %u: %s", request.cmd, request.seq, request.uid,
             describeRequest(request.cmd, request.packet.data(), request.packet.size()).c_str());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before it is answered, so waitForRequests also sees requests that are
            // ignored or whose answer fails.
            requests_.push_back(request);
        }
        arrived_.notify_all();
        // Events tied to this command fire after its answer, so the client gets the reply first.
        if (!answer(link, request) || !fireEvents(link, request.cmd)) return false;
    }
    return true;
}

// Each path has to remove exactly this packet from the input buffer, with buf_del or through
// depacket. Leaving bytes behind or taking too many would make the next dehead start in the wrong
// place.
bool Server::answer(Link& link, const Request& r) {
    buf_s* in = link.in.get();
    // Ignored commands win over everything else. They are still recorded, and their events still
    // fire.
    if (scenario_.ignored.count(r.cmd)) {
        buf_del(in, static_cast<uint32_t>(r.packet.size()));
        note("left 0x%04X seq %u unanswered", r.cmd, r.seq);
        return true;
    }
    if (model_->serves(r.cmd)) {
        // The model changes the scenario's own player, so balances altered here show up the next
        // time the player is sent.
        std::vector<Answer> answers = model_->answer(r.cmd, r.packet.data(), r.packet.size(), &scenario_.player);
        buf_del(in, static_cast<uint32_t>(r.packet.size()));
        if (answers.empty()) unanswered(r);
        levelledUp(answers);
        return sendAnswers(link, answers, r.seq, r.uid);
    }
    switch (r.cmd) {
        case 0x0001: {
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            login_verify_res_s res{};
            utf8_copy(res.code, sizeof res.code, scenario_.loginCode.data(), scenario_.loginCode.size());
            return send(link, 0xF001, &res, 1, sizeof res, kLoginVerifyResDesc, field_count(kLoginVerifyResDesc),
                        r.seq, r.uid, describeLogin(res));
        }
        case 0x0007: {
            time_sync_s sync{};
            // Taken before the packet is parsed, while the third time is read when the reply is
            // built, so the client can tell the time spent here from the time on the way.
            uint64_t t2 = now();
            depacket(in, kTimeSyncDesc, field_count(kTimeSyncDesc), &sync);
            time_sync_s res{sync.t1, t2, now(), 0, 0, 0};
            return send(link, 0xF007, &res, 1, sizeof res, kTimeSyncDesc, field_count(kTimeSyncDesc), r.seq, r.uid,
                        describeTimeSync(res)) &&
                   wander(link) && respawn(link);
        }
        case 0x0010: {
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            const auto& list = scenario_.servers;
            return send(link, 0xF010, list.data(), static_cast<int>(list.size()), sizeof(serverres_s),
                        kServerResDesc, field_count(kServerResDesc), r.seq, r.uid,
                        describeServers(list.data(), list.size()));
        }
        case 0x0014: {
            role_base_wire_s req{};
            depacket(in, kRoleBaseWireDesc, field_count(kRoleBaseWireDesc), &req);
            create_role_res_s res{};
            res.result = scenario_.createRoleResult;
            // The name may fill its field without a terminator, so its length is bounded before it
            // is copied back.
            utf8_copy(res.role_name, sizeof res.role_name, req.name, strnlen(req.name, sizeof req.name));
            return send(link, 0xF014, &res, 1, sizeof res, kCreateRoleResDesc, field_count(kCreateRoleResDesc),
                        r.seq, r.uid, describeCreateRole(res));
        }
        case 0x0011:
        case 0x0012: {
            // Both commands enter the world. The player goes out first, then the pet if there is
            // one, the units of the map, the model's own answers and last the skills.
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            if (!send(link, 0xF200, &scenario_.player, 1, sizeof(player_subset), kPlayerSubsetDesc,
                      field_count(kPlayerSubsetDesc), r.seq, r.uid, describePlayer(scenario_.player)))
                return false;
            // Entering starts on the player's map again, even if an earlier request had moved the
            // client elsewhere.
            currentMap_ = scenario_.player.map_id;
            if (scenario_.pet != 0) {
                const player_pet_res_s& pet = model_->pet();
                if (!send(link, 0xF270, &pet, 1, sizeof pet, kPlayerPetResDesc, field_count(kPlayerPetResDesc), r.seq,
                          r.uid, "pet " + std::to_string(pet.face_id)))
                    return false;
            }
            return pushUnits(link, currentMap_) && sendAnswers(link, model_->enterWorld(scenario_.player), r.seq, r.uid) &&
                   pushSkills(link, r);
        }
        case 0x0701: return answerFight(link, r);
        case 0x0704: return answerRevive(link, r);
        case 0x0500: {
            replace_map_wire_s req{};
            decode(r.packet.data(), r.packet.size(), kReplaceMapWireDesc, &req);
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            // A failing map change answers 0 and leaves the player and currentMap_ where they are.
            if (model_->failing(r.cmd)) return answerResult(link, 0xF500, r, 0);
            return answerResult(link, 0xF500, r, 1) && moveTo(link, req.map_id, req.x, req.y, r);
        }
        case 0x0509: {
            game_copy_enter_wire_s req{};
            decode(r.packet.data(), r.packet.size(), kGameCopyEnterWireDesc, &req);
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            if (model_->failing(r.cmd)) return answerResult(link, 0xF509, r, 0);
            // A boss map passes on the state set in the scenario, and any other copy gets 1. With
            // a state of 3, say, the client still gets result 1 and the move packet, but stays on
            // its map.
            const uint32_t code = isBossMap(req.map_id) ? scenario_.beast.bossState : 1;
            if (!answerResult(link, 0xF509, r, 1) || !moveTo(link, req.map_id, req.x, req.y, r, code)) return false;
            // A refused boss map keeps the player where it is: no copy, no award.
            return (code != 1 && code != 2) || sendAnswers(link, model_->afterCopyEntry(), 0, 0);
        }
        case 0x0511: {
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            // This request names no position, so the scenario's entry point for the map is used.
            const MapPoint at = entryOf(kBeastGroundMap);
            return moveTo(link, kBeastGroundMap, at.x, at.y, r);
        }
        case 0x0507: {
            arena_enter_wire_s req{};
            decode(r.packet.data(), r.packet.size(), kArenaEnterWireDesc, &req);
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            if (model_->failing(r.cmd)) return answerResult(link, 0xF507, r, 0);
            if (!answerResult(link, 0xF507, r, 1) || !moveTo(link, kArenaMap, kArenaEntryX, kArenaEntryY, r)) return false;
            // The robot follows the move, since it belongs on the map the client has just been
            // sent to.
            return pushRobot(link, req.opponent_id) && sendAnswers(link, model_->afterArenaEntry(), 0, 0);
        }
        default:
            // An unknown command must be taken out of the buffer as well, or the loop in serve
            // would not get past it.
            buf_del(in, static_cast<uint32_t>(r.packet.size()));
            unanswered(r);
            return true;
    }
}

void Server::unanswered(const Request& r) {
    if (takesNoReply(r.cmd))
        note("0x%04X seq %u takes no reply", r.cmd, r.seq);
    else
        note("no answer to 0x%04X seq %u", r.cmd, r.seq);
}

// A level-up refills the own player, as the client's handler does.
void Server::levelledUp(const std::vector<Answer>& answers) {
    for (const Answer& a : answers)
        if (a.cmd == 0xF231) playerHp_ = scenario_.player.hp_max;
}

MapPoint Server::entryOf(uint32_t map) const {
    // A map without an entry in the scenario gets a default MapPoint.
    auto it = scenario_.entries.find(map);
    return it == scenario_.entries.end() ? MapPoint{} : it->second;
}

// Map changes, game copies and the arena all answer with this one-number record: 1 for accepted, 0
// for refused.
bool Server::answerResult(Link& link, uint16_t cmd, const Request& r, uint32_t result) {
    replace_map_res_s res{result};
    return send(link, cmd, &res, 1, sizeof res, kReplaceMapResDesc, field_count(kReplaceMapResDesc), r.seq, r.uid,
                "result=" + std::to_string(result));
}

// Sends the move with the sequence number of the request behind it, then the units of the new map
// as pushes with number 0.
bool Server::moveTo(Link& link, uint32_t map, uint32_t x, uint32_t y, const Request& r, uint32_t code) {
    force_scene_move_res move{map, x, y, code};
    if (!send(link, 0xF508, &move, 1, sizeof move, kForceSceneMoveResDesc, field_count(kForceSceneMoveResDesc), r.seq,
              r.uid,
              "map_id=" + std::to_string(map) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
                  " error_code=" + std::to_string(code)))
        return false;
    // The client changes map for codes 1 and 2 only.
    if (code != 1 && code != 2) return true;
    currentMap_ = map;
    return pushUnits(link, map);
}

// Sends each living unit of one map, leaving out the dead until respawn brings them back. It stops
// at the first send that fails.
bool Server::pushUnits(Link& link, uint32_t map) {
    for (const WorldUnit& u : scenario_.units) {
        if (u.map != map || isDead(u.id())) continue;
        const bool player = u.kind == WorldUnit::Kind::Player;
        const std::string what = (player ? "player " : "monster ") + std::to_string(u.id()) + " at (" +
                                 std::to_string(u.x()) + ", " + std::to_string(u.y()) + ")";
        const bool sent = player ? send(link, 0xF502, &u.player, 1, sizeof u.player, kMapPlayerRSubsetDesc,
                                        field_count(kMapPlayerRSubsetDesc), 0, 0, what)
                                 : send(link, 0xF514, &u.monster, 1, sizeof u.monster, kMapMonsterRDesc,
                                        field_count(kMapMonsterRDesc), 0, 0, what);
        if (!sent) return false;
    }
    return true;
}

bool Server::pushRobot(Link& link, uint32_t opponentId) {
    map_monster_r robot{};
    // Keeps the low 30 bits of the opponent's id and sets the bit above them: opponent 7 becomes
    // 0x40000007. The robot exists only in this packet and is not added to the scenario's units.
    robot.id = kRobotIdBase | (opponentId & (kRobotIdBase - 1));
    robot.level = scenario_.player.level;
    robot.x = kArenaEntryX + 300;
    robot.y = kArenaEntryY + 100;
    robot.hp_percent = 100;
    return send(link, 0xF514, &robot, 1, sizeof robot, kMapMonsterRDesc, field_count(kMapMonsterRDesc), 0, 0,
                "robot " + std::to_string(robot.id));
}

// Moves each wandering unit one step, if it is alive and on the current map.
bool Server::wander(Link& link) {
    for (size_t i = 0; i < scenario_.wanders.size(); ++i) {
        const Wander& w = scenario_.wanders[i];
        for (const WorldUnit& u : scenario_.units) {
            if (u.id() != w.id || u.map != currentMap_ || isDead(u.id())) continue;
            // The step is worked out from the unit's place in the scenario, not from its last
            // position. The counter advances only when a move is sent, so a unit resumes its path
            // where it left off.
            const MapPoint to = wanderPoint({u.x(), u.y()}, w.radius, wanderSteps_[i]++);
            unit_move_res_s move{w.id, to.x, to.y};
            if (!send(link, 0xF503, &move, 1, sizeof move, kUnitMoveResDesc, field_count(kUnitMoveResDesc), 0, 0,
                      "unit " + std::to_string(w.id) + " to (" + std::to_string(to.x) + ", " + std::to_string(to.y) +
                          ")"))
                return false;
            // One unit per wander entry, the first that fits.
            break;
        }
    }
    return true;
}

// --- fights ---

bool Server::pushSkills(Link& link, const Request& r) {
    const auto& skills = model_->skills();
    // With no skills neither packet is sent. Otherwise the list is followed by a shortcut packet
    // that has no records.
    if (skills.empty()) return true;
    return send(link, 0xF220, skills.data(), static_cast<int>(skills.size()), sizeof(skill_res_s), kSkillResDesc,
                field_count(kSkillResDesc), r.seq, r.uid, std::to_string(skills.size()) + " skills") &&
           send(link, 0xF223, nullptr, 0, sizeof(skill_shortcutkey_res_s), kSkillShortcutKeyResDesc,
                field_count(kSkillShortcutKeyResDesc), r.seq, r.uid, "no shortcuts");
}

uint32_t Server::playerHpPercent() const {
    const uint32_t max = scenario_.player.hp_max;
    // Multiplied in 64 bits so that large health values do not overflow, and rounded down: 199 of
    // 200 gives 99. A maximum of 0 gives 0 and avoids the division.
    return max == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(playerHp_) * 100 / max);
}

namespace {
std::string describeHit(const fight_res_s& hit) {
    return "attacker=" + std::to_string(hit.attacker_id) + " target=" + std::to_string(hit.target_id) +
           " damage=" + std::to_string(hit.damage) + " skill=" + std::to_string(hit.skill) +
           " kind=" + std::to_string(hit.hit_kind) + " hp=" + std::to_string(hit.hp_percent) +
           " serial=" + std::to_string(hit.serial);
}
}  // namespace

// Answers a blow with its result and, if the monster survives, sends its counter-blow. A kill
// starts the respawn countdown and may bring goal answers from the model. The link stays open when
// there is nothing to hit; false is returned only for a failed send.
bool Server::answerFight(Link& link, const Request& r) {
    battle_damage_q req{};
    decode(r.packet.data(), r.packet.size(), kBattleDamageQDesc, &req);
    buf_del(link.in.get(), static_cast<uint32_t>(r.packet.size()));
    const uint32_t me = scenario_.player.role_id;
    // Keeps the last six decimal digits of the key: 3000101 gives skill 101.
    const uint32_t skill = req.skill_key % 1000000;
    // Without fights, or while the player is dead, the blow gets no reply. Only a refill of
    // playerHp_, by a revival or a level-up, ends the second case.
    if (!scenario_.fights || playerHp_ == 0) return true;
    fight_res_s hit{req.attacker_id, req.target_id, 0, skill, 0, 0, 0};
    const WorldUnit* unit = nullptr;
    for (const WorldUnit& u : scenario_.units)
        if (u.id() == req.target_id && u.map == currentMap_ && !isDead(u.id())) unit = &u;
    if (req.target_id == me) {
        hit.hp_percent = playerHpPercent();  // a skill on oneself does no damage
    } else if (unit) {
        // A reference into the map, so the subtraction below is kept for the next blow.
        uint32_t& hp = hpPercent_[unit->id()];
        // Two separate values: damage is the number sent to the client, and step is what the blow
        // takes off the unit's percentage.
        const auto [damage, step] =
            byKind(scenario_.kindFights, unit->id(), std::make_pair(scenario_.fightDamage, scenario_.hpStep));
        // Stops at 0 because the value is unsigned: 10 percent less a step of 25 is 0, not a huge
        // number.
        hp = hp > step ? hp - step : 0;
        hit.damage = damage;
        // Every fourth blow, counted over all targets, is of kind 2.
        hit.hit_kind = ++hits_ % 4 == 0 ? 2 : 0;
        hit.hp_percent = hp;
    } else {
        note("no unit %u to hit", req.target_id);
        return true;
    }
    // Blows and counter-blows draw from the same counter, so no two share a serial until it wraps.
    hit.serial = ++serial_;
    if (!send(link, 0xF701, &hit, 1, sizeof hit, kFightResDesc, field_count(kFightResDesc), r.seq, r.uid,
              describeHit(hit)))
        return false;
    // A skill on oneself ends here, with no kill and no counter-blow.
    if (!unit) return true;
    if (hit.hp_percent == 0) {
        deadFor_[unit->id()] = scenario_.respawnBeats;
        // Another player's unit can fall, but that counts towards no goal.
        if (unit->kind != WorldUnit::Kind::Monster) return true;
        const std::vector<Answer> goals = model_->monsterKilled(unit->id() % kMonsterKinds);
        // Done before the answers go out, so the refilled health is in place for the next blow.
        levelledUp(goals);
        return sendAnswers(link, goals, 0, 0);
    }
    if (unit->kind != WorldUnit::Kind::Monster) return true;
    const uint32_t damage = byKind(scenario_.kindCounters, unit->id(), scenario_.counterDamage);
    // A counter damage of 0, for the kind or for the whole scenario, means these monsters do not
    // strike back.
    if (damage == 0) return true;
    playerHp_ = playerHp_ > damage ? playerHp_ - damage : 0;
    // The player's percentage is read after the loss above. The seq and uid of the packet are 0,
    // because it is a push and not the reply to the request.
    fight_res_s back{unit->id(), me, damage, 0, 0, playerHpPercent(), ++serial_};
    return send(link, 0xF701, &back, 1, sizeof back, kFightResDesc, field_count(kFightResDesc), 0, 0,
                describeHit(back));
}

bool Server::answerRevive(Link& link, const Request& r) {
    revive_req_s req{};
    decode(r.packet.data(), r.packet.size(), kReviveReqDesc, &req);
    buf_del(link.in.get(), static_cast<uint32_t>(r.packet.size()));
    // Always a full refill. The mode asked for appears only in the log.
    playerHp_ = scenario_.player.hp_max;
    revive_res_s res{scenario_.player.hp_max, scenario_.player.mp_max};
    return send(link, 0xF704, &res, 1, sizeof res, kReviveResDesc, field_count(kReviveResDesc), r.seq, r.uid,
                "mode=" + std::to_string(req.mode) + " hp=" + std::to_string(res.hp) + " mp=" + std::to_string(res.mp));
}

// Counts one heartbeat off each fallen unit and brings back those that reach 0. With a setting of
// 3 a unit misses two heartbeats and returns on the third.
bool Server::respawn(Link& link) {
    for (auto it = deadFor_.begin(); it != deadFor_.end();) {
        // 0 heartbeats: the unit stays away.
        if (it->second == 0 || --it->second > 0) {
            ++it;
            continue;
        }
        const uint32_t id = it->first;
        // The id is copied first because erase ends the entry; erase also returns the next one, so
        // the loop must not advance again.
        it = deadFor_.erase(it);
        hpPercent_[id] = 100;
        for (const WorldUnit& u : scenario_.units) {
            // Every unit whose time is up gets its health back, but only a monster on the current
            // map is shown to the client now.
            if (u.id() != id || u.kind != WorldUnit::Kind::Monster || u.map != currentMap_) continue;
            // Changed in a copy, so the scenario keeps the health it was written with.
            map_monster_r back = u.monster;
            back.hp_percent = 100;
            if (!send(link, 0xF514, &back, 1, sizeof back, kMapMonsterRDesc, field_count(kMapMonsterRDesc), 0, 0,
                      "monster " + std::to_string(id) + " again"))
                return false;
        }
    }
    return true;
}

// Carries out the events tied to one moment, in the order of the scenario.
bool Server::fireEvents(Link& link, int after) {
    for (size_t i = 0; i < scenario_.events.size(); ++i) {
        if (fired_[i] || scenario_.events[i].after != after) continue;
        // Marked before it is carried out and not reset for a new link, so each event fires once
        // in the life of the server, even if sending it fails.
        fired_[i] = true;
        if (!carryOut(link, scenario_.events[i])) return false;
    }
    return true;
}

// Returns whether the link stays open, so a Close event simply returns false.
bool Server::carryOut(Link& link, const Event& e) {
    switch (e.kind) {
        case Event::Kind::Push:
            return sendBody(link, e.cmd, e.body, 0, 0);
        case Event::Kind::Raw:
            note("raw %zu bytes", e.body.size());
            // Written as they are, without a header or a check, so a scenario can send bytes that
            // form no packet.
            return sendAll(link.fd, e.body.data(), e.body.size());
        case Event::Kind::DownLine: {
            // Only tells the client that it is being put off. Ending the connection takes a
            // separate Close event.
            down_line_res_s res{0, e.reason};
            return send(link, 0x0000, &res, 1, sizeof res, kDownLineResDesc, field_count(kDownLineResDesc), 0, 0,
                        describeDownLine(res));
        }
        case Event::Kind::Close:
            note("close the link");
            return false;
    }
    return false;
}

// Encodes count records, stride bytes apart, into a fresh buffer as one packet. The line is logged
// before the bytes are sent, so it also appears when the client is already gone.
bool Server::send(Link& link, uint16_t cmd, const void* records, int count, uint32_t stride,
                  const field_desc_s* table, int n, uint32_t seq, uint32_t uid, const std::string& what) {
    BufPtr out(buf_calloc(kLinkBuffer));
    pkt_head_s head{};
    head.cmdid = cmd;
    head.seq = seq;
    head.uid = uid;
    if (!out || enpacket(&head, records, count, stride, table, n, out.get()) < 0) return false;
    note("send 0x%04X seq %u uid %u: %s", cmd, seq, uid, what.c_str());
    return sendAll(link.fd, out->pos, out->size);
}

bool Server::sendAnswers(Link& link, const std::vector<Answer>& answers, uint32_t seq, uint32_t uid) {
    // Stops at the first failure, since the link is dropped after it.
    for (const Answer& a : answers)
        if (!sendBody(link, a.cmd, a.body, seq, uid, a.what)) return false;
    return true;
}

// Sends a body that is already encoded, as the model's answers and the scenario's pushes are,
// where send starts from records.
bool Server::sendBody(Link& link, uint16_t cmd, const std::vector<uint8_t>& body, uint32_t seq, uint32_t uid,
                      const std::string& what) {
    // Checked first, because a larger body does not fit into a packet.
    if (body.size() > kPacketBodyMax) return false;
    // The codec frames an empty packet; the body goes behind it and the length and check follow it.
    BufPtr out(buf_calloc(kLinkBuffer));
    pkt_head_s head{};
    head.cmdid = cmd;
    head.seq = seq;
    head.uid = uid;
    if (!out || enpacket(&head, nullptr, 0, 0, nullptr, 0, out.get()) < 0) return false;
    if (!body.empty() && buf_append(out.get(), body.data(), static_cast<uint32_t>(body.size())) < 0) return false;
    uint32_t len = kPacketHeadSize + static_cast<uint32_t>(body.size());
    // The check covers the body alone and is 0 for an empty one.
    uint16_t check = body.empty() ? 0 : crc16(body.data(), static_cast<uint32_t>(body.size()));
    // The length has its high byte first and the check its low byte first: a length of 320 is
    // written as 01 40, a check of 0x1234 as 34 12.
    out->pos[2] = static_cast<uint8_t>(len >> 8);
    out->pos[3] = static_cast<uint8_t>(len);
    out->pos[6] = static_cast<uint8_t>(check);
    out->pos[7] = static_cast<uint8_t>(check >> 8);
    // An event's body comes without a description, so only its size is logged.
    if (what.empty())
        note("push 0x%04X seq %u: %zu body bytes", cmd, seq, body.size());
    else
        note("send 0x%04X seq %u uid %u: %s", cmd, seq, uid, what.c_str());
    return sendAll(link.fd, out->pos, out->size);
}

void Server::note(const char* fmt, ...) {
    // Without a log nothing is formatted. The callers hold no lock here, so the log function may
    // itself call requests or openLinks.
    if (!log_) return;
    va_list ap;
    va_start(ap, fmt);
    std::string line = eng::formatV(fmt, ap);
    va_end(ap);
    log_(line);
}

// A scenario may bring its own clock, which makes the times in the replies predictable; otherwise
// tm64 is used.
uint64_t Server::now() { return scenario_.clock ? scenario_.clock() : static_cast<uint64_t>(tm64()); }

}  // namespace standin_game
