#include <gtest/gtest.h>

#include "platform/recording_message_service.h"

using namespace vexa;

TEST(MessageService, RecorderTakesMessagesAndAnswersFromItsScript) {
    ScopedMessageRecorder rec;
    rec.answers = {MsgResult::No};
    EXPECT_EQ(ShowMessage("Continue?", "Question", MsgIcon::Question, MsgButtons::YesNo),
              MsgResult::No);
    EXPECT_EQ(ShowMessage("Track lock failed", "Vexa: Error"), MsgResult::Ok);
    Beep();
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[1], (ShownMessage{"Track lock failed", "Vexa: Error", MsgIcon::Error,
                                          MsgButtons::Ok}));
    EXPECT_EQ(rec.beeps, 1);
}

TEST(MessageService, UnregisteringRestoresTheDefault) {
    RecordingMessageService* seen = nullptr;
    {
        ScopedMessageRecorder rec;
        seen = &rec;
        EXPECT_EQ(&Messages(), seen);
    }
    EXPECT_NE(&Messages(), seen);
}
