#pragma once
// A stand-in for the game server on 127.0.0.1, for tests and development: it speaks the packet
// format with the project's codec and answers the login road from its scenario.
//
//   0x0001 -> 0xF001 with the scenario's verify code ("E001")
//   0x0007 -> 0xF007 echoing t1, with its own t2 and t3 in microseconds
//   0x0010 -> 0xF010 with the scenario's servers
//   0x0014 -> 0xF014 with the scenario's result and the requested name
//   0x0011, 0x0012 -> 0xF200 with the scenario's player record, then 0xF270 with its pet (if any),
//                     then the units of the player's map (0xF502 players, 0xF514 monsters), then what
//                     the world model pushes on entering the world (WorldModel.h), then the skill list
//                     0xF220 and an empty shortcut list 0xF223
//   0x0701 -> 0xF701 on a living unit of the current map (with a `fight` line), then a surviving
//             monster's counter-hit on the own player; a killed monster advances the task goals of
//             its kind (the lists that changed follow, WorldModel.h)
//   0x0704 -> 0xF704 with the HP and MP maxima
//   0x0007 also    -> one 0xF503 per wandering unit of the current map, to its next wandering point
//   0x0500 -> 0xF500 {1} (accepted), 0xF508 {map, x, y, 1}, then the destination's units
//   0x0509 -> 0xF509 {1} and the same, then the copy's award 0xF510; for a world boss map the 0xF508
//             carries the scenario's boss state (BeastWorld.h), and the player moves (and gets the
//             award) only for states 1 and 2
//   0x0511 -> 0xF508 to 500002 at its entry point, then its units
//   0x0507 -> 0xF507 {1}, 0xF508 {500000, 260, 140, 1}, its units, then the arena robot as 0xF514
//             (0x40000000 with the opponent's low bits), then the fight's result 0xF656
//   a "fail" line for 0x0500, 0x0507 or 0x0509 refuses the change: its answer {0} alone, no move
//   the arena requests -> the world model's answers (CompetitionWorld.h)
//   the bag, character, task, award (the money tree's 0x0640 among them), quiz, VIP, friend, chat,
//                     mail and gift requests -> the world model's answers (WorldModel.h, SocialWorld.h)
// It keeps the player's current map: the map of the record at entry, then of every move it makes.
// Answers carry the request's sequence number and user id. It serves any number of clients, one
// thread for all, until stopped.
//
// With a log set, it says what it does, one line each: a link opened or closed, a request received
// ("recv 0x0001 seq 3 uid 42: user_id=42 token=*** ..."), an answer or push sent ("send 0xF001 seq 3
// uid 42: code=E001"), a request left unanswered ("no answer to 0x0615 seq 9"), one that takes no reply
// of its own ("0x0506 seq 9 takes no reply": the path and position reports 0x0505 and 0x0506 and the
// gathered object 0x0607).

#include <condition_variable>
#include <functional>
#include <map>
#include <string>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

struct Request {
    uint16_t cmd;
    uint32_t seq;
    uint32_t uid;
    std::vector<uint8_t> packet;  // as received, header included
};

// Whether a request takes no reply of its own.
bool takesNoReply(uint16_t cmd);

class Server {
public:
    using Log = std::function<void(const std::string& line)>;

    explicit Server(Scenario scenario);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1 at port (0: any free one) and starts serving; false when it cannot.
    bool start(uint16_t port = 0);
    // Closes every link and the listening socket and joins the thread. Safe to call twice.
    void stop();
    uint16_t port() const { return port_; }
    // Where the lines go, called on the serving thread; set it before start. Unset, nothing is said.
    void setLog(Log log) { log_ = std::move(log); }

    // Every request received so far, in order.
    std::vector<Request> requests() const;
    // Waits until count requests have arrived or timeout_ms has passed; true when they have.
    bool waitForRequests(size_t count, int timeout_ms) const;
    // Clients accepted so far, and links open now.
    size_t accepted() const;
    size_t openLinks() const;
    // Drops every open link (the clients see the peer close).
    void dropLinks();
    // Carries out the event now on every open link (its trigger is not looked at); returns at once.
    void sendNow(Event event);

private:
    struct Link;
    void run();
    void acceptOne();
    // False when the link is to be closed.
    bool serve(Link& link);
    bool answer(Link& link, const Request& request);
    bool fireEvents(Link& link, int after);
    MapPoint entryOf(uint32_t map) const;
    // The answer to a map change: 1 accepted, 0 refused.
    bool answerResult(Link& link, uint16_t cmd, const Request& r, uint32_t result);
    // Logs a request left without an answer, or one that takes none.
    void unanswered(const Request& r);
    void levelledUp(const std::vector<Answer>& answers);
    // The move with its error code; the player stays where it is unless the code is 1 or 2.
    bool moveTo(Link& link, uint32_t map, uint32_t x, uint32_t y, const Request& r, uint32_t code = 1);
    bool pushUnits(Link& link, uint32_t map);
    bool pushRobot(Link& link, uint32_t opponentId);
    bool wander(Link& link);
    // Fights: the skill list and shortcuts after entering, answers to 0x0701 and 0x0704, and killed
    // monsters coming back on heartbeats.
    bool pushSkills(Link& link, const Request& r);
    bool answerFight(Link& link, const Request& r);
    bool answerRevive(Link& link, const Request& r);
    bool respawn(Link& link);
    bool isDead(uint32_t id) const { return deadFor_.count(id) != 0; }
    uint32_t playerHpPercent() const;
    // False when the link is to be closed.
    bool carryOut(Link& link, const Event& e);
    void runQueued();
    // what: the answer in short, for the log.
    bool send(Link& link, uint16_t cmd, const void* records, int count, uint32_t stride, const field_desc_s* table,
              int n, uint32_t seq, uint32_t uid, const std::string& what);
    // With what, logged as an answer ("send ..."), else as a push.
    bool sendBody(Link& link, uint16_t cmd, const std::vector<uint8_t>& body, uint32_t seq, uint32_t uid,
                  const std::string& what = {});
    bool sendAnswers(Link& link, const std::vector<Answer>& answers, uint32_t seq, uint32_t uid);
    uint64_t now();
    void note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    Scenario scenario_;
    std::unique_ptr<WorldModel> model_;  // built from the scenario, changed only by the serving thread
    Log log_;
    std::vector<bool> fired_;
    std::vector<uint32_t> wanderSteps_;
    uint32_t currentMap_ = 0;
    std::map<uint32_t, uint32_t> hpPercent_;  // by unit id
    std::map<uint32_t, uint32_t> deadFor_;    // killed units: heartbeats until they come back
    uint32_t hits_ = 0;
    uint32_t serial_ = 0;
    uint32_t playerHp_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::vector<std::unique_ptr<Link>> links_;  // touched by the serving thread only while it runs

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
    size_t accepted_ = 0;
    size_t open_ = 0;
    bool dropRequested_ = false;
    std::vector<Event> queued_;
    bool stopping_ = false;
};

}  // namespace standin_game
