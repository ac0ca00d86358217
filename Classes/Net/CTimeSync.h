#pragma once
// The clock-sync formulas and the client's millisecond clock. The heartbeat that uses them is the
// connection's scheduled getTimeSync; the reply is decoded by the dispatcher.

#include <cstdint>

class CTimeSync {
public:
    // Created on first use; the connection's destructor deletes it.
    static CTimeSync* getCTimeSync();
    static void purgeCTimeSync();
    static bool exists();

    ~CTimeSync();
    CTimeSync(const CTimeSync&) = delete;
    CTimeSync& operator=(const CTimeSync&) = delete;

    // Wall clock in milliseconds (the engine's clock, which tests script).
    static uint64_t getSystemTime();
    // Round trip in ms: (t4 - t1) - (t3 - t2) / 1000, unsigned throughout (differences wrap).
    static uint64_t calDelayTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4);
    static uint64_t calOffsetTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4);
    // (|t1 - t2/1000| + |t4 - t3/1000|) / 2; flag := 1 when a server time lies before a client time.
    static uint64_t delta_t(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, int& flag);
    // Logs the local date of the seconds and returns its standard date text (a static buffer).
    static const char* getDate(long seconds);

private:
    CTimeSync() = default;
};
