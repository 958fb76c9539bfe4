#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/os/DirectoryDescriptor.h"

// A trash that can take a file of one filesystem: its "files" and "info"
// directories, open, and where the paths of its restore records start.
// Every directory of it is opened without following a link.
class CTrashDirectory {
public:
    // What finding a trash gives: the trash, or why there is none, in UTF-8.
    struct Found;

    // The trash for a file of the filesystem device whose directory lies at
    // directoryPath (absolute, without links): the user's home trash when it
    // is on that filesystem, else the trash at the top of the file's mount,
    // $topdir/.Trash/$uid when $topdir/.Trash is a sticky directory, else
    // $topdir/.Trash-$uid. Directories it needs are made, for the user alone.
    static Found For(dev_t device, std::string_view directoryPath);

    // Writes the restore record of the file name at path, under a name that
    // neither a record nor a file of the trash has, created so that it never
    // takes another's place: name itself if free, else name with a number
    // or a tag before its extension. Returns the name the file is to have in
    // FilesFd(); nothing, with reason set, when the record cannot be written.
    std::optional<std::string> AddRecord(std::string_view name, std::string_view path,
                                         std::string& reason) const;
    // Takes back the record AddRecord wrote for trashName.
    void RemoveRecord(const std::string& trashName) const;

    int FilesFd() const { return m_files.Fd(); }

    // The trash made of these directories; topDir is the top directory of
    // a trash there, none for the home trash.
    CTrashDirectory(CDirectoryDescriptor files, CDirectoryDescriptor info,
                    std::optional<std::string> topDir);

private:
    // The Path= of the file at path: absolute in the home trash, relative
    // to the top directory in a trash there.
    std::string RecordedPath(std::string_view path) const;

    CDirectoryDescriptor m_files;
    CDirectoryDescriptor m_info;
    std::optional<std::string> m_topDir;  // none for the home trash
};

struct CTrashDirectory::Found {
    std::optional<CTrashDirectory> trash;
    std::string reason;
};
