// The solver's message stream: the caller's stream, and a log file too once "logFile" names one.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace fem {

class MessageLogBuffer final : public std::streambuf {
public:
    explicit MessageLogBuffer(std::ostream& target) : target_(target) {}

    // Copies every message from now on to the file; echo false stops the copy to the caller's stream.
    // Throws when the file cannot be opened.
    void OpenLog(const std::string& file, bool append, bool echo);

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    std::ostream& target_;
    std::unique_ptr<std::ofstream> log_;
    bool echo_ = true;
};

}  // namespace fem
