#include "platform/ui/FileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>

#include "platform/ui/WindowSystem.h"

bool ShowFileDialog(HWND hOwner, bool bOpen, const std::string& title, const std::string& filter,
                    std::string& fileName) {
    QWidget* pOwner = hOwner != nullptr ? FromHandle<QWidget>(hOwner) : nullptr;
    QFileDialog dialog(pOwner, QString::fromStdString(title));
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
