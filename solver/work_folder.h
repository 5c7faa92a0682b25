// Where an analysis keeps its files: the game's own folder when it may write there, otherwise a
// private folder of the player's.
#pragma once

#include <string>

#include "solver/work_directory.h"

namespace zorvant {

inline constexpr const char* kPrivateWorkFolderName = "zorvant";

// The variables that name the player's private folders, as the process sees them.
struct PrivateFolderEnvironment {
    std::string runtime_dir;  // XDG_RUNTIME_DIR
    std::string cache_home;   // XDG_CACHE_HOME
    std::string home;         // HOME, or the account's home folder without it

    static PrivateFolderEnvironment FromProcess();
};

// True when a new file can be created in the folder and deleted again (tried, not guessed: the
// permission bits do not tell for root, read-only mounts or access control lists).
bool CanCreateAndDeleteFiles(const WorkDirectory& folder);

// The private work folder: $XDG_RUNTIME_DIR/zorvant, or without it $XDG_CACHE_HOME/zorvant, by
// default ~/.cache/zorvant (relative values count as unset). Not created here.
WorkDirectory PrivateWorkFolder(const PrivateFolderEnvironment& environment);

// The game's folder when CanCreateAndDeleteFiles holds for it; otherwise the private work folder,
// created (mode 0700, with a missing ~/.cache) when it does not exist yet. A folder that cannot
// be created is still returned: writing the script there then reports why.
WorkDirectory ChooseWorkFolder(const WorkDirectory& game_folder, const PrivateFolderEnvironment& environment);

}  // namespace zorvant
