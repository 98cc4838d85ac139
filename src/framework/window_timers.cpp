/*
 * Runs periodic timers keyed by client and id, behind a service that can be swapped. Timers()
 * picks the registered service or else a shared Qt one; the Qt service turns timer events back
 * into OnTimer calls, while the manual one keeps due times on its own clock and fires them from
 * Advance. A client's destructor removes its timers from the service in place.
 */
#include "framework/window_timers.h"

#include <QTimerEvent>

#include <limits>

namespace vexa {
namespace {
TimerService* g_service = nullptr;
}

TimerClient::~TimerClient() { Timers().KillAll(this); }

TimerService& Timers() {
    if (g_service) return *g_service;
    // Never deleted, so a client destroyed during program exit can still call KillAll on it.
    static QtTimerService* qt = new QtTimerService;  // lives as long as the process
    return *qt;
}

void SetTimerService(TimerService* service) { g_service = service; }

bool QtTimerService::SetTimer(TimerClient* client, uint32_t id, uint32_t periodMs) {
    if (!client) return false;
    // The old timer goes first, so a pair never holds two Qt timers. If startTimer then fails by
    // returning 0, the pair is left with none.
    KillTimer(client, id);
    const int qtId = startTimer(int(periodMs), Qt::PreciseTimer);
    if (qtId == 0) return false;
    timers_[{client, id}] = {qtId, periodMs};
    // The two maps must change together: timers_ is searched by client and id, byQtId_ by the Qt
    // id that timerEvent receives.
    byQtId_[qtId] = {client, id};
    return true;
}

void QtTimerService::KillTimer(TimerClient* client, uint32_t id) {
    auto it = timers_.find({client, id});
    if (it == timers_.end()) return;
    killTimer(it->second.qtId);
    byQtId_.erase(it->second.qtId);
    timers_.erase(it);
}

void QtTimerService::KillAll(TimerClient* client) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == client) {
            killTimer(it->second.qtId);
            byQtId_.erase(it->second.qtId);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool QtTimerService::IsSet(const TimerClient* client, uint32_t id) const { return timers_.count({client, id}) != 0; }

uint32_t QtTimerService::Period(const TimerClient* client, uint32_t id) const {
    auto it = timers_.find({client, id});
    return it == timers_.end() ? 0 : it->second.period;
}

void QtTimerService::timerEvent(QTimerEvent* event) {
    auto it = byQtId_.find(event->timerId());
    if (it == byQtId_.end()) return;
    // The pair is copied because OnTimer may kill or set this very timer, which erases the map
    // entry.
    auto [client, id] = it->second;
    client->OnTimer(id);
}

bool ManualTimerService::SetTimer(TimerClient* client, uint32_t id, uint32_t periodMs) {
    // Fails one call only and leaves a timer already set under this pair running.
    if (failNext) {
        failNext = false;
        return false;
    }
    if (!client) return false;
    // A period of 0 would leave the due time unchanged after firing, and Advance would never get
    // past it.
    const uint32_t p = periodMs ? periodMs : 1;
    timers_[{client, id}] = {p, now_ + p};
    return true;
}

void ManualTimerService::KillTimer(TimerClient* client, uint32_t id) { timers_.erase({client, id}); }

void ManualTimerService::KillAll(TimerClient* client) {
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == client ? timers_.erase(it) : std::next(it);
}

bool ManualTimerService::IsSet(const TimerClient* client, uint32_t id) const {
    return timers_.count({const_cast<TimerClient*>(client), id}) != 0;
}

uint32_t ManualTimerService::Period(const TimerClient* client, uint32_t id) const {
    auto it = timers_.find({const_cast<TimerClient*>(client), id});
    return it == timers_.end() ? 0 : it->second.period;
}

void ManualTimerService::Advance(uint32_t ms) {
    // With a period of 10 set at time 0, Advance(25) fires at 10 and 20, then leaves the clock at
    // 25 and the next due time at 30.
    const uint64_t end = now_ + ms;
    for (;;) {
        // The earliest due timer; a handler may set, change or kill timers.
        auto next = timers_.end();
        uint64_t due = std::numeric_limits<uint64_t>::max();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due < due) due = it->second.due, next = it;
        if (next == timers_.end() || due > end) break;
        now_ = due;
        // The next due time is set before the handler runs, so a kill or a new period from inside
        // OnTimer has the last word.
        next->second.due = due + next->second.period;
        auto [client, id] = next->first;
        client->OnTimer(id);
    }
    now_ = end;
}

void ManualTimerService::Fire(TimerClient* client, uint32_t id) {
    // Neither the clock nor the timer's due time moves, so the regular firing still comes.
    if (timers_.count({client, id})) client->OnTimer(id);
}

}  // namespace vexa
