// The operating system's text for an error number, as the game's file messages quote it.
#pragma once

#include <string>

namespace zorvant {

// strerror's text with trailing blanks, line breaks and points removed.
std::string OsErrorText(int error_number);

}  // namespace zorvant
