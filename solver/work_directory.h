// The directory that holds the game, the solver program and their work files, in its two forms.
#pragma once

#include <string>

namespace zorvant {

inline constexpr char kPathSeparator = '/';

class WorkDirectory {
public:
    // directory may or may not end with the separator; the plain form always does.
    explicit WorkDirectory(std::string directory);

    // The directory string itself, ending with one separator: used to read result files.
    const std::string& Plain() const { return plain_; }

    // The plain form followed by one more separator: used to write the script, to name
    // the solver on its command line and to delete files.
    std::string Doubled() const { return plain_ + kPathSeparator; }

private:
    std::string plain_;
};

// The directory of the running executable, cut after its last separator.
std::string ExecutableDirectory();

}  // namespace zorvant
