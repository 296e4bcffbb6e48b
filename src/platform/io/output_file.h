#pragma once
#include <cstddef>
#include <functional>
#include <string>

// A file written whole or not at all. Into a regular file (or a name that
// does not exist yet) the bytes go to a temporary file in the same folder
// (without a name until then, where the file system allows), renamed onto
// the name by Commit; until then the old file, if any, stays
// as it was. Into a FIFO, a device or standard output ("-") the bytes go
// straight in, since renaming would replace the node itself. A symbolic
// link is followed to its final target, which the rename replaces, so the
// link keeps pointing where it did. A directory is refused.
//
// On SIGINT, SIGTERM or SIGHUP every temporary file still being written is
// removed before the process ends as the signal asks. Destroying an
// uncommitted file removes its temporary file.
class TOutputFile {
public:
    // Opens the destination; raises EWriteError naming it and the reason.
    explicit TOutputFile(const std::string& name);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Raises EWriteError on any failure; the file then is not committed.
    void Write(const void* data, size_t size);
    // Closes and puts the file in place; raises EWriteError when a write or
    // the close failed.
    void Commit();

    // The name as given.
    const std::string& Name() const { return FName; }
    // The path written at last: the link's target for a symbolic link.
    const std::string& Target() const { return FTarget; }
    // Written straight into a FIFO, device or standard output.
    bool Direct() const { return FDirect; }

    // The file `name` would be written as: symbolic links followed to the
    // last one's target, which may not exist yet.
    static std::string ResolveTarget(const std::string& name);

    // Writes `size` bytes to `name` through a TOutputFile.
    static void WriteWhole(const std::string& name, const void* data, size_t size);

private:
    [[noreturn]] void Fail(const std::string& reason);
    void Discard();
    // Makes the temporary name beside the target with `create`, which
    // fills in the XXXXXX of the path it gets and answers a handle (or 0
    // for a link to the open file), -1 with errno on failure; the name is
    // in the interrupt table from the moment it exists.
    void CreateTemporary(const std::function<int(char* path)>& create);

    std::string FName;
    std::string FTarget;
    int FHandle = -1;
    int FSlot = -1; // the temporary file's entry in the interrupt table
    bool FDirect = false;
    bool FOwnsHandle = true;
    bool FUnnamed = false; // an O_TMPFILE file, linked in by Commit
};
