/*
 * Builds and empties the records of one measure. Chords, rests and beam groups are held through
 * unique_ptr, so the pointers handed out stay valid while the vectors grow, until the entry is
 * dropped or cleared. Beam groups only point at items of the same measure, which is why both are
 * cleared together.
 */
#include "notation/score_containers.h"

namespace vexa {

NotationChord* MeasureChordList::AppendChord() {
    chords.push_back(std::make_unique<NotationChord>());
    return chords.back().get();
}

bool MeasureChordList::DropLastChord() {
    if (chords.empty()) return false;
    chords.pop_back();
    return true;
}

NotationChord* NotatedMeasure::AppendChordItem() {
    auto chord = std::make_unique<NotationChord>();
    NotationChord* p = chord.get();
    items.push_back(std::move(chord));
    return p;
}

RestItem* NotatedMeasure::AppendRestItem() {
    auto rest = std::make_unique<RestItem>();
    RestItem* p = rest.get();
    items.push_back(std::move(rest));
    return p;
}

void NotatedMeasure::ClearItems() {
    items.clear();
    for (auto& g : groups) g.reset();
    groups.resize(8);
    groupCount = 0;
}

// Creates the group on first use and adds slots in eights: g = 8 grows the list from 8 to 16. The
// group's count is left alone, so SetGroupCount must follow; called first, it finds no group and
// returns 0.
int NotatedMeasure::SetGroupItem(int32_t g, int32_t i, ScoreItem* item) {
    if (g < 0 || i < 0 || i >= kMaxGroupItems) return 0;
    while (int32_t(groups.size()) <= g) groups.resize(groups.size() + 8);
    if (!groups[size_t(g)]) groups[size_t(g)] = std::make_unique<BeamGroup>();
    groups[size_t(g)]->items[i] = item;
    return 1;
}

int NotatedMeasure::SetGroupCount(int32_t g, int32_t n) {
    BeamGroup* group = Group(g);
    if (!group) return 0;
    group->count = n;
    return 1;
}

BeamGroup* NotatedMeasure::Group(int32_t g) const {
    if (g < 0 || g >= int32_t(groups.size())) return nullptr;
    return groups[size_t(g)].get();
}

ScoreItem* NotatedMeasure::GroupItem(int32_t g, int32_t i) const {
    BeamGroup* group = Group(g);
    if (!group || i < 0 || i >= kMaxGroupItems) return nullptr;
    return group->items[i];
}

}  // namespace vexa
