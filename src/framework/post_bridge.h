// Hands the messages that any thread posts to application windows to their
// sinks on the user-interface thread: a post wakes the Qt event loop with a
// queued call, which delivers everything queued so far, in order. No
// polling. Message boxes raised on other threads are shown the same way.
#pragma once

namespace vexa {

// Call once on the user-interface thread after the QApplication exists.
void InstallPostBridge();
void RemovePostBridge();

}  // namespace vexa
