/*
 * Carries one command line from its arguments to an exit status. Report parses the request, has
 * the drives searched into the document, then compares contents, shares blocks and saves as far as
 * asked, and last writes the list to standard output and the counts to standard error. The
 * document is the state these steps share: Search sets its options and fills it, and the later
 * steps work on the result, so their order matters. A step that fails says so through Say and
 * returns false, while memory running out after the search unwinds to ReportOrOutOfMemory.
 */
#include "app/list/ListReport.h"

#include <cstring>
#include <ios>
#include <new>
#include <stdexcept>
#include <string_view>

#include "app/list/ListWriter.h"
#include "app/list/ProgressLine.h"
#include "app/list/ReportRequest.h"
#include "catalogue/ContentCompare.h"
#include "catalogue/CopyLinker.h"
#include "catalogue/CopyLinks.h"
#include "catalogue/Search.h"
#include "catalogue/SearchArguments.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/SavedList.h"
#include "platform/core/Archive.h"
#include "platform/core/FileException.h"
#include "platform/core/Text.h"
#include "platform/os/DriveArguments.h"
#include "platform/os/DriveTable.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A view of a literal, so that Say can print it off a terminal without allocating when memory is
// gone.
constexpr std::string_view kOutOfMemory = "Insufficient memory to perform operation.";

constexpr std::string_view kUsage =
    "Usage: veltrane-list [--format FORMAT] [--content] [--folders] [--jobs N]\n"
    "                     [--save FILE] [--exclude PATTERN]... [--only PATTERN]...\n"
    "                     [--min-size SIZE] [--sort name|size] [--copy-names]\n"
    "                     [--dedupe] [--keep RULE] [--protect DIR]... [X=]DIR...\n"
    "\n"
    "Lists every file whose name occurs at least twice in the given directories\n"
    "and all their subdirectories, sorted by name.\n"
    "\n"
    "Each DIR becomes a drive: the first one without a letter is C, the next D,\n"
    "and so on; X=DIR binds it to the letter X instead. Drives are searched in\n"
    "letter order, as when they are chosen together in Veltrane's Drives dialog.\n"
    "\n"
    "  --format FORMAT  what standard output gets:\n"
    "                     lines   one line per file: name, date and time, size in\n"
    "                             kilobytes, directory as on its drive (c:\\docs\\);\n"
    "                             the default\n"
    "                     tsv     a header, then group, name, size in bytes,\n"
    "                             modification time (UTC) and absolute path, tab\n"
    "                             separated, with \\\\ \\t \\n \\r and \\xHH escapes\n"
    "                     json    JSON Lines with the keys of tsv; a byte that is\n"
    "                             not UTF-8 is the surrogate escape \\udcHH\n"
    "                     paths0  each absolute path followed by a NUL, for xargs -0\n"
    "  --content        compare the contents of the files of each name and add the\n"
    "                   column copy to tsv and json: the set of identical files\n"
    "                   within the name, 0 for content unique in it, empty (tsv)\n"
    "                   or null (json) when unknown\n"
    "  --folders        the copied folders instead of the files, with tsv or json:\n"
    "                   pairs of folders whose files share names (their paths\n"
    "                   below each folder) for at least half of the names in\n"
    "                   either, at least 3; keys shared, likeness (percent),\n"
    "                   names_a, names_b, identical (shared names whose files\n"
    "                   are identical, with --content; else empty or null),\n"
    "                   path_a, path_b; not with --save\n"
    "  --dedupe         with --content: make every file of each set of identical\n"
    "                   files share its disk blocks with the one the set keeps\n"
    "                   (Btrfs, XFS, bcachefs; the kernel compares the bytes as it\n"
    "                   shares them), each staying a file of its own with its\n"
    "                   owner, mode and times; never a hard link\n"
    "  --keep RULE      which file of a set is kept: oldest (the default), newest,\n"
    "                   first-drive or shortest-path; ties go to the lower drive\n"
    "                   letter, then to the shorter path\n"
    "  --protect DIR    never change the files in DIR and below it; a set with\n"
    "                   such a file keeps one of them; once for each folder\n"
    "  --jobs N         worker threads for the search and the comparison, 1 to 1024\n"
    "  --save FILE      write the list to FILE in Veltrane's saved-list format, the\n"
    "                   same bytes Save File List writes; standard output then gets\n"
    "                   the list only when --format is given\n"
    "  --exclude PATTERN  leave out what PATTERN names, once for each pattern: a\n"
    "                   wildcard (*, ?, [...], \\ quoting; case counts) leaves out\n"
    "                   every file and directory of a matching name (node_modules,\n"
    "                   *.tmp), and nothing below such a directory is read; an\n"
    "                   absolute folder (/home/ann/Backup) leaves out that folder\n"
    "                   and everything below it\n"
    "  --only PATTERN   list only files whose names match one of the wildcards\n"
    "                   given (*.jpg, *.JPG); --exclude wins over it\n"
    "  --min-size SIZE  leave out files smaller than SIZE: bytes, or with K, M, G\n"
    "                   or T for powers of 1024 (500, 4K, 1m, 2G); 1 leaves out\n"
    "                   empty files\n"
    "  --sort ORDER     name (the default), or size: the names whose files take\n"
    "                   most space beyond the largest of each name first\n"
    "  --copy-names     list the copies programs name for a file (report - Copy.docx,\n"
    "                   report (1).docx, Copy of report.docx, ...) under the name\n"
    "                   they copy, so that they are one name with it\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "The counts line goes to standard error, and so does the progress when\n"
    "standard error is a terminal; with --content, the comparison's outcome\n"
    "(\"3 copies in 2 sets\") follows it, and with --dedupe a line for each\n"
    "filesystem that cannot share blocks and each file that could not be done,\n"
    "then \"12 copies shared, 1.5 GB freed\". With --exclude, --only, --min-size or\n"
    "--copy-names the counts end in \" (filtered)\". On a terminal, control bytes\n"
    "and bytes that are not UTF-8 are shown escaped (\\x1b). Exit status: 0 done,\n"
    "1 a failure (with --dedupe, also a file that could not be done), 2 a command\n"
    "line that cannot be run.\n";

// VELTRANE_VERSION must be a macro for a string literal, since it is joined to its neighbours at
// compile time.
constexpr std::string_view kVersion = "veltrane-list (Veltrane) " VELTRANE_VERSION "\n";

// One line on standard error, with the program's name in front. Off a
// terminal it allocates nothing, so it can say that memory ran out.
void Say(const CReportStreams& streams, std::string_view text) {
    streams.err << "veltrane-list: ";
    // Messages can carry file names, whose control bytes a terminal would act on; a file or pipe
    // gets the text unchanged.
    if (streams.bErrIsTerminal) {
        streams.err << EscapeUnprintable(text);
    } else {
        streams.err << text;
    }
    streams.err << '\n' << std::flush;
}

// Prefers the system's words for the error number, and falls back to the exception's own text when
// the number is 0.
std::string CauseText(const CFileException& e) {
    return e.m_lOsError != 0 ? std::strerror(e.m_lOsError) : e.what();
}

// The failure being handled, in words.
std::string CurrentFailureText() {
    // Throws the current exception again to sort it by type, so this may be called only from
    // inside a catch block; with no exception in flight, the bare throw would end the process.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // Stands before the std::exception handler, which would otherwise catch bad_alloc too and
        // give the library's wording.
        return std::string(kOutOfMemory);
    } catch (const CFileException& e) {
        // A failed write to a full disk reads "standard output: No space left on device"; without
        // a file name the cause stands alone.
        return e.m_strFileName.empty() ? CauseText(e) : e.m_strFileName + ": " + CauseText(e);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Command failed.";
    }
}

// Writes each drive's letter followed by a line feed, in the order of the request: drives C and D
// give "C\nD\n", and no drives an empty string.
std::string ChosenDrives(const std::vector<CDrive>& drives) {
    std::string chosen;
    for (const CDrive& drive : drives)
        (chosen += drive.letter) += '\n';
    return chosen;
}

// Runs the search over the request's drives; false, having said why, when
// it did not complete.
bool Search(const CReportRequest& request, CVeltraneDoc& doc, const CReportStreams& streams,
            const ReportSearch& search) {
    // The search is handed only the document, the progress and the thread count, so the drives
    // must be bound and the options stored in the document before it is called.
    BindDrives(CDriveTable(request.drives));
    doc.m_strDrives = ChosenDrives(request.drives);
    doc.m_bDrivesChosen = true;
    doc.m_searchOptions = request.searchOptions;
    doc.m_keepRule = request.keep;
    doc.SetProtectedFolders(request.protect);
    CProgressLine progress(streams.err, streams.bErrIsTerminal);
    bool bCompleted = false;
    // This text stays when the search returns false without throwing; each handler below replaces
    // it with the cause of the exception.
    std::string failure = "Search cancelled";
    try {
        // With no --jobs the count is passed as 0. An exception leaves bCompleted false, so a
        // throw and a false result end the same way.
        bCompleted = search(doc, progress, request.nJobs.value_or(0));
    } catch (const CFileException& e) {
        failure = SearchFailureText(e);  // the window's words too
    } catch (...) {
        // Memory running out during the search is caught here as well, and is reported as an early
        // end of the scan with status 1.
        failure = CurrentFailureText();
    }
    // Comes before Say, because the progress and the message go to the same stream.
    progress.Clear();
    if (!bCompleted)
        Say(streams, "Scan terminated early: " + failure);
    return bCompleted;
}

// Makes every copy of every set of identical files share the blocks of the
// file its set keeps, saying each that could not be done; the outcome line,
// and true when every copy was done.
bool Dedupe(CVeltraneDoc& doc, const CReportStreams& streams, std::string& outcome) {
    CCopyLinker linker(doc, LinkMethod::shareBlocks);
    for (const CCopyLink& link : EveryCopyLink(doc)) {
        // A copy that could not be done does not stop the loop: its message is printed and the
        // next link is tried.
        const CCopyLinker::CStep step = linker.Link(*link.pCopy, *link.pKept);
        if (!step.message.empty())
            Say(streams, step.message);
    }
    // Ends the linker's work before its totals are read for the outcome and the result.
    linker.End();
    outcome = CopiesSharedText(linker.LinkedCount(), linker.FreedBytes());
    // Decided by the skipped count and not by whether a message was printed; one skipped copy
    // among many is enough for false.
    return linker.SkippedCount() == 0;
}

// Turns file and archive failures into one line that starts with the path as the user gave it.
// Other exceptions, such as bad_alloc, pass through to the caller.
bool Save(CVeltraneDoc& doc, const std::string& path, const CReportStreams& streams) {
    try {
        WriteSavedList(doc, path);
        return true;
    } catch (const CFileException& e) {
        Say(streams, path + ": " + CauseText(e));
    } catch (const CArchiveException&) {
        Say(streams, path + ": Unexpected file format.");
    }
    return false;
}

// Makes every failed write to a stream throw, for as long as it lives.
class ThrowingWrites {
public:
    // The old mask is read before it is changed, so that the destructor can put it back. On a
    // stream that has already failed, setting badbit throws at once, so the object has to be made
    // inside the try that handles write failures.
    explicit ThrowingWrites(std::ostream& out) : m_out(out), m_mask(out.exceptions()) {
        // With badbit in the mask, the stream passes on the very exception its buffer threw;
        // without it, the stream would only set the bit and the cause would be lost.
        m_out.exceptions(m_mask | std::ios_base::badbit);
    }
    ~ThrowingWrites() { m_out.exceptions(m_mask); }
    ThrowingWrites(const ThrowingWrites&) = delete;
    ThrowingWrites& operator=(const ThrowingWrites&) = delete;

private:
    std::ostream& m_out;
    std::ios_base::iostate m_mask;
};

// Writes to standard output through write and flushes it; false, having said
// why, when any of it failed.
template <class Write>
bool WriteOutput(const CReportStreams& streams, Write write) {
    try {
        const ThrowingWrites throwing(streams.out);
        write(streams.out);
        // Flushed while write errors still throw: bytes held in the stream's buffer may meet a
        // full disk only now, and CDescriptorOutput's destructor would drop them without a word.
        streams.out.flush();
        return true;
    } catch (const CFileException&) {
        // Thrown by the stream's buffer, with the system's reason. The failure handled next comes
        // from a buffer that reports only that it failed, so its line can give no cause.
        Say(streams, CurrentFailureText());
    } catch (const std::ios_base::failure&) {
        Say(streams, "standard output: write failed");
    }
    return false;
}

// Runs the steps in a fixed order and returns at the first failure that makes the rest pointless.
// Status 2 comes only from parsing, before any drive is bound; a copy that could not be shared
// lowers the status at the end but stops nothing.
int Report(const std::vector<std::string>& args, const CReportStreams& streams,
           const ReportSearch& search, CVeltraneDoc& doc) {
    CReportRequest request;
    try {
        request = ParseReportRequest(args);
    } catch (const CBadOptionValue& e) {  // the line says it all
        Say(streams, e.what());
        return kExitUsage;
    } catch (const std::runtime_error& e) {  // CUsageError, CDriveArgumentError, ...
        Say(streams, std::string(e.what()) + " (see veltrane-list --help)");
        return kExitUsage;
    }
    // Either option ends the run before the search, and help wins when both are given. The text
    // goes through WriteOutput like a list, so a failed write gives status 1 here too.
    if (request.bHelp || request.bVersion) {
        const std::string_view text = request.bHelp ? kUsage : kVersion;
        const bool bWritten = WriteOutput(streams, [&](std::ostream& out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
        return bWritten ? kExitOk : kExitFailure;
    }

    // An incomplete search leaves nothing worth acting on, so no file is compared, shared, saved
    // or listed after it.
    if (!Search(request, doc, streams, search))
        return kExitFailure;
    std::string compareOutcome;
    // Has to come before Dedupe, which works on the sets of identical files that the comparison
    // finds.
    if (request.bContent)
        compareOutcome = CompareContents(doc, {request.nJobs.value_or(0)}).OutcomeText();
    std::string dedupeOutcome;
    // Without --dedupe the first operand is true and Dedupe is not called. A false result is only
    // kept for the exit status, so the list and the counts still appear.
    const bool bDeduped = !request.bDedupe || Dedupe(doc, streams, dedupeOutcome);
    // A failed save returns before the list and the counts lines are written.
    if (request.savePath && !Save(doc, *request.savePath, streams))
        return kExitFailure;
    // Without --save the list is always written; with --save alone only the file is; with --save
    // and --format, both are.
    if (!request.savePath || request.bFormatGiven) {
        const TextTarget target = streams.bOutIsTerminal ? TextTarget::terminal : TextTarget::exact;
        const bool bWritten = WriteOutput(streams, [&](std::ostream& out) {
            if (request.bFolders) {
                WriteFolderPairs(doc, request.format, target, out);
                return;
            }
            // The copy column follows --content, so a list made without a comparison has no such
            // column at all, rather than one of unknown values.
            WriteList(doc, request.format,
                      request.bContent ? CopyColumn::written : CopyColumn::omitted, target,
                      request.nJobs.value_or(0), out);
        });
        if (!bWritten)
            return kExitFailure;
    }
    // Written after the list has been flushed, so the counts appear only when the output before
    // them succeeded.
    streams.err << doc.CountsText() << '\n';
    if (!compareOutcome.empty())
        streams.err << compareOutcome << '\n';
    if (!dedupeOutcome.empty())
        streams.err << dedupeOutcome << '\n';
    streams.err << std::flush;
    return bDeduped ? kExitOk : kExitFailure;
}

// Uses the caller's catalogue when there is one, and otherwise a document of its own that is
// destroyed before this returns.
int ReportOrOutOfMemory(const std::vector<std::string>& args, const CReportStreams& streams,
                        const ReportSearch& search, CVeltraneDoc* pCatalogue) {
    try {
        if (pCatalogue != nullptr)
            return Report(args, streams, search, *pCatalogue);
        CVeltraneDoc doc;
        return Report(args, streams, search, doc);
    } catch (const std::bad_alloc&) {
        // By now the unwinding has destroyed the local document, which gives back its memory
        // before Say needs any to escape the text for a terminal.
        Say(streams, kOutOfMemory);
        return kExitFailure;
    }
}

// Passes on RunSearch's result as it is; false without an exception is what Search reports as
// "Search cancelled".
bool SearchForReport(CVeltraneDoc& doc, CScanProgress& progress, unsigned nJobs) {
    return RunSearch(doc, progress, nJobs);
}

}  // namespace

int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams) {
    return ReportOrOutOfMemory(args, streams, SearchForReport, nullptr);
}

// Runs the caller's search in place of RunSearch; everything before and after it is the same.
int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams,
                  const ReportSearch& search) {
    return ReportOrOutOfMemory(args, streams, search, nullptr);
}

// The catalogue is not destroyed here, so its records outlive the report and remain the caller's.
int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams,
                  CVeltraneDoc& catalogue) {
    return ReportOrOutOfMemory(args, streams, SearchForReport, &catalogue);
}
