// CProfileFile and the private-profile calls: reading with case-insensitive
// names, writing that keeps everything else, atomic replacement.
#include "platform/core/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

namespace {

// Holds what a careless writer would lose: a foreign section, comments, double blank lines, blanks
// around the equals sign, a quoted value and a line that is no key. SetKeepsEverythingElse and
// PrivateProfileRoundTrip depend on its exact text, so a change here has to be followed there.
const char kForeign[] =
    "; Veltrane settings\n"
    "[Other Program]\n"
    "Window = 10 20 300 400\n"
    "   ; an indented comment\n"
    "\n"
    "[Settings]\n"
    "Drives=CD\n"
    "Quoted = \"  spaced  \"\n"
    "\n"
    "\n"
    "[Drives]\n"
    "C=/home/ann\n"
    "something that is no key\n";

// Returned as a set, so the order in which readdir gives the names does not matter. A directory
// that cannot be opened gives an empty set, just as an empty one does.
std::set<std::string> DirectoryEntries(const std::string& path) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Tells a file that was replaced from one that was left in place or written in place, as a new
// file renamed over the old brings its own inode. The result is 0 when stat fails, and links are
// followed.
ino_t InodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A null value clears the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Runs on leaving the scope however that happens, so later tests in the process see the
    // environment as it was.
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    // Holds nothing if the variable was not set, which differs from being set to an empty text:
    // the destructor then removes it again.
    std::optional<std::string> m_old;
};

}  // namespace

TEST(ProfileFile, UntouchedTextIsIdentical) {
    const char* texts[] = {
        "",
        "\n",
        kForeign,
        "[A]\nk=v",                      // no newline at the end
        "[A]\r\nk = v \r\n\r\n",         // CRLF
        "\n\n[ A ]\n\tk\t=\tv\t\n;x\n",  // blanks everywhere
        "junk\n=no key\n[unclosed\n",
        "\xEF\xBB\xBF[A]\nk=v\n",  // a byte order mark
    };
    for (const char* text : texts) {
        // Without a change the text has to come back byte for byte, which needs the line endings,
        // the blanks and the lines that make no sense to be kept as they were read.
        EXPECT_EQ(CProfileFile::Parse(text).Text(), text)
            << testing::PrintToString(std::string(text));
    }
}

TEST(ProfileFile, LookupIgnoresCaseAndTrims) {
    const CProfileFile profile = CProfileFile::Parse(kForeign);
    EXPECT_EQ(profile.Get("Settings", "Drives"), "CD");
    EXPECT_EQ(profile.Get("SETTINGS", "drives"), "CD");
    EXPECT_EQ(profile.Get("settings", "DRIVES"), "CD");
    EXPECT_EQ(profile.Get("other program", "window"), "10 20 300 400");
    EXPECT_EQ(profile.Get("Settings", "Quoted"), "  spaced  ");  // the quotes go, the blanks stay
    EXPECT_EQ(profile.Get("drives", "c"), "/home/ann");
    EXPECT_EQ(profile.Get("Settings", "Window"), std::nullopt);  // another section's key
    EXPECT_EQ(profile.Get("Nowhere", "Drives"), std::nullopt);
    EXPECT_EQ(profile.Get("Drives", "something that is no key"), std::nullopt);

    const CProfileFile crlf = CProfileFile::Parse("[A]\r\nk = v \r\n");
    EXPECT_EQ(crlf.Get("a", "K"), "v");
    // The section name ends at the closing bracket and loses its blanks, and the text after it is
    // ignored. Only the first equals sign separates, so key==x has the value "=x".
    const CProfileFile odd =
        CProfileFile::Parse("[ Spaced ] trailing\nkey==x\nempty=\n\"q\"=\"\"\n");
    EXPECT_EQ(odd.Get("spaced", "key"), "=x");
    EXPECT_EQ(odd.Get("spaced", "empty"), "");
    // Quotes are taken off the value only. The key still has its own, and the value "" reads as an
    // empty text, which is not the same as a missing key.
    EXPECT_EQ(odd.Get("spaced", "\"q\""), "");

    // A byte order mark at the very start is no part of the first line.
    CProfileFile marked = CProfileFile::Parse("\xEF\xBB\xBF[Drives]\nC=/x\n");
    EXPECT_TRUE(marked.HasSection("drives"));
    EXPECT_EQ(marked.Get("Drives", "C"), "/x");
    marked.Set("Drives", "D", "/y");
    EXPECT_EQ(marked.Text(), "\xEF\xBB\xBF[Drives]\nC=/x\nD=/y\n");
    // Further down, the three bytes are ordinary text, so the line does not start with a bracket
    // and opens no section.
    EXPECT_FALSE(CProfileFile::Parse("[A]\n\xEF\xBB\xBF[B]\n").HasSection("B"));
}

TEST(ProfileFile, FirstOfRepeatedNamesWins) {
    // Names that differ only in case count as repeats. K=2 is hidden by k=1, and the whole second
    // section by the first, so even j, which stands there alone, is not found.
    const CProfileFile profile = CProfileFile::Parse("[A]\nk=1\nK=2\n[a]\nk=3\nj=4\n");
    EXPECT_EQ(profile.Get("A", "k"), "1");
    EXPECT_EQ(profile.Get("A", "j"), std::nullopt);
    EXPECT_EQ(profile.Keys("a"), (std::vector<std::string>{"k"}));
}

TEST(ProfileFile, KeysInFileOrder) {
    const CProfileFile profile =
        CProfileFile::Parse("[Drives]\nD=/d\n; c\nc=/c\nE = /e\n[X]\nF=/f\n");
    // The keys come as they are spelled in the file, without the comment between them, and the
    // list ends at the next section header.
    EXPECT_EQ(profile.Keys("DRIVES"), (std::vector<std::string>{"D", "c", "E"}));
    EXPECT_TRUE(profile.Keys("none").empty());
}

TEST(ProfileFile, SetKeepsEverythingElse) {
    CProfileFile profile = CProfileFile::Parse(kForeign);
    profile.Set("settings", "DRIVES", "CDE");   // in place, the key as spelled
    profile.Set("Settings", "Highlight", "1");  // new key: end of its section, before the blanks
    profile.Set("drives", "D", "/mnt/data");    // new key at the end of the last section
    profile.Set("Printer", "Margins", " 1 ");   // a new section at the end; quoted blanks
    const std::string expected =
        "; Veltrane settings\n"
        "[Other Program]\n"
        "Window = 10 20 300 400\n"
        "   ; an indented comment\n"
        "\n"
        "[Settings]\n"
        "Drives=CDE\n"
        "Quoted = \"  spaced  \"\n"
        "Highlight=1\n"
        "\n"
        "\n"
        "[Drives]\n"
        "C=/home/ann\n"
        "something that is no key\n"
        "D=/mnt/data\n"
        "\n"
        "[Printer]\n"
        "Margins=\" 1 \"\n";
    EXPECT_EQ(profile.Text(), expected);
    // Unquoted, the blanks around 1 would be trimmed on reading; going through Parse once more
    // shows that the quotes added by Set come off again.
    const CProfileFile back = CProfileFile::Parse(profile.Text());
    EXPECT_EQ(back.Get("Printer", "Margins"), " 1 ");
    EXPECT_EQ(back.Get("Settings", "Drives"), "CDE");
    EXPECT_EQ(back.Get("Other Program", "Window"), "10 20 300 400");
}

// Where Set puts a key, and what it keeps of the text around it.
TEST(ProfileFile, SetCases) {
    // One call of Set. The calls of a case run in order on the same profile, and the text is
    // compared only after the last one.
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    const struct {
        const char* name;
        const char* before;
        std::vector<Key> sets;
        const char* after;
    } cases[] = {
        {"the line around a value stays; a CRLF file gets CRLF lines",
         "[A]\r\n  Key  =  old  \r\nb=\"q\"\r\n",
         {{"a", "key", "new"}, {"a", "B", "r"}, {"a", "c", "s"}},
         "[A]\r\n  Key  =  new  \r\nb=r\r\nc=s\r\n"},
        {"a new key goes before the next section's comment",
         "[A]\nx=1\n\n; about B\n[B]\ny=2\n",
         {{"A", "z", "3"}},
         "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
        {"a new key in an empty section goes before the blank line",
         "[A]\n\n[B]\n",
         {{"A", "k", "v"}},
         "[A]\nk=v\n\n[B]\n"},
        {"empty text gets the section",
         "",
         {{"Settings", "Drives", "C"}},
         "[Settings]\nDrives=C\n"},
        {"a new key after an unterminated last line",
         "[A]\nk=v",
         {{"A", "j", "w"}},
         "[A]\nk=v\nj=w\n"},
        {"an unterminated last line replaced stays unterminated",
         "[A]\nk=v",
         {{"A", "k", "w"}},
         "[A]\nk=w"},
        {"a value with a line break cannot add lines",
         "[A]\n",
         {{"A", "k", "first\n[Injected]\nx=1"}},
         "[A]\nk=first\n"},
    };
    // In the last case the value is cut at its first line break: only "first" is written, and the
    // rest becomes neither a section nor a key.
    for (const auto& c : cases) {
        CProfileFile profile = CProfileFile::Parse(c.before);
        for (const Key& set : c.sets)
            profile.Set(set.section, set.key, set.value);
        EXPECT_EQ(profile.Text(), c.after) << c.name;
    }
}

TEST(ProfileFile, Remove) {
    CProfileFile profile = CProfileFile::Parse("[A]\nk=1\nj=2\nK=3\n[B]\nk=4\n");
    // Both k=1 and K=3 have to go. Taking out only the first would bring the second to light as
    // the value of the key. The k in [B] belongs to another section and stays.
    profile.Remove("a", "K");
    EXPECT_EQ(profile.Text(), "[A]\nj=2\n[B]\nk=4\n");
    // An unknown section or key is no error and leaves the text alone.
    profile.Remove("none", "k");
    profile.Remove("A", "none");
    EXPECT_EQ(profile.Text(), "[A]\nj=2\n[B]\nk=4\n");
}

TEST(ProfileFile, ReadMissingFileIsEmpty) {
    TempTree tree;
    // A missing file counts as an empty profile, so the calls below end at their defaults like
    // those for any missing key.
    EXPECT_EQ(CProfileFile::Read(tree.Path("none.ini")).Text(), "");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "default", tree.Path("none.ini")), "default");
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 42, tree.Path("none.ini")), 42);
}

TEST(ProfileFile, PrivateProfileRoundTrip) {
    TempTree tree;
    tree.MakeFile("VELTRANE.INI", kForeign);
    const std::string path = tree.Path("VELTRANE.INI");
    EXPECT_EQ(GetPrivateProfileString("SETTINGS", "drives", "", path), "CD");

    const std::string value = "ACD";
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Drives", &value, path));
    const std::string count = "-12";
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Count", &count, path));
    EXPECT_EQ(GetPrivateProfileString("settings", "DRIVES", "", path), "ACD");
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Count", 0, path), -12);
    // The foreign section and the comments are all still there.
    const CProfileFile profile = CProfileFile::Read(path);
    EXPECT_EQ(profile.Get("Other Program", "Window"), "10 20 300 400");
    std::string expected = kForeign;
    // The expected file is built by editing the original text, so whatever else the write touched
    // would show. 9 is the length of "Drives=CD".
    expected.replace(expected.find("Drives=CD"), 9, "Drives=ACD");
    // The text searched for starts with the line break that ends the Quoted line. One past it is
    // the start of the first blank line, and the new key belongs there, before both blank lines.
    expected.insert(expected.find("\n\n\n[Drives]") + 1, "Count=-12\n");
    EXPECT_EQ(tree.ReadFile("VELTRANE.INI"), expected);

    // The value is passed by address so that null can ask for the key to be removed. The number
    // read next is then the default, 7.
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Count", nullptr, path));
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Count", 7, path), 7);
    expected.erase(expected.find("Count=-12\n"), 10);
    EXPECT_EQ(tree.ReadFile("VELTRANE.INI"), expected);
}

TEST(ProfileFile, ProfileIntParsing) {
    TempTree tree;
    tree.MakeFile("p.ini",
                  "[N]\na=12\nb= +7 \nc=12abc\nd=abc\ne=\nf=99999999999\ng=-99999999999\n");
    const std::string path = tree.Path("p.ini");
    EXPECT_EQ(GetPrivateProfileInt("n", "a", -1, path), 12);
    EXPECT_EQ(GetPrivateProfileInt("n", "b", -1, path), 7);
    EXPECT_EQ(GetPrivateProfileInt("n", "c", -1, path), 12);
    // A text with no leading digits counts as 0. The default is used only where the value is empty
    // or the key is missing.
    EXPECT_EQ(GetPrivateProfileInt("n", "d", -1, path), 0);
    EXPECT_EQ(GetPrivateProfileInt("n", "e", -1, path), -1);
    // Numbers too large for an int stop at its limits instead of wrapping round.
    EXPECT_EQ(GetPrivateProfileInt("n", "f", -1, path), 2147483647);
    // Spelled as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // written as one negated int literal.
    EXPECT_EQ(GetPrivateProfileInt("n", "g", -1, path), -2147483647 - 1);
    EXPECT_EQ(GetPrivateProfileInt("n", "missing", -1, path), -1);
}

TEST(ProfileFile, EachCallReadsTheFileAfresh) {
    TempTree tree;
    const std::string path = tree.Path("p.ini");
    tree.MakeFile("p.ini", "[A]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", path), "1");
    tree.MakeFile("p.ini", "[A]\nk=2\n");  // another copy of the program wrote it
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", path), "2");
    const std::string value = "3";
    ASSERT_TRUE(WritePrivateProfileString("A", "j", &value, path));
    // The write starts from the file as it is now, so the k=2 put there from outside survives.
    // Starting from a copy kept since the first read would have brought back k=1.
    EXPECT_EQ(tree.ReadFile("p.ini"), "[A]\nk=2\nj=3\n");
}

TEST(ProfileFile, AtomicWriteLeavesNoTemporaryFile) {
    TempTree tree;
    const std::string path = tree.Path("VELTRANE.INI");
    tree.MakeFile("VELTRANE.INI", "[A]\nk=1\n");
    ::chmod(path.c_str(), 0640);
    // The mode 0640 set just above is unlike what a new file usually gets, so finding it again at
    // the end shows that it was carried over to the replacement.
    const ino_t before = InodeOf(path);
    const std::string value = "2";
    ASSERT_TRUE(WritePrivateProfileString("A", "k", &value, path));
    EXPECT_EQ(tree.ReadFile("VELTRANE.INI"), "[A]\nk=2\n");
    EXPECT_NE(InodeOf(path), before);  // a new file, renamed over the old one
    EXPECT_EQ(DirectoryEntries(tree.Root()), (std::set<std::string>{"VELTRANE.INI"}));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its mode
}

TEST(ProfileFile, WritesOnlyWhenTheTextChanges) {
    TempTree tree;
    const std::string path = tree.Path("VELTRANE.INI");
    tree.MakeFile("VELTRANE.INI", "[A]\nk=1\n");
    // Replacing the file would change its inode, so an equal number after the two calls shows that
    // neither of them wrote.
    const ino_t before = InodeOf(path);
    const std::string same = "1";
    // Section and key are matched without regard to case, so this sets the value already there.
    // The call still reports success, as does removing a key that is not there.
    ASSERT_TRUE(WritePrivateProfileString("a", "K", &same, path));
    ASSERT_TRUE(WritePrivateProfileString("A", "missing", nullptr, path));
    EXPECT_EQ(InodeOf(path), before);
    // Removing from a file that does not exist creates nothing.
    ASSERT_TRUE(WritePrivateProfileString("A", "k", nullptr, tree.Path("none.ini")));
    EXPECT_FALSE(PathExists(tree.Path("none.ini")));
}

TEST(ProfileFile, CreatesTheDirectory) {
    TempTree tree;
    // Neither config nor deeper exists yet, so the write has to make both levels.
    const std::string path = tree.Path("config/deeper/VELTRANE.INI");
    const std::string value = "C";
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Drives", &value, path));
    EXPECT_EQ(ReadWholeFile(path), "[Settings]\nDrives=C\n");
    EXPECT_EQ(DirectoryEntries(tree.Path("config/deeper")),
              (std::set<std::string>{"VELTRANE.INI"}));
}

TEST(ProfileFile, UnwritableLocationReturnsFalse) {
    TempTree tree;
    tree.MakeFile("plain", "a file, not a directory");
    const std::string value = "C";
    // A regular file stands where the path needs a directory, so nothing can be created below it;
    // the second path would need a new directory there as well.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", &value, tree.Path("plain/VELTRANE.INI")));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", &value, tree.Path("plain/sub/VELTRANE.INI")));
    tree.MakeDir("VELTRANE.INI");  // a directory where the file should be
    EXPECT_FALSE(WritePrivateProfileString("S", "k", &value, tree.Path("VELTRANE.INI")));
    EXPECT_EQ(tree.ReadFile("plain"), "a file, not a directory");

    if (::geteuid() != 0) {  // root writes anywhere
        tree.MakeFile("locked/VELTRANE.INI", "[S]\nk=old\n");
        // Mode 0500 lets the directory be entered and listed but takes no new entries. Replacing a
        // file needs such an entry, so the write fails even though the old file itself is
        // writable.
        tree.SetMode("locked", 0500);
        EXPECT_FALSE(WritePrivateProfileString("S", "k", &value, tree.Path("locked/VELTRANE.INI")));
        EXPECT_EQ(tree.ReadFile("locked/VELTRANE.INI"), "[S]\nk=old\n");
        // With the directory writable again, the next refusal can only come from the file that
        // cannot be read.
        tree.SetMode("locked", 0700);
        // The rename would succeed here, as it needs rights on the directory only. Taking the
        // unreadable file for an empty one would therefore wipe out its other settings.
        tree.SetMode("locked/VELTRANE.INI", 0200);  // exists, cannot be read: left alone
        EXPECT_FALSE(WritePrivateProfileString("S", "k", &value, tree.Path("locked/VELTRANE.INI")));
        tree.SetMode("locked/VELTRANE.INI", 0600);
        EXPECT_EQ(tree.ReadFile("locked/VELTRANE.INI"), "[S]\nk=old\n");
    }
}

TEST(ProfileFile, WritesThroughASymbolicLink) {
    TempTree tree;
    tree.MakeFile("real/VELTRANE.INI", "[A]\nk=1\n");
    tree.MakeSymlink(tree.Path("real/VELTRANE.INI"), "link.ini");
    const std::string value = "2";
    ASSERT_TRUE(WritePrivateProfileString("A", "k", &value, tree.Path("link.ini")));
    struct stat st;
    // lstat looks at the link itself. Renaming over link.ini would have left a regular file there
    // and the old text in the real one.
    ASSERT_EQ(::lstat(tree.Path("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(tree.ReadFile("real/VELTRANE.INI"), "[A]\nk=2\n");
}

TEST(ProfileFile, AHostileProfileNeitherHangsNorFloodsAndIsNeverReplaced) {
    // Two MiB of semicolons, twice the size up to which a profile is read. After the first two
    // lines they make one long comment, so it is the size that counts and not the content.
    const std::string padding(2 << 20, ';');
    struct Row {
        const char* kind;
        std::function<void(const TempTree&)> make;  // makes VELTRANE.INI
        const char* warning;                        // empty for none
        bool written;                               // whether a write succeeds
    };
    const Row rows[] = {
        {"pipe", [](const TempTree& t) { t.MakeFifo("VELTRANE.INI"); }, "not a regular file",
         false},
        {"link to /dev/zero", [](const TempTree& t) { t.MakeSymlink("/dev/zero", "VELTRANE.INI"); },
         "not a regular file", false},
        {"directory", [](const TempTree& t) { t.MakeDir("VELTRANE.INI"); }, "a directory", false},
        {"2 MiB file",
         [&](const TempTree& t) { t.MakeFile("VELTRANE.INI", "[A]\nk=1\n" + padding); },
         "larger than 1 MiB", false},
        {"link to a file that does not exist yet",
         [](const TempTree& t) {
             t.MakeDir("real");
             // The target is relative, so it is looked up from the directory holding the link.
             // That directory exists and only the file is missing, which is why the write can
             // succeed.
             t.MakeSymlink("real/VELTRANE.INI", "VELTRANE.INI");
         },
         "", true},
    };
    for (const Row& row : rows) {
        TempTree tree;
        row.make(tree);
        const std::string path = tree.Path("VELTRANE.INI");
        struct stat before {};
        // lstat records the link and not its target, so the comparison at the end notices a link
        // that was replaced by a file.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        const std::string errors = tree.Path("errors");
        // Reading a pipe or /dev/zero whole would hang the child: the alarm ends it.
        EXPECT_CHILD_OK(RunInChild(
            [&] {
                ::alarm(10);
                // The child's standard error goes into a file that the parent reads once the child
                // is done; the redirection does not touch the test program's own output.
                const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                return fd >= 0 && ::dup2(fd, STDERR_FILENO) == STDERR_FILENO;
            },
            [&]() -> std::string {
                // The text returned names the first thing that went wrong; an empty one means
                // success.
                if (!CProfileFile::Read(path).Text().empty())
                    return "read something";
                // By the end of this function four calls have opened the same path in one process,
                // and the check in the parent still allows a single warning line.
                if (GetPrivateProfileString("A", "k", "default", path) != "default" ||
                    GetPrivateProfileInt("A", "k", 7, path) != 7) {
                    return "no default";
                }
                const std::string value = "2";
                // The result has to match the row in both directions: a refused write must return
                // false, and the one through the link to a missing file must return true.
                if (WritePrivateProfileString("A", "k", &value, path) != row.written)
                    return row.written ? "not written" : "written";
                return "";
            }))
            << row.kind;
        // For a row without a warning the whole file has to be empty, so stray output fails as
        // well.
        const std::string warning =
            row.warning[0] == '\0' ? "" : path + ": " + row.warning + ", ignored\n";
        EXPECT_EQ(ReadWholeFile(errors), warning) << row.kind << ": one line, however often read";
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // The mode contains the file type, so a pipe or directory turned into a regular file shows
        // here.
        EXPECT_EQ(after.st_mode, before.st_mode) << row.kind << " left as it was";
        EXPECT_EQ(after.st_ino, before.st_ino) << row.kind << " left as it was";
        if (row.written) {
            EXPECT_EQ(tree.ReadFile("real/VELTRANE.INI"), "[A]\nk=2\n") << "through the link";
        }
    }

    TempTree tree;
    // The two lines take 8 bytes, so the padding brings the file to exactly 1048576 bytes: the
    // limit itself is still allowed.
    tree.MakeFile("VELTRANE.INI", "[A]\nk=1\n" + std::string((1 << 20) - 8, ';'));
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", tree.Path("VELTRANE.INI")), "1")
        << "a file of 1 MiB is read";
}

TEST(ProfileFile, AWriteIsOnTheDiskBeforeItReplacesTheProfile) {
    TempTree tree;
    tree.MakeFile("VELTRANE.INI", "[A]\nk=1\n");
    const std::string path = tree.Path("VELTRANE.INI");
    // Taken before the write, because afterwards the path leads to the new file and the inode it
    // replaced could no longer be looked up.
    const ino_t old = InodeOf(path);
    const std::string value = "2";
    // The recording starts in the child just before the write, so the parent process is not
    // affected by it.
    EXPECT_CHILD_OK(RunInChild([&] { return RecordSyncs(path); },
                               [&]() -> std::string {
                                   if (!WritePrivateProfileString("A", "k", &value, path))
                                       return "not written";
                                   return SyncOrderReport(path, old);
                               }));
    EXPECT_EQ(tree.ReadFile("VELTRANE.INI"), "[A]\nk=2\n");

    // A write that cannot be synced fails and leaves the profile as it was.
    EXPECT_CHILD_OK(RunInChild(
        [] {
            // Every fsync in the child now fails with EIO. The write has to give up before the
            // rename and take its temporary file away again, which the two checks after it show: k
            // is still 2, and the directory holds one name.
            return FailSystemCalls({{__NR_fsync, EIO}});
        },
        [&] {
            const std::string third = "3";
            return WritePrivateProfileString("A", "k", &third, path) ? "written" : "";
        }));
    EXPECT_EQ(tree.ReadFile("VELTRANE.INI"), "[A]\nk=2\n");
    EXPECT_EQ(DirectoryEntries(tree.Root()), (std::set<std::string>{"VELTRANE.INI"}));
}

TEST(ProfileFile, ProfileFilePathFollowsXdg) {
    {
        // Both variables are set, so the result shows which of them wins. Each block restores them
        // before the next one starts.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/somewhere/config");
        ScopedEnv home("HOME", "/home/ann");
        EXPECT_EQ(ProfileFilePath("VELTRANE.INI"), "/somewhere/config/VELTRANE.INI");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
        ScopedEnv home("HOME", "/home/ann");
        EXPECT_EQ(ProfileFilePath("VELTRANE.INI"), "/home/ann/.config/VELTRANE.INI");
    }
    {
        // An empty value is treated like an unset one. The slash at the end of HOME must not be
        // doubled in the path.
        ScopedEnv xdg("XDG_CONFIG_HOME", "");
        ScopedEnv home("HOME", "/home/bob/");
        EXPECT_EQ(ProfileFilePath("VELTRANE.INI"), "/home/bob/.config/VELTRANE.INI");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/cy");
        EXPECT_EQ(ProfileFilePath("VELTRANE.INI"), "/home/cy/.config/VELTRANE.INI");
    }
}
