#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doc/WinDef.h"

// The program's resources by number: strings, menus, accelerator tables,
// bitmaps, icons and dialog templates. The program registers its own before
// the framework needs them; the framework's strings are there from the start
// and a program's string of the same number replaces them.

struct StringResource {
    UINT nID;
    std::string_view text;
};
void RegisterStrings(const std::vector<StringResource>& strings);
// The string, or empty when there is none.
std::string AfxLoadString(UINT nID);
bool AfxHasString(UINT nID);
// The string with "%1" replaced by the argument.
std::string AfxFormatString1(UINT nID, std::string_view argument);

// A menu item: a command with its text ("&Drives...\tCtrl+D": the tab
// separates the key shown), a separator, or a popup with its items.
struct MenuItemTemplate {
    std::string text;
    UINT nID = 0;
    // MF_GRAYED, MF_SEPARATOR, MF_POPUP; MFT_RADIOCHECK for each item of a
    // run of them of which one is chosen (SetRadio).
    UINT nFlags = MF_STRING;
    std::vector<MenuItemTemplate> items;
};
void RegisterMenu(UINT nID, std::vector<MenuItemTemplate> menuBar);
const std::vector<MenuItemTemplate>* FindMenu(UINT nID);

// An accelerator: a virtual key with exactly the modifiers given.
struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;    // a virtual key
    WORD cmd;
};
void RegisterAccelerators(UINT nID, std::vector<ACCEL> table);
const std::vector<ACCEL>* FindAccelerators(UINT nID);

// A picture, row by row from the top, as 0x00bbggrr colours or kTransparentPixel.
struct ImageResource {
    static constexpr COLORREF kTransparentPixel = 0xFF000000;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<COLORREF> pixels;
};
// Fills the native image behind the handle with the picture; for the
// framework's own sources.
void CopyToNativeImage(const ImageResource& image, HIMAGE hImage);
// Writes the picture as a PNG file; false when it cannot be written.
bool WriteImageFile(const ImageResource& image, const std::string& path);
void RegisterBitmap(UINT nID, ImageResource image);
const ImageResource* FindBitmap(UINT nID);
void RegisterIcon(UINT nID, ImageResource image);
const ImageResource* FindIcon(UINT nID);

// A dialog box in dialog units: a horizontal unit is a quarter of the
// dialog font's average character width, a vertical unit an eighth of its
// height. Controls are listed in tab order. An Edit takes one line of text,
// or several with ES_MULTILINE; a CheckBox is a button that is checked or
// not, each click turning it over.
enum class DialogControlClass { PushButton, DefPushButton, Static, ListBox, Icon, Edit, CheckBox };

struct DialogControlTemplate {
    UINT nID;
    DialogControlClass nClass;
    int x, y, cx, cy;
    std::string text;   // an Icon's text is unused: it shows nImageID
    DWORD dwStyle = 0;  // SS_*, LBS_*, ES_*, BS_*, WS_TABSTOP, WS_VSCROLL, WS_GROUP
    UINT nImageID = 0;
};

struct DialogTemplate {
    UINT nID;
    int x, y, cx, cy;
    std::string caption;
    std::string fontName;
    int nPointSize;
    DWORD dwStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    std::vector<DialogControlTemplate> controls;
};
void RegisterDialogTemplate(DialogTemplate dialog);
const DialogTemplate* FindDialogTemplate(UINT nID);

// The program's version record.
struct VersionInfo {
    std::string fileVersion;  // "2.0.0.1"
    std::string productVersion;
    std::string companyName;
    std::string fileDescription;
    std::string internalName;
    std::string originalFilename;
    std::string productName;
    std::string legalCopyright;
};
void RegisterVersionInfo(VersionInfo info);
const VersionInfo& GetVersionInfo();

// The help file's topic of a help number (HID_BASE_COMMAND + command,
// HID_BASE_RESOURCE + resource): the name of its anchor in the help file.
struct HelpTopic {
    DWORD dwContext;
    std::string anchor;
};
void RegisterHelpTopics(std::vector<HelpTopic> topics);
// The anchor of a help number; empty when it has no topic of its own.
std::string FindHelpTopic(DWORD dwContext);
