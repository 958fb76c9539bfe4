/*
 * Checks which copies are chosen for linking and which member of their set each is to be linked
 * to; no link is made on disk. Every row of the table describes a catalogue by its members, and
 * Catalogue builds it with marks and highlights set by hand in place of a search and a comparison.
 * The same catalogue is then given to HighlightedCopyLinks, HasHighlightedCopyToLink and
 * EveryCopyLink, and their answers are compared as pairs of folder names.
 */
#include "catalogue/CopyLinks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "tests/support/TempTree.h"

namespace {

constexpr std::uint32_t kUnique = CFileInfo::kContentUnique;
constexpr std::uint32_t kUnknown = CFileInfo::kContentUnknown;

// One file named "a.txt" in the folder of its own name, as the comparison
// marked it.
struct Member {
    const char* folder;  // "a", "b", ...
    // A set number from 1 up, or kUnique or kUnknown for a file that belongs to no set.
    std::uint32_t nSet;
    bool bHighlighted = false;
    bool bProtected = false;
    std::uint64_t inode = 0;   // 0: one of its own
    std::int64_t mtimeNs = 0;  // older is kept by the default rule
};

using Links = std::vector<std::pair<std::string, std::string>>;  // copy's folder, kept's

// The three counts say why highlighted files got no link: they are protected, their set has no
// member left to keep, or they already share an inode with the kept file.
struct Case {
    const char* fault;
    std::vector<Member> members;  // in list order
    Links highlighted;            // what Link Copies links
    int nProtected;
    int nWithoutKept;
    int nOneFile;
    // What HasHighlightedCopyToLink answers. It can be true with no link to make, as for a
    // highlighted protected file beside a member that is not highlighted.
    bool bEnabled;
    Links every;  // what --dedupe links
};

// A catalogue of the members, in list order, compared as the case says.
class Catalogue {
public:
    explicit Catalogue(const std::vector<Member>& members) {
        std::vector<std::string> protectedFolders;
        struct stat status {};
        ::stat(m_tree.Root().c_str(), &status);
        // One folder for each member, at the same index. The pointers are used after all folders
        // have been added, so they rely on the references from AddFolder staying valid.
        std::vector<const CFolder*> folders;
        for (const Member& member : members) {
            m_tree.MakeDir(member.folder);
            const std::string native = m_tree.Path(member.folder);
            folders.push_back(&m_doc.AddFolder(std::string("c:\\") + member.folder + "\\",
                                               {native, status.st_dev, 0}));
            if (member.bProtected)
                protectedFolders.push_back(native);
        }
        // Each record is filed at the head of its name's list.
        std::uint64_t nextInode = 1000;
        // Runs from the last member to the first, so that filing at the head leaves the list in
        // member order. The test and decrement in one step keep the unsigned index from wrapping
        // below zero.
        for (std::size_t i = members.size(); i-- > 0;) {
            FoundEntry entry;
            entry.attribute = kAttrArchive;
            entry.name = "a.txt";
            entry.size = 10;
            // Members that name an inode share it when the numbers are equal, like the two with 7.
            // The others count up from 1000, clear of those.
            entry.inode = members[i].inode != 0 ? members[i].inode : nextInode++;
            entry.mtimeNs = members[i].mtimeNs;
            m_doc.AddFile(entry, *folders[i]);
        }
        // Has to come before the loop below, which sets marks and highlights through the duplicate
        // list.
        m_doc.BuildDuplicateList();
        m_doc.SetProtectedFolders(protectedFolders);
        m_doc.m_bContentsCompared = true;
        std::size_t i = 0;
        // The index i moves along with the list, so members[i] describes the record only while
        // both are in the same order; the check at the end of the loop confirms it.
        for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr; ++i) {
            auto* pRecord = static_cast<CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
            pRecord->m_nContentSet = members[i].nSet;
            // Goes through the document and not the field, so that its highlight totals follow.
            m_doc.SetHighlighted(*pRecord, members[i].bHighlighted);
            EXPECT_EQ(pRecord->m_strPath, std::string("c:\\") + members[i].folder + "\\");
        }
    }
    CVeltraneDoc& Doc() { return m_doc; }

private:
    TempTree m_tree;
    CVeltraneDoc m_doc;
};

std::string FolderOf(const CFileInfo* pRecord) {
    // Drops the three characters of "c:\" and the backslash at the end: "c:\a\" has 5 characters,
    // so one is taken from index 3, giving "a".
    return pRecord->m_strPath.substr(3, pRecord->m_strPath.size() - 4);
}

Links Described(const std::vector<CCopyLink>& links) {
    Links described;
    for (const CCopyLink& link : links)
        described.emplace_back(FolderOf(link.pCopy), FolderOf(link.pKept));
    return described;
}

TEST(CopyLinks, EachCopyIsLinkedToTheMemberItsSetKeepsAndNeverOverAProtectedFile) {
    // In the second case a is the oldest but highlighted, so the older of the other two, c with
    // time 2, is kept and a is linked to it. The last column ignores highlights, so there a is
    // kept and both others are linked to it.
    const Case cases[] = {
        {"copies are linked to the member not highlighted, in list order",
         {{"a", 1}, {"b", 1, true}, {"c", 1, true}},
         {{"b", "a"}, {"c", "a"}},
         0,
         0,
         0,
         true,
         {{"b", "a"}, {"c", "a"}}},
        {"the keep rule chooses among the members not highlighted",
         {{"a", 1, true, false, 0, 1}, {"b", 1, false, false, 0, 3}, {"c", 1, false, false, 0, 2}},
         {{"a", "c"}},
         0,
         0,
         0,
         true,
         {{"b", "a"}, {"c", "a"}}},
        {"a protected member is kept before an older one",
         {{"a", 1, false, false, 0, 1}, {"b", 1, false, true, 0, 5}, {"c", 1, true}},
         {{"c", "b"}},
         0,
         0,
         0,
         true,
         {{"a", "b"}, {"c", "b"}}},
        {"a highlighted protected file is never linked over",
         {{"a", 1}, {"b", 1, true, true}},
         {},
         1,
         0,
         0,
         true,
         {{"a", "b"}}},
        {"a set wholly highlighted has no member to keep",
         {{"a", 1, true}, {"b", 1, true}},
         {},
         0,
         2,
         0,
         false,
         {{"b", "a"}}},
        {"unique and unknown files have no kept copy",
         {{"a", kUnique, true}, {"b", 1}, {"c", 1}, {"d", kUnknown, true}},
         {},
         0,
         2,
         0,
         false,
         {{"c", "b"}}},
        {"each set keeps its own member",
         {{"a", 1}, {"b", 2}, {"c", 1, true}, {"d", 2, true}},
         {{"c", "a"}, {"d", "b"}},
         0,
         0,
         0,
         true,
         {{"c", "a"}, {"d", "b"}}},
        {"a file already one inode with its kept file is never linked again",
         {{"a", 1, false, false, 7}, {"b", 1, true, false, 7}, {"c", 1, true}},
         {{"c", "a"}},
         0,
         0,
         1,
         true,
         {{"c", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Catalogue catalogue(c.members);
        const CHighlightedLinks links = HighlightedCopyLinks(catalogue.Doc());
        EXPECT_EQ(Described(links.links), c.highlighted);
        // Every file is filed with a size of 10, so two links make 20 bytes.
        EXPECT_EQ(links.nBytes, 10 * c.highlighted.size());
        EXPECT_EQ(links.nProtected, c.nProtected);
        EXPECT_EQ(links.nWithoutKept, c.nWithoutKept);
        EXPECT_EQ(links.nOneFile, c.nOneFile);
        EXPECT_EQ(HasHighlightedCopyToLink(catalogue.Doc()), c.bEnabled);
        // Runs on the same catalogue with its highlights still set, which must not affect the
        // result: a set wholly highlighted still links b to a.
        EXPECT_EQ(Described(EveryCopyLink(catalogue.Doc())), c.every);
    }
}

}  // namespace
