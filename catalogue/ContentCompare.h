#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/ContentWorkers.h"
#include "platform/core/ObList.h"

class CFileInfo;
class CVeltraneDoc;

// How a comparison runs.
struct CCompareSettings {
    unsigned nJobs = 0;  // worker threads; 0 for as many as a search uses (DefaultSearchJobs)
};

// What a comparison has decided and read so far.
struct CCompareCounts {
    int nFiles = 0;            // records of the duplicate list
    int nFilesDone = 0;        // records whose mark is decided
    int nSets = 0;             // sets of two identical files or more
    int nCopies = 0;           // files with an identical file before them in their set
    std::uint64_t nReads = 0;  // reads of a file's bytes, first and second passes
    std::uint64_t nBytesRead = 0;

    // "Comparing %d of %d files..."
    std::string ProgressText() const;
    // "%d copies in %d sets"
    std::string OutcomeText() const;
};

// The comparison of contents within each name group of the duplicate list,
// run a step at a time by the catalogue's thread while workers read the
// files. A file whose size no other file of its group has is unique without
// being read; hard-linked twins (same device, inode, size and time) are read
// once and are one set; the others are hashed, first their ends, then, where
// those match, their whole bytes. A file that changed, vanished or cannot be
// read is unknown, never a copy, and so is a file whose only possible
// copies are unknown.
//
// While it runs the catalogue says it is comparing, its contents count as
// compared, and every record not yet decided is marked not compared. The
// catalogue's list must not change meanwhile.
class CContentComparison {
public:
    CContentComparison(CVeltraneDoc& doc, const CCompareSettings& settings);
    // Cancels, waiting for the workers.
    ~CContentComparison();
    CContentComparison(const CContentComparison&) = delete;
    CContentComparison& operator=(const CContentComparison&) = delete;

    // Takes the workers' results, marks the groups they complete and hands
    // out more work (reads a slice of it, when no worker started), for a few
    // milliseconds at most. True once every record
    // is decided or the comparison was cancelled; the catalogue is then no
    // longer comparing.
    bool Step();
    // Waits until the next step has something to do, or the time has passed.
    void WaitForWork(std::chrono::milliseconds timeout);
    // Stops now, waiting for the workers: the marks decided stay, the others
    // stay not compared.
    void Cancel();

    bool IsFinished() const { return m_bFinished; }
    bool IsCancelled() const { return m_bCancelled; }
    const CCompareCounts& Counts() const { return m_counts; }
    // True when a mark changed since the last call.
    bool TakeMarksChanged();

private:
    struct Member {
        CFileInfo* pRecord = nullptr;
        std::uint32_t nRep = 0;  // the member whose bytes stand for this one's: itself or a twin
        ContentExtent extent = ContentExtent::none;
        CContentResult::Outcome outcome = CContentResult::Outcome::cancelled;
        CContentDigest digest;
        bool bUniqueSize = false;
    };
    struct Group {
        std::vector<Member> members;  // in list order
        std::size_t nPending = 0;     // jobs out
        bool bSecondPass = false;
    };

    void PlanNextGroup();
    void PlanSizeRun(std::uint64_t nGroup, Group& group, const std::vector<std::uint32_t>& run);
    bool PlanSecondPass(std::uint64_t nGroup, Group& group);
    void PostJob(std::uint64_t nGroup, std::uint32_t nMember, const Member& member);
    void PostFromOutbox();
    void TakeResults();
    void Apply(const CContentWorkers::Done& done);
    void Decide(Group& group);
    void End();

    CVeltraneDoc& m_doc;
    std::unique_ptr<CContentWorkers> m_pWorkers;
    POSITION m_pos = nullptr;  // the next name group of the duplicate list to plan
    std::uint64_t m_nNextGroup = 0;
    std::unordered_map<std::uint64_t, Group> m_groups;  // groups with jobs out, by number
    std::deque<CContentWorkers::Job> m_outbox;          // jobs planned, waiting for room
    std::vector<CContentWorkers::Done> m_results;
    std::vector<CFileInfo*> m_records;  // the group being planned
    CCompareCounts m_counts;
    bool m_bMarksChanged = false;
    bool m_bFinished = false;
    bool m_bCancelled = false;
};

// The whole comparison of the catalogue's duplicate list, waiting for it:
// for programs without a window. Returns what it found.
CCompareCounts CompareContents(CVeltraneDoc& doc, const CCompareSettings& settings);
