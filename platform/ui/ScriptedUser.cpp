/*
 * Answers modal exchanges from queues filled beforehand and records what was asked. Creating a
 * CScriptedUser makes it the current one, which the dialog code finds through Current(). Each kind
 * of exchange has its own queue, answered first in, first out, so order matters within a kind but
 * not between kinds. When a queue is empty, RecordUnexpected notes the exchange and it gets no
 * answer, which stands for a cancel; a message box gets IDCANCEL, or IDOK if it has only that
 * button.
 */
#include "platform/ui/ScriptedUser.h"

#include <iostream>

#include "platform/doc/AfxRes.h"

namespace {

CScriptedUser* g_pCurrent = nullptr;

template <class T>
std::optional<T> TakeFirst(std::vector<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T first = std::move(queue.front());
    queue.erase(queue.begin());
    return first;
}

}  // namespace

DialogAction DialogAction::Select(UINT nListID, std::vector<int> indexes) {
    DialogAction action;
    action.kind = Kind::Select;
    action.nID = nListID;
    action.indexes = std::move(indexes);
    return action;
}

DialogAction DialogAction::Type(UINT nEditID, std::string text) {
    DialogAction action;
    action.kind = Kind::Type;
    action.nID = nEditID;
    action.text = std::move(text);
    return action;
}

DialogAction DialogAction::Press(UINT nButtonID) {
    DialogAction action;
    action.kind = Kind::Press;
    action.nID = nButtonID;
    return action;
}

DialogAction DialogAction::Call(std::function<void(CDialog&)> call) {
    DialogAction action;
    action.kind = Kind::Call;
    action.call = std::move(call);
    return action;
}

// Users nest: the newest one answers, and the one before it takes over again when it is destroyed.
// They must be destroyed in reverse order of creation, or the pointer is left on one that is gone.
CScriptedUser::CScriptedUser() : m_pPrevious(g_pCurrent) {
    g_pCurrent = this;
}

CScriptedUser::~CScriptedUser() {
    g_pCurrent = m_pPrevious;
}

CScriptedUser* CScriptedUser::Current() {
    return g_pCurrent;
}

void CScriptedUser::QueueDialog(std::vector<DialogAction> actions) {
    m_dialogQueue.push_back(std::move(actions));
}

void CScriptedUser::QueueMessageBox(int nAnswer) {
    m_messageBoxQueue.push_back(nAnswer);
}

void CScriptedUser::QueueFileDialog(std::optional<std::string> path) {
    m_fileDialogQueue.push_back(std::move(path));
}

void CScriptedUser::QueueFolderDialog(std::optional<std::string> path) {
    m_folderDialogQueue.push_back(std::move(path));
}

void CScriptedUser::QueuePrintDialog(std::optional<PrintAnswer> answer) {
    m_printDialogQueue.push_back(std::move(answer));
}

void CScriptedUser::QueuePrintSetupDialog(std::optional<PrintSetupAnswer> answer) {
    m_printSetupQueue.push_back(std::move(answer));
}

void CScriptedUser::RecordUnexpected(std::string what) {
    // Printed before the move below gives the text away.
    std::cerr << "scripted user: " << what << '\n';
    m_unexpected.push_back(std::move(what));
}

std::optional<std::vector<DialogAction>> CScriptedUser::TakeDialog(UINT nIDTemplate) {
    std::optional<std::vector<DialogAction>> actions = TakeFirst(m_dialogQueue);
    if (!actions)
        RecordUnexpected("dialog " + std::to_string(nIDTemplate) + " with nothing queued");
    return actions;
}

int CScriptedUser::AnswerMessageBox(std::string_view text, std::string_view caption, UINT nType) {
    std::optional<int> answer = TakeFirst(m_messageBoxQueue);
    if (!answer) {
        RecordUnexpected("message box \"" + std::string(text) + "\" with nothing queued");
        // The mask drops the icon bits, so MB_OK | MB_ICONERROR still answers IDOK, while MB_YESNO
        // answers IDCANCEL.
        answer = (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    m_messageBoxes.push_back({std::string(text), std::string(caption), nType, *answer});
    return *answer;
}

std::optional<std::string> CScriptedUser::TakePath(std::vector<std::optional<std::string>>& queue,
                                                   const std::string& dialog) {
    // The outer optional is empty when nothing was queued, the inner one when a cancel was queued.
    // Callers get nullopt for both, and only Unexpected() tells them apart.
    std::optional<std::optional<std::string>> answer = TakeFirst(queue);
    if (!answer) {
        RecordUnexpected(dialog + " with nothing queued");
        return std::nullopt;
    }
    return *answer;
}

std::optional<std::string> CScriptedUser::AnswerFileDialog(FileDialogRecord record) {
    // Built before the record is moved away, since it uses the title.
    const std::string dialog = "file dialog \"" + record.title + "\"";
    m_fileDialogs.push_back(std::move(record));
    return TakePath(m_fileDialogQueue, dialog);
}

std::optional<std::string> CScriptedUser::AnswerFolderDialog(FolderDialogRecord record) {
    const std::string dialog = "folder dialog \"" + record.title + "\"";
    m_folderDialogs.push_back(std::move(record));
    return TakePath(m_folderDialogQueue, dialog);
}

std::optional<CScriptedUser::PrintAnswer> CScriptedUser::AnswerPrintDialog(
    PrintDialogRecord record) {
    // Recorded before the answer is looked up, so the page limits are kept even when nothing was
    // queued.
    m_printDialogs.push_back(record);
    std::optional<std::optional<PrintAnswer>> answer = TakeFirst(m_printDialogQueue);
    if (!answer) {
        RecordUnexpected("print dialog with nothing queued");
        return std::nullopt;
    }
    return *answer;
}

// Leaves no record when an answer was queued; only a missing one shows, in Unexpected().
std::optional<CScriptedUser::PrintSetupAnswer> CScriptedUser::AnswerPrintSetupDialog() {
    std::optional<std::optional<PrintSetupAnswer>> answer = TakeFirst(m_printSetupQueue);
    if (!answer) {
        RecordUnexpected("print setup dialog with nothing queued");
        return std::nullopt;
    }
    return *answer;
}
