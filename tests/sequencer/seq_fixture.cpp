/*
 * Prepares the sequencer for each test and collects what it produces. Sent messages reach gSent
 * through the send hook, posted ones reach the fixture's log through DeliverPosted, and TakeSent
 * and Delivered each empty their log as they return it.
 */
#include "seq_fixture.h"

namespace vexa {

namespace {
std::mutex gSentMutex;
std::vector<SentAt> gSent;
}  // namespace

std::atomic<void (*)()> gAfterSend{nullptr};

extern "C" void VexaSeqSendHook(uint32_t device, uint32_t tick, uint32_t message) {
    {
        // The lock ends before the callback runs, so a callback that blocks, or calls TakeSent,
        // does not hold up the log.
        std::lock_guard lock(gSentMutex);
        gSent.push_back({device, tick, message});
    }
    if (auto after = gAfterSend.load()) after();
}

std::vector<SentAt> TakeSent() {
    std::lock_guard lock(gSentMutex);
    std::vector<SentAt> s;
    s.swap(gSent);
    return s;
}

void SeqTest::SetUp() {
    vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Virtual);
    vexa::mm::SetManualTimers(true);
    vexa::mm::virt::SetDevices({"Virtual In"}, {"Out A", "Out B"});
    // The names match the virtual devices set above; both must be in place before SeqInitMidi
    // opens them.
    settings.Write({"Virtual In"}, {"Out A", "Out B"});
    SeqModState(0xFF, 0);
    ASSERT_EQ(SeqInitMidi(0), 1u);
    SeqCaptureOff();
    SeqSetMidiThru(1, 1, 0);
    SeqInit();
    SeqSetTempoFactor(100);
    Tempo(120, 100.0f);
    SeqSetTime(0);
    SeqMetronome m = DefaultMetronome(0);
    SeqSetMetronome(&m);
    window = vexa::RegisterWindow(&posted);
    SeqRegisterMetronomeWnd(window, 1);
    // Drops whatever the setup itself sent, so a test sees its own messages only.
    TakeSent();
}

void SeqTest::TearDown() {
    SeqModState(0xFF, 0);
    SeqStopPlay();
    SeqRegisterMetronomeWnd(0, 0);
    // Drained while the window is still registered, after playback has stopped and the metronome
    // has let go of it.
    vexa::DeliverPosted();
    vexa::UnregisterWindow(window);
    SeqCloseMidi();
    vexa::mm::SetManualTimers(false);
    TakeSent();
}

uint32_t SeqTest::Play(TestSong& song, uint32_t start, uint32_t end) {
    SeekAllTracks(song.song(), start);
    SavePlayPositions(song.song());
    SeqRegisterTrackList(song.song());
    return SeqStartPlay(start, end, 0);
}

uint32_t SeqTest::RunToEnd(uint32_t maxSteps) {
    uint32_t steps = 0;
    // The limit keeps a song that never stops from hanging the test; the result then equals
    // maxSteps.
    while ((SeqGetState() & kSeqPlaying) && steps < maxSteps) {
        vexa::mm::StepManualTimers(1);
        ++steps;
    }
    return steps;
}

std::vector<Posted> SeqTest::Delivered() {
    vexa::DeliverPosted();
    std::vector<Posted> m;
    m.swap(posted.messages);
    return m;
}

}  // namespace vexa
