#include "catalogue/ContentCompare.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include "catalogue/ContentMarks.h"
#include "catalogue/DriveScan.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"

namespace {

using Outcome = CContentResult::Outcome;
using Clock = std::chrono::steady_clock;

// What one step may take of the catalogue's thread.
constexpr auto kStepBudget = std::chrono::milliseconds(4);
// Jobs out at most: enough to keep the workers busy between two steps of a
// window's timer, few enough to hold little memory.
constexpr std::size_t kJobsOut = 16384;
// What a step reads itself when no worker started: a slice of a file, so
// that a window's timer step stays short whatever the file's size.
constexpr std::size_t kSliceBytes = 1 << 20;
// Files up to this size are hashed whole at once: their ends are all of them.
constexpr std::uint64_t kWholeAtOnce = 2 * CContentReader::kEndBlock;

// As many as a search would use: the processors this process may run on.
unsigned WorkersFor(const CCompareSettings& settings) {
    return settings.nJobs != 0 ? settings.nJobs : DefaultSearchJobs();
}

std::uint64_t TagOf(std::uint64_t nGroup, std::uint32_t nMember) {
    return nGroup << 32 | nMember;
}

}  // namespace

std::string CCompareCounts::ProgressText() const {
    return "Comparing " + std::to_string(nFilesDone) + " of " + std::to_string(nFiles) +
           " files...";
}

std::string CCompareCounts::OutcomeText() const {
    return CopiesText({nSets, nCopies});
}

CContentComparison::CContentComparison(CVeltraneDoc& doc, const CCompareSettings& settings)
    : m_doc(doc), m_pWorkers(std::make_unique<CContentWorkers>(WorkersFor(settings), kJobsOut)) {
    CObList& list = m_doc.m_listDuplicates;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        static_cast<CFileInfo*>(list.GetNext(pos))->m_nContentSet = CFileInfo::kContentNotCompared;
    m_doc.m_bContentsCompared = true;
    m_doc.m_bComparing = true;
    m_counts.nFiles = list.GetCount();
    m_pos = list.GetHeadPosition();
    m_bMarksChanged = true;
}

CContentComparison::~CContentComparison() {
    End();
}

void CContentComparison::End() {
    m_pWorkers.reset();
    m_groups.clear();
    m_outbox.clear();
    m_bFinished = true;
    m_doc.m_bComparing = false;
}

void CContentComparison::Cancel() {
    if (m_bFinished)
        return;
    m_bCancelled = true;
    End();
}

bool CContentComparison::TakeMarksChanged() {
    return std::exchange(m_bMarksChanged, false);
}

bool CContentComparison::Step() {
    if (m_bFinished)
        return true;
    const auto deadline = Clock::now() + kStepBudget;
    TakeResults();
    // Jobs go out together once planned: each hand-over wakes workers.
    while (m_pos != nullptr && m_outbox.size() < m_pWorkers->Room() && Clock::now() < deadline)
        PlanNextGroup();
    PostFromOutbox();
    m_pWorkers->ReadHere(kSliceBytes, deadline);
    if (m_pos == nullptr && m_groups.empty() && m_outbox.empty())
        End();
    return m_bFinished;
}

void CContentComparison::WaitForWork(std::chrono::milliseconds timeout) {
    if (m_bFinished)
        return;
    const bool bCanGoOn = !m_outbox.empty() || m_pos != nullptr;
    if (bCanGoOn && m_pWorkers->Room() > 0)
        return;
    m_pWorkers->WaitForResult(timeout);
}

void CContentComparison::PlanNextGroup() {
    m_pos = NextNameGroup(m_doc, m_pos, m_records);
    const std::uint64_t nGroup = m_nNextGroup++;
    Group group;
    group.members.resize(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        group.members[i].pRecord = m_records[i];
    // Only files of one size can be identical: each run of one size is
    // compared on its own.
    std::vector<std::uint32_t> bySize(m_records.size());
    std::iota(bySize.begin(), bySize.end(), 0U);
    std::stable_sort(bySize.begin(), bySize.end(), [&](std::uint32_t a, std::uint32_t b) {
        return m_records[a]->m_dwSize < m_records[b]->m_dwSize;
    });
    std::vector<std::uint32_t> run;
    for (std::size_t i = 0; i < bySize.size();) {
        std::size_t j = i + 1;
        while (j < bySize.size() &&
               m_records[bySize[j]]->m_dwSize == m_records[bySize[i]]->m_dwSize) {
            ++j;
        }
        run.assign(bySize.begin() + static_cast<std::ptrdiff_t>(i),
                   bySize.begin() + static_cast<std::ptrdiff_t>(j));
        if (run.size() == 1) {
            group.members[run.front()].bUniqueSize = true;
        } else {
            PlanSizeRun(nGroup, group, run);
        }
        i = j;
    }
    if (group.nPending == 0) {
        Decide(group);
        return;
    }
    m_groups.emplace(nGroup, std::move(group));
}

// The files of one size: hard-linked twins stand for one another, and a file
// whose only equals are its twins needs no reading; the others are read,
// their ends first unless the ends are the whole file.
void CContentComparison::PlanSizeRun(std::uint64_t nGroup, Group& group,
                                     const std::vector<std::uint32_t>& run) {
    const auto fileOf = [&](std::uint32_t i) {
        const CFileIdentity identity = group.members[i].pRecord->Identity();
        return std::make_tuple(identity.device, identity.inode, identity.mtimeNs);
    };
    std::vector<std::uint32_t> byFile = run;
    std::sort(byFile.begin(), byFile.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::make_pair(fileOf(a), a) < std::make_pair(fileOf(b), b);
    });
    std::size_t nReps = 0;
    for (std::size_t k = 0; k < byFile.size(); ++k) {
        const bool bTwin = k > 0 && fileOf(byFile[k]) == fileOf(byFile[k - 1]);
        group.members[byFile[k]].nRep = bTwin ? group.members[byFile[k - 1]].nRep : byFile[k];
        if (!bTwin)
            ++nReps;
    }
    const std::uint64_t size = group.members[run.front()].pRecord->m_dwSize;
    for (std::uint32_t i : run) {
        Member& member = group.members[i];
        if (member.nRep != i || nReps == 1) {
            member.extent = ContentExtent::none;
        } else {
            member.extent = size <= kWholeAtOnce ? ContentExtent::whole : ContentExtent::ends;
        }
        PostJob(nGroup, i, member);
        ++group.nPending;
    }
}

// Representatives whose ends match another's are read whole.
bool CContentComparison::PlanSecondPass(std::uint64_t nGroup, Group& group) {
    group.bSecondPass = true;
    std::vector<std::uint32_t> ends;
    for (std::uint32_t i = 0; i < group.members.size(); ++i) {
        const Member& member = group.members[i];
        if (member.extent == ContentExtent::ends && member.outcome == Outcome::read)
            ends.push_back(i);
    }
    const auto keyOf = [&](std::uint32_t i) {
        return std::make_pair(group.members[i].pRecord->m_dwSize, group.members[i].digest);
    };
    std::sort(ends.begin(), ends.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const bool bMatchesBefore = k > 0 && keyOf(ends[k]) == keyOf(ends[k - 1]);
        const bool bMatchesAfter = k + 1 < ends.size() && keyOf(ends[k]) == keyOf(ends[k + 1]);
        if (!bMatchesBefore && !bMatchesAfter)
            continue;
        Member& member = group.members[ends[k]];
        member.extent = ContentExtent::whole;
        PostJob(nGroup, ends[k], member);
        ++group.nPending;
    }
    return group.nPending > 0;
}

void CContentComparison::PostJob(std::uint64_t nGroup, std::uint32_t nMember,
                                 const Member& member) {
    const CFileInfo& record = *member.pRecord;
    m_outbox.push_back({{record.Folder().m_native, std::string(record.NativeName()),
                         record.Identity(), member.extent},
                        TagOf(nGroup, nMember)});
}

void CContentComparison::PostFromOutbox() {
    m_pWorkers->PostFrom(m_outbox);
}

void CContentComparison::TakeResults() {
    m_results.clear();
    m_pWorkers->TakeResults(m_results);
    for (const CContentWorkers::Done& done : m_results)
        Apply(done);
}

void CContentComparison::Apply(const CContentWorkers::Done& done) {
    const auto it = m_groups.find(done.nTag >> 32);
    if (it == m_groups.end())
        return;
    Group& group = it->second;
    Member& member = group.members[static_cast<std::uint32_t>(done.nTag)];
    member.outcome = done.result.outcome;
    member.digest = done.result.digest;
    if (member.extent != ContentExtent::none) {
        ++m_counts.nReads;
        m_counts.nBytesRead += done.result.nBytesRead;
    }
    if (--group.nPending > 0)
        return;
    if (!group.bSecondPass && PlanSecondPass(it->first, group))
        return;
    Decide(group);
    m_groups.erase(it);
}

// Marks the group: each representative read whole joins the first of equal
// size and hash, every other one stands alone with its twins; a file is
// known when it and its representative were found as they were.
void CContentComparison::Decide(Group& group) {
    std::vector<Member>& members = group.members;
    std::vector<std::uint32_t> whole;
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        if (members[i].nRep == i && !members[i].bUniqueSize &&
            members[i].extent == ContentExtent::whole && members[i].outcome == Outcome::read) {
            whole.push_back(i);
        }
    }
    const auto keyOf = [&](std::uint32_t i) {
        return std::make_tuple(members[i].pRecord->m_dwSize, members[i].digest, i);
    };
    std::sort(whole.begin(), whole.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
    std::vector<std::uint32_t> bucket(members.size());
    std::iota(bucket.begin(), bucket.end(), 0U);
    for (std::size_t k = 1; k < whole.size(); ++k) {
        const Member& previous = members[whole[k - 1]];
        const Member& current = members[whole[k]];
        if (previous.pRecord->m_dwSize == current.pRecord->m_dwSize &&
            previous.digest == current.digest) {
            bucket[whole[k]] = bucket[whole[k - 1]];
        }
    }
    m_records.clear();
    for (const Member& member : members) {
        const Member& rep = members[member.nRep];
        if (member.bUniqueSize) {
            member.pRecord->m_nContentSet = CFileInfo::kContentUnique;
        } else if (member.outcome != Outcome::read || rep.outcome != Outcome::read) {
            member.pRecord->m_nContentSet = CFileInfo::kContentUnknown;
        } else {
            member.pRecord->m_nContentSet = bucket[member.nRep] + 1;
        }
        m_records.push_back(member.pRecord);
    }
    const CCopySetCounts counts = NumberContentSets(m_records);
    m_counts.nSets += counts.nSets;
    m_counts.nCopies += counts.nCopies;
    m_counts.nFilesDone += static_cast<int>(members.size());
    m_bMarksChanged = true;
}

CCompareCounts CompareContents(CVeltraneDoc& doc, const CCompareSettings& settings) {
    CContentComparison comparison(doc, settings);
    while (!comparison.Step())
        comparison.WaitForWork(std::chrono::milliseconds(100));
    return comparison.Counts();
}
