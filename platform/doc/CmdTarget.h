#pragma once

#include "platform/core/Object.h"
#include "platform/doc/AfxRes.h"
#include "platform/doc/WinDef.h"

class CCmdTarget;
class CCmdUI;
class CScrollBar;

// One entry of a routing table: the window message, or WM_COMMAND with the
// notification code and the command numbers, and how its handler is called.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    int nCode;  // WM_COMMAND entries: CN_COMMAND, CN_UPDATE_COMMAND_UI or a control's notification
    UINT nID;
    UINT nLastID;
    LRESULT (*pfnThunk)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, void* pExtra);
};

// A class's routing table and the table of its base class, searched after it.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose pfnThunk is null
};

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

// An object that commands and window messages can be routed to. Each class
// with a routing table declares DECLARE_MESSAGE_MAP() and defines the table
// between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a table is searched from the
// top, then its base class's table, and the first entry that matches wins.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Offers a command (CN_COMMAND, or CN_UPDATE_COMMAND_UI with the CCmdUI
    // in pExtra) to this object's tables. With pHandlerInfo it only tells
    // whether a handler exists. True when a handler took it. Derived classes
    // pass what they do not handle on along the routing chain.
    virtual bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hourglass while a long operation runs; calls nest.
    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of this object's tables for a window message (nID 0)
    // or for a command with its code; null when there is none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, int nCode, UINT nID) const;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                     \
            {0, 0, 0, 0, nullptr}};                                                           \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &messageMap;                                                                   \
    }

// The thunk of an entry: the handler's arguments unpacked from the message.
#define AFX_MSG_THUNK(body) \
    +[](CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, void* pExtra) -> LRESULT { body }

#define AFX_THIS static_cast<ThisClass*>(pTarget)

#define AFX_UNUSED_PARAMS (void)pTarget; (void)wParam; (void)lParam; (void)pExtra;

// Commands.
#define ON_COMMAND(id, memberFxn)                                              \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),     \
     AFX_MSG_THUNK(AFX_UNUSED_PARAMS AFX_THIS->memberFxn(); return 0;)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_MSG_THUNK(AFX_UNUSED_PARAMS                                                 \
                   AFX_THIS->memberFxn(static_cast<CCmdUI*>(pExtra)); return 0;)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                    \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),     \
     AFX_MSG_THUNK(AFX_UNUSED_PARAMS                                               \
                   AFX_THIS->memberFxn(static_cast<UINT>(wParam)); return 0;)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), \
     AFX_MSG_THUNK(AFX_UNUSED_PARAMS                                                     \
                   AFX_THIS->memberFxn(static_cast<CCmdUI*>(pExtra)); return 0;)},
// A control's notification to its dialog.
#define ON_CONTROL(code, id, memberFxn)                                  \
    {WM_COMMAND, code, static_cast<UINT>(id), static_cast<UINT>(id),     \
     AFX_MSG_THUNK(AFX_UNUSED_PARAMS AFX_THIS->memberFxn(); return 0;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// clang-format on

// Window messages.
#define AFX_ON_WM(message, call) {message, 0, 0, 0, AFX_MSG_THUNK(AFX_UNUSED_PARAMS call)},
#define ON_MESSAGE(message, memberFxn) \
    AFX_ON_WM(message, return AFX_THIS->memberFxn(wParam, lParam);)
#define ON_WM_CREATE() \
    AFX_ON_WM(WM_CREATE, return AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, AFX_THIS->OnDestroy(); return 0;)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, AFX_THIS->OnTimer(static_cast<UINT>(wParam)); return 0;)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, AFX_THIS->OnClose(); return 0;)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, AFX_THIS->OnPaint(); return 0;)
#define ON_WM_SIZE()                                               \
    AFX_ON_WM(WM_SIZE, const CPoint size = PointFromParam(lParam); \
              AFX_THIS->OnSize(static_cast<UINT>(wParam), size.x, size.y); return 0;)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, AFX_THIS->OnSetFocus(); return 0;)
#define ON_WM_KEYDOWN()                                                                       \
    AFX_ON_WM(WM_KEYDOWN,                                                                     \
              AFX_THIS->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
              return 0;)
#define ON_WM_CHAR()                                                                       \
    AFX_ON_WM(WM_CHAR,                                                                     \
              AFX_THIS->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
              return 0;)
#define ON_WM_KEYUP()                                                                       \
    AFX_ON_WM(WM_KEYUP,                                                                     \
              AFX_THIS->OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
              return 0;)
#define AFX_ON_WM_MOUSE(message, memberFxn)                                                    \
    AFX_ON_WM(message, AFX_THIS->memberFxn(static_cast<UINT>(wParam), PointFromParam(lParam)); \
              return 0;)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_MOUSEMOVE() AFX_ON_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// The scroll messages carry the scroll code in wParam and the thumb position in lParam.
#define ON_WM_VSCROLL()                                                                           \
    AFX_ON_WM(WM_VSCROLL,                                                                         \
              AFX_THIS->OnVScroll(static_cast<UINT>(wParam), static_cast<UINT>(lParam), nullptr); \
              return 0;)
#define ON_WM_HSCROLL()                                                                           \
    AFX_ON_WM(WM_HSCROLL,                                                                         \
              AFX_THIS->OnHScroll(static_cast<UINT>(wParam), static_cast<UINT>(lParam), nullptr); \
              return 0;)
// The wheel message carries the key states in the low word of wParam and the
// signed distance (120 a notch) in the high word.
#define ON_WM_MOUSEWHEEL()                                                                      \
    AFX_ON_WM(WM_MOUSEWHEEL,                                                                    \
              return AFX_THIS->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                            PointFromParam(lParam))                             \
                         ? 1                                                                    \
                         : 0;)
