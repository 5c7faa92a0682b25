// Messages go to the caller's stream and, after logFile, to the log as well.
#include "fem/message_log.h"

#include <cerrno>
#include <cstring>

#include "fem/fem_error.h"

namespace fem {

// Passes each message straight on to the caller's stream, the log file or both, holding no text of
// its own. Single characters go from overflow through xsputn, so the echo choice is made in one
// place. A new log replaces the old one only once it has opened.
void MessageLogBuffer::OpenLog(const std::string& file, bool append, bool echo) {
    auto log = std::make_unique<std::ofstream>(file, append ? std::ios::app : std::ios::trunc);
    if (!*log) {
        // Saved first, as building the message may change errno.
        const int error = errno;
        throw FemError("cannot open the log file \"" + file + "\": " + std::strerror(error));
    }
    log_ = std::move(log);
    echo_ = echo;
}

MessageLogBuffer::int_type MessageLogBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    const char text = traits_type::to_char_type(character);
    xsputn(&text, 1);
    return character;
}

std::streamsize MessageLogBuffer::xsputn(const char* text, std::streamsize count) {
    if (echo_) target_.write(text, count);
    if (log_) {
        log_->write(text, count);
        log_->flush();
    }
    return count;
}

int MessageLogBuffer::sync() {
    target_.flush();
    if (log_) log_->flush();
    return 0;
}

}  // namespace fem
