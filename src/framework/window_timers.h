// Window timers by (window, id): a timer message arrives on the
// user-interface thread every period; setting the same id again changes the
// period. The program runs them on Qt timers; tests install a manual
// service and advance its clock by hand.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include <QObject>

namespace vexa {

class TimerClient {
public:
    virtual ~TimerClient();
    virtual void OnTimer(uint32_t id) = 0;
};

class TimerService {
public:
    virtual ~TimerService() = default;
    // False when no timer could be made (the caller reports it).
    virtual bool SetTimer(TimerClient* client, uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(TimerClient* client, uint32_t id) = 0;
    // Every timer of a client that goes away.
    virtual void KillAll(TimerClient* client) = 0;
    virtual bool IsSet(const TimerClient* client, uint32_t id) const = 0;
    virtual uint32_t Period(const TimerClient* client, uint32_t id) const = 0;
};

// The service in place: Qt timers unless another one is registered.
TimerService& Timers();
void SetTimerService(TimerService* service);  // null restores Qt timers
inline bool SetTimer(TimerClient* c, uint32_t id, uint32_t ms) { return Timers().SetTimer(c, id, ms); }
inline void KillTimer(TimerClient* c, uint32_t id) { Timers().KillTimer(c, id); }

class QtTimerService final : public QObject, public TimerService {
public:
    bool SetTimer(TimerClient* client, uint32_t id, uint32_t periodMs) override;
    void KillTimer(TimerClient* client, uint32_t id) override;
    void KillAll(TimerClient* client) override;
    bool IsSet(const TimerClient* client, uint32_t id) const override;
    uint32_t Period(const TimerClient* client, uint32_t id) const override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        int qtId;
        uint32_t period;
    };
    std::map<std::pair<const TimerClient*, uint32_t>, Entry> timers_;
    std::map<int, std::pair<TimerClient*, uint32_t>> byQtId_;
};

// Time moves only when the test says so; due timers fire in time order (a
// timer due several times in one advance fires each time).
class ManualTimerService : public TimerService {
public:
    bool SetTimer(TimerClient* client, uint32_t id, uint32_t periodMs) override;
    void KillTimer(TimerClient* client, uint32_t id) override;
    void KillAll(TimerClient* client) override;
    bool IsSet(const TimerClient* client, uint32_t id) const override;
    uint32_t Period(const TimerClient* client, uint32_t id) const override;
    void Advance(uint32_t ms);
    // Fires one timer now, as if its period had passed.
    void Fire(TimerClient* client, uint32_t id);
    uint64_t Now() const { return now_; }
    bool failNext = false;  // the next SetTimer fails

private:
    struct Entry {
        uint32_t period;
        uint64_t due;
    };
    std::map<std::pair<TimerClient*, uint32_t>, Entry> timers_;
    uint64_t now_ = 0;
};

// Registers a manual service for the life of a scope.
class ScopedManualTimers : public ManualTimerService {
public:
    ScopedManualTimers() { SetTimerService(this); }
    ~ScopedManualTimers() override { SetTimerService(nullptr); }
};

}  // namespace vexa
