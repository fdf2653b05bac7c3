#pragma once
// Where the world named on the command line goes: a regular file that a
// rename may replace, something written in place (a pipe, a device, a file
// we may write but not replace), or standard output.
#include <sys/stat.h>

#include <string>

namespace molworld {

struct OutputTarget {
  enum class Kind {
    File,             // path: the regular file, new or existing, that a rename replaces
    InPlace,          // opened by the name given and written as it is
    StandardOutput,   // descriptor 1
    UnfollowedLink,   // a link that the kernel's protected_symlinks rule would not follow
  };
  Kind kind = Kind::InPlace;
  std::string path;  // File: the name after its links; UnfollowedLink: the link
  bool exists = false;  // File: whether there is a file to replace
  struct stat status {};  // File that exists: its status
};

// The target of path. Symbolic links are followed to the file they name,
// except where the kernel under protected_symlinks would refuse to follow
// them (in a sticky folder others may write, a link owned by neither the
// caller nor the folder's owner), whether or not that rule is switched on.
// Never creates, opens or changes anything.
OutputTarget outputTarget(const std::string& path);

// Whether path means standard output: "-", or a name of the very file
// that descriptor 1 has open (/dev/stdout, /proc/self/fd/1, the file the
// shell redirected it to).
bool namesStandardOutput(const std::string& path);

// The folder part of a path ("." for a bare name) and its last name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}  // namespace molworld
