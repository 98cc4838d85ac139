/*
 * Installs itself as the message service and passes each message on to the recording base class,
 * whose answer is returned.
 */
#include "tools/tool_messages.h"

#include <cstdio>

namespace vexa::tool {

ToolMessageService::ToolMessageService(bool echo) : echo_(echo) { SetMessageService(this); }

ToolMessageService::~ToolMessageService() { SetMessageService(nullptr); }

MsgResult ToolMessageService::Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) {
    // The precision bounds the output because a string_view need not end in a null.
    if (echo_) std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
    return RecordingMessageService::Show(text, caption, icon, buttons);
}

}  // namespace vexa::tool
