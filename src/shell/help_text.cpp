/*
 * Assembles one message from a fixed opening, one of two Phrase Mode passages chosen by the flag,
 * and a fixed close.
 */
#include "shell/help_text.h"

namespace vexa {

std::string HelpText(bool pianoShown) {
    std::string text =
        "Note Mode: press Space to start the game. Play the notes of the chord shown before the ball "
        "lands; wrong notes cost shields. Pass the stage and the passage follows in Phrase Mode.\n\n";
    // R, L, W and C are note keys while the piano is shown, so the other passage leaves them out
    // as commands: Ctrl+W stands in for W, and the View menu for C.
    if (!pianoShown) {
        text +=
            "Phrase Mode: R or Space records a try after the metronome's count-in; L or Shift+Space listens "
            "once the stage is passed; W or Home rewinds; the arrow keys move by a bar; C clears the results.\n\n";
    } else {
        // The two rows overlap: comma, period and slash give C5 to E5, as Q, W and E do.
        text +=
            "Phrase Mode: Space records a try after the metronome's count-in; Shift+Space listens once the "
            "stage is passed; Home or Ctrl+W rewinds; the arrow keys move by a bar; View > Clear Results "
            "clears the results.\n\n"
            "Piano Keyboard: the computer keys play notes, each heard at once; a key held down is one note. "
            "Z X C V B N M , . / are the white keys C4 to E5, S D G H J L ; the black keys between them; "
            "Q W E R T Y U I O P [ ] are the white keys C5 to G6, 2 3 5 6 7 9 0 = the black keys between "
            "them. Page Up and Page Down shift them by an octave (three at most). Each key of the strip "
            "shows its computer key.\n\n";
    }
    // Either passage ends in a blank line, so this one needs no separator.
    text +=
        "Settings: choose your MIDI keyboard and sound with Select MIDI Devices and MIDI; the metronome, "
        "the stage and its sections, the score and the pass criteria have dialogs of their own.\n\n"
        "The status bar names the command under the mouse.";
    return text;
}

}  // namespace vexa
