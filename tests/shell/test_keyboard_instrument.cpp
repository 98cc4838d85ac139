// The computer keyboard as an instrument in the whole program offscreen:
// the Computer Keyboard input through-routed to a virtual output, the piano
// strip shown, keys delivered as the platform delivers them under
// auto-repeat; what thru sent is what the output heard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>

#include "gui_test_environment.h"
#include "lesson/command_ids.h"
#include "midi/midi_builtin.h"
#include "notemode/view/chord_view.h"
#include "ritmo32/mm_midi.h"
#include "shell/piano/piano_strip.h"
#include "shell/shell_fixture.h"
#include "song/track_store.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace {

std::mutex gThruLock;
std::vector<uint32_t> gThru;  // the note messages thru sent on

}  // namespace

// Resolves the library's weak hook: every message through-routing sent on.
extern "C" void VexaSeqThruHook(uint32_t, uint32_t message) {
    if ((message & 0xE0) != 0x80) return;
    std::lock_guard lock(gThruLock);
    gThru.push_back(message & 0xFFFFF0);  // without the channel
}

namespace vexa::test {
namespace {

namespace mm = vexa::mm;

constexpr int kKeyNote = 60;  // Z at no octave shift

std::vector<uint32_t> TakeThru() {
    std::lock_guard lock(gThruLock);
    std::vector<uint32_t> m;
    m.swap(gThru);
    return m;
}
uint32_t On(int note) { return 0x90u | uint32_t(note) << 8 | uint32_t(shell::PianoStrip::kVelocity) << 16; }
uint32_t Off(int note) { return 0x80u | uint32_t(note) << 8; }

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// How the key events of a held key reach the program.
enum class Repeats {
    Marked,    // release and press pairs marked as auto-repeat (Wayland; X11 when Qt sees both at once)
    Unmarked,  // the same pairs unmarked with one time stamp each (X11 when the press comes a moment late)
};

class KeyboardInstrumentTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(mm::SelectMidiBackend(mm::MidiBackend::Virtual));
        mm::SetBuiltInMidiDevices(true);
        std::ofstream(folder_.Root() + "/RITMO32.INI")
            << "[MIDI Input Devices]\n0=Computer Keyboard\n[MIDI Output Devices]\n0=Virtual Out\n";
        ASSERT_TRUE(Start());
        ASSERT_NE(Doc(), nullptr);
        Frame().ShowPiano(true);
        Frame().show();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        TakeThru();
    }
    void TearDown() override {
        ShellTest::TearDown();
        mm::SetBuiltInMidiDevices(false);
    }

    QWindow* Window() { return Frame().windowHandle(); }
    // To the widget with the keyboard, as the window delivers it.
    void Send(QEvent::Type type, Qt::Key key, bool repeat, quint64 stamp) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
        if (type == QEvent::KeyPress) {
            QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::NoModifier, QString(), repeat);
            shortcut.setTimestamp(stamp);
            QApplication::sendEvent(to, &shortcut);
        }
        QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
        e.setTimestamp(stamp);
        QApplication::sendEvent(to, &e);
    }
    // qt_handleKeyEvent (QtTest's) delivers as a platform plugin does
    // (focus, shortcut override, then the key), with the auto-repeat mark.
    // Holds the key for a second: the desktop's delay of half a second,
    // then a repeat every 40 ms.
    void HoldKey(Qt::Key key, Repeats how) {
        quint64 stamp = 1000;
        if (how == Repeats::Marked) qt_handleKeyEvent(Window(), QEvent::KeyPress, key, Qt::NoModifier);
        else Send(QEvent::KeyPress, key, false, stamp);
        Pump(500);
        for (int i = 0; i < 12; ++i) {
            stamp += 40;
            if (how == Repeats::Marked) {
                qt_handleKeyEvent(Window(), QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
                qt_handleKeyEvent(Window(), QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            } else {
                Send(QEvent::KeyRelease, key, false, stamp);
                Send(QEvent::KeyPress, key, false, stamp);
            }
            Pump(40);
        }
        if (how == Repeats::Marked) qt_handleKeyEvent(Window(), QEvent::KeyRelease, key, Qt::NoModifier);
        else Send(QEvent::KeyRelease, key, false, stamp + 17);
    }
    // What thru sent for a key press and release, once its release is out.
    std::vector<uint32_t> HeardAfterRelease(int note) {
        WaitFor([&] {
            std::lock_guard lock(gThruLock);
            return std::find(gThru.begin(), gThru.end(), Off(note)) != gThru.end();
        });
        return TakeThru();
    }
};

// One note-on and one note-off for a key held a second, in every mode and
// state, whichever way its repeats come.
TEST_F(KeyboardInstrumentTest, AHeldKeyIsOneNoteHeardInEveryModeAndState) {
    auto gameState = [&] {
        auto* game = dynamic_cast<CChordVw*>(Frame().ActiveView());
        return game ? game->Game().State() : -1;
    };
    auto phrase = [&] { return Frame().ActiveView() && Frame().ActiveView()->Kind() == ViewKind::PhraseMode; };
    auto command = [&](uint32_t id) { return [this, id] { Frame().RouteCommand(id); }; };
    struct State {
        const char* what;
        std::function<void()> enter;
        std::function<bool()> entered;
    } states[] = {
        {"Note Mode idle", [] {}, [&] { return gameState() == kGameIdle; }},
        {"Note Mode game", command(cmd::StartStop), [&] { return gameState() == kGameFalling; }},
        {"Phrase Mode idle", command(cmd::PhraseMode), [&] { return phrase() && !(SeqGetState() & kSeqRecording); }},
        {"Phrase Mode idle, the piano strip clicked into", [&] { Frame().Piano()->setFocus(); },
         [&] { return Frame().Piano()->hasFocus(); }},
        {"Phrase Mode try", command(cmd::StartStop), [&] { return phrase() && (SeqGetState() & kSeqRecording); }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        state.enter();
        ASSERT_TRUE(WaitFor(state.entered));
        TakeThru();
        for (Repeats how : {Repeats::Marked, Repeats::Unmarked}) {
            SCOPED_TRACE(how == Repeats::Marked ? "marked repeats" : "unmarked repeats");
            HoldKey(Qt::Key_Z, how);
            EXPECT_EQ(HeardAfterRelease(kKeyNote), (std::vector<uint32_t>{On(kKeyNote), Off(kKeyNote)}));
            // The strip hears the note-off through a queued message of the input.
            EXPECT_TRUE(WaitFor([&] { return !Frame().Piano()->IsPressed(kKeyNote); }));
        }
    }
}

// Notes outside a game or a try sound and are never judged.
TEST_F(KeyboardInstrumentTest, NotesOutsideAGameOrATryAreHeardAndNotJudged) {
    auto* game = dynamic_cast<CChordVw*>(Frame().ActiveView());
    ASSERT_NE(game, nullptr);
    auto play = [&](Qt::Key key, int note) {
        QTest::keyPress(Window(), key);
        EXPECT_TRUE(Frame().Piano()->IsPressed(note));
        QTest::keyRelease(Window(), key);
        EXPECT_EQ(HeardAfterRelease(note), (std::vector<uint32_t>{On(note), Off(note)}));
    };
    const NoteGame& g = game->Game();
    auto score = [&] { return std::vector<int32_t>{g.Hits(), g.Misses(), g.Shields(), g.Points(), g.Targets()}; };
    const auto before = score();
    play(Qt::Key_C, 64);  // before the first game
    EXPECT_EQ(score(), before);
    EXPECT_EQ(g.State(), kGameIdle);

    // Between games: paused.
    Frame().RouteCommand(cmd::StartStop);
    ASSERT_TRUE(WaitFor([&] { return g.State() == kGameFalling; }));
    Frame().RouteCommand(cmd::StartStop);
    ASSERT_TRUE(WaitFor([&] { return g.State() == kGamePaused; }));
    const auto paused = score();
    play(Qt::Key_V, 65);
    EXPECT_EQ(score(), paused);

    // Phrase Mode outside a try: heard, recorded nowhere.
    Frame().RouteCommand(cmd::PhraseMode);
    ASSERT_TRUE(WaitFor([&] { return Frame().ActiveView()->Kind() == ViewKind::PhraseMode; }));
    play(Qt::Key_R, 65 + 12);  // R, Phrase Mode's record letter, is F5 while the piano is shown
    EXPECT_FALSE(SeqGetState() & (kSeqRecording | kSeqPlaying));
    Track* played = Doc()->PerformanceTrack();
    EXPECT_TRUE(!played || played->Count == 0);
}

// The keys reach the piano again after a menu or a dialog, and never while
// a text field has the keyboard.
TEST_F(KeyboardInstrumentTest, KeysPlayAfterMenusAndDialogsButNotInATextField) {
    struct Case {
        const char* what;
        void (*interrupt)(CMainFrame&, QWindow*);
    } cases[] = {
        {"a menu opened with Alt+S and closed with Esc",
         [](CMainFrame&, QWindow* w) {
             QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
             ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
             QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
         }},
        {"a menu opened with the mouse and closed with Esc",
         [](CMainFrame& f, QWindow*) {
             QMenu* menu = f.menuBar()->actions().first()->menu();
             f.menuBar()->setActiveAction(f.menuBar()->actions().first());
             ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }, 1000));
             QTest::keyClick(menu, Qt::Key_Escape);
         }},
        {"a dialog closed with Esc",
         [](CMainFrame& f, QWindow*) {
             QTimer::singleShot(0, [] {
                 if (QWidget* d = QApplication::activeModalWidget()) QTest::keyClick(d, Qt::Key_Escape);
             });
             f.RouteCommand(cmd::FileInfo);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.interrupt(Frame(), Window());
        Pump(50);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        // V is also the View menu's letter: the menu bar must not have it.
        QTest::keyPress(Window(), Qt::Key_V);
        QTest::keyRelease(Window(), Qt::Key_V);
        EXPECT_EQ(HeardAfterRelease(65), (std::vector<uint32_t>{On(65), Off(65)}));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    // A key held while a dialog takes the keyboard ends when it is released there.
    QTest::keyPress(Window(), Qt::Key_X);
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        QTest::keyRelease(d, Qt::Key_X);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Frame().RouteCommand(cmd::FileInfo);
    EXPECT_EQ(HeardAfterRelease(62), (std::vector<uint32_t>{On(62), Off(62)}));
    EXPECT_TRUE(WaitFor([&] { return !Frame().Piano()->IsPressed(62); }));

    // A text field in the main window keeps its keys (the window has none
    // that takes the focus now: one is put into its status bar).
    auto* field = new QLineEdit(&Frame());
    Frame().statusBar()->addWidget(field);
    field->show();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    field->setFocus();
    ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
    QTest::keyClick(Window(), Qt::Key_Z);
    Pump(50);
    EXPECT_TRUE(TakeThru().empty());
    EXPECT_EQ(field->text(), QStringLiteral("z"));
}

// Help names the keys that act: with the piano shown the letters R, L, W
// and C play notes, and its layout is listed.
TEST_F(KeyboardInstrumentTest, HelpTellsWhichKeysActWithThePianoShownOrNot) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "piano shown" : "piano hidden");
        Frame().ShowPiano(shown);
        messages_.Clear();
        Frame().RouteCommand(cmd::UsingHelp);
        ASSERT_EQ(messages_.shown.size(), 1u);
        const std::string& text = messages_.shown[0].text;
        EXPECT_EQ(messages_.shown[0].caption, "Vexa Help");
        EXPECT_EQ(text.find("R or Space records") == std::string::npos, shown);
        EXPECT_EQ(text.find("Space records a try") != std::string::npos, true);
        EXPECT_EQ(text.find("Z X C V B N M , . / are the white keys C4 to E5") != std::string::npos, shown);
        EXPECT_EQ(text.find("Page Up and Page Down") != std::string::npos, shown);
    }
}

}  // namespace
}  // namespace vexa::test
