// Compiled into both device modules (ALSA and JACK, the synthesizer): a
// device or server that is simply not there is told through the MIDI lamp
// and the message service, so the lines ALSA and JACK would print on
// standard error about it are silenced as soon as either module loads.
// Both handlers are process-wide, so whichever module loads first covers
// the other's libraries too.
#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

[[maybe_unused]] const bool kQuiet = [] {
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
    return true;
}();

}  // namespace
