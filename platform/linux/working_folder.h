// The working folder of an installed game. The game reads data/ and writes its two logs in its
// working folder. An installed game stays in the folder it was started from only when that is
// a folder of the player's own holding the game's data; started anywhere else (a desktop menu
// starts programs in the home folder, a terminal anywhere) it moves into the player's own state
// folder first, which holds a `data` link to the installed data, so the logs land there and
// nothing is written into the system's folders or into a folder that merely has a `data`.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Whether `group` is the private group of the user `owner` (as systems that give every user a
// group of their own make them): named like that user, with no other member, and no other
// user's primary group. A folder writable by such a group is writable by its owner alone.
bool IsPrivateGroup(uid_t owner, gid_t group);

// The installed data folder that belongs to the program at `executable`
// (<prefix>/bin/puchimeran -> <prefix>/share/puchimeran/data), or an empty path when there is
// none: the program is not installed. It is taken only from the program's own prefix: every
// folder from the data up to the prefix must be a folder of root's or this user's that nobody
// else may write into (its group may, when that is the owner's private group: umask 002), and
// every folder above it too (or have the sticky bit, as /tmp); otherwise the path is empty and
// `refusal` (when given) says which folder failed and why.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable,
                                          std::string* refusal = nullptr);

// The game's state folder from the values of XDG_STATE_HOME and HOME (nullptr when unset):
// $XDG_STATE_HOME/puchimeran, or $HOME/.local/state/puchimeran when XDG_STATE_HOME is unset,
// empty or relative. Empty when neither gives an absolute path.
std::filesystem::path StateFolder(const char* xdgStateHome, const char* home);
// The folder the state folder lies in: XDG_STATE_HOME when absolute, else HOME when absolute,
// else empty.
std::filesystem::path StateBase(const char* xdgStateHome, const char* home);

// Whether the game may stay in `folder`: it holds the game's own data (data/model/block.mqo
// and data/model/player.mqo as files) and is a folder of this user's that others cannot write
// into, since the logs are emptied there. False with the reason in `error`.
bool IsGameFolder(const std::filesystem::path& folder, std::string* error);

// Creates `folder`, which lies in `base` (missing parts readable by this user only, and made
// only inside folders of this user's), and makes `folder`/data a link to `installedData`,
// replacing a link that points elsewhere; a real `data` folder there is the player's own and
// stays. Refuses a folder that is a symbolic link, that others may write into, or that is not
// this user's own, nor is every folder from it up to `base` (root given another user's HOME
// must not fill that home with folders the user cannot remove), since the logs are emptied by
// opening them. The folder is opened once and everything after that goes through the open
// descriptor, so it cannot be swapped for another meanwhile. Returns that descriptor (the
// caller enters it and closes it), or -1 with the reason in `error`.
int PrepareStateFolder(const std::filesystem::path& base, const std::filesystem::path& folder,
                       const std::filesystem::path& installedData, std::string* error);

// The choice made once at start, before the logs open, from the program's arguments: nothing
// when the program is not installed (the source tree), or when it opens no file and the working
// folder passes IsGameFolder; otherwise into the state folder. A replay opened with the game
// thus never brings data or takes logs from the folder it lies in. When the state folder cannot
// be used it says so once on standard error and the game still runs, from the installed data,
// with its log lines on standard output only.
void ChooseWorkingFolder(const std::vector<std::string>& arguments);

}  // namespace platform
