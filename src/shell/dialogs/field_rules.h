// What a dialog field accepts and what the user is told when it does not:
// the four kinds of number and text field, their messages, and how a port
// setting picks its entry in a device list. Plain C++, so that the rules are
// tested without windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::dialogs {

// String resources of the field checks, with their numbers.
inline constexpr char kMsgParseInt[] = "Please enter an integer.";                     // 61712
inline constexpr char kMsgRange[] = "Please enter an integer between %1 and %2.";      // 61714
inline constexpr char kMsgMaxChars[] = "Please enter no more than %1 characters.";     // 61716
inline constexpr char kMsgParseByte[] = "Please enter an integer between 0 and 255.";  // 61718
inline constexpr char kMsgParseUint[] = "Please enter a positive integer.";            // 61719
inline constexpr char kMsgOnlyValue[] = "Please enter %1: it is the only value allowed.";
// Field messages are the application's own boxes.
inline constexpr char kFieldCaption[] = "Vexa";

// %1 and %2 of a message replaced by the two arguments.
std::string FillMessage(std::string_view text, std::string_view arg1, std::string_view arg2 = {});

// Blanks around the number are allowed; anything else besides its digits
// (and, for a signed number, one leading sign) fails, and so does a number
// too large for its kind.
bool ParseUnsigned(std::string_view text, uint32_t* value);
bool ParseSigned(std::string_view text, int32_t* value);
bool ParseByte(std::string_view text, uint8_t* value);

// The range the field takes; a range of one number names it alone.
std::string RangeMessage(int64_t min, int64_t max);
std::string MaxCharsMessage(int max);

// The entry a port setting selects in a list of `count` devices, and the
// port that goes with it. A port naming no device becomes 1 (the first
// entry); with no device at all the port becomes 0 and nothing is selected.
// Where 0 means "no device" (the metronome), a port of 0 stays 0 with
// nothing selected.
struct PortChoice {
    uint8_t port;
    int index;  // -1: no entry selected
};
PortChoice ChoosePort(uint8_t port, std::size_t count, bool zeroMeansNone);

// The number text beside a device list: the port, or "--" for none.
std::string PortText(uint8_t port, bool zeroMeansNone);

}  // namespace vexa::dialogs
