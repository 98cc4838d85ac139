// A lesson in memory for the line drawing tests: target tracks 1 (upper)
// and 2 (lower), the wrong-note tracks 254 and 255, metre and key tracks,
// at 120 ticks per quarter; and a one-line page drawn from it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "notation/draw/page_render.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa::test {

constexpr uint32_t kQ = 120;       // ticks per quarter
constexpr uint32_t kBar = 4 * kQ;  // a 4/4 measure

class LessonSong {
public:
    LessonSong() {
        TrackList_Init(&song);
        song.TicksPerQuarter = kQ;
        metre = NewTrack(&song, TrackNo::Metre, MetreTrack);
        keys = NewTrack(&song, TrackNo::KeySig, KeySigTrack);
        upper = NewTrack(&song, 1, MidiTrack);
        lower = NewTrack(&song, 2, MidiTrack);
        wrongUpper = NewTrack(&song, TrackNo::WrongUpper, MidiTrack);
        wrongLower = NewTrack(&song, TrackNo::WrongLower, MidiTrack);
        Metre(0, 4, 2);
        Key(0, 0);
    }
    ~LessonSong() { TrackList_Clear(&song); }
    LessonSong(const LessonSong&) = delete;
    LessonSong& operator=(const LessonSong&) = delete;

    // At tick 0 these replace the lesson's opening metre and key.
    void Metre(uint32_t tick, uint8_t numerator, uint8_t exponent) {
        if (tick == 0) metre->Count = 0;
        InsertEvent(metre, MakeEvent(tick, MakeMessage(numerator, exponent, 24, 8)));
        BuildMetreMap(&song);
    }
    void Key(uint32_t tick, int8_t key) {
        if (tick == 0) keys->Count = 0;
        InsertEvent(keys, MakeEvent(tick, MakeMessage(uint8_t(key), 0)));
    }
    void Note(Track* t, uint32_t tick, uint8_t note, uint16_t duration, uint16_t marks = 0) {
        InsertEvent(t, MakeEvent(tick, MakeMessage(0x90, note, 80), duration, marks));
    }

    TrackList song;
    Track *metre, *keys, *upper, *lower, *wrongUpper, *wrongLower;
};

// A page of one line: 600 × 160 on a small screen puts the treble staff's
// top line at y 33 and the bass staff's at y 97, staff lines from x 28 to
// 571.
class LinePage : public ::testing::Test {
protected:
    static constexpr int32_t kLeft = 28, kRight = 572;
    static constexpr int32_t kTrebleTop = 33, kBassTop = 97;

    QImage Render(uint16_t flags, int32_t first = 0, int32_t last = 32766, int32_t width = 600) {
        TrackListSource doc(&s.song, 2);  // sixteenth grid
        PageRequest r;
        r.width = width;
        r.height = 160;
        r.screenHeight = 600;
        r.first = first;
        r.range.sectionFirst = first;
        r.range.sectionLast = last;
        r.flags = flags;
        QImage out;
        EXPECT_TRUE(RenderPage(e, doc, r, &out));
        return out;
    }

    LessonSong s;
    DrawingScoreEngine e;
};

inline bool InkAt(const QImage& im, int32_t x, int32_t y) { return im.pixel(x, y) != 0xFFFFFFFFu; }

// Pixel-by-pixel comparison with a stored image; VEXA_UPDATE_GOLDEN=1
// rewrites the stored image instead (on purpose only).
inline ::testing::AssertionResult MatchesGolden(const QImage& image, const std::string& name) {
    const QString path = QString::fromStdString(std::string(VEXA_GOLDEN_DIR) + "/" + name + ".png");
    const char* update = std::getenv("VEXA_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!image.save(path, "PNG")) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage golden(path);
    if (golden.isNull()) return ::testing::AssertionFailure() << "no golden image " << path.toStdString();
    golden = golden.convertToFormat(QImage::Format_RGB32);
    if (golden.size() != image.size()) return ::testing::AssertionFailure() << name << ": size differs";
    int32_t differ = 0, fx = -1, fy = -1;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if ((golden.pixel(x, y) & 0xFFFFFF) != (image.pixel(x, y) & 0xFFFFFF) && differ++ == 0) fx = x, fy = y;
    if (differ == 0) return ::testing::AssertionSuccess();
    image.save(QString::fromStdString("/tmp/" + name + ".actual.png"), "PNG");
    return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ, first at (" << fx << ", " << fy
                                         << "); the drawing is in /tmp/" << name << ".actual.png";
}

}  // namespace vexa::test
