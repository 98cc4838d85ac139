// Command ids of the program's menus, toolbar and keys, shared by the shell
// and the views that handle them.
#pragma once

#include <cstdint>

namespace vexa::cmd {

// Lesson and view commands.
constexpr uint32_t Pause = 301;
constexpr uint32_t Stop = 302;
constexpr uint32_t Listen = 303;
constexpr uint32_t StartStop = 304;
constexpr uint32_t ClearResults = 306;
constexpr uint32_t ShowResults = 307;
constexpr uint32_t Rewind = 308;  // Restart in Note Mode
constexpr uint32_t PreviousBar = 320;
constexpr uint32_t NextBar = 321;
constexpr uint32_t HomeKey = 322;  // no handler
constexpr uint32_t EndKey = 323;   // no handler
constexpr uint32_t EndOfSection = 331;

// Settings and modes.
constexpr uint32_t MidiSettings = 40001;
constexpr uint32_t PassCriteria = 40003;
constexpr uint32_t Metronome = 40004;
constexpr uint32_t NoteMode = 40005;
constexpr uint32_t PhraseMode = 40007;
constexpr uint32_t Example = 40008;
constexpr uint32_t StageAndSections = 40012;
constexpr uint32_t SelectMidiDevices = 40014;
constexpr uint32_t Statistics = 40015;
constexpr uint32_t ScoreOptions = 40016;
constexpr uint32_t FileInfo = 40019;
constexpr uint32_t Lessons = 40030;  // the lesson chooser

// The framework's commands.
constexpr uint32_t FileNew = 57600;
constexpr uint32_t FileOpen = 57601;
constexpr uint32_t FileClose = 57602;
constexpr uint32_t FileSave = 57603;
constexpr uint32_t PrintSetup = 57606;
constexpr uint32_t Print = 57607;
constexpr uint32_t RecentFile1 = 57616;  // to 57619
constexpr uint32_t EditCopy = 57634;
constexpr uint32_t EditCut = 57635;
constexpr uint32_t EditPaste = 57637;
constexpr uint32_t EditUndo = 57643;
constexpr uint32_t NewWindow = 57648;
constexpr uint32_t ArrangeIcons = 57649;
constexpr uint32_t Cascade = 57650;
constexpr uint32_t TileHorizontal = 57651;
constexpr uint32_t TileVertical = 57652;
constexpr uint32_t About = 57664;
constexpr uint32_t Exit = 57665;
constexpr uint32_t HelpContents = 57666;
constexpr uint32_t UsingHelp = 57668;
constexpr uint32_t ContextHelp = 57669;
constexpr uint32_t NextPane = 57680;
constexpr uint32_t PreviousPane = 57681;
constexpr uint32_t ViewToolbar = 59392;
constexpr uint32_t ViewStatusBar = 59393;

}  // namespace vexa::cmd
