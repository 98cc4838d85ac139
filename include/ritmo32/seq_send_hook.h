// An optional observer of everything the library sends to an output device.
// The library only refers to it: a program that links the library may
// define it (tools that log a run, tests that check the tick of each
// message); without a definition nothing is called. It runs on the thread
// that sends, usually the timer thread, so it must neither block nor
// allocate.
#pragma once

#include <cstdint>

namespace vexa {

extern "C" void VexaSeqSendHook(uint32_t device, uint32_t tick, uint32_t message);

}  // namespace vexa
