// The working folder of an installed game. The game reads data/ and writes its two logs in its
// working folder. Started from a folder without data/ (a desktop menu, a terminal anywhere) an
// installed game moves into the player's own state folder first, which holds a `data` link to
// the installed data, so the logs land there and nothing is written into the system's folders.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The installed data folder that belongs to the program at `executable`
// (<prefix>/bin/puchimeran -> <prefix>/share/puchimeran/data), or an empty path when there is
// none: the program is not installed.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable);

// The game's state folder from the values of XDG_STATE_HOME and HOME (nullptr when unset):
// $XDG_STATE_HOME/puchimeran, or $HOME/.local/state/puchimeran when XDG_STATE_HOME is unset,
// empty or relative. Empty when neither gives an absolute path.
std::filesystem::path StateFolder(const char* xdgStateHome, const char* home);

// Creates `folder` (missing parts readable by this user only) and makes `folder`/data a link to
// `installedData`, replacing a link that points elsewhere; a real `data` folder there is the
// player's own and stays. Refuses a folder that is not this user's own or that others may
// write into, since the logs are emptied by opening them. False with the reason in `error`.
bool PrepareStateFolder(const std::filesystem::path& folder,
                        const std::filesystem::path& installedData, std::string* error);

// The choice made once at start, before the logs open: nothing when the working folder holds
// data/ or the program is not installed; otherwise into the state folder. When that cannot be
// used it says so once on standard error and the game still runs on the installed data with its
// logs on standard output only.
void ChooseWorkingFolder();

}  // namespace platform
