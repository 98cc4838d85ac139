// The on-screen piano at the bottom of the main window: it plays the
// "Computer Keyboard" MIDI input (so its notes take the input path of any
// MIDI input: thru, capture, recording) with the mouse and the computer
// keys, and shows every note played on any input as a pressed key.
#pragma once

#include <QTimer>
#include <QWidget>

#include <bitset>
#include <cstdint>
#include <map>

class QKeyEvent;
class QPainter;

namespace vexa::shell {

// What the note lookups give where there is no note.
constexpr int kNoPianoNote = -1;

class PianoStrip : public QWidget {
    Q_OBJECT
public:
    // C2 to C7: five octaves around middle C (60).
    static constexpr int kLowKey = 36;
    static constexpr int kHighKey = 96;
    static constexpr int kVelocity = 100;

    explicit PianoStrip(QWidget* parent = nullptr);
    ~PianoStrip() override;

    // How long a release that the platform did not mark as an auto-repeat
    // waits for the press that would make it one (X11 sends both with one
    // time stamp, but Qt marks them only when it sees both at once).
    static constexpr int kRepeatGraceMs = 15;

    // The computer keys, called by the main window first while the strip
    // is shown: true when the key was a note key (consumed, also when it is
    // an auto-repeat, which plays no new note). Space, the arrows, Ctrl, Alt
    // and Meta combinations and other keys are left to the window.
    bool HandleKeyPress(QKeyEvent* event);
    // Whether HandleKeyPress would take the key: the window accepts its
    // QEvent::ShortcutOverride then, so that a letter shortcut (C, L, R, W)
    // gives way to the note.
    bool TakesKey(const QKeyEvent* event) const;
    // Every key release, wherever it goes (a menu or a dialog may have
    // the keyboard by then): true when it was a held note key. A held key
    // is one note: its repeats, marked or not, play nothing.
    bool HandleKeyRelease(QKeyEvent* event);
    // Octaves the computer keys are shifted by (Page Up, Page Down): -3 to 3.
    int OctaveShift() const { return shift_; }
    // The note a computer key plays at the current shift, kNoPianoNote for none.
    int NoteForKey(int qtKey) const;

    // Geometry in pixels, for drawing, the mouse and tests.
    QRect KeyRect(int note) const;
    int NoteAt(QPoint pos) const;  // kNoPianoNote outside the keys
    static bool IsBlack(int note);
    bool IsPressed(int note) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A message from any input (or any source): note-on shows the key
    // pressed, note-off (or velocity 0) releases it, All Notes Off and All
    // Sound Off release every key shown for the inputs.
    void ShowMidiMessage(quint32 message);
    // Releases every key this strip plays and forgets the keys shown for
    // the inputs (the window lost the keys, or the devices changed).
    void ReleaseAll();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    // A computer key held down, by its scan code where the platform gives
    // one (a key released with Shift down may name another key).
    struct HeldKey {
        int note;
        bool releasing = false;  // released, unless its repeat's press follows
        quint64 releasedAt = 0;  // the release's time stamp
    };
    static quint64 KeyId(const QKeyEvent* event);
    void Play(int note, bool on);
    void EndKey(quint64 id);
    void EndReleasedKeys();
    bool NoteHeld(int note) const;  // by a computer key or the mouse
    void PaintLabels(QPainter& p);
    int WhiteIndex(int note) const;
    double WhiteWidth() const;

    std::bitset<128> played_;  // by this strip (mouse and keys), while sounding
    std::bitset<128> heard_;   // reported by the inputs
    std::map<quint64, HeldKey> held_;
    QTimer releaseTimer_;
    int mouseNote_ = -1;
    int shift_ = 0;
};

}  // namespace vexa::shell
