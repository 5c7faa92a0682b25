// Texts of the error box: the application title and the message with its full stop.
#pragma once

#include <string>
#include <string_view>

namespace zorvant {

// The executable's file name without its folder, cut before its first ".", the first
// character unchanged and the rest in lower case: "/opt/BOARD.EXE" gives "Board".
std::string ApplicationTitle(std::string_view executable_path);

// The message, with "." appended when it is not empty and its last character's code is
// above that of ".": a letter, digit or "?" gets a full stop; ".", "!", a quote or ")" not.
std::string ErrorBoxText(std::string_view message);

}  // namespace zorvant
