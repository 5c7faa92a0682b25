// What every recorder does: write its file as the analysis converges, and own that file alone.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fem/model.h"

namespace fem {

// How a recorder's lines look and when the file is closed.
struct RecorderFileSettings {
    std::string file;
    bool csv = false;             // "-fileCSV": numbers separated by commas instead of blanks
    bool close_on_write = false;  // "-closeOnWrite": the file is closed after every line
    int precision = 6;
};

// Where a file name leads at this moment: its absolute, lexically normal path ("./a.out" is "a.out")
// and, when the file exists, its device and inode (a link leads to the file it names).
struct FileIdentity {
    std::filesystem::path location;
    dev_t device = 0;
    ino_t inode = 0;  // 0 when the file does not exist

    static FileIdentity Of(const std::string& file_name);
};

// A recorder's output file. Lines are numbers separated by one blank (or comma), no separator at the
// end, each line ended by LF and flushed at once.
class RecorderFile {
public:
    // Creates (or empties) the file at once. Throws when it cannot be created.
    explicit RecorderFile(RecorderFileSettings settings);

    const std::string& FileName() const { return settings_.file; }
    // True when a file named so now would be this file: the same location, or the same existing file.
    bool WritesTo(const FileIdentity& file) const;

    // The line of these numbers, without its LF.
    std::string Line(const std::vector<double>& values) const;
    void Append(const std::vector<double>& values);
    // Replaces the whole content by these lines (an envelope's three lines).
    void Replace(const std::vector<std::vector<double>>& lines);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void Write(const std::string& text, const char* mode);

    RecorderFileSettings settings_;
    FileIdentity identity_;  // taken once, when the file was created
    std::unique_ptr<std::FILE, FileCloser> file_;  // empty between lines with close_on_write
};

class Recorder {
public:
    virtual ~Recorder() = default;
    // After every converged step, and on "record".
    virtual void Record(const Model& model) = 0;
    // Whether recording makes the nodes' reactions current, as OpenSees's reaction recorders do.
    virtual bool ComputesReactions() const { return false; }
    // Completes the file (an envelope writes its lines here); wipe and the end of the run call it.
    virtual void Close() {}
    virtual const RecorderFile& File() const = 0;
};

}  // namespace fem
