#pragma once

#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/doc/AfxRes.h"

// The basic types of the framework's interfaces.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A colour as 0x00bbggrr.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF rgb) {
    return static_cast<int>(rgb & 0xFF);
}
constexpr int GetGValue(COLORREF rgb) {
    return static_cast<int>((rgb >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF rgb) {
    return static_cast<int>((rgb >> 16) & 0xFF);
}

// Opaque handles of the window system's objects. Only the framework's own
// source files know what they point at.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HDC__;
using HDC = HDC__*;
struct HIMAGE__;
using HIMAGE = HIMAGE__*;

// A handle stands for the native object it was made from, and only for that type.
template <class T, class Handle>
T* FromHandle(Handle handle) {
    return static_cast<T*>(static_cast<void*>(handle));
}
template <class Handle, class T>
Handle ToHandle(T* pNative) {
    return static_cast<Handle>(static_cast<void*>(pNative));
}

struct TEXTMETRIC {
    int tmHeight = 0;  // ascent plus descent: the height of a line of text
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// What a window is created with; its handler of WM_CREATE receives it.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;  // the creation context of a frame's view
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    UINT classStyle = 0;   // CS_* of the window's class
    int nBackground = -1;  // COLOR_* the background is erased with; -1 for none
};
using LPCREATESTRUCT = CREATESTRUCT*;

// A point travels in an LPARAM as two 32-bit halves, x low, y high.
constexpr LPARAM MakePointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                               static_cast<std::uint32_t>(x));
}
constexpr CPoint PointFromParam(LPARAM lParam) {
    const auto bits = static_cast<std::uint64_t>(lParam);
    return CPoint{static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
}
constexpr WPARAM MAKEWPARAM(UINT low, UINT high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr UINT LOWORD(WPARAM value) {
    return static_cast<UINT>(value & 0xFFFF);
}
constexpr UINT HIWORD(WPARAM value) {
    return static_cast<UINT>((value >> 16) & 0xFFFF);
}
