#include "framework/post_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <atomic>

#include "platform/message_service.h"
#include "ritmo32/window_post.h"

namespace vexa {
namespace {

QObject* g_receiver = nullptr;
// One wake-up in flight is enough: the delivery takes everything queued.
std::atomic<bool> g_pending{false};
std::atomic<bool> g_messagesPending{false};

void ShowMessages() {
    g_messagesPending.store(false, std::memory_order_release);
    ShowDeferredMessages();
}

void WakeMessages() {
    if (g_messagesPending.exchange(true, std::memory_order_acq_rel)) return;
    QObject* r = g_receiver;
    if (r) QMetaObject::invokeMethod(r, &ShowMessages, Qt::QueuedConnection);
}

void Deliver() {
    g_pending.store(false, std::memory_order_release);
    DeliverPosted();
}

void Wake() {
    if (g_pending.exchange(true, std::memory_order_acq_rel)) return;
    QObject* r = g_receiver;
    if (r) QMetaObject::invokeMethod(r, &Deliver, Qt::QueuedConnection);
}

}  // namespace

void InstallPostBridge() {
    if (!g_receiver) g_receiver = new QObject(QCoreApplication::instance());
    SetPostWakeup(&Wake);
    // Message boxes raised on the timer and input threads are shown here.
    SetMessageThread();
    SetDeferredMessageWakeup(&WakeMessages);
    Wake();  // what was posted before the bridge existed
    WakeMessages();
}

void RemovePostBridge() {
    SetPostWakeup(nullptr);
    SetDeferredMessageWakeup(nullptr);
    ClearMessageThread();
    g_messagesPending.store(false);
    delete g_receiver;
    g_receiver = nullptr;
    g_pending.store(false);
}

}  // namespace vexa
