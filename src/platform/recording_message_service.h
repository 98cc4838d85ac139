// A message service that records every message and answers from a script:
// tests assert the exact texts and captions; tools collect what a run showed.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/message_service.h"

namespace vexa {

struct ShownMessage {
    std::string text;
    std::string caption;
    MsgIcon icon;
    MsgButtons buttons;
    std::string detail = {};  // the box's detail text
    bool operator==(const ShownMessage&) const = default;
};

class RecordingMessageService : public MessageService {
public:
    MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override {
        shown.push_back({std::string(text), std::string(caption), icon, buttons});
        if (!answers.empty()) {
            MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::Ok;
    }
    MsgResult ShowDetail(std::string_view text, std::string_view detail, std::string_view caption, MsgIcon icon,
                         MsgButtons buttons) override {
        const MsgResult r = Show(text, caption, icon, buttons);
        shown.back().detail = std::string(detail);
        return r;
    }
    void Beep() override { ++beeps; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : shown) t.push_back(m.text);
        return t;
    }
    void Clear() {
        shown.clear();
        beeps = 0;
    }

    std::vector<ShownMessage> shown;
    std::deque<MsgResult> answers;  // the answers to give, in order
    int beeps = 0;
};

// Registers a recorder for the life of a scope.
class ScopedMessageRecorder : public RecordingMessageService {
public:
    ScopedMessageRecorder() { SetMessageService(this); }
    ~ScopedMessageRecorder() override { SetMessageService(nullptr); }
};

}  // namespace vexa
