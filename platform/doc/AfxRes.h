#pragma once

// The framework's standard numbers: commands, child windows, strings, dialog
// results, styles and window messages. Programs keep their own numbers below
// 0xE000 and use these for the standard commands.

// Standard commands.
inline constexpr unsigned ID_FILE_NEW = 0xE100;
inline constexpr unsigned ID_FILE_OPEN = 0xE101;
inline constexpr unsigned ID_FILE_CLOSE = 0xE102;
inline constexpr unsigned ID_FILE_SAVE = 0xE103;
inline constexpr unsigned ID_FILE_SAVE_AS = 0xE104;
inline constexpr unsigned ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr unsigned ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr unsigned ID_FILE_PRINT = 0xE107;
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr unsigned ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr unsigned ID_FILE_MRU_FILE4 = 0xE113;

inline constexpr unsigned ID_EDIT_CLEAR = 0xE120;
inline constexpr unsigned ID_EDIT_CLEAR_ALL = 0xE121;
inline constexpr unsigned ID_EDIT_COPY = 0xE122;
inline constexpr unsigned ID_EDIT_CUT = 0xE123;
inline constexpr unsigned ID_EDIT_FIND = 0xE124;
inline constexpr unsigned ID_EDIT_PASTE = 0xE125;
inline constexpr unsigned ID_EDIT_REPEAT = 0xE128;
inline constexpr unsigned ID_EDIT_REPLACE = 0xE129;
inline constexpr unsigned ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr unsigned ID_EDIT_UNDO = 0xE12B;
inline constexpr unsigned ID_EDIT_REDO = 0xE12C;

inline constexpr unsigned ID_APP_ABOUT = 0xE140;
inline constexpr unsigned ID_APP_EXIT = 0xE141;
inline constexpr unsigned ID_HELP_INDEX = 0xE142;
inline constexpr unsigned ID_HELP_USING = 0xE143;
inline constexpr unsigned ID_CONTEXT_HELP = 0xE144;
inline constexpr unsigned ID_HELP = 0xE145;
inline constexpr unsigned ID_DEFAULT_HELP = 0xE146;

inline constexpr unsigned ID_NEXT_PANE = 0xE150;
inline constexpr unsigned ID_PREV_PANE = 0xE151;

inline constexpr unsigned ID_VIEW_TOOLBAR = 0xE800;
inline constexpr unsigned ID_VIEW_STATUS_BAR = 0xE801;

// Child windows of a frame. The bars' ids equal the View menu's commands that
// show and hide them.
inline constexpr unsigned AFX_IDW_TOOLBAR = 0xE800;
inline constexpr unsigned AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr unsigned AFX_IDW_PANE_FIRST = 0xE900;

// Status-bar panes.
inline constexpr unsigned ID_SEPARATOR = 0;
inline constexpr unsigned ID_INDICATOR_EXT = 0xE700;
inline constexpr unsigned ID_INDICATOR_CAPS = 0xE701;
inline constexpr unsigned ID_INDICATOR_NUM = 0xE702;
inline constexpr unsigned ID_INDICATOR_SCRL = 0xE703;
inline constexpr unsigned ID_INDICATOR_OVR = 0xE704;
inline constexpr unsigned ID_INDICATOR_REC = 0xE705;

// Strings the framework shows.
inline constexpr unsigned AFX_IDS_APP_TITLE = 0xE000;
inline constexpr unsigned AFX_IDS_IDLEMESSAGE = 0xE001;
inline constexpr unsigned AFX_IDS_HELPMODEMESSAGE = 0xE002;

inline constexpr unsigned AFX_IDS_SCSIZE = 0xEF00;
inline constexpr unsigned AFX_IDS_SCMOVE = 0xEF01;
inline constexpr unsigned AFX_IDS_SCMINIMIZE = 0xEF02;
inline constexpr unsigned AFX_IDS_SCMAXIMIZE = 0xEF03;
inline constexpr unsigned AFX_IDS_SCCLOSE = 0xEF06;
inline constexpr unsigned AFX_IDS_SCRESTORE = 0xEF12;
inline constexpr unsigned AFX_IDS_SCTASKLIST = 0xEF13;

inline constexpr unsigned AFX_IDS_OPENFILE = 0xF000;
inline constexpr unsigned AFX_IDS_SAVEFILE = 0xF001;
inline constexpr unsigned AFX_IDS_ALLFILTER = 0xF002;
inline constexpr unsigned AFX_IDS_UNTITLED = 0xF003;

inline constexpr unsigned AFX_IDS_PRINTONPORT = 0xF040;
inline constexpr unsigned AFX_IDS_PRINTPAGENUM = 0xF043;

inline constexpr unsigned AFX_IDP_INVALID_FILENAME = 0xF100;
inline constexpr unsigned AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
inline constexpr unsigned AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
inline constexpr unsigned AFX_IDP_ASK_TO_SAVE = 0xF103;
inline constexpr unsigned AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
inline constexpr unsigned AFX_IDP_FAILED_TO_START_PRINT = 0xF106;
inline constexpr unsigned AFX_IDP_FAILED_TO_LAUNCH_HELP = 0xF107;
inline constexpr unsigned AFX_IDP_INTERNAL_FAILURE = 0xF108;
inline constexpr unsigned AFX_IDP_COMMAND_FAILURE = 0xF109;
inline constexpr unsigned AFX_IDP_FAILED_MEMORY_ALLOC = 0xF10A;

inline constexpr unsigned AFX_IDP_FAILED_INVALID_FORMAT = 0xF120;
inline constexpr unsigned AFX_IDP_FAILED_INVALID_PATH = 0xF121;
inline constexpr unsigned AFX_IDP_FAILED_DISK_FULL = 0xF122;
inline constexpr unsigned AFX_IDP_FAILED_ACCESS_READ = 0xF123;
inline constexpr unsigned AFX_IDP_FAILED_ACCESS_WRITE = 0xF124;
inline constexpr unsigned AFX_IDP_FAILED_IO_ERROR_READ = 0xF125;
inline constexpr unsigned AFX_IDP_FAILED_IO_ERROR_WRITE = 0xF126;
inline constexpr unsigned AFX_IDP_FAILED_DIRECTORY_READ = 0xF127;
inline constexpr unsigned AFX_IDP_FAILED_DIRECTORY_WRITE = 0xF128;
inline constexpr unsigned AFX_IDP_FAILED_NOT_FILE_READ = 0xF129;
inline constexpr unsigned AFX_IDP_FAILED_NOT_FILE_WRITE = 0xF12A;

// Help topics of commands and of windows: the base plus the number.
inline constexpr unsigned HID_BASE_COMMAND = 0x10000;
inline constexpr unsigned HID_BASE_RESOURCE = 0x20000;

// Dialog results and the standard buttons' ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message-box types: buttons, icon, default button.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_DEFMASK = 0x0F00;
// The framework's own: a line of the text too wide for the box (paths) loses
// its middle to an ellipsis, and the whole text is the box's tooltip.
inline constexpr unsigned MB_PATHELLIPSIS = 0x01000000;
// MessageBeep's plain beep.
inline constexpr unsigned MB_SIMPLEBEEP = 0xFFFFFFFF;

// Window messages.
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_ERASEBKGND = 0x0014;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_HSCROLL = 0x0114;
inline constexpr unsigned WM_VSCROLL = 0x0115;
inline constexpr unsigned WM_INITMENUPOPUP = 0x0117;
inline constexpr unsigned WM_MENUSELECT = 0x011F;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_MOUSEWHEEL = 0x020A;
inline constexpr unsigned WM_USER = 0x0400;
// The framework's own messages.
inline constexpr unsigned WM_SETMESSAGESTRING = 0x0362;
inline constexpr unsigned WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr unsigned WM_INITIALUPDATE = 0x0364;

// Notification codes in a WM_COMMAND, and the framework's command codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
inline constexpr int BN_CLICKED = 0;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;

// Virtual keys.
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_PAUSE = 0x13;
inline constexpr unsigned VK_CAPITAL = 0x14;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
// '0' to '9' and 'A' to 'Z' are their own virtual keys.
inline constexpr unsigned VK_NUMPAD0 = 0x60;
inline constexpr unsigned VK_MULTIPLY = 0x6A;
inline constexpr unsigned VK_ADD = 0x6B;
inline constexpr unsigned VK_SUBTRACT = 0x6D;
inline constexpr unsigned VK_DECIMAL = 0x6E;
inline constexpr unsigned VK_DIVIDE = 0x6F;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F6 = 0x75;
inline constexpr unsigned VK_F12 = 0x7B;
inline constexpr unsigned VK_F24 = 0x87;
inline constexpr unsigned VK_NUMLOCK = 0x90;
inline constexpr unsigned VK_SCROLL = 0x91;

// Mouse key states of mouse messages.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// Scroll bars and scroll codes.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINELEFT = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_LINERIGHT = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGELEFT = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_PAGERIGHT = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;
inline constexpr unsigned SB_TOP = 6;
inline constexpr unsigned SB_LEFT = 6;
inline constexpr unsigned SB_BOTTOM = 7;
inline constexpr unsigned SB_RIGHT = 7;
inline constexpr unsigned SB_ENDSCROLL = 8;

// Mapping modes: one logical unit per device pixel, y downward.
inline constexpr int MM_TEXT = 1;

// Background modes of text output.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Device capabilities.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Window styles.
inline constexpr unsigned WS_OVERLAPPED = 0x00000000;
inline constexpr unsigned WS_POPUP = 0x80000000;
inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_DISABLED = 0x08000000;
inline constexpr unsigned WS_CAPTION = 0x00C00000;
inline constexpr unsigned WS_BORDER = 0x00800000;
inline constexpr unsigned WS_VSCROLL = 0x00200000;
inline constexpr unsigned WS_HSCROLL = 0x00100000;
inline constexpr unsigned WS_SYSMENU = 0x00080000;
inline constexpr unsigned WS_THICKFRAME = 0x00040000;
inline constexpr unsigned WS_GROUP = 0x00020000;
inline constexpr unsigned WS_TABSTOP = 0x00010000;
inline constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
inline constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;
inline constexpr unsigned WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// A frame whose title is its own title, " - " and the document's title.
inline constexpr unsigned FWS_ADDTOTITLE = 0x00008000;

// Control bars: where they dock and which edge carries a border.
inline constexpr unsigned CBRS_BORDER_TOP = 0x0200;
inline constexpr unsigned CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr unsigned CBRS_ALIGN_TOP = 0x1000;
inline constexpr unsigned CBRS_ALIGN_BOTTOM = 0x4000;
inline constexpr unsigned CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr unsigned CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// Window-class styles: full repaint on resizing, double-click messages.
inline constexpr unsigned CS_VREDRAW = 0x0001;
inline constexpr unsigned CS_HREDRAW = 0x0002;
inline constexpr unsigned CS_DBLCLKS = 0x0008;

// System colours.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// Dialog and control styles.
inline constexpr unsigned DS_MODALFRAME = 0x0080;
inline constexpr unsigned SS_LEFT = 0x0000;
inline constexpr unsigned SS_CENTER = 0x0001;
inline constexpr unsigned SS_RIGHT = 0x0002;
inline constexpr unsigned SS_NOPREFIX = 0x0080;  // '&' is shown, not taken as a mnemonic
// A line too wide for the control loses its middle to an ellipsis; the whole
// text is the control's tooltip.
inline constexpr unsigned SS_PATHELLIPSIS = 0x8000;
inline constexpr unsigned LBS_NOTIFY = 0x0001;
inline constexpr unsigned LBS_SORT = 0x0002;
inline constexpr unsigned LBS_MULTIPLESEL = 0x0008;
inline constexpr unsigned LBS_EXTENDEDSEL = 0x0800;
inline constexpr unsigned ES_MULTILINE = 0x0004;    // several lines; Enter starts a new one
inline constexpr unsigned ES_AUTOHSCROLL = 0x0080;  // a line scrolls past the control's width
inline constexpr unsigned BS_AUTOCHECKBOX = 0x0003;
// The states of a check box.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// List-box directory fills: the attribute bits of the entries to add.
inline constexpr unsigned DDL_READWRITE = 0x0000;
inline constexpr unsigned DDL_READONLY = 0x0001;
inline constexpr unsigned DDL_HIDDEN = 0x0002;
inline constexpr unsigned DDL_SYSTEM = 0x0004;
inline constexpr unsigned DDL_VOLUME = 0x0008;  // the volume label of the pattern's drive
inline constexpr unsigned DDL_DIRECTORY = 0x0010;
inline constexpr unsigned DDL_ARCHIVE = 0x0020;
inline constexpr unsigned DDL_DRIVES = 0x4000;
inline constexpr unsigned DDL_EXCLUSIVE = 0x8000;

inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// Show states.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// Sizes of WM_SIZE.
inline constexpr unsigned SIZE_RESTORED = 0;
inline constexpr unsigned SIZE_MINIMIZED = 1;
inline constexpr unsigned SIZE_MAXIMIZED = 2;

// Menu item flags.
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_BYPOSITION = 0x0400;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
// One of a run of items of which one is chosen: shown with a bullet, not a tick.
inline constexpr unsigned MFT_RADIOCHECK = 0x0200;

// Accelerator flags: every entry of a table is a virtual-key entry here.
inline constexpr unsigned char FVIRTKEY = 0x01;
inline constexpr unsigned char FNOINVERT = 0x02;  // the menu bar is not highlighted
inline constexpr unsigned char FSHIFT = 0x04;
inline constexpr unsigned char FCONTROL = 0x08;
inline constexpr unsigned char FALT = 0x10;

// File dialog flags.
inline constexpr unsigned OFN_READONLY = 0x0001;
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// Help engine commands.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_INDEX = 0x0003;
inline constexpr unsigned HELP_HELPONHELP = 0x0004;
