/*
 * Links highlighted copies to their kept files through a chain of questions followed by a loop.
 * The pairs are worked out once, the method is chosen, a summary is confirmed, and each pair then
 * goes to a single linker, after a question of its own unless Yes To All is in force. Leaving
 * either of the first two dialogs returns nothing, with no link tried; cancelling within the loop
 * keeps the links already made and still reports them.
 */
#include "fileops/LinkCopies.h"

#include <set>
#include <vector>

#include "catalogue/CopyLinker.h"
#include "catalogue/CopyLinks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/LinkCopyDlg.h"
#include "fileops/LinkMethodDlg.h"
#include "fileops/RemovalSummary.h"
#include "fileops/SummaryDlg.h"
#include "platform/core/SizeText.h"
#include "platform/core/Text.h"
#include "platform/ui/MessageBox.h"

namespace {

enum class Answer { yes, no, cancel };

// "Left alone: 2 in protected folders, 1 already linked, 3 with no kept
// copy.", or empty when none was.
std::string LeftAloneText(const CHighlightedLinks& links) {
    std::vector<std::string> parts;
    if (links.nProtected > 0)
        parts.push_back(std::to_string(links.nProtected) + " in protected folders");
    if (links.nOneFile > 0)
        parts.push_back(std::to_string(links.nOneFile) + " already linked");
    if (links.nWithoutKept > 0)
        parts.push_back(std::to_string(links.nWithoutKept) + " with no kept copy");
    // Returns no text at all rather than a bare "Left alone: .", so the result can be appended or
    // shown as it is.
    if (parts.empty())
        return {};
    std::string text = "Left alone: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    return text + ".";
}

// Whether any copy's filesystem is of a kind that shares blocks: each
// filesystem asked once.
bool MayShareBlocks(const CHighlightedLinks& links) {
    std::set<std::uint64_t> asked;
    for (const CCopyLink& link : links.links) {
        const CNativeDirectory& dir = link.pCopy->Folder().m_native;
        // The insertion comes first: it reports false for a device already seen, and the
        // filesystem is then not asked again. Copies on devices 5, 5 and 8 cause two questions at
        // most.
        if (asked.insert(dir.device).second && MayShareBlocksIn(dir))
            return true;
    }
    return false;
}

std::optional<LinkMethod> AskMethod(const CHighlightedLinks& links) {
    CLinkMethodDlg dlg(MayShareBlocks(links));
    switch (dlg.DoModal()) {
        case CLinkMethodDlg::kShareBlocks:
            return LinkMethod::shareBlocks;
        case CLinkMethodDlg::kHardLink:
            return LinkMethod::hardLink;
        // Any other result of the dialog, Cancel included, counts as no method chosen and ends the
        // command.
        default:
            return std::nullopt;
    }
}

CRemovalSummary LinkSummary(const CHighlightedLinks& links, LinkMethod method) {
    CRemovalSummary summary;
    summary.caption = "Link Copies";
    const std::string files =
        std::to_string(links.links.size()) + " files (" + SizeForPeople(links.nBytes) + ")";
    summary.question = method == LinkMethod::shareBlocks
                           ? "Share the blocks of " + files + " with their kept copies?"
                           : "Link " + files + " to their kept copies?";
    summary.note = LeftAloneText(links);
    // Only the copies are counted by folder; the kept files are not among them.
    std::vector<const CFileInfo*> copies;
    for (const CCopyLink& link : links.links)
        copies.push_back(link.pCopy);
    CountFolders(copies, summary);
    return summary;
}

// The user's answer for one copy; Yes To All answers every later one too.
Answer Confirm(LinkMethod method, const CCopyLink& link, bool& bYesToAll) {
    if (bYesToAll)
        return Answer::yes;
    CLinkCopyDlg dlg(method == LinkMethod::shareBlocks ? IDD_SHARE_BLOCKS_FILE
                                                       : IDD_HARD_LINK_FILE);
    dlg.m_strFilePath = link.pCopy->NativePath();
    dlg.m_strKeptPath = link.pKept->NativePath();
    const int nCode = dlg.DoModal();
    // Cancel is told apart from No because it ends the whole run, while No passes over this one
    // copy.
    if (nCode == IDCANCEL)
        return Answer::cancel;
    if (nCode == CLinkCopyDlg::kYesToAll) {
        // The flag belongs to the caller's loop, so later calls return Yes before any dialog is
        // built.
        bYesToAll = true;
        return Answer::yes;
    }
    // Any code other than IDYES counts as No here, so an unexpected result leaves the copy as it
    // is.
    return nCode == IDYES ? Answer::yes : Answer::no;
}

}  // namespace

std::optional<std::string> LinkHighlightedCopies(CVeltraneDoc& doc) {
    const CHighlightedLinks links = HighlightedCopyLinks(doc);
    // Highlighted files may exist and yet give no pair; the counts then tell the user why each
    // kind was left alone.
    if (links.links.empty()) {
        AfxMessageBox("No highlighted file can be linked. " + LeftAloneText(links),
                      MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    const std::optional<LinkMethod> method = AskMethod(links);
    if (!method)
        return std::nullopt;
    CSummaryDlg summary(LinkSummary(links, *method));
    const int nAnswer = summary.DoModal();
    if (nAnswer != IDYES && nAnswer != CSummaryDlg::kReviewEach)
        return std::nullopt;
    // Yes in the summary starts the loop as if Yes To All had been answered; Review Each starts it
    // with a question for each copy.
    bool bYesToAll = nAnswer == IDYES;
    // One linker serves the whole run, so its counts cover all the copies.
    CCopyLinker linker(doc, *method);
    for (const CCopyLink& link : links.links) {
        const Answer answer = Confirm(*method, link, bYesToAll);
        if (answer == Answer::cancel)
            break;
        // A copy answered No is not passed to the linker, so the linker's counts do not include
        // it.
        if (answer == Answer::no)
            continue;
        const CCopyLinker::CStep step = linker.Link(*link.pCopy, *link.pKept);
        // A copy that was not linked keeps its highlight. The pairs were worked out before the
        // loop, so clearing one here does not alter those still to come.
        if (step.kind == CCopyLinker::CStep::Kind::linked)
            doc.SetHighlighted(*link.pCopy, false);
        // Tested apart from the kind of result, so a message is shown whatever the outcome was.
        if (!step.message.empty()) {
            AfxMessageBox(EscapeUnprintable(step.message),
                          MB_OK | MB_ICONEXCLAMATION | MB_PATHELLIPSIS);
        }
    }
    // Reached after Cancel as well, since the break leaves only the loop; the counts are read
    // after it.
    linker.End();
    return CopiesLinkedText(linker.LinkedCount(), linker.FreedBytes(), linker.SkippedCount());
}
