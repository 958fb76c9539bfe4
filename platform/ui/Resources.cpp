/*
 * Keeps the program's resources in one table per kind, keyed by number, so the same number may
 * name a menu and an icon at once; the version information is a single record. Register functions
 * fill the tables, and registering a number again replaces what it held. Lookups give null or an
 * empty string for an unknown number. The tables are created on first use, and only the strings
 * begin with entries. There is no locking, so registration must not run alongside lookups on
 * another thread.
 */
#include "platform/ui/Resources.h"

#include <map>

#include "platform/doc/AfxRes.h"

namespace {

// The framework's own texts; a program's string of the same number wins.
std::map<UINT, std::string> FrameworkStrings() {
    // Placeholders are stored as written: "%1" is filled by AfxFormatString1, "%u" by the print
    // job. A program that replaces one of these texts should keep them, or the value is left out.
    return {
        {AFX_IDS_OPENFILE, "File Open"},
        {AFX_IDS_SAVEFILE, "File Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_PRINTONPORT, "on %1"},
        {AFX_IDS_PRINTPAGENUM, "Page %u"},
        {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
        {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."},
        {AFX_IDP_INTERNAL_FAILURE, "Internal application error."},
        {AFX_IDP_COMMAND_FAILURE, "Command failed."},
        {AFX_IDP_FAILED_MEMORY_ALLOC, "Insufficient memory to perform operation."},
        {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
        {AFX_IDP_FAILED_INVALID_PATH,
         "%1\nCannot find this file.\nPlease verify that the correct path and file name are "
         "given."},
        {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full."},
        {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
        {AFX_IDP_FAILED_ACCESS_WRITE,
         "Unable to write to %1, it is read-only or opened by someone else."},
        {AFX_IDP_FAILED_IO_ERROR_READ, "An unexpected error occurred while reading %1."},
        {AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1."},
        {AFX_IDP_FAILED_DIRECTORY_READ, "Unable to read from %1, it is a directory."},
        {AFX_IDP_FAILED_DIRECTORY_WRITE, "Unable to write to %1, it is a directory."},
        {AFX_IDP_FAILED_NOT_FILE_READ,
         "Unable to read from %1, it is a device, pipe or socket, not a file."},
        {AFX_IDP_FAILED_NOT_FILE_WRITE,
         "Unable to write to %1, it is a device, pipe or socket, not a file."},
    };
}

std::map<UINT, std::string>& Strings() {
    // Filled on the first call, whichever function makes it, so a program's string registered
    // during static initialisation still lands on top of the framework's.
    static std::map<UINT, std::string> strings = FrameworkStrings();
    return strings;
}

std::map<UINT, std::vector<MenuItemTemplate>>& Menus() {
    static std::map<UINT, std::vector<MenuItemTemplate>> menus;
    return menus;
}

std::map<UINT, std::vector<ACCEL>>& AcceleratorTables() {
    static std::map<UINT, std::vector<ACCEL>> tables;
    return tables;
}

std::map<UINT, ImageResource>& Bitmaps() {
    static std::map<UINT, ImageResource> bitmaps;
    return bitmaps;
}

std::map<UINT, ImageResource>& Icons() {
    static std::map<UINT, ImageResource> icons;
    return icons;
}

std::map<UINT, DialogTemplate>& DialogTemplates() {
    static std::map<UINT, DialogTemplate> dialogs;
    return dialogs;
}

std::map<DWORD, std::string>& HelpTopics() {
    static std::map<DWORD, std::string> topics;
    return topics;
}

VersionInfo& Version() {
    static VersionInfo info;
    return info;
}

// The pointer leads into the map. It survives the registration of other numbers, as map nodes do
// not move, but registering the same number changes the value behind it.
template <class Value>
const Value* Find(const std::map<UINT, Value>& resources, UINT nID) {
    const auto it = resources.find(nID);
    return it == resources.end() ? nullptr : &it->second;
}

}  // namespace

void RegisterStrings(const std::vector<StringResource>& strings) {
    // The text is copied, so the views need to last only for this call. For a number listed twice
    // the later text wins.
    for (const StringResource& string : strings)
        Strings()[string.nID] = std::string(string.text);
}

std::string AfxLoadString(UINT nID) {
    // An unknown number and a registered empty text look the same here; AfxHasString tells them
    // apart.
    const std::string* pText = Find(Strings(), nID);
    return pText == nullptr ? std::string() : *pText;
}

bool AfxHasString(UINT nID) {
    return Find(Strings(), nID) != nullptr;
}

std::string AfxFormatString1(UINT nID, std::string_view argument) {
    std::string text = AfxLoadString(nID);
    // Only the first "%1" is replaced and the argument is not searched again: "on %1" with
    // "%1.pdf" gives "on %1.pdf".
    if (const std::size_t at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, argument);
    }
    return text;
}

void RegisterMenu(UINT nID, std::vector<MenuItemTemplate> menuBar) {
    Menus()[nID] = std::move(menuBar);
}

const std::vector<MenuItemTemplate>* FindMenu(UINT nID) {
    return Find(Menus(), nID);
}

void RegisterAccelerators(UINT nID, std::vector<ACCEL> table) {
    AcceleratorTables()[nID] = std::move(table);
}

const std::vector<ACCEL>* FindAccelerators(UINT nID) {
    return Find(AcceleratorTables(), nID);
}

void RegisterBitmap(UINT nID, ImageResource image) {
    Bitmaps()[nID] = std::move(image);
}

const ImageResource* FindBitmap(UINT nID) {
    return Find(Bitmaps(), nID);
}

void RegisterIcon(UINT nID, ImageResource image) {
    Icons()[nID] = std::move(image);
}

const ImageResource* FindIcon(UINT nID) {
    return Find(Icons(), nID);
}

void RegisterDialogTemplate(DialogTemplate dialog) {
    // Copied out first, so that the key does not refer into the template being moved.
    const UINT nID = dialog.nID;
    DialogTemplates().insert_or_assign(nID, std::move(dialog));
}

const DialogTemplate* FindDialogTemplate(UINT nID) {
    return Find(DialogTemplates(), nID);
}

void RegisterVersionInfo(VersionInfo info) {
    Version() = std::move(info);
}

// Before any registration the fields are empty. A later registration shows through references
// already handed out.
const VersionInfo& GetVersionInfo() {
    return Version();
}

void RegisterHelpTopics(std::vector<HelpTopic> topics) {
    for (HelpTopic& topic : topics)
        HelpTopics()[topic.dwContext] = std::move(topic.anchor);
}

std::string FindHelpTopic(DWORD dwContext) {
    const auto it = HelpTopics().find(dwContext);
    return it == HelpTopics().end() ? std::string() : it->second;
}
