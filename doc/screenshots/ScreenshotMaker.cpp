#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/VeltraneApp.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/DialogIds.h"
#include "platform/os/DriveArguments.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/WinApp.h"
#include "view/Commands.h"

// Draws the screenshots of the README with the real main window, offscreen:
// the list after a search, after Compare Contents with the copies
// highlighted, and the Select Drives dialog. Everything that could change a
// pixel from one machine or run to the next is fixed here: the window's size,
// the scale, the one font, the time zone, the locale, and the drives, bound
// to a small tree made with fixed contents and dates.

namespace {

namespace fs = std::filesystem;

constexpr int kWindowWidth = 640;   // pixels
constexpr int kWindowHeight = 300;  // pixels
constexpr int kPatienceMs = 60000;
constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// A file of the tree: its path under the tree, its size, the seed of its
// bytes (files of one seed and size are identical) and its modification time.
struct TreeFile {
    const char* path;
    int nBytes;
    int seed;
    const char* mtime;  // UTC, "YYYY-MM-DD HH:MM"
};

// Drive C is a user's documents, drive D an older backup of them: copies,
// files of a name that differ, and files found once.
constexpr TreeFile kTree[] = {
    {"Documents/BUDGET.XLS", 24576, 1, "2024-03-12 09:41"},
    {"Documents/Letters/LETTER.DOC", 15872, 2, "2024-02-02 16:05"},
    {"Documents/Letters/INVITE.DOC", 9728, 3, "2024-04-18 11:30"},
    {"Documents/Photos/IMG0001.JPG", 183211, 4, "2023-08-14 18:22"},
    {"Documents/Photos/IMG0002.JPG", 201734, 5, "2023-08-14 18:23"},
    {"Documents/Photos/IMG0003.JPG", 176590, 6, "2023-08-14 18:25"},
    {"Documents/Reports/REPORT.TXT", 512, 7, "2024-03-10 06:20"},
    {"Documents/Reports/SUMMARY.TXT", 2048, 8, "2024-03-11 10:02"},
    {"Documents/README.TXT", 1210, 9, "2024-01-05 08:00"},
    {"Backup/2023/BUDGET.XLS", 22528, 10, "2023-12-29 17:12"},
    {"Backup/2023/REPORT.TXT", 512, 7, "2024-03-10 06:20"},
    {"Backup/Letters/LETTER.DOC", 15872, 2, "2024-02-02 16:05"},
    {"Backup/Photos/IMG0001.JPG", 183211, 4, "2023-08-14 18:22"},
    {"Backup/Photos/IMG0002.JPG", 201734, 5, "2023-08-14 18:23"},
    {"Backup/Old/IMG0002.JPG", 201734, 5, "2023-08-14 18:23"},
    {"Backup/Old/README.TXT", 980, 11, "2022-11-20 14:45"},
    {"Backup/Old/NOTES.TXT", 3400, 12, "2022-10-01 12:00"},
};

time_t UtcTime(const char* text) {
    struct tm fields {};
    if (std::sscanf(text, "%d-%d-%d %d:%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min) != 5)
        Fail(std::string("bad time ") + text);
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return ::timegm(&fields);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    if (!file)
        Fail("cannot write " + path.string());
}

void MakeTree(const fs::path& root) {
    for (const TreeFile& entry : kTree) {
        const fs::path path = root / entry.path;
        fs::create_directories(path.parent_path());
        std::string bytes(static_cast<std::size_t>(entry.nBytes), '\0');
        unsigned state = static_cast<unsigned>(entry.seed) * 2654435761u;
        for (char& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        WriteFile(path, bytes);
        const struct timespec times[2] = {{UtcTime(entry.mtime), 0}, {UtcTime(entry.mtime), 0}};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            Fail("cannot set the time of " + path.string());
    }
}

// A font configuration of DejaVu Sans alone, so that every face the window
// asks for is drawn in it, whatever fonts the machine has.
void ConfigureFonts(const fs::path& work) {
    const fs::path fonts = work / "fonts";
    fs::create_directories(fonts);
    for (const char* font : kFonts) {
        const fs::path installed = fs::path(kFontDirectory) / font;
        if (!fs::exists(installed))
            Fail(installed.string() + " is missing (Debian: fonts-dejavu-core)");
        fs::create_symlink(installed, fonts / font);
    }
    WriteFile(work / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
              "  <dir>" +
                  fonts.string() + "</dir>\n  <cachedir>" + (work / "font-cache").string() +
                  "</cachedir>\n</fontconfig>\n");
    ::setenv("FONTCONFIG_FILE", (work / "fonts.conf").c_str(), 1);
}

void FixTheEnvironment(const fs::path& work) {
    fs::create_directories(work / "config");
    fs::create_directories(work / "home");
    fs::create_directories(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all);
    ::setenv("HOME", (work / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (work / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 1);
    ::setenv("TZ", "UTC", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_FONT_DPI",
                             "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        ::unsetenv(name);
    ConfigureFonts(work);
}

void Save(CWnd* pWnd, const fs::path& path) {
    ProcessPendingEvents();
    const CImageDC picture(pWnd);
    if (!picture.SaveAsPng(path.string()))
        Fail("cannot write " + path.string());
    std::cout << path.string() << '\n';
}

void DrawScreenshots(CVeltraneApp& app, const fs::path& out) {
    if (!app.InitInstance())
        Fail("the program did not start");
    auto* pFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame == nullptr)
        Fail("the program made no main window");
    auto* pDoc = static_cast<CVeltraneDoc*>(pFrame->GetActiveDocument());
    pFrame->MoveWindow(CRect(0, 0, kWindowWidth, kWindowHeight));
    pFrame->ShowWindow(SW_SHOW);
    ProcessPendingEvents();
    app.OnIdle(0);

    {
        // Message boxes (none are expected) are answered rather than waited on.
        CScriptedUser quiet;
        pFrame->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
        if (!ProcessEventsUntil([pDoc] { return !pDoc->IsSearching(); }, kPatienceMs))
            Fail("the search did not end");
        if (!pDoc->HasList())
            Fail("the search found no names twice");
        app.OnIdle(0);
        Save(pFrame, out / "search.png");

        pFrame->SendMessage(WM_COMMAND, ID_COMPARE_CONTENTS);
        if (!ProcessEventsUntil([pDoc] { return !pDoc->IsComparing(); }, kPatienceMs))
            Fail("the comparison did not end");
        pFrame->SendMessage(WM_COMMAND, ID_COMPARE_HIGHLIGHT_COPIES);
        app.OnIdle(0);
        Save(pFrame, out / "compare.png");
        if (!quiet.Unexpected().empty())
            Fail("the program asked: " + quiet.Unexpected().front());
    }

    // Both drives chosen, as a user picks them before OK; then cancelled.
    CScriptedUser user;
    user.QueueDialog(
        {DialogAction::Select(IDC_DRIVE_LIST, {0, 1}),
         DialogAction::Call([&](CDialog& dialog) { Save(&dialog, out / "drives.png"); }),
         DialogAction::Press(IDCANCEL)});
    pFrame->SendMessage(WM_COMMAND, ID_FILE_DRIVES);
    if (!user.Unexpected().empty())
        Fail("the Select Drives dialog: " + user.Unexpected().front());

    pFrame->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    app.ExitInstance();
}

}  // namespace

// veltrane-screenshots OUTPUT-DIR: writes search.png, compare.png and drives.png.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: veltrane-screenshots OUTPUT-DIR\n";
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    char workTemplate[] = "/tmp/veltrane-screenshots-XXXXXX";
    if (::mkdtemp(workTemplate) == nullptr) {
        std::perror("veltrane-screenshots: mkdtemp");
        return 1;
    }
    const fs::path work = workTemplate;
    int status = 0;
    try {
        fs::create_directories(out);
        FixTheEnvironment(work);
        MakeTree(work / "tree");
        static CVeltraneApp app;
        char name[] = "veltrane";
        char* args[] = {name, nullptr};
        if (!AfxWinInit(1, args))
            Fail("the window system did not start");
        app.SetCommandLineDrives(BindDriveArguments(
            {{'c', (work / "tree/Documents").string()}, {'d', (work / "tree/Backup").string()}}));
        DrawScreenshots(app, out);
        AfxWinTerm();
    } catch (const std::exception& e) {
        std::cerr << "veltrane-screenshots: " << e.what() << '\n';
        status = 1;
    }
    std::error_code error;
    fs::remove_all(work, error);
    return status;
}
