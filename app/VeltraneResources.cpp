/*
 * Holds the program's resources as code: strings, menu, accelerators, pictures, the About box,
 * version details and help topics. RegisterVeltraneResources hands each kind to the platform's
 * registry, where the framework and the icon writer look them up by number. The tables are joined
 * by their ids: one command id can have a menu item, a key, a prompt and a help topic, each in its
 * own table. Registration has to come before the first lookup, which is why the application's
 * constructor does it.
 */
#include "app/VeltraneResources.h"

#include "app/ResourceIds.h"
#include "app/resources/AppIcon.h"
#include "app/resources/IndexedImage.h"
#include "app/resources/StandardPalette.h"
#include "app/resources/ToolbarBitmap.h"
#include "fileops/DialogIds.h"
#include "platform/ui/Resources.h"
#include "view/Commands.h"

namespace {

// Strings are looked up by id. A command's prompt has the same id as its menu item, so a new
// command needs a row here to have a prompt. The main frame's string is several texts separated by
// "\n", which the document template tells apart by position, so their order and number must be
// kept.
void RegisterStringTable() {
    RegisterStrings({
        {IDR_MAINFRAME, "Veltrane 2.0\n16-bit Shareware Version\nVeltrane Document"},
        {AFX_IDS_APP_TITLE, "Veltrane"},
        {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
        {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        // The room of the highlighted files' pane.
        {ID_INDICATOR_HIGHLIGHTED, "000000 highlighted, 0000.0 MB"},
        // The command prompts.
        {ID_FILE_DRIVES, "Display dialog box to select drive(s) to search"},
        {ID_FILE_SEARCH, "Begin search for duplicate filenames on selected drives"},
        {ID_FILE_CANCEL_SEARCH, "Stop search for duplicate files"},
        {ID_FILE_DELETE_FILES, "Delete highlighted files"},
        {ID_COMPARE_CONTENTS, "Compare the contents of the files of each name"},
        {ID_COMPARE_CANCEL, "Stop comparing contents"},
        {ID_COMPARE_HIGHLIGHT_COPIES, "Highlight every copy but the one the keep rule keeps"},
        {ID_COMPARE_CLEAR_HIGHLIGHTS, "Clear every highlight"},
        {ID_COMPARE_MOVE_TO_TRASH, "Move highlighted files to the trash"},
        {ID_COMPARE_LINK_COPIES, "Make the highlighted copies share their kept copies' bytes"},
        {ID_COMPARE_KEEP_OLDEST, "Keep the oldest copy of each set"},
        {ID_COMPARE_KEEP_NEWEST, "Keep the newest copy of each set"},
        {ID_COMPARE_KEEP_FIRST_DRIVE, "Keep the copy on the first drive"},
        {ID_COMPARE_KEEP_SHORTEST_PATH, "Keep the copy with the shortest path"},
        {ID_FILE_SAVE_AS, "Save the active duplicated filename list with a new name"},
        {ID_FILE_PRINT, "Print the list of duplicated filenames"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
        {ID_VIEW_SORT_NAME, "Sort the list by name"},
        {ID_VIEW_SORT_SIZE, "Sort the list by the space each name's files take"},
        {ID_VIEW_COPIED_FOLDERS, "Show the folders that are copies of each other"},
        {ID_HELP_INDEX, "List Help topics"},
        {ID_HELP_USING, "Display instructions about how to use help"},
        {ID_APP_ABOUT, "Display program information, version number and copyright"},
        {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows"},
        // The prompts of the window's system menu.
        {AFX_IDS_SCSIZE, "Change the window size"},
        {AFX_IDS_SCMOVE, "Change the window position"},
        {AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
        {AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
        {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
        {AFX_IDS_SCRESTORE, "Restore the window to normal size"},
        {AFX_IDS_SCTASKLIST, "Activate Task List"},
    });
}

// Builds the menu bar as a tree: a popup has id 0, MF_POPUP and a list of children, while a
// command has its id and no children. "&" marks the letter that picks an item from the keyboard.
// The text after "\t" merely shows a key; the key itself works through RegisterAcceleratorTable,
// so the two have to be changed together.
void RegisterMainMenu() {
    // Makes a command item; without flags it is a plain, enabled text item.
    const auto item = [](const char* text, UINT nID, UINT nFlags = MF_STRING) {
        return MenuItemTemplate{text, nID, nFlags, {}};
    };
    // One value serves for each dividing line, since it has no text or id of its own.
    const MenuItemTemplate separator{{}, 0, MF_SEPARATOR, {}};
    // MF_GRAYED is the state an item starts in, used for commands such as Search and Delete Files
    // that need drives or a list first. MFT_RADIOCHECK gives a round mark to items of which one is
    // chosen, the sort orders and the keep rules; Copied Folders is a plain switch and goes
    // without it.
    RegisterMenu(
        IDR_MAINFRAME,
        {
            {"&File",
             0,
             MF_POPUP,
             {
                 item("&Drives...\tCtrl+D", ID_FILE_DRIVES),
                 item("&Search...\tCtrl+S", ID_FILE_SEARCH, MF_GRAYED),
                 item("&Cancel Search...\tCtrl+C", ID_FILE_CANCEL_SEARCH, MF_GRAYED),
                 item("D&elete Files...\tCtrl+E", ID_FILE_DELETE_FILES, MF_GRAYED),
                 item("Save File &List...\tCtrl+L", ID_FILE_SAVE_AS, MF_GRAYED),
                 item("&Print File List...\tCtrl+P", ID_FILE_PRINT, MF_GRAYED),
                 item("P&rint Setup...", ID_FILE_PRINT_SETUP),
                 separator,
                 item("E&xit", ID_APP_EXIT),
             }},
            {"&View",
             0,
             MF_POPUP,
             {
                 item("&Toolbar", ID_VIEW_TOOLBAR),
                 item("&Status Bar", ID_VIEW_STATUS_BAR),
                 separator,
                 item("Sort by &Name", ID_VIEW_SORT_NAME, MFT_RADIOCHECK),
                 item("Sort by &Size", ID_VIEW_SORT_SIZE, MFT_RADIOCHECK),
                 separator,
                 item("Copied &Folders\tCtrl+F", ID_VIEW_COPIED_FOLDERS),
             }},
            {"&Compare",
             0,
             MF_POPUP,
             {
                 item("&Compare Contents\tCtrl+K", ID_COMPARE_CONTENTS, MF_GRAYED),
                 item("Cancel Co&mpare", ID_COMPARE_CANCEL, MF_GRAYED),
                 item("&Highlight Copies\tCtrl+H", ID_COMPARE_HIGHLIGHT_COPIES, MF_GRAYED),
                 {"&Keep",
                  0,
                  MF_POPUP,
                  {
                      item("&Oldest", ID_COMPARE_KEEP_OLDEST, MFT_RADIOCHECK),
                      item("&Newest", ID_COMPARE_KEEP_NEWEST, MFT_RADIOCHECK),
                      item("On the &First Drive", ID_COMPARE_KEEP_FIRST_DRIVE, MFT_RADIOCHECK),
                      item("&Shortest Path", ID_COMPARE_KEEP_SHORTEST_PATH, MFT_RADIOCHECK),
                  }},
                 item("C&lear Highlights", ID_COMPARE_CLEAR_HIGHLIGHTS, MF_GRAYED),
                 item("Move to &Trash...\tCtrl+T", ID_COMPARE_MOVE_TO_TRASH, MF_GRAYED),
                 item("L&ink Copies...", ID_COMPARE_LINK_COPIES, MF_GRAYED),
             }},
            {"&Help",
             0,
             MF_POPUP,
             {
                 item("&Index", ID_HELP_INDEX),
                 item("&Using Help", ID_HELP_USING),
                 separator,
                 item("&About Veltrane 2.0...", ID_APP_ABOUT),
             }},
        });
}

// Accelerator table 2, whole and in order: the first matching entry wins,
// so the second Ctrl+C and the second Ctrl+S are never reached. The Compare
// menu's keys follow the table's own entries, then View > Copied Folders'.
void RegisterAcceleratorTable() {
    // FVIRTKEY makes the second column a virtual key code; for letters that is the capital's
    // character code, so they must be written as capitals. FNOINVERT keeps the menu bar from
    // lighting up when the key is used.
    constexpr BYTE kKey = FVIRTKEY | FNOINVERT;
    // Each of these adds one modifier to the common flags. With the Win32 values, kCtrl is 0x01 |
    // 0x02 | 0x08 = 0x0B.
    constexpr BYTE kCtrl = kKey | FCONTROL;
    constexpr BYTE kShift = kKey | FSHIFT;
    constexpr BYTE kAlt = kKey | FALT;
    // Registered under the main frame's number, like its menu. Several editing commands have two
    // keys, such as Paste with Ctrl+V and Shift+Insert. Before adding a row, look for the same key
    // with the same modifiers further up, because the earlier row takes it.
    RegisterAccelerators(IDR_MAINFRAME, {
                                            {kCtrl, 'C', ID_EDIT_COPY},
                                            {kCtrl, 'C', ID_FILE_CANCEL_SEARCH},
                                            {kCtrl, 'D', ID_FILE_DRIVES},
                                            {kCtrl, 'E', ID_FILE_DELETE_FILES},
                                            {kCtrl, 'L', ID_FILE_SAVE_AS},
                                            {kCtrl, 'N', ID_FILE_NEW},
                                            {kCtrl, 'O', ID_FILE_OPEN},
                                            {kCtrl, 'P', ID_FILE_PRINT},
                                            {kCtrl, 'S', ID_FILE_SAVE},
                                            {kCtrl, 'S', ID_FILE_SEARCH},
                                            {kCtrl, 'V', ID_EDIT_PASTE},
                                            {kAlt, VK_BACK, ID_EDIT_UNDO},
                                            {kShift, VK_DELETE, ID_EDIT_CUT},
                                            {kKey, VK_F1, ID_HELP},
                                            {kShift, VK_F1, ID_CONTEXT_HELP},
                                            {kKey, VK_F6, ID_NEXT_PANE},
                                            {kShift, VK_F6, ID_PREV_PANE},
                                            {kCtrl, VK_INSERT, ID_EDIT_COPY},
                                            {kShift, VK_INSERT, ID_EDIT_PASTE},
                                            {kCtrl, 'X', ID_EDIT_CUT},
                                            {kCtrl, 'Z', ID_EDIT_UNDO},
                                            {kCtrl, 'K', ID_COMPARE_CONTENTS},
                                            {kCtrl, 'H', ID_COMPARE_HIGHLIGHT_COPIES},
                                            {kCtrl, 'T', ID_COMPARE_MOVE_TO_TRASH},
                                            {kCtrl, 'F', ID_VIEW_COPIED_FOLDERS},
                                        });
}

// Turns a picture of palette numbers into one of colours, the form the registry takes. Pixels are
// stored row by row from the top, so the pixel at x, y lands at y * nWidth + x, the place where
// DesktopIcons.cpp reads it.
ImageResource ToImageResource(const IndexedImage& image) {
    ImageResource resource;
    resource.nWidth = image.Width();
    resource.nHeight = image.Height();
    // The loops add exactly one entry for each pixel, so this room is filled and not outgrown.
    resource.pixels.reserve(static_cast<std::size_t>(image.Width() * image.Height()));
    // Rows have to be the outer loop; swapping the two would store the picture column by column
    // and turn it on its side.
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const int index = image.Pixel(x, y);
            // The transparent mark is not a place in the palette, so it is sorted out before the
            // lookup and becomes the registry's own mark.
            if (index == IndexedImage::kTransparent) {
                resource.pixels.push_back(ImageResource::kTransparentPixel);
                continue;
            }
            // Any other number has to lie within kStandardPalette, as it is used directly as the
            // index.
            const PaletteColour& colour = kStandardPalette[static_cast<std::size_t>(index)];
            // RGB puts red in the lowest byte: red 255, green 128 and blue 0 become 0x0080FF.
            resource.pixels.push_back(RGB(colour.red, colour.green, colour.blue));
        }
    }
    return resource;
}

// Describes the box that CAboutDlg shows. Positions and sizes are in dialog units, which follow
// the font named here, so another font or size rescales the whole box.
void RegisterAboutBox() {
    using C = DialogControlClass;
    // Shared by the three controls; without WS_VISIBLE a control would exist but not be drawn.
    constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
    // The first four numbers are the box's place and size, 217 by 55. The controls sit side by
    // side within that width: the icon spans 11 to 31, the text 40 to 159 and the button 176 to
    // 208. The icon and text have the id -1 because no code addresses them, and the icon's last
    // field names the picture to draw. OK is the default button, so Enter presses it, and IDOK
    // lets the dialog's standard handling close the box.
    RegisterDialogTemplate(
        {IDD_ABOUTBOX,
         34,
         22,
         217,
         55,
         "About Veltrane",
         "MS Sans Serif",
         8,
         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
         {
             {static_cast<UINT>(-1), C::Icon, 11, 17, 20, 20, {}, kVisible, IDR_MAINFRAME},
             {static_cast<UINT>(-1), C::Static, 40, 10, 119, 8, "Veltrane Version 2.0",
              kVisible | SS_LEFT | SS_NOPREFIX},
             {IDOK, C::DefPushButton, 176, 6, 32, 14, "OK", kVisible | WS_GROUP | WS_TABSTOP},
         }});
}

// The fields are told apart by position, and {} leaves one blank, so none can be dropped or moved.
// The version is also written out in the main frame's string, the Help menu and the About box; a
// new number has to be put in each.
void RegisterVersion() {
    RegisterVersionInfo({"2.0.0.1",
                         "2.0.001",
                         {},
                         "Veltrane MFC Application",
                         "Veltrane",
                         "Veltrane.EXE",
                         "Veltrane",
                         {}});
}

// The help file's topics of the commands, the main window and the dialogs.
void RegisterHelp() {
    // The two bases keep commands apart from windows and dialogs, whose own numbers could
    // coincide. With MFC's resource base of 0x20000, the About box, 100, becomes 0x20064. Several
    // ids may share a topic: the Drives command and its dialog both lead to "drives", and starting
    // and cancelling a search both lead to "search". A new command or dialog needs its own row to
    // have a topic.
    RegisterHelpTopics({
        {HID_BASE_COMMAND + ID_FILE_DRIVES, "drives"},
        {HID_BASE_COMMAND + ID_FILE_SEARCH, "search"},
        {HID_BASE_COMMAND + ID_FILE_CANCEL_SEARCH, "search"},
        {HID_BASE_COMMAND + ID_FILE_DELETE_FILES, "delete"},
        {HID_BASE_COMMAND + ID_COMPARE_CONTENTS, "compare"},
        {HID_BASE_COMMAND + ID_COMPARE_CANCEL, "compare"},
        {HID_BASE_COMMAND + ID_COMPARE_HIGHLIGHT_COPIES, "compare"},
        {HID_BASE_COMMAND + ID_COMPARE_CLEAR_HIGHLIGHTS, "highlight"},
        {HID_BASE_COMMAND + ID_COMPARE_MOVE_TO_TRASH, "trash"},
        {HID_BASE_COMMAND + ID_COMPARE_LINK_COPIES, "link"},
        {HID_BASE_COMMAND + ID_COMPARE_KEEP_OLDEST, "keep"},
        {HID_BASE_COMMAND + ID_COMPARE_KEEP_NEWEST, "keep"},
        {HID_BASE_COMMAND + ID_COMPARE_KEEP_FIRST_DRIVE, "keep"},
        {HID_BASE_COMMAND + ID_COMPARE_KEEP_SHORTEST_PATH, "keep"},
        {HID_BASE_COMMAND + ID_FILE_SAVE_AS, "save"},
        {HID_BASE_COMMAND + ID_FILE_SAVE, "save"},
        {HID_BASE_COMMAND + ID_FILE_PRINT, "print"},
        {HID_BASE_COMMAND + ID_FILE_PRINT_SETUP, "print"},
        {HID_BASE_COMMAND + ID_APP_EXIT, "menus"},
        {HID_BASE_COMMAND + ID_VIEW_TOOLBAR, "toolbar"},
        {HID_BASE_COMMAND + ID_VIEW_STATUS_BAR, "toolbar"},
        {HID_BASE_COMMAND + ID_VIEW_SORT_NAME, "sort"},
        {HID_BASE_COMMAND + ID_VIEW_SORT_SIZE, "sort"},
        {HID_BASE_COMMAND + ID_VIEW_COPIED_FOLDERS, "folders"},
        {HID_BASE_COMMAND + ID_HELP_INDEX, "help"},
        {HID_BASE_COMMAND + ID_HELP_USING, "help"},
        {HID_BASE_COMMAND + ID_CONTEXT_HELP, "help"},
        {HID_BASE_COMMAND + ID_APP_ABOUT, "overview"},
        {HID_BASE_RESOURCE + IDR_MAINFRAME, "list"},
        {HID_BASE_RESOURCE + IDD_SELECT_DRIVES, "drives"},
        {HID_BASE_RESOURCE + IDD_FILTERS, "filters"},
        {HID_BASE_RESOURCE + IDD_DELETE_FILE, "delete"},
        {HID_BASE_RESOURCE + IDD_MOVE_TO_TRASH, "trash"},
        {HID_BASE_RESOURCE + IDD_LINK_METHOD, "link"},
        {HID_BASE_RESOURCE + IDD_SHARE_BLOCKS_FILE, "link"},
        {HID_BASE_RESOURCE + IDD_HARD_LINK_FILE, "link"},
        {HID_BASE_RESOURCE + IDD_ABOUTBOX, "overview"},
    });
}

}  // namespace

// The calls do not depend on each other's results, but all have to be done before the main frame
// is created. The string table, menu, accelerators, bitmap and icon share the number IDR_MAINFRAME
// and are told apart by their kind.
void RegisterVeltraneResources() {
    RegisterStringTable();
    RegisterMainMenu();
    RegisterAcceleratorTable();
    // CMainFrame::OnCreate loads this picture by the same number and gives up creating the window
    // if that fails. Its button images run from left to right in the order of the frame's button
    // list, with gaps not counted, so the two must be changed together.
    RegisterBitmap(IDR_MAINFRAME, ToImageResource(ToolbarBitmap()));
    // Used by the About box, and by the icon writer, which finds it by this number and makes the
    // desktop's files from it.
    RegisterIcon(IDR_MAINFRAME, ToImageResource(AppIcon()));
    RegisterAboutBox();
    RegisterVersion();
    RegisterHelp();
}
