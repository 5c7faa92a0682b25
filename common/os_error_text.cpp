// Trimmed operating-system error texts.
#include "common/os_error_text.h"

#include <cstring>

namespace zorvant {

// Trimming works from the back and stops at the first other character, so points and blanks inside
// the message stay; a text of nothing else ends up empty.
std::string OsErrorText(int error_number) {
    std::string text = std::strerror(error_number);
    while (!text.empty()) {
        const char last = text.back();
        if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
        text.pop_back();
    }
    return text;
}

}  // namespace zorvant
