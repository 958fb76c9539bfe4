/*
 * Checks which copy of a duplicated file KeptCopyOf picks under each KeepRule, and that a rule's
 * name can be written and read back. A table lists the members of each case in list order; Set
 * turns them into real folders and records, and Kept returns the index of the copy chosen, which
 * the test compares with the index in the table. The records use names that the same Set owns, so
 * they must not outlive it.
 */
#include "catalogue/KeepRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"

namespace {

// A member of a set: its folder's drive-letter text and native path, its
// name, its modification time and whether it lies in a protected folder.
struct Member {
    std::string text;    // "c:\music\"
    std::string native;  // "/home/ann/Music"
    std::string name;
    std::int64_t mtimeNs = 0;
    bool bProtected = false;
};

// The records of a set, in list order.
class Set {
public:
    explicit Set(const std::vector<Member>& members) {
        for (const Member& member : members) {
            // Each folder has its own heap allocation, so its address stays the same when
            // m_folders grows and the records made earlier are not left with a stale one.
            m_folders.push_back(std::make_unique<CFolder>(CFolder{member.text, {member.native}}));
            // A deque does not move its elements on emplace_back. In a vector, growth would move
            // short strings and leave the earlier records' views dangling.
            const std::string& name = m_names.emplace_back(member.name);
            auto& record = m_records.emplace_back(std::make_unique<CFileInfo>(
                CFoundName::Found(name), 0, 0, 100, *m_folders.back(), false));
            record->SetOrigin(1, member.mtimeNs, 0);
            if (member.bProtected)
                m_protected.push_back(record.get());
            m_members.push_back(record.get());
        }
    }
    std::size_t Kept(KeepRule rule) const {
        // Protection is decided by the record's address, not its path or date, so two otherwise
        // equal members can differ in it.
        const ProtectedTest isProtected = [this](const CFileInfo& record) {
            for (const CFileInfo* pProtected : m_protected) {
                if (pProtected == &record)
                    return true;
            }
            return false;
        };
        // With no protected member an empty ProtectedTest is passed, so most cases also exercise
        // KeptCopyOf without a test to call.
        return KeptCopyOf(m_members, rule, m_protected.empty() ? ProtectedTest{} : isProtected);
    }

private:
    std::vector<std::unique_ptr<CFolder>> m_folders;
    std::deque<std::string> m_names;  // the records' names are views of these
    std::vector<std::unique_ptr<CFileInfo>> m_records;
    std::vector<const CFileInfo*> m_protected;
    std::vector<const CFileInfo*> m_members;
};

constexpr std::int64_t kSecond = 1'000'000'000;
// The part below a second is not zero, so a date cut to whole seconds would no longer equal this
// one.
constexpr std::int64_t kDate = 1'700'000'000 * kSecond + 123'456'789;

// The backup made by cp -p is found on the last drive, so it comes first in
// its name's list; its date is its original's to the nanosecond.
const Member kBackup{"f:\\music\\", "/home/ann/Backup/Music", "01.mp3", kDate};
const Member kOriginal{"c:\\", "/home/ann/Music", "01.mp3", kDate};

struct KeepCase {
    const char* fault;
    std::vector<Member> members;
    // The member kept under oldest, newest, first-drive, shortest-path.
    std::size_t kept[4];
};

TEST(KeepRule, EachRuleKeepsItsCopyAndTiesGoByDriveThenPathThenList) {
    Member newerBackup = kBackup;
    newerBackup.mtimeNs = kDate + 1;
    Member protectedBackup = kBackup;
    protectedBackup.bProtected = true;
    // 19 characters of native path against the original's 15, on the same drive with the same
    // date, so only the path can decide.
    Member longerOnC = kOriginal;
    longerOnC.native = "/home/ann/Music/Old";
    Member otherOnC = kOriginal;
    otherOnC.native = "/home/ann/Misc0";  // as long as the original's
    // One second newer than the original, while the next one is a second older. Oldest therefore
    // picks e: and newest d:, and the equal path lengths send shortest-path on to the drive, again
    // d:. The original on c: is passed over although its drive comes first.
    Member protectedOnD{"d:\\", "/srv/keep/music", "01.mp3", kDate + kSecond, true};
    Member oldProtectedOnE{"e:\\", "/srv/keep/music", "01.mp3", kDate - kSecond, true};
    // Subtracting kDate from this lowest value would overflow, so the case holds only if the times
    // are compared directly.
    Member beforeEpoch{"d:\\", "/m", "01.mp3", std::numeric_limits<std::int64_t>::min()};
    const KeepCase cases[] = {
        {"same nanosecond: never the drive searched last", {kBackup, kOriginal}, {1, 1, 1, 1}},
        {"one nanosecond decides oldest and newest", {newerBackup, kOriginal}, {1, 0, 1, 1}},
        {"a shorter path on the same drive and date", {longerOnC, kOriginal}, {1, 1, 1, 1}},
        {"every tie left: the first in the list", {otherOnC, kOriginal}, {0, 0, 0, 0}},
        {"a protected member is kept whatever the rule",
         {protectedBackup, kOriginal},
         {0, 0, 0, 0}},
        {"of protected members the rule chooses",
         {kOriginal, protectedOnD, oldProtectedOnE},
         {2, 1, 1, 1}},
        {"the earliest time there is", {kOriginal, beforeEpoch}, {1, 0, 0, 1}},
    };
    const KeepRule rules[] = {KeepRule::oldest, KeepRule::newest, KeepRule::firstDrive,
                              KeepRule::shortestPath};
    for (const KeepCase& c : cases) {
        const Set set(c.members);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(set.Kept(rules[i]), c.kept[i]) << c.fault << ", " << KeepRuleName(rules[i]);
    }
}

// Letter case is ignored on reading, but a blank for the hyphen, a trailing blank, a shortened
// name and the empty string each give nullopt.
TEST(KeepRule, NamesReadAsTheProfileWritesThemAndNothingElse) {
    for (const KeepRule rule :
         {KeepRule::oldest, KeepRule::newest, KeepRule::firstDrive, KeepRule::shortestPath}) {
        EXPECT_EQ(KeepRuleNamed(KeepRuleName(rule)), rule) << KeepRuleName(rule);
    }
    EXPECT_EQ(KeepRuleNamed("First-Drive"), KeepRule::firstDrive) << "written by hand";
    for (const char* bad : {"", "first drive", "oldest ", "shortest"})
        EXPECT_EQ(KeepRuleNamed(bad), std::nullopt) << bad;
}

}  // namespace
