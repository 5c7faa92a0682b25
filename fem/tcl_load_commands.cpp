// timeSeries, pattern, load, sp, loadConst, setTime, getLoadFactor and remove (patterns, sp, recorders).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fem/direct_script.h"
#include "fem/fem_error.h"
#include "fem/number_output.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// The words of a time series given as its own command or as one list word of "pattern".
class SeriesWords {
public:
    // Takes the words of one list object. A conversion failure leaves Tcl's own message in the
    // interpreter, so that is cleared and the error goes out as a FemError like the others.
    SeriesWords(Tcl_Interp* interp, Tcl_Obj* list) {
        int count = 0;
        Tcl_Obj** items = nullptr;
        if (Tcl_ListObjGetElements(interp, list, &count, &items) != TCL_OK) {
            Tcl_ResetResult(interp);
            throw FemError("the time series \"" + std::string(Tcl_GetString(list)) + "\" is not a proper list");
        }
        // Copies the pointers only and takes no reference. The words stay valid as long as the
        // list object holds its elements, so a SeriesWords must not be kept after the command
        // returns.
        words_.assign(items, items + count);
    }
    // Takes the command's own words from index first on. With first = 0 the indices here equal
    // those of args.
    SeriesWords(const CommandArgs& args, std::size_t first) {
        for (std::size_t i = first; i < args.Size(); ++i) words_.push_back(args.Object(i));
    }

    std::size_t Size() const { return words_.size(); }
    std::string Word(std::size_t i) const { return Tcl_GetString(words_.at(i)); }
    // Passing a null interpreter keeps a failed conversion from writing an error message, so this
    // can be used as a plain test. An index past the end is simply not a number.
    bool IsNumber(std::size_t i) const {
        double value = 0.0;
        return i < words_.size() && Tcl_GetDoubleFromObj(nullptr, words_[i], &value) == TCL_OK;
    }
    // Unlike IsNumber this also refuses infinities, which Tcl converts without complaint. The
    // bounds check is what turns an option given as the last word, such as "-factor" with nothing
    // after it, into a "missing" error.
    double Number(std::size_t i, const std::string& what) const {
        if (i >= words_.size()) throw FemError(what + " is missing");
        double value = 0.0;
        if (Tcl_GetDoubleFromObj(nullptr, words_[i], &value) != TCL_OK || !std::isfinite(value)) {
            throw FemError(what + ": expected a number but got \"" + Word(i) + "\"");
        }
        return value;
    }
    int Integer(std::size_t i, const std::string& what) const {
        if (i >= words_.size()) throw FemError(what + " is missing");
        int value = 0;
        if (Tcl_GetIntFromObj(nullptr, words_[i], &value) != TCL_OK) {
            throw FemError(what + ": expected an integer but got \"" + Word(i) + "\"");
        }
        return value;
    }
    // A list of numbers in one word ({1 2 3}) or as the numeric words that follow; returns the next index.
    std::size_t Numbers(std::size_t i, const std::string& what, std::vector<double>& values) const {
        // Values are appended to what the vector already holds, so giving -values twice joins both
        // runs.
        if (i >= words_.size()) throw FemError(what + " is missing");
        int count = 0;
        Tcl_Obj** items = nullptr;
        // Only a list of two or more elements is handled here. A word such as 5 is also a list of
        // one element, and it must fall through so that the numbers after it are read too:
        // "-values 5 6 7 -factor 2" gives three values and returns the index of -factor.
        if (Tcl_ListObjGetElements(nullptr, words_[i], &count, &items) == TCL_OK && count > 1) {
            for (int k = 0; k < count; ++k) {
                double value = 0.0;
                if (Tcl_GetDoubleFromObj(nullptr, items[k], &value) != TCL_OK || !std::isfinite(value)) {
                    throw FemError(what + ": expected numbers but got \"" + std::string(Tcl_GetString(items[k])) + "\"");
                }
                values.push_back(value);
            }
            return i + 1;
        }
        // The run ends at the first word that is not numeric. A negative number such as -3 still
        // counts as a value, while an option such as -factor ends the run.
        const std::size_t start = i;
        while (IsNumber(i)) values.push_back(Number(i++, what));
        // Nothing was read, for instance because the word is an option or an empty list. Word(i)
        // is in range here, as i was checked on entry and has not moved.
        if (i == start) throw FemError(what + ": expected numbers but got \"" + Word(i) + "\"");
        return i;
    }

private:
    // Borrowed objects, owned by the command's argument list or by the list they were taken from.
    std::vector<Tcl_Obj*> words_;
};

// Reads numbers separated by blanks or line ends. Each word goes through Tcl's number parser, so a
// file accepts the same spellings as a command word. The first word that is no finite number ends
// the command, and an empty file is an error too, so a returned vector is never empty.
std::vector<double> ReadNumberFile(const std::string& file, const std::string& option) {
    std::ifstream stream(file);
    if (!stream) throw FemError(option + " \"" + file + "\": cannot open the file");
    std::vector<double> values;
    std::string word;
    while (stream >> word) {
        double value = 0.0;
        Tcl_Obj* object = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
        // A new object starts with a reference count of zero. Taking one reference and dropping it
        // after the conversion frees the object before the error check below can throw.
        Tcl_IncrRefCount(object);
        const int code = Tcl_GetDoubleFromObj(nullptr, object, &value);
        Tcl_DecrRefCount(object);
        if (code != TCL_OK || !std::isfinite(value)) {
            std::string message = option;
            message += " \"" + file + "\": \"";
            message += word;
            message += "\" is not a number";
            throw FemError(message);
        }
        values.push_back(value);
    }
    if (values.empty()) throw FemError(option + " \"" + file + "\": the file holds no numbers");
    return values;
}

constexpr std::string_view kSeriesForms =
    "Linear ?-factor f?, Constant ?-factor f?, Path -dt dt -values {v...} ?-factor f? ?-useLast? ?-prependZero? "
    "?-startTime t?, Path -time {t...} -values {v...} ?-factor f? ?-useLast?, Path -dt dt -filePath file ..., "
    "Path -fileTime file -filePath file ...";

// Reads a series from words[first...]; the type word is words[first - 1].
TimeSeries ParseSeriesBody(const SeriesWords& words, const std::string& type, std::size_t first) {
    // Filled option by option and returned by value; the callers store it only after this function
    // has come back, so a wrong option leaves the model without a half-read series.
    TimeSeries series;
    if (type == "Linear" || type == "LinearSeries" || type == "Constant" || type == "ConstantSeries") {
        // Both spellings of a type share their first letters, so after the test above a word that
        // does not start with Linear must be Constant or ConstantSeries.
        series.kind = type.starts_with("Linear") ? TimeSeriesKind::Linear : TimeSeriesKind::Constant;
        std::size_t i = first;
        while (i < words.Size()) {
            const std::string option = words.Word(i);
            if (option != "-factor" && option != "-fact") {
                std::string message = "unknown option \"" + option;
                message += "\" of a ";
                message += type;
                message += " series, expected -factor f";
                throw FemError(message);
            }
            // The value sits one word after the option, hence the step of two. A repeated option
            // overwrites the earlier factor.
            series.factor = words.Number(i + 1, "factor after " + option);
            i += 2;
        }
        return series;
    }
    if (type != "Path" && type != "Series") {
        throw FemError("unknown time series type \"" + type + "\", expected Linear, Constant or Path");
    }
    series.kind = TimeSeriesKind::Path;
    // The options may come in any order, so -prependZero and the file names are only noted here
    // and applied once all words are read.
    bool prepend_zero = false;
    std::string file_path;
    std::string file_time;
    for (std::size_t i = first; i < words.Size();) {
        const std::string option = words.Word(i);
        if (option == "-dt" || option == "-dT") {
            series.dt = words.Number(i + 1, "time step after " + option);
            // Zero is refused because a dt of 0 is used further down to mean that no -dt was
            // given. The negated test would also refuse a NaN.
            if (!(series.dt > 0.0)) throw FemError("time step after " + option + ": expected a positive number");
            i += 2;
        } else if (option == "-values") {
            // Numbers returns the index after the last number it used, so this branch sets i
            // instead of adding a fixed step.
            i = words.Numbers(i + 1, "values after -values", series.values);
        } else if (option == "-time") {
            i = words.Numbers(i + 1, "times after -time", series.times);
        } else if (option == "-factor" || option == "-fact") {
            series.factor = words.Number(i + 1, "factor after " + option);
            i += 2;
        } else if (option == "-useLast") {
            series.use_last = true;
            ++i;
        } else if (option == "-prependZero") {
            prepend_zero = true;
            ++i;
        } else if (option == "-startTime" || option == "-tStart") {
            series.start_time = words.Number(i + 1, "start time after " + option);
            i += 2;
        } else if (option == "-filePath") {
            if (i + 1 >= words.Size()) throw FemError("file name after -filePath is missing");
            file_path = words.Word(i + 1);
            i += 2;
        } else if (option == "-fileTime") {
            if (i + 1 >= words.Size()) throw FemError("file name after -fileTime is missing");
            file_time = words.Word(i + 1);
            i += 2;
        } else {
            throw FemError("unknown option \"" + option + "\" of a Path series, expected: " + std::string(kSeriesForms));
        }
    }
    // Files are read after the option loop, so a clash between -values and -filePath is found
    // whichever came first, and before the file is opened.
    if (!file_path.empty()) {
        if (!series.values.empty()) throw FemError("a Path series takes -values or -filePath, not both");
        series.values = ReadNumberFile(file_path, "-filePath");
    }
    if (!file_time.empty()) {
        if (!series.times.empty()) throw FemError("a Path series takes -time or -fileTime, not both");
        series.times = ReadNumberFile(file_time, "-fileTime");
    }
    if (series.values.empty()) throw FemError("a Path series needs its values: -values {...} or -filePath file");
    // Without times the series has equal steps and needs dt; with times it must have no dt and one
    // time for each value.
    if (series.times.empty()) {
        if (series.dt == 0.0) throw FemError("a Path series needs -dt (equal steps) or -time (listed times)");
        // Puts a zero in front, which moves each given value one step later: with -dt 0.5 the
        // values 3 4 become 0 3 4.
        if (prepend_zero) series.values.insert(series.values.begin(), 0.0);
    } else {
        if (series.dt != 0.0) throw FemError("a Path series takes -dt or -time, not both");
        if (series.times.size() != series.values.size()) {
            throw FemError("a Path series needs as many times as values, got " + std::to_string(series.times.size()) +
                           " times and " + std::to_string(series.values.size()) + " values");
        }
        // The sort test alone lets equal neighbours pass, so the second test looks for them. Times
        // 0 1 1 2 pass the first and fail the second; together they demand strictly increasing
        // times.
        if (!std::is_sorted(series.times.begin(), series.times.end()) ||
            std::adjacent_find(series.times.begin(), series.times.end()) != series.times.end()) {
            throw FemError("the times of a Path series must increase");
        }
    }
    return series;
}

int TimeSeriesCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.Require(1, "time series type");
    args.Require(2, "time series tag");
    // Wrapping from word 0 keeps the indices equal to those of args: word 1 is the type, word 2
    // the tag, and the options start at 3.
    const SeriesWords words(args, 0);
    const int tag = args.Integer(2, "time series tag");
    session.model.AddTimeSeries(tag, ParseSeriesBody(words, std::string(args.Word(1)), 3));
    return TCL_OK;
}

// The series word of "pattern Plain tag series": a tag of a defined series, or an inline series.
TimeSeries PatternSeries(const SolverSession& session, const CommandArgs& args, std::size_t index) {
    int tag = 0;
    // The integer test comes first, so a word such as 2 is looked up as a tag. Anything else is
    // parsed as a list, and a bare Linear is then a list of one word without options.
    if (Tcl_GetIntFromObj(nullptr, args.Object(index), &tag) == TCL_OK) return session.model.Series(tag);
    const SeriesWords words(args.Interp(), args.Object(index));
    if (words.Size() == 0) throw FemError("argument " + std::to_string(index) + " (time series): it is empty");
    // In an inline series the type is word 0, as there is no command name or tag before it, so the
    // options start at 1.
    return ParseSeriesBody(words, words.Word(0), 1);
}

int PatternCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    constexpr std::string_view usage = "pattern Plain tag tsTag|Linear|Constant|{series} ?-fact f? { load ... }";
    args.Require(1, "pattern type");
    if (args.Word(1) != "Plain") {
        throw FemError("unknown pattern type \"" + std::string(args.Word(1)) + "\", expected: " + std::string(usage));
    }
    // Sizes count the command name, while ExpectArguments counts the words after it. Five words
    // are the form without a factor and seven the form with "-fact f"; six would be an option
    // without its value.
    if (args.Size() != 5 && args.Size() != 7) args.ExpectArguments(4, 4, usage);
    const int tag = args.Integer(2, "pattern tag");
    double scale = 1.0;
    if (args.Size() == 7) {
        const std::string_view option = args.Word(4);
        if (option != "-fact" && option != "-factor") {
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(usage));
        }
        scale = args.Number(5, "factor after " + std::string(option));
    }
    // Checked before anything is added, so a nested pattern leaves the model and latest_pattern as
    // they were.
    if (session.in_pattern_body) throw FemError("a pattern cannot be defined inside another pattern's body");
    TimeSeries series;
    // The series parser does not know where its words came from, so its message gets the argument
    // position put in front here.
    try {
        series = PatternSeries(session, args, 3);
    } catch (const FemError& error) {
        throw FemError("argument 3 (time series): " + std::string(error.what()));
    }
    // The order matters: the pattern must exist and be the latest one before the body runs,
    // because load and sp inside the body find their target through latest_pattern.
    session.model.AddPattern(tag, series, scale);
    session.latest_pattern = tag;
    session.in_pattern_body = true;
    // The body is the last word, index 4 or 6 depending on whether a factor was given. Its Tcl
    // code is passed on unchanged, so an error or a break in the body reaches the caller.
    const int code = EvaluateBody(session, args, args.Size() - 1);
    session.in_pattern_body = false;
    return code;
}

// The pattern a load or sp goes to: "-pattern tag", else the pattern defined last (as OpenSees does,
// also after its body has closed).
LoadPattern& TargetPattern(SolverSession& session, std::optional<int> given, std::string_view command) {
    // Returns a reference into the model's own patterns. The callers append to it at once and do
    // not keep it, which matters because adding or removing patterns can move them.
    if (given) return session.model.Patterns()[session.model.PatternIndex(*given)];
    // Empty until the first pattern is defined, and again after remove has deleted the latest one.
    if (!session.latest_pattern) {
        throw FemError("must be used inside the body of a pattern, as in: pattern Plain 1 Linear { " +
                       std::string(command) + " ... }, or name its pattern with -pattern tag");
    }
    return session.model.Patterns()[session.model.PatternIndex(*session.latest_pattern)];
}

// What may follow the fixed words of load and sp. An empty pattern means that no -pattern was
// given, and TargetPattern then takes the latest one.
struct TrailingOptions {
    bool constant = false;
    std::optional<int> pattern;
};

TrailingOptions ReadTrailingOptions(const CommandArgs& args, std::size_t first, std::string_view usage) {
    TrailingOptions options;
    // The options may come in any order. After -pattern the extra step skips the tag, so "-const
    // -pattern 2" takes two rounds of the loop; if an option is repeated, the last one counts.
    for (std::size_t i = first; i < args.Size(); ++i) {
        const std::string_view option = args.Word(i);
        if (option == "-const") {
            options.constant = true;
        } else if (option == "-pattern") {
            options.pattern = args.Integer(i + 1, "pattern tag after -pattern");
            ++i;
        } else {
            throw FemError("unknown option \"" + std::string(option) + "\", expected: " + std::string(usage));
        }
    }
    return options;
}

int LoadCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "load nodeTag f1 f2 f3 f4 f5 f6 ?-const? ?-pattern tag?";
    RequireModel(session);
    // With six DOFs the command needs eight words: its name, the node tag and six forces. Word 8
    // is therefore the first that can be an option.
    if (args.Size() < 2 + kDofsPerNode) args.ExpectArguments(1 + kDofsPerNode, 1 + kDofsPerNode, usage);
    const TrailingOptions options = ReadTrailingOptions(args, 2 + kDofsPerNode, usage);
    NodalLoad load;
    load.node = session.model.NodeIndex(args.Integer(1, "node tag"));
    // Fixed texts for the error messages, so that reading a load builds no string for each of its
    // six numbers.
    static constexpr std::array<std::string_view, kDofsPerNode> kWhat{"load on DOF 1", "load on DOF 2", "load on DOF 3",
                                                                     "load on DOF 4", "load on DOF 5", "load on DOF 6"};
    // Force d is word d + 2: f1 is word 2 and goes to index 0, f6 is word 7 and goes to index 5.
    for (std::size_t d = 0; d < kDofsPerNode; ++d) load.forces(static_cast<Eigen::Index>(d)) = args.Number(d + 2, kWhat[d]);
    load.constant = options.constant;
    // Appended last, once each word has been read, so a command that fails adds nothing. Two load
    // commands for the same node give two entries; they are not merged here.
    TargetPattern(session, options.pattern, "load").loads.push_back(load);
    return TCL_OK;
}

int SpCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage = "sp nodeTag dof value ?-const? ?-pattern tag?";
    RequireModel(session);
    if (args.Size() < 4) args.ExpectArguments(3, 3, usage);
    const TrailingOptions options = ReadTrailingOptions(args, 4, usage);
    ImposedDisplacement imposed;
    const int tag = args.Integer(1, "node tag");
    imposed.node = session.model.NodeIndex(tag);
    const int dof = args.Integer(2, "DOF");
    // Must come before the lookup below, which uses dof - 1 as an array index; a DOF of 0 would
    // wrap to a huge index.
    if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 2 (DOF): expected 1 to 6 but got " + std::to_string(dof));
    // A DOF can be held by fix or driven by sp, not both.
    if (session.model.Nodes()[imposed.node].fixed[static_cast<std::size_t>(dof - 1)]) {
        throw FemError("DOF " + std::to_string(dof) + " of node " + std::to_string(tag) +
                       " is fixed by fix; it cannot also be given a displacement");
    }
    // Stored from zero, while the script counts from one. "remove sp" compares with the same dof -
    // 1.
    imposed.dof = dof - 1;
    imposed.value = args.Number(3, "displacement value");
    imposed.constant = options.constant;
    TargetPattern(session, options.pattern, "sp").imposed.push_back(imposed);
    return TCL_OK;
}

// Freezes every pattern's factor at its value for the committed time; "-time t" then sets the time.
int LoadConstCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    if (args.Size() != 1 && args.Size() != 3) args.ExpectArguments(0, 0, "loadConst ?-time pseudoTime?");
    // An optional keeps "-time 0" apart from no -time at all. It is read before the loop below, so
    // a bad number freezes nothing.
    std::optional<double> time;
    if (args.Size() == 3) {
        if (args.Word(1) != "-time") {
            throw FemError("unknown option \"" + std::string(args.Word(1)) + "\", expected: loadConst ?-time pseudoTime?");
        }
        time = args.Number(2, "pseudo-time after -time");
    }
    // Must run before SetTime. In the other order "loadConst -time 0" would freeze the factors
    // that belong to time 0 and not those reached so far.
    for (LoadPattern& pattern : session.model.Patterns()) pattern.frozen_factor = pattern.Factor(session.model.Time());
    if (time) session.model.SetTime(*time);
    return TCL_OK;
}

int SetTimeCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 1, "setTime pseudoTime");
    // Only the time changes. Unlike loadConst this freezes no factor.
    session.model.SetTime(args.Number(1, "pseudo-time"));
    return TCL_OK;
}

int GetLoadFactorCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 1, "getLoadFactor patternTag");
    const LoadPattern& pattern = session.model.Patterns()[session.model.PatternIndex(args.Integer(1, "pattern tag"))];
    // Uses the same Factor call as loadConst, so the script sees the value that loadConst would
    // freeze at this moment.
    args.SetResult(pattern.Factor(session.model.Time()));
    return TCL_OK;
}

int RemoveCommand(SolverSession& session, const CommandArgs& args) {
    constexpr std::string_view usage =
        "remove loadPattern patternTag | remove sp nodeTag dof ?patternTag? | remove recorders | remove recorder tag";
    RequireModel(session);
    args.Require(1, "what to remove");
    const std::string_view what = args.Word(1);
    if (what == "loadPattern" || what == "pattern") {
        args.ExpectArguments(2, 2, usage);
        const int tag = args.Integer(2, "pattern tag");
        if (!session.model.RemovePattern(tag)) throw FemError("there is no load pattern with tag " + std::to_string(tag));
        // Otherwise the next load or sp without -pattern would look up a tag that no longer
        // exists. With the tag cleared, TargetPattern reports that a pattern must be named.
        if (session.latest_pattern == tag) session.latest_pattern.reset();
        return TCL_OK;
    }
    if (what == "sp" || what == "SPconstraint") {
        args.ExpectArguments(3, 4, usage);
        const int tag = args.Integer(2, "node tag");
        const std::size_t node = session.model.NodeIndex(tag);
        const int dof = args.Integer(3, "DOF");
        if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 3 (DOF): expected 1 to 6 but got " + std::to_string(dof));
        // Five words mean that a pattern tag was given, and the imposed displacements of that
        // pattern are meant. With four words the command releases the fixity of the DOF instead.
        if (args.Size() == 5) {
            LoadPattern& pattern = session.model.Patterns()[session.model.PatternIndex(args.Integer(4, "pattern tag"))];
            // Drops each entry for this node and DOF, as sp may have added more than one. Finding
            // none is not an error.
            std::erase_if(pattern.imposed, [&](const ImposedDisplacement& imposed) {
                return imposed.node == node && imposed.dof == dof - 1;
            });
        } else {
            session.model.Unfix(node, dof - 1);
        }
        return TCL_OK;
    }
    if (what == "recorders") {
        args.ExpectArguments(1, 1, usage);
        session.CloseRecorders();
        return TCL_OK;
    }
    if (what == "recorder") {
        args.ExpectArguments(2, 2, usage);
        const int tag = args.Integer(2, "recorder tag");
        const auto found = session.recorders.find(tag);
        if (found == session.recorders.end()) throw FemError("there is no recorder with tag " + std::to_string(tag));
        // Ownership is taken out of the map and the entry erased before closing, so the tag is
        // gone even if Close throws. The recorder itself is destroyed when this scope ends.
        const std::unique_ptr<Recorder> recorder = std::move(found->second);
        session.recorders.erase(found);
        recorder->Close();
        return TCL_OK;
    }
    throw FemError("cannot remove \"" + std::string(what) + "\", expected: " + std::string(usage));
}

}  // namespace

// The handlers are private to the source file, so this table is what ties them to their Tcl names.
// They share state only through the session: pattern sets latest_pattern, load and sp read it, and
// remove clears it.
void RegisterLoadCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<TimeSeriesCommand>(interp, session, "timeSeries");
    RegisterDirect<PatternCommand>(interp, session, "pattern");
    RegisterDirect<LoadCommand>(interp, session, "load");
    RegisterDirect<SpCommand>(interp, session, "sp");
    Register<LoadConstCommand>(interp, session, "loadConst");
    Register<SetTimeCommand>(interp, session, "setTime");
    Register<GetLoadFactorCommand>(interp, session, "getLoadFactor");
    Register<RemoveCommand>(interp, session, "remove");
}

}  // namespace fem
