// The application title and the error text rules.
#include "window/error_text.h"

namespace zorvant {

// Derives the error box's title and message by plain byte rules, independent of the locale.
std::string ApplicationTitle(std::string_view executable_path) {
    const std::size_t slash = executable_path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? executable_path : executable_path.substr(slash + 1);
    // Without a dot, find gives npos and the whole name stays.
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) {
        const char c = title[i];
        if (c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
    }
    return title;
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, so a message ending in a non-ASCII UTF-8 letter gets its full stop
    // too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

}  // namespace zorvant
