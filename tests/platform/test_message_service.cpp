/*
 * Checks that messages and beeps go to whichever service is registered, and when they get there. A
 * scoped recorder stands in for that service, keeps what it is shown and returns scripted answers.
 * Once a message thread is set, calls made on it show at once, while calls from other threads get
 * a default answer, wait in a bounded queue and trigger a wakeup. ShowDeferredMessages, called on
 * the message thread, then hands the queue to the recorder in order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/recording_message_service.h"

using namespace vexa;

TEST(MessageService, RecorderTakesMessagesAndAnswersFromItsScript) {
    ScopedMessageRecorder rec;
    // One scripted answer for two messages: the first gets No, the second falls back to Ok.
    rec.answers = {MsgResult::No};
    EXPECT_EQ(ShowMessage("Continue?", "Question", MsgIcon::Question, MsgButtons::YesNo), MsgResult::No);
    EXPECT_EQ(ShowMessage("Track lock failed", "Vexa: Error"), MsgResult::Ok);
    Beep();
    ASSERT_EQ(rec.shown.size(), 2u);
    // The second call named neither icon nor buttons, so this also pins the defaults, Error and
    // Ok.
    EXPECT_EQ(rec.shown[1], (ShownMessage{"Track lock failed", "Vexa: Error", MsgIcon::Error, MsgButtons::Ok}));
    EXPECT_EQ(rec.beeps, 1);
}

TEST(MessageService, UnregisteringRestoresTheDefault) {
    // Kept for comparing addresses only; once the inner scope ends it must not be dereferenced.
    RecordingMessageService* seen = nullptr;
    {
        ScopedMessageRecorder rec;
        seen = &rec;
        EXPECT_EQ(&Messages(), seen);
    }
    EXPECT_NE(&Messages(), seen);
}

namespace {

// The join makes all that f did visible to the caller, so tests can read the recorder afterwards
// without a lock, and lambdas may capture locals by reference.
void OnOtherThread(const std::function<void()>& f) { std::thread(f).join(); }

std::atomic<int> gWakeups{0};
void CountWakeup() { gWakeups.fetch_add(1); }

// This thread shows messages; a wakeup counts the calls. Runs a recorder
// whose Show can do something while the message is up.
class DeferredMessages : public ::testing::Test {
protected:
    struct Recorder : ScopedMessageRecorder {
        MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override {
            MsgResult r = ScopedMessageRecorder::Show(text, caption, icon, buttons);
            // The base call has already recorded this message, so anything the hook causes comes
            // later in the list. The exchange empties whileShown before running it, so it runs
            // once even if it leads back into Show.
            if (whileShown && text == when) std::exchange(whileShown, nullptr)();
            return r;
        }
        std::string when;  // the text during whose show whileShown runs
        std::function<void()> whileShown;
    };
    void SetUp() override {
        ShowDeferredMessages();  // nothing left from an earlier case
        // The recorder is registered as soon as the fixture is built, so leftovers drained above
        // land in it and must be dropped.
        rec.Clear();
        SetMessageThread();
        gWakeups = 0;
        SetDeferredMessageWakeup(CountWakeup);
    }
    void TearDown() override {
        SetDeferredMessageWakeup(nullptr);
        // Has to come before ClearMessageThread, while this thread is still the one that may drain
        // the queue.
        ShowDeferredMessages();
        ClearMessageThread();
    }
    Recorder rec;
};

ShownMessage Error(const std::string& text) { return {text, "Error", MsgIcon::Error, MsgButtons::Ok}; }

}  // namespace

TEST_F(DeferredMessages, RaisedOnAnotherThreadWaitAndAreShownHereInOrder) {
    OnOtherThread([] {
        EXPECT_FALSE(OnMessageThread());
        EXPECT_EQ(ShowMessage("Out of Memory", "Error"), MsgResult::Ok);
        Beep();
        // Nobody answers on that thread: the default, at once.
        EXPECT_EQ(ShowMessage("Go on?", "Question", MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
        EXPECT_EQ(ShowMessage("Track SeqIndex error in SeqGetCurrentEvent", "Error"), MsgResult::Ok);
        EXPECT_EQ(ShowDeferredMessages(), 0u);  // only the message thread shows them
    });
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(rec.beeps, 0);
    // Three messages and one beep: every deferred call wakes, beeps included.
    EXPECT_EQ(gWakeups.load(), 4);

    // The beep counts here too, so 4 are handled though only 3 appear in shown.
    EXPECT_EQ(ShowDeferredMessages(), 4u);
    EXPECT_EQ(rec.shown, (std::vector<ShownMessage>{Error("Out of Memory"),
                                                    {"Go on?", "Question", MsgIcon::Question, MsgButtons::YesNo},
                                                    Error("Track SeqIndex error in SeqGetCurrentEvent")}));
    EXPECT_EQ(rec.beeps, 1);
    EXPECT_EQ(ShowDeferredMessages(), 0u);
}

TEST_F(DeferredMessages, AMessageShownHereComesAfterEarlierOnesAndBeforeThoseRaisedMeanwhile) {
    OnOtherThread([] { ShowMessage("before", "Error"); });
    // "before" passes through Show first, during the same call; matching on the text keeps the
    // hook from running then.
    rec.when = "here";
    rec.whileShown = [] {
        OnOtherThread([] { ShowMessage("meanwhile", "Error"); });
        // The wakeup's call, made while a message is up, leaves it to the outer show.
        EXPECT_EQ(ShowDeferredMessages(), 0u);
    };
    EXPECT_EQ(ShowMessage("here", "Error"), MsgResult::Ok);
    // Nothing drains the queue explicitly after "here": ShowMessage itself shows "meanwhile"
    // before it returns.
    EXPECT_EQ(rec.shown, (std::vector<ShownMessage>{Error("before"), Error("here"), Error("meanwhile")}));
}

TEST_F(DeferredMessages, AFullQueueDropsTheLaterOnes) {
    // The count runs on across tests, so only the difference is compared.
    uint32_t droppedBefore = DroppedDeferredMessages();
    OnOtherThread([] {
        for (size_t i = 0; i < kDeferredMessageCapacity + 3; ++i) ShowMessage(std::to_string(i), "Error");
    });
    EXPECT_EQ(DroppedDeferredMessages() - droppedBefore, 3u);
    EXPECT_EQ(ShowDeferredMessages(), kDeferredMessageCapacity);
    ASSERT_EQ(rec.shown.size(), kDeferredMessageCapacity);
    EXPECT_EQ(rec.shown.front().text, "0");
    EXPECT_EQ(rec.shown.back().text, std::to_string(kDeferredMessageCapacity - 1));
    // Room again once they are shown.
    OnOtherThread([] { ShowMessage("again", "Error"); });
    EXPECT_EQ(ShowDeferredMessages(), 1u);
}

TEST_F(DeferredMessages, ALongTextIsCutAtACharacterBoundary) {
    // 399 bytes of 'a', then a two-byte character that would straddle the limit.
    const std::string text = std::string(kDeferredTextBytes - 1, 'a') + "\xC3\xA9";
    OnOtherThread([&] { ShowMessage(text, "Error"); });
    ShowDeferredMessages();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, std::string(kDeferredTextBytes - 1, 'a'));
}

TEST(MessageService, WithoutAMessageThreadEveryThreadShowsAtOnce) {
    ScopedMessageRecorder rec;
    ASSERT_TRUE(OnMessageThread());
    OnOtherThread([] {
        EXPECT_TRUE(OnMessageThread());
        ShowMessage("Out of Memory", "Error");
    });
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"Out of Memory"}));
}
