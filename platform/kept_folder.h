// A folder the game writes files into over a whole run (the record folder): opened once, when
// the game starts, and kept. Every file goes into that same folder, even when its name has
// since been made to lead somewhere else (the folder moved away and a link put in its place),
// and each file is on the disk, whole, before it appears under its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace platform {

class KeptFolder {
 public:
  virtual ~KeptFolder() = default;
  // Whether something of that name is in the folder.
  virtual bool Has(const std::string& name) = 0;
  // Writes `bytes` as the file `name` in the folder: first under `name` + ".part" (opened as the
  // logs are: a name someone else prepared there is refused, not written through), flushed to
  // the disk, then renamed into place, and the folder flushed so that the new name lasts too.
  // False with the reason in words when it cannot.
  virtual bool Write(const std::string& name, std::span<const std::uint8_t> bytes,
                     std::string* error) = 0;
};

// Makes `folder` when it is missing, opens it and checks that a file can be made there (one is
// written and removed again). nullptr with the reason when it is not a folder or takes no file.
std::unique_ptr<KeptFolder> KeepFolder(const std::filesystem::path& folder, std::string* error);

}  // namespace platform
