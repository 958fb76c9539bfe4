/*
 * Shows Qt's file dialog for opening or saving a file and for choosing a folder. Paths are turned
 * from native file name bytes to Qt strings on the way in and back on the way out. The caller's
 * string serves as both proposal and result, and is written only when a choice was made.
 */
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>

#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowSystem.h"

bool ShowFileDialog(HWND hOwner, bool bOpen, const std::string& title, const std::string& filter,
                    std::string& fileName) {
    QWidget* pOwner = hOwner != nullptr ? FromHandle<QWidget>(hOwner) : nullptr;
    QFileDialog dialog(pOwner, QString::fromStdString(title));
    // Qt's own widget dialog is needed: the file system model looked up below is a child of it,
    // and a native dialog would not offer one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    CWindowSystem::GiveDialogColours(ToHandle<HWND>(static_cast<QWidget*>(&dialog)));
    dialog.setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(filter));
    // "*.*" stands for every file, as on the old system, dotted or not.
    if (auto* pModel = dialog.findChild<QFileSystemModel*>())
        pModel->setNameFilters({});
    if (!fileName.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

bool ShowFolderDialog(HWND hOwner, const std::string& title, std::string& folder) {
    // Asked before any widget is made, so a scripted run does not wait for a person. No answer
    // counts as cancelling and leaves folder unchanged.
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        std::optional<std::string> answer = pUser->AnswerFolderDialog({title});
        if (!answer)
            return false;
        folder = *answer;
        return true;
    }
    QWidget* pOwner = hOwner != nullptr ? FromHandle<QWidget>(hOwner) : nullptr;
    // The same dialog as the file dialogs, so that it wears the program's
    // dialog colours too.
    QFileDialog dialog(
        pOwner, QString::fromStdString(title),
        folder.empty() ? QDir::homePath() : QFile::decodeName(QByteArray::fromStdString(folder)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // An accepted dialog with no selection is treated as cancelled, which keeps front() from being
    // called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}
