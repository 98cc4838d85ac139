// The on-screen piano: its keys in pixels, the mouse and the computer keys
// playing the Computer Keyboard input through the library, and the notes of
// any input shown as pressed keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#include "gui_test_environment.h"
#include "midi/midi_builtin_fixture.h"
#include "ritmo32/song.h"
#include "shell/piano/piano_strip.h"
#include "song/capture_queue.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetOnlyEnvironment>();

namespace vexa {

namespace {

namespace mm = vexa::mm;
using vexa::shell::kNoPianoNote;
using vexa::shell::PianoStrip;

// Runs the event loop until the condition holds or three seconds are up.
template <class Condition>
bool WaitFor(Condition done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 3000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The library with the Computer Keyboard as its input, a virtual output for
// thru, recording into a queue on manual timers.
class PianoTest : public BuiltInLibraryTest {
protected:
    void SetUp() override {
        BuiltInLibraryTest::SetUp();
        Open({"Computer Keyboard"}, {"Virtual Out"});
        ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
        queue = CaptureQueue_Create(1000);
        ASSERT_EQ(SeqStartRecord(0, queue), 1u);
        strip.resize(36 * 20, 90);  // 36 white keys of 20 pixels
    }
    void TearDown() override {
        SeqStopRecord();
        CaptureQueue_Free(queue);
        BuiltInLibraryTest::TearDown();
    }
    std::vector<SeqCaptureRecord> Drain() {
        std::vector<SeqCaptureRecord> r;
        SeqCaptureRecord rec;
        while (CaptureQueue_Read(queue, &rec)) r.push_back(rec);
        return r;
    }
    static std::vector<uint32_t> Messages(const std::vector<SeqCaptureRecord>& records) {
        std::vector<uint32_t> m;
        for (const auto& r : records) m.push_back(r.message);
        return m;
    }
    static uint32_t On(int note) { return MakeMessage(0x90, uint8_t(note), PianoStrip::kVelocity); }
    static uint32_t Off(int note) { return MakeMessage(0x80, uint8_t(note), 0); }

    SeqCaptureQueue* queue = nullptr;
    PianoStrip strip;
};

TEST_F(PianoTest, KeysAreLaidOutInPixelsAcrossTheWidth) {
    // C2 is the first white key, C7 the last; middle C is white key 14.
    EXPECT_EQ(strip.KeyRect(36), QRect(0, 0, 20, 90));
    EXPECT_EQ(strip.KeyRect(60), QRect(280, 0, 20, 90));
    EXPECT_EQ(strip.KeyRect(96), QRect(700, 0, 20, 90));
    // C sharp 4: 12 pixels wide, centred on the line between C4 and D4.
    EXPECT_EQ(strip.KeyRect(61), QRect(294, 0, 12, 56));
    EXPECT_EQ(strip.KeyRect(35), QRect());
    EXPECT_EQ(strip.KeyRect(97), QRect());
    // The black key wins where it covers the white ones.
    EXPECT_EQ(strip.NoteAt({299, 10}), 61);
    EXPECT_EQ(strip.NoteAt({299, 70}), 60);
    EXPECT_EQ(strip.NoteAt({292, 10}), 60);
    EXPECT_EQ(strip.NoteAt({719, 89}), 96);
    EXPECT_EQ(strip.NoteAt({720, 10}), kNoPianoNote);
    // Sized to the window: twice as wide, twice the key width.
    strip.resize(36 * 40, 90);
    EXPECT_EQ(strip.KeyRect(60), QRect(560, 0, 40, 90));
}

TEST_F(PianoTest, TheMousePlaysTheNoteUnderItWhilePressed) {
    QTest::mousePress(&strip, Qt::LeftButton, {}, {290, 80});  // C4, below the black keys
    EXPECT_TRUE(strip.IsPressed(60));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, {290, 80});
    EXPECT_FALSE(strip.IsPressed(60));
    QTest::mousePress(&strip, Qt::LeftButton, {}, {300, 20});  // C sharp 4
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, {300, 20});
    EXPECT_EQ(Messages(Drain()), (std::vector<uint32_t>{On(60), Off(60), On(61), Off(61)}));
    // Thru echoed what the strip played.
    std::vector<uint32_t> echoed;
    for (const auto& s : mm::virt::Sent(0))
        if ((s.message & 0xE0) == 0x80) echoed.push_back(s.message);
    EXPECT_EQ(echoed, (std::vector<uint32_t>{On(60), Off(60), On(61), Off(61)}));
}

TEST_F(PianoTest, ComputerKeysPlayTwoOctavesFromC4WithRisingTicksWhileRecording) {
    struct Case {
        Qt::Key key;
        int note;
    } cases[] = {{Qt::Key_Z, 60},     {Qt::Key_S, 61}, {Qt::Key_C, 64}, {Qt::Key_M, 71},
                 {Qt::Key_Comma, 72}, {Qt::Key_L, 73}, {Qt::Key_Q, 72}, {Qt::Key_2, 73},
                 {Qt::Key_W, 74},     {Qt::Key_R, 77}, {Qt::Key_I, 84}, {Qt::Key_BracketRight, 91}};
    std::vector<uint32_t> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        mm::StepManualTimers(20);
        QTest::keyPress(&strip, c.key);
        EXPECT_TRUE(strip.IsPressed(c.note));
        mm::StepManualTimers(20);
        QTest::keyRelease(&strip, c.key);
        EXPECT_FALSE(strip.IsPressed(c.note));
        expected.push_back(On(c.note));
        expected.push_back(Off(c.note));
    }
    std::vector<SeqCaptureRecord> records = Drain();
    EXPECT_EQ(Messages(records), expected);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_GT(records[i].tick, records[i - 1].tick) << i;
}

TEST_F(PianoTest, AutoRepeatIsNoNewNoteAndOctaveKeysShift) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QString(), true);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
    EXPECT_TRUE(strip.HandleKeyPress(&press));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(strip.HandleKeyRelease(&repeatUp));
        EXPECT_TRUE(strip.HandleKeyPress(&repeat));
    }
    EXPECT_TRUE(strip.HandleKeyRelease(&release));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_TRUE(strip.HandleKeyPress(&up));
    EXPECT_EQ(strip.OctaveShift(), 1);
    EXPECT_EQ(strip.NoteForKey(Qt::Key_Z), 72);
    EXPECT_TRUE(strip.HandleKeyPress(&press));
    EXPECT_TRUE(strip.HandleKeyRelease(&release));
    EXPECT_EQ(Messages(Drain()), (std::vector<uint32_t>{On(60), Off(60), On(72), Off(72)}));
}

// Key events as platforms give them for a key held down, and for one
// pressed again: a held key is one note, a new press a new note.
TEST_F(PianoTest, AHeldKeyIsOneNoteHoweverItsRepeatsAreMarked) {
    struct Key {
        QEvent::Type type;
        bool repeat;
        quint64 stamp;
        bool shift = false;  // Shift down: the comma key is named Key_Less
    };
    const auto P = QEvent::KeyPress, R = QEvent::KeyRelease;
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int notes;
    } cases[] = {
        {"marked pairs",
         {{P, false, 10}, {R, true, 600}, {P, true, 600}, {R, true, 640}, {P, true, 640}, {R, false, 700}},
         1},
        {"unmarked pairs with one time stamp",
         {{P, false, 10}, {R, false, 600}, {P, false, 600}, {R, false, 640}, {P, false, 640}, {R, false, 700}},
         1},
        {"presses without releases", {{P, false, 10}, {P, false, 600}, {P, false, 640}, {R, false, 700}}, 1},
        {"pressed again at once", {{P, false, 10}, {R, false, 100}, {P, false, 101}, {R, false, 200}}, 2},
        {"released with Shift down", {{P, false, 10}, {R, false, 100, true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Key& k : c.keys) {
            // The comma key (C5), with its scan code as X11 gives it.
            QKeyEvent e(k.type, k.shift ? Qt::Key_Less : Qt::Key_Comma, k.shift ? Qt::ShiftModifier : Qt::NoModifier,
                        59, 44, 0, QString(), k.repeat);
            e.setTimestamp(k.stamp);
            EXPECT_TRUE(k.type == P ? strip.HandleKeyPress(&e) : strip.HandleKeyRelease(&e));
        }
        // The last release ends the note once no repeat's press can follow.
        EXPECT_TRUE(WaitFor([&] { return !strip.IsPressed(72); }));
        std::vector<uint32_t> expected;
        for (int i = 0; i < c.notes; ++i) expected.insert(expected.end(), {On(72), Off(72)});
        EXPECT_EQ(Messages(Drain()), expected);
    }
}

// Lit exactly while sounding: a key the input did not take (it is closed)
// is not lit, and sends no release.
TEST_F(PianoTest, AKeyIsLitOnlyWhileItsNoteSounds) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier),
        release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
    EXPECT_TRUE(strip.HandleKeyPress(&press));
    EXPECT_TRUE(strip.IsPressed(60));
    EXPECT_TRUE(strip.HandleKeyRelease(&release));
    EXPECT_FALSE(strip.IsPressed(60));
    SeqStopRecord();
    SeqCloseMidi();
    EXPECT_TRUE(strip.HandleKeyPress(&press));
    EXPECT_FALSE(strip.IsPressed(60));
    EXPECT_TRUE(strip.HandleKeyRelease(&release));
    EXPECT_EQ(Messages(Drain()), (std::vector<uint32_t>{On(60), Off(60)}));
}

TEST_F(PianoTest, TheWindowsCommandsKeepTheirKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::Key_Space, Qt::NoModifier},  {Qt::Key_Space, Qt::ShiftModifier}, {Qt::Key_Left, Qt::NoModifier},
                 {Qt::Key_Right, Qt::NoModifier},  {Qt::Key_Up, Qt::NoModifier},       {Qt::Key_Down, Qt::NoModifier},
                 {Qt::Key_R, Qt::ControlModifier}, {Qt::Key_O, Qt::ControlModifier},   {Qt::Key_F1, Qt::NoModifier},
                 {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier},   {Qt::Key_Z, Qt::AltModifier}};
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_FALSE(strip.TakesKey(&press)) << c.key;
        EXPECT_FALSE(strip.HandleKeyPress(&press)) << c.key;
    }
    EXPECT_TRUE(Drain().empty());
    // The window's letter shortcuts give way to notes.
    for (Qt::Key letter : {Qt::Key_C, Qt::Key_L, Qt::Key_R, Qt::Key_W}) {
        QKeyEvent override(QEvent::ShortcutOverride, letter, Qt::NoModifier);
        EXPECT_TRUE(strip.TakesKey(&override)) << letter;
    }
}

TEST_F(PianoTest, NotesOfAnyInputShowAsPressedKeys) {
    // From the observer of every input, on the input's thread: shown once
    // the strip's thread takes the queued call.
    ASSERT_TRUE(mm::virt::SetDevices({}, {}) == false);  // devices are open: the set stays
    mm::ComputerKeyboardSend(MakeMessage(0x90, 67, 70));
    EXPECT_FALSE(strip.IsPressed(67));
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip.IsPressed(67));
    strip.ShowMidiMessage(MakeMessage(0x91, 48, 50));
    EXPECT_TRUE(strip.IsPressed(48));
    strip.ShowMidiMessage(MakeMessage(0x91, 48, 0));
    EXPECT_FALSE(strip.IsPressed(48));
    // A look at the strip with a chord held, for the eye.
    for (int n : {60, 64, 67, 70}) strip.ShowMidiMessage(MakeMessage(0x90, uint8_t(n), 60));
    strip.grab().save(QString::fromStdString(::testing::TempDir() + "vexa_piano_strip.png"));
    strip.ShowMidiMessage(MakeMessage(0xB0, 123, 0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip.IsPressed(67));
}

}  // namespace

}  // namespace vexa
