#include "shell/piano/piano_strip.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "midi/midi_builtin.h"
#include "midi/midi_input_observer.h"

namespace vexa::shell {
namespace {

// The layout of desktop virtual keyboards: the bottom letter row plays the
// white keys of the octave from C4, the row above it the black ones; the
// top letter row and the digits above it the octave from C5 likewise.
struct KeyNote {
    int key;
    int note;
};
// clang-format off
constexpr KeyNote kKeys[] = {
    {Qt::Key_Z, 60},     {Qt::Key_S, 61},         {Qt::Key_X, 62},      {Qt::Key_D, 63},
    {Qt::Key_C, 64},     {Qt::Key_V, 65},         {Qt::Key_G, 66},      {Qt::Key_B, 67},
    {Qt::Key_H, 68},     {Qt::Key_N, 69},         {Qt::Key_J, 70},      {Qt::Key_M, 71},
    {Qt::Key_Comma, 72}, {Qt::Key_L, 73},         {Qt::Key_Period, 74}, {Qt::Key_Semicolon, 75},
    {Qt::Key_Slash, 76},
    {Qt::Key_Q, 72},     {Qt::Key_2, 73},         {Qt::Key_W, 74},      {Qt::Key_3, 75},
    {Qt::Key_E, 76},     {Qt::Key_R, 77},         {Qt::Key_5, 78},      {Qt::Key_T, 79},
    {Qt::Key_6, 80},     {Qt::Key_Y, 81},         {Qt::Key_7, 82},      {Qt::Key_U, 83},
    {Qt::Key_I, 84},     {Qt::Key_9, 85},         {Qt::Key_O, 86},      {Qt::Key_0, 87},
    {Qt::Key_P, 88},     {Qt::Key_BracketLeft, 89}, {Qt::Key_Equal, 90}, {Qt::Key_BracketRight, 91},
};
// clang-format on

constexpr int kMaxShift = 3;
constexpr double kBlackWidth = 0.6;    // of a white key's width
constexpr double kBlackHeight = 0.62;  // of the strip's height

void Observe(uint32_t message, void* user) {
    // On an input's thread: shown on the strip's own thread.
    QMetaObject::invokeMethod(static_cast<PianoStrip*>(user), "ShowMidiMessage", Qt::QueuedConnection,
                              Q_ARG(quint32, message));
}

// The status is in the lowest byte, then the note, then the velocity: note 60 on gives 0x643C90,
// its release 0x3C80.
uint32_t NoteMessage(int note, bool on) {
    return on ? uint32_t(0x90 | note << 8 | PianoStrip::kVelocity << 16) : uint32_t(0x80 | note << 8);
}

}  // namespace

PianoStrip::PianoStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] { EndReleasedKeys(); });
    mm::SetMidiInputObserver(Observe, this);
}

PianoStrip::~PianoStrip() {
    mm::SetMidiInputObserver(nullptr, nullptr);  // no call runs after it returns
    ReleaseAll();
}

bool PianoStrip::IsBlack(int note) {
    // Adding 12 after the first remainder keeps negative notes in 0 to 11: -1 gives 11.
    int pc = ((note % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// Counts the white keys from kLowKey up to, but not including, the note. For a black key this is
// the index of the white key to its right, so multiplied by the key width it is the line KeyRect
// centres on: 61 gives 15, the left edge of 62.
int PianoStrip::WhiteIndex(int note) const {
    int n = 0;
    for (int k = kLowKey; k < note; ++k) n += !IsBlack(k);
    return n;
}

double PianoStrip::WhiteWidth() const {
    static const int whites = [] {
        int n = 0;
        for (int k = kLowKey; k <= kHighKey; ++k) n += !IsBlack(k);
        return n;
    }();
    return double(width()) / whites;
}

QRect PianoStrip::KeyRect(int note) const {
    if (note < kLowKey || note > kHighKey) return {};
    double w = WhiteWidth();
    if (!IsBlack(note)) {
        int i = WhiteIndex(note);
        // Both edges are rounded from multiples of w, so neighbours meet without gap or overlap:
        // at 800 pixels the first keys span 0 to 22, 22 to 44 and 44 to 67.
        int x0 = int(std::lround(i * w)), x1 = int(std::lround((i + 1) * w));
        return QRect(x0, 0, x1 - x0, height());
    }
    // Centred on the line between the white keys either side.
    double centre = WhiteIndex(note) * w;
    double bw = w * kBlackWidth;
    int x0 = int(std::lround(centre - bw / 2)), x1 = int(std::lround(centre + bw / 2));
    return QRect(x0, 0, x1 - x0, int(std::lround(height() * kBlackHeight)));
}

int PianoStrip::NoteAt(QPoint pos) const {
    if (!rect().contains(pos)) return kNoPianoNote;
    for (int k = kLowKey; k <= kHighKey; ++k)
        if (IsBlack(k) && KeyRect(k).contains(pos)) return k;
    for (int k = kLowKey; k <= kHighKey; ++k)
        if (!IsBlack(k) && KeyRect(k).contains(pos)) return k;
    return kNoPianoNote;
}

bool PianoStrip::IsPressed(int note) const {
    return note >= 0 && note < 128 && (played_[size_t(note)] || heard_[size_t(note)]);
}

QSize PianoStrip::sizeHint() const { return QSize(36 * 22, 96); }
QSize PianoStrip::minimumSizeHint() const { return QSize(36 * 8, 96); }

int PianoStrip::NoteForKey(int qtKey) const {
    for (const KeyNote& k : kKeys)
        if (k.key == qtKey) {
            int note = k.note + 12 * shift_;
            return note >= 0 && note < 128 ? note : kNoPianoNote;
        }
    return kNoPianoNote;
}

void PianoStrip::Play(int note, bool on) {
    if (note < 0 || note > 127) return;
    if (played_[size_t(note)] == on) return;
    // Lit while it sounds: a note the input did not take (not open) is not.
    if (mm::ComputerKeyboardSend(NoteMessage(note, on)) || !on) played_[size_t(note)] = on;
    update();
}

quint64 PianoStrip::KeyId(const QKeyEvent* event) {
    if (quint32 code = event->nativeScanCode()) return quint64(code) << 32;
    return quint64(quint32(event->key()));
}

bool PianoStrip::NoteHeld(int note) const {
    if (note == mouseNote_) return true;
    for (const auto& [id, k] : held_)
        if (k.note == note) return true;
    return false;
}

void PianoStrip::EndKey(quint64 id) {
    auto it = held_.find(id);
    if (it == held_.end()) return;
    int note = it->second.note;
    held_.erase(it);
    // Another key may hold the same note (two rows share C5 to E5).
    if (!NoteHeld(note)) Play(note, false);
}

void PianoStrip::EndReleasedKeys() {
    std::vector<quint64> released;
    for (const auto& [id, k] : held_)
        if (k.releasing) released.push_back(id);
    for (quint64 id : released) EndKey(id);
}

bool PianoStrip::TakesKey(const QKeyEvent* event) const {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    int key = event->key();
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || NoteForKey(key) >= 0;
}

bool PianoStrip::HandleKeyPress(QKeyEvent* event) {
    const quint64 id = KeyId(event);
    auto held = held_.find(id);
    if (held != held_.end()) {
        // The press of an auto-repeat (its release had the same time stamp,
        // or came within the grace): still the one note.
        if (!held->second.releasing || event->isAutoRepeat() || event->timestamp() == held->second.releasedAt) {
            held->second.releasing = false;
            return true;
        }
        EndKey(id);  // released and pressed again at once: a new note
    }
    if (!TakesKey(event)) return false;
    int key = event->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if (!event->isAutoRepeat()) {
            shift_ = std::clamp(shift_ + (key == Qt::Key_PageUp ? 1 : -1), -kMaxShift, kMaxShift);
            update();
        }
        return true;
    }
    int note = NoteForKey(key);
    if (note < 0) return true;               // shifted past the MIDI range
    if (event->isAutoRepeat()) return true;  // held since before the window had the keys
    held_[id] = HeldKey{note};
    Play(note, true);
    return true;
}

bool PianoStrip::HandleKeyRelease(QKeyEvent* event) {
    auto held = held_.find(KeyId(event));
    if (held == held_.end()) return false;
    if (event->isAutoRepeat()) return true;
    // Without a time stamp no press can show it was a repeat.
    if (event->timestamp() == 0) {
        EndKey(held->first);
        return true;
    }
    held->second.releasing = true;
    held->second.releasedAt = event->timestamp();
    releaseTimer_.start(kRepeatGraceMs);
    return true;
}

void PianoStrip::ShowMidiMessage(quint32 message) {
    int status = int(message & 0xF0), d1 = int(message >> 8 & 0x7F), d2 = int(message >> 16 & 0x7F);
    if (status == 0x90 || status == 0x80) {
        // The 7-bit mask keeps d1 inside the bitset. The channel bits are dropped, so a note-off
        // on one channel also clears the same note shown for another.
        heard_[size_t(d1)] = status == 0x90 && d2 > 0;
        update();
    } else if (status == 0xB0 && (d1 == 120 || d1 == 123)) {
        heard_.reset();
        update();
    }
}

void PianoStrip::ReleaseAll() {
    held_.clear();
    releaseTimer_.stop();
    mouseNote_ = -1;
    for (int n = 0; n < 128; ++n)
        if (played_[size_t(n)]) Play(n, false);
    heard_.reset();
    update();
}

void PianoStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    mouseNote_ = NoteAt(event->position().toPoint());
    if (mouseNote_ >= 0) Play(mouseNote_, true);
}

void PianoStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || mouseNote_ < 0) return;
    int note = NoteAt(event->position().toPoint());
    // Dragging off the keys keeps the last note sounding until the button is released or another
    // key is reached.
    if (note == mouseNote_ || note < 0) return;
    // Sliding over the keys plays each in turn.
    Play(mouseNote_, false);
    mouseNote_ = note;
    Play(note, true);
}

void PianoStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    int note = mouseNote_;
    mouseNote_ = -1;
    if (note >= 0 && !NoteHeld(note)) Play(note, false);
}

void PianoStrip::keyPressEvent(QKeyEvent* event) {
    if (!HandleKeyPress(event)) QWidget::keyPressEvent(event);
}

void PianoStrip::keyReleaseEvent(QKeyEvent* event) {
    if (!HandleKeyRelease(event)) QWidget::keyReleaseEvent(event);
}

void PianoStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    const QColor pressedWhite(120, 170, 235), pressedBlack(40, 90, 180);
    QFont f = font();
    f.setPixelSize(std::max(8, std::min(11, int(WhiteWidth() * 0.55))));
    p.setFont(f);
    for (int k = kLowKey; k <= kHighKey; ++k) {
        if (IsBlack(k)) continue;
        QRect r = KeyRect(k);
        p.fillRect(r.adjusted(0, 0, -1, -1), IsPressed(k) ? pressedWhite : QColor(250, 250, 246));
        p.setPen(QColor(90, 90, 90));
        p.drawLine(r.topRight(), r.bottomRight());
        if (k % 12 == 0) {
            p.setPen(k == 60 ? QColor(180, 40, 40) : QColor(110, 110, 110));
            p.drawText(r.adjusted(0, 0, 0, -3), Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("C%1").arg(k / 12 - 1));
        }
    }
    for (int k = kLowKey; k <= kHighKey; ++k) {
        if (!IsBlack(k)) continue;
        QRect r = KeyRect(k);
        p.fillRect(r, IsPressed(k) ? pressedBlack : QColor(20, 20, 20));
    }
    PaintLabels(p);
    p.setPen(QColor(90, 90, 90));
    p.drawLine(0, 0, width(), 0);
}

void PianoStrip::PaintLabels(QPainter& p) {
    // Each key shows the computer keys that play it now, one above the
    // other where both letter rows reach it.
    std::map<int, QStringList> names;
    for (const KeyNote& k : kKeys) {
        int note = k.note + 12 * shift_;
        if (note >= kLowKey && note <= kHighKey) names[note] << QKeySequence(k.key).toString();
    }
    QFont f = font();
    f.setPixelSize(std::max(7, std::min(10, int(WhiteWidth() * 0.5))));
    p.setFont(f);
    const int line = QFontMetrics(f).height();
    for (const auto& [note, keys] : names) {
        QRect r = KeyRect(note);
        // White keys: above the octave's name; black keys: at their end.
        int bottom = IsBlack(note) ? r.bottom() - 2 : r.bottom() - 3 - (note % 12 == 0 ? line : 0);
        p.setPen(IsBlack(note) ? QColor(235, 235, 235) : QColor(60, 60, 60));
        for (int i = int(keys.size()) - 1; i >= 0; --i) {
            p.drawText(QRect(r.left(), bottom - line, r.width(), line), Qt::AlignHCenter | Qt::AlignBottom, keys[i]);
            bottom -= line;
        }
    }
    // The octave shift in use, in the corner the keys do not reach.
    const QString shift = QStringLiteral("Octave %1%2").arg(shift_ > 0 ? "+" : "").arg(shift_);
    QRect badge(2, 2, QFontMetrics(f).horizontalAdvance(shift) + 8, line + 2);
    p.fillRect(badge, QColor(40, 40, 40, 220));
    p.setPen(QColor(235, 235, 235));
    p.drawText(badge, Qt::AlignCenter, shift);
}

}  // namespace vexa::shell
