#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ListOrder.h"
#include "platform/os/DirectorySearch.h"
#include "platform/os/LocalTimeTable.h"

class CListingRules;
class CReadAhead;
class CScanProgress;
class CVeltraneDoc;
struct CListingJob;
struct CPreparedFile;

// One search's walk over the chosen drives: it files every file it meets into
// the catalogue, shows its progress, lets one message through on entering
// and on leaving each directory, and stops when the catalogue's searching
// flag is cleared. The directories it has entered are remembered for the
// whole search, so no file is filed twice.
//
// The walk itself, its order, texts, pumps and tests, runs on the calling
// thread alone; with more than one job, worker threads list and prepare
// directories ahead of it (CReadAhead), and the walk files what they
// prepared. The result is the same with any number of jobs.
class CDriveScan {
public:
    // nJobs: the threads the search may use, the walk's own included; 1 for
    // the walk's thread alone, 0 for the default (DefaultSearchJobs). What
    // it leaves out and how it files names come from the catalogue's search
    // options, taken now.
    CDriveScan(CVeltraneDoc* pDoc, CScanProgress* pProgress, unsigned nJobs = 0);
    ~CDriveScan();

    // The search itself: the drive loop, then, when every drive was scanned,
    // "Scan finished, starting sort", the collation (in the options' order)
    // and the counts text; otherwise "Scan terminated early". True when the
    // search completed.
    bool ScanAndCollate();

    // The drive loop: scans each drive of the catalogue's drive string in
    // turn, taking the next one from the string as it stands after each drive
    // (the user may change the choice meanwhile), until one is cancelled.
    // 1 when every drive was scanned (or none was chosen), 0 when cancelled.
    int ScanChosenDrives();
    // How far the drive loop has read into the drive string.
    std::size_t DriveCursor() const { return m_nDriveCursor; }

    // Scans a drive from its root spec ("c:\*.*"); the drive is the spec's
    // first character. 1 when it went through every entry, 0 when cancelled.
    int SearchDrive(const std::string& strRootSpec);

    // Scans the directory strSpec names ("c:\dos\*.*"), native beside it
    // (nothing for a directory that cannot be reached), and its
    // subdirectories depth first. 1 when it went through every entry, 0 when
    // the search was cancelled inside it.
    int SearchDirectory(std::string strSpec, std::optional<CNativeDirectory> native,
                        bool bDriveRoot = false);

private:
    struct Level;

    // The level for nDepth, made the first time the walk is that deep.
    Level& LevelAt(std::vector<std::unique_ptr<Level>>& levels, std::size_t nDepth);
    // Shows the level's spec entered and takes its directory's listing.
    void Enter(Level& level, const std::shared_ptr<CListingJob>& job);
    void ShowSearching(const Level& level);
    void FileNext(Level& level);
    const std::vector<CPreparedFile>* FollowingFiles(const Level& level) const;

    CVeltraneDoc* m_pDoc;
    CScanProgress* m_pProgress;  // non-owning
    // The time zone as the search starts, for the walk's search and the workers'.
    const CLocalTimeTable m_localTime;
    CDirectorySearch m_search;  // the walk's: opens roots, marks what is entered
    unsigned m_nWorkers;
    std::unique_ptr<const CListingRules> m_pRules;  // null when nothing is left out
    ListOrder m_order;
    unsigned m_nDiskWorkers;  // listers while the disk is the bound, beyond m_nWorkers
    std::unique_ptr<CReadAhead> m_pReadAhead;  // made with the first directory
    std::size_t m_nDriveCursor = 0;
};

// The jobs a search uses by default: the processors this process may run
// on, up to the number past which more threads stop paying.
unsigned DefaultSearchJobs();
