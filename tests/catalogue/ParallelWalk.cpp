// The walk with a read-ahead of worker threads must give exactly what the
// walk on its own thread gives: the same texts and pumps in the same order,
// the same list, the same saved bytes; and stay consistent on a tree that
// changes while it is walked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/os/DriveTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeepTree.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

namespace {

// Every text and every message let through, in order; a script may run at
// any message let through (the N-th, counted from 1).
class TranscriptProgress : public CScanProgress {
public:
    void SearchBegun() override { m_transcript.push_back("begun"); }
    void ShowText(std::string_view text) override { m_transcript.emplace_back(text); }
    void LetOneMessageThrough() override {
        m_transcript.push_back("|pump");
        ++m_nPumps;
        if (m_onPump)
            m_onPump(m_nPumps);
    }

    std::vector<std::string> m_transcript;
    long m_nPumps = 0;
    std::function<void(long)> m_onPump;
};

// What a search leaves: the transcript, the duplicate list's lines, the bytes
// a save writes, the counts.
struct Outcome {
    bool bCompleted = false;
    std::vector<std::string> transcript;
    std::string lines;
    std::string saved;
    std::string counts;
};

std::string SavedBytes(CVeltraneDoc& doc, const std::string& path) {
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    return ReadWholeFile(path);
}

Outcome Search(const std::string& strDrives, unsigned nJobs, const std::string& savePath,
               long nCancelAtPump = 0) {
    CVeltraneDoc doc;
    doc.m_strDrives = strDrives;
    doc.m_bDrivesChosen = true;
    TranscriptProgress progress;
    progress.m_onPump = [&](long nPump) {
        if (nPump == nCancelAtPump)
            doc.m_bSearching = false;
    };
    Outcome outcome;
    outcome.bCompleted = RunSearch(doc, progress, nJobs);
    outcome.transcript = progress.m_transcript;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;)
        outcome.lines += static_cast<CFileInfo*>(doc.m_listDuplicates.GetNext(pos))->RecordLine();
    outcome.saved = SavedBytes(doc, savePath);
    outcome.counts = doc.CountsText();
    return outcome;
}

// A tree of nDirs directories in random places up to a depth, files with
// names drawn from a small pool (so that many repeat, in both cases), hidden
// entries, links and empty directories among them.
void GenerateTree(const TempTree& tree, const std::string& top, unsigned seed, int nDirs,
                  int nFiles) {
    std::mt19937 random(seed);
    std::vector<std::string> dirs{top};
    tree.MakeDir(top);
    for (int i = 0; i < nDirs; ++i) {
        const std::string& parent = dirs[random() % dirs.size()];
        const std::string dir = parent + "/D" + std::to_string(i) + (i % 7 == 0 ? "x.Dir" : "");
        tree.MakeDir(dir);
        dirs.push_back(dir);
    }
    const std::vector<std::string> names = {
        "README.TXT",  "readme.txt",  "a.c", "B.H",     "long file name with spaces.txt",
        "Ünïcode.txt", "ünïcode.txt", "x",   "MAKEFILE"};
    for (int i = 0; i < nFiles; ++i) {
        const std::string& dir = dirs[random() % dirs.size()];
        std::string name =
            random() % 3 == 0 ? "U" + std::to_string(i) + ".DAT" : names[random() % names.size()];
        const std::string path = dir + "/" + name;
        if (!PathExists(tree.Path(path)))
            tree.MakeFileWithTime(path, std::string(random() % 2000, 'b'),
                                  946'684'800 + static_cast<std::time_t>(random() % 900'000'000));
    }
    tree.MakeFile(top + "/.hidden");
    tree.MakeDir(top + "/.cache");
    tree.MakeFile(top + "/.cache/README.TXT");
    tree.MakeSymlink(tree.Path(dirs[1]), top + "/to-dir");
    tree.MakeSymlink("README.TXT", top + "/to-file");
}

class ParallelWalkTest : public ::testing::Test {
protected:
    std::string SavePath() const { return m_tree.Path("saved.lst"); }

    // Every field of the two outcomes, with the one-thread walk first.
    void ExpectSame(const Outcome& one, const Outcome& many, const std::string& what) {
        EXPECT_EQ(many.bCompleted, one.bCompleted) << what;
        EXPECT_EQ(many.transcript, one.transcript) << what;
        EXPECT_EQ(many.lines, one.lines) << what;
        EXPECT_EQ(many.saved, one.saved) << what;
        EXPECT_EQ(many.counts, one.counts) << what;
    }

    TempTree m_tree;
};

TEST_F(ParallelWalkTest, GeneratedTreesGiveTheSameTextsListAndSavedBytes) {
    struct Shape {
        const char* name;
        unsigned seed;
        int nDirs;
        int nFiles;
    };
    const Shape shapes[] = {
        {"few directories, many files each", 1, 8, 1500},
        {"many directories, few files each", 2, 600, 900},
        {"deep and narrow", 3, 120, 300},
        {"empty directories only", 4, 50, 0},
    };
    for (const Shape& shape : shapes) {
        const std::string top = std::string("tree") + std::to_string(shape.seed);
        GenerateTree(m_tree, top, shape.seed, shape.nDirs, shape.nFiles);
        BindDrives(CDriveTable({{'c', m_tree.Path(top), {}}}));
        const Outcome one = Search("c\n", 1, SavePath());
        ASSERT_TRUE(one.bCompleted) << shape.name;
        for (unsigned nJobs : {2u, 4u, 16u})
            ExpectSame(one, Search("c\n", nJobs, SavePath()),
                       std::string(shape.name) + ", " + std::to_string(nJobs) + " jobs");
    }
}

// Overlapping drives, a drive inside another, one that is missing: no file
// is listed twice, whichever thread met the directory first.
TEST_F(ParallelWalkTest, OverlappingAndMissingDrivesGiveTheSameOutcome) {
    GenerateTree(m_tree, "c", 11, 200, 700);
    BindDrives(CDriveTable({{'a', m_tree.Path("no-disk"), {}},
                            {'c', m_tree.Path("c"), {}},
                            {'d', m_tree.Path("c/D3"), {}},
                            {'e', m_tree.Path("c"), {}}}));
    const Outcome one = Search("a\nc\nd\ne\n", 1, SavePath());
    for (unsigned nJobs : {3u, 8u})
        ExpectSame(one, Search("a\nc\nd\ne\n", nJobs, SavePath()), std::to_string(nJobs) + " jobs");
}

TEST_F(ParallelWalkTest, DeepTreesGiveTheSameOutcome) {
    const DeepTree deep(m_tree.Path("c"), 1500, "BOTTOM.TXT");
    m_tree.MakeFile("c/BOTTOM.TXT");
    BindDrives(CDriveTable({{'c', m_tree.Path("c"), {}}}));
    const Outcome one = Search("c\n", 1, SavePath());
    EXPECT_EQ(one.counts, "1 file names found, 2 duplicated files");
    ExpectSame(one, Search("c\n", 8, SavePath()), "8 jobs");
}

// A cancel through any message let through stops both walks at the same
// place, with the same texts on the way out.
TEST_F(ParallelWalkTest, CancelsAtEveryPumpGiveTheSameTexts) {
    GenerateTree(m_tree, "c", 21, 60, 400);
    GenerateTree(m_tree, "d", 22, 10, 50);
    BindDrives(CDriveTable({{'c', m_tree.Path("c"), {}}, {'d', m_tree.Path("d"), {}}}));
    const std::vector<std::string> whole = Search("c\nd\n", 1, SavePath()).transcript;
    const long nPumps = static_cast<long>(std::count(whole.begin(), whole.end(), "|pump"));
    ASSERT_GT(nPumps, 100);
    for (long nCancel = 1; nCancel <= nPumps; nCancel += 7) {
        const Outcome one = Search("c\nd\n", 1, SavePath(), nCancel);
        ExpectSame(one, Search("c\nd\n", 6, SavePath(), nCancel),
                   "cancel at pump " + std::to_string(nCancel));
    }
}

// Files and directories made, removed and moved while the walk runs: the
// outcome may differ from one run to the next, but never lists one
// directory's file twice, and the catalogue stays whole.
TEST_F(ParallelWalkTest, ATreeChangedWhileWalkedStaysConsistent) {
    for (unsigned nJobs : {1u, 8u}) {
        const std::string top = "c" + std::to_string(nJobs);
        GenerateTree(m_tree, top, 31, 300, 1500);
        BindDrives(CDriveTable({{'c', m_tree.Path(top), {}}}));
        CVeltraneDoc doc;
        doc.m_strDrives = "c\n";
        doc.m_bDrivesChosen = true;
        TranscriptProgress progress;
        std::mt19937 random(nJobs);
        int nMoved = 0;
        progress.m_onPump = [&](long nPump) {
            const std::string dir = top + "/D" + std::to_string(random() % 300);
            std::error_code ec;
            switch (nPump % 4) {
                case 0:
                    m_tree.MakeFile(dir + "/NEW" + std::to_string(nPump) + ".TXT");
                    break;
                case 1:
                    std::filesystem::remove_all(m_tree.Path(dir), ec);
                    break;
                case 2:
                    std::filesystem::rename(m_tree.Path(dir),
                                            m_tree.Path(top + "/MOVED" + std::to_string(nMoved++)),
                                            ec);
                    break;
                default:
                    m_tree.MakeDir(dir + "/SUB" + std::to_string(nPump));
                    break;
            }
        };
        ASSERT_TRUE(RunSearch(doc, progress, nJobs));

        std::set<std::string> paths;
        std::size_t nFiled = 0;
        POSITION pos = doc.m_mapNames.GetStartPosition();
        while (pos != nullptr) {
            std::string_view name;
            CObject* pValue = nullptr;
            doc.m_mapNames.GetNextAssoc(pos, name, pValue);
            for (const CFileInfo* pRecord : doc.RecordsNamed(name)) {
                EXPECT_EQ(pRecord->NativeName(), name);
                EXPECT_TRUE(paths.insert(pRecord->m_strPath + pRecord->m_strName).second)
                    << pRecord->m_strPath << pRecord->m_strName << " filed twice, " << nJobs
                    << " jobs";
                ++nFiled;
            }
        }
        EXPECT_EQ(nFiled, doc.RecordCount());
        for (POSITION dup = doc.m_listDuplicates.GetHeadPosition(); dup != nullptr;) {
            const auto* pRecord = static_cast<const CFileInfo*>(doc.m_listDuplicates.GetNext(dup));
            EXPECT_GE(doc.RecordsNamed(pRecord->m_strName).size(), 2u);
        }
    }
}

// The directory open that a descriptor limit would refuse, made to fail for
// one directory only: a stand-in for openat, in a child whose other opens go
// through openat2, which the filter lets pass.
long FailOpeningTheFailingDirectory(const long* arguments) {
    const char* path = reinterpret_cast<const char*>(arguments[1]);
    const std::string_view kFailing = "/FAILING";
    const std::size_t length = std::strlen(path);
    if (length >= kFailing.size() &&
        std::memcmp(path + length - kFailing.size(), kFailing.data(), kFailing.size()) == 0) {
        return -EMFILE;
    }
    open_how how{};
    how.flags = static_cast<std::uint64_t>(arguments[2]);
    if ((how.flags & (O_CREAT | O_TMPFILE)) != 0)
        how.mode = static_cast<std::uint64_t>(arguments[3]);
    const long result = ::syscall(__NR_openat2, arguments[0], path, &how, sizeof how);
    return result < 0 ? -errno : result;
}

// What a search that fails leaves: its transcript and the failure's words.
std::string FailedSearch(unsigned nJobs) {
    CVeltraneDoc doc;
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    TranscriptProgress progress;
    std::string report;
    try {
        RunSearch(doc, progress, nJobs);
        report = "completed";
    } catch (const CFileException& e) {
        report = SearchFailureText(e);
    }
    for (const std::string& line : progress.m_transcript)
        report += "\n" + line;
    return report + "\n" + std::to_string(doc.m_mapNames.GetCount()) + " names kept";
}

// A worker that cannot open a directory for want of descriptors hands the
// failure to the walk, which meets it where the walk on its own thread does.
TEST_F(ParallelWalkTest, AReadAheadFailureSurfacesWhereTheOneThreadWalkMeetsIt) {
    GenerateTree(m_tree, "c", 21, 300, 800);
    m_tree.MakeFile("c/D7/FAILING/INSIDE.TXT");
    BindDrives(CDriveTable({{'c', m_tree.Path("c"), {}}}));
    const std::string failing = m_tree.Path("c/D7/FAILING");
    EXPECT_CHILD_OK(RunInChild(
        [] { return StandInForSystemCall(__NR_openat, FailOpeningTheFailingDirectory); },
        [&]() -> std::string {
            const std::string one = FailedSearch(1);
            if (one.rfind("Unable to read from " + failing + ", too many files are open.", 0) != 0)
                return "the one-thread walk: " + one.substr(0, 200);
            if (one.find("Scan terminated early\n0 names kept") == std::string::npos)
                return "the one-thread walk kept part of a list";
            for (unsigned nJobs : {2u, 8u}) {
                if (FailedSearch(nJobs) != one)
                    return std::to_string(nJobs) + " jobs gave another outcome";
            }
            return "";
        }));
}

}  // namespace
