// RITMO32, the sequencer library: MIDI devices, the song clock, playback of
// the registered song, recording, through-routing and the metronome.
//
// The exports are listed in ordinal order (the number in each comment).
// Integers are 32-bit. Tempo and ticks-per-quarter values are passed as
// plain 32-bit floats (not as their bits); the only float that travels as
// bits is the lParam of the WM_USER + 4 tempo message. Pointers (song,
// records, float outputs, the capture queue) are native pointers; windows
// are 32-bit vexa::WindowHandle values.
#pragma once

#include <cstdint>

#include "ritmo32/mm_midi.h"
#include "ritmo32/seq_shared.h"
#include "ritmo32/song.h"
#include "ritmo32/window_post.h"

#define RITMO32_API extern "C" __attribute__((visibility("default")))

namespace vexa {

// State bits (SeqGetState, SeqModState).
constexpr uint32_t kSeqRecording = 1;
constexpr uint32_t kSeqPlaying = 2;
constexpr uint32_t kSeqCapturing = 4;

// Messages posted to the metronome window.
constexpr uint32_t kSeqBeatMessage = vexa::WM_USER + 3;   // wParam beat, lParam count-in measure
constexpr uint32_t kSeqTempoMessage = vexa::WM_USER + 4;  // lParam: bits of the factored tempo

}  // namespace vexa

// clang-format off
RITMO32_API uint32_t SeqInit();                                                              // 2
RITMO32_API uint32_t SeqRegisterUser(uint32_t user, const vexa::SeqTempoSettings* settings,
                                     uint32_t force);                                        // 3
RITMO32_API uint32_t SeqRegisterTrackList(vexa::TrackList* song);                           // 4
RITMO32_API uint32_t SeqSetMetronome(const vexa::SeqMetronome* metronome);                  // 5
RITMO32_API uint32_t SeqRegisterMetronomeWnd(vexa::WindowHandle window, uint32_t enable);   // 6
RITMO32_API uint32_t SeqCaptureOn(vexa::WindowHandle window);                               // 7
RITMO32_API uint32_t SeqCaptureOff();                                                       // 8
RITMO32_API uint32_t SeqSetTime(uint32_t tick);                                             // 9
RITMO32_API uint32_t SeqGetTime();                                                          // 10
RITMO32_API uint32_t SeqGetState();                                                         // 11
RITMO32_API uint32_t SeqModState(uint32_t bits, uint32_t set);                              // 12
RITMO32_API uint32_t SeqInitMidi(uint32_t showDialog);                                      // 13
RITMO32_API uint32_t SeqCloseMidi();                                                        // 14
RITMO32_API uint32_t SeqResetMidiIn();                                                      // 15
RITMO32_API uint32_t SeqResetMidiOut();                                                     // 16
RITMO32_API uint32_t SeqGetMidiDevices(vexa::SeqDeviceTable* table);                        // 17
RITMO32_API int32_t SeqSelectMidiDlgProc(vexa::WindowHandle dialog, uint32_t message,
                                         uint32_t wParam, int32_t lParam);                   // 18
RITMO32_API uint32_t SeqSetMidiThru(uint32_t enable, uint32_t device, uint32_t channel);    // 19
RITMO32_API uint32_t SeqSetTempo(float tempo);                                              // 20
RITMO32_API float* SeqGetTempo(float* tempo);                                               // 21
RITMO32_API uint32_t SeqSetTempoFactor(uint32_t percent);                                   // 22
RITMO32_API uint32_t SeqGetTempoFactor();                                                   // 23
RITMO32_API uint32_t SeqGetFactoredTempo(float* tempo);                                     // 24
RITMO32_API uint32_t SeqSetTicksPerQ(float ticksPerQuarter);                                // 25
RITMO32_API float* SeqGetTicksPerQ(float* ticksPerQuarter);                                 // 26
RITMO32_API uint32_t SeqStartPlay(uint32_t start, uint32_t end, uint32_t unused);           // 27
RITMO32_API uint32_t SeqStopPlay();                                                         // 28
RITMO32_API uint32_t SeqStartRecord(uint32_t end, vexa::SeqCaptureQueue* queue);            // 29
RITMO32_API uint32_t SeqStopRecord();                                                       // 30
RITMO32_API void SeqMidiOutTimerFunc(uint32_t id, uint32_t message, uintptr_t user,
                                     uintptr_t reserved1, uintptr_t reserved2);              // 31
RITMO32_API void SeqMidiInHandler(vexa::mm::HMIDIIN input, uint32_t message, uintptr_t instance,
                                  uintptr_t param1, uintptr_t param2);                       // 32
RITMO32_API uint32_t SeqClearTimers();                                                      // 33
RITMO32_API uint32_t SeqSuspendMidi(uint32_t suspend, vexa::SeqDeviceTable* table);         // 34
RITMO32_API uint32_t SeqAllNotesOff(uint32_t device, uint32_t channel);                     // 35
// clang-format on
