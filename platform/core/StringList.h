/*
 * Wraps a linked list, so adding at either end leaves iterators to the other strings valid.
 */
#pragma once

#include <list>
#include <string>

// A list of strings, copied in and out by value.
class CStringList {
public:
    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    void AddTail(const std::string& text) { m_list.push_back(text); }
    void AddHead(const std::string& text) { m_list.push_front(text); }
    void RemoveAll() { m_list.clear(); }

    // These reach the stored strings themselves, so a loop can edit them; RemoveAll invalidates
    // them.
    auto begin() { return m_list.begin(); }
    auto end() { return m_list.end(); }
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    std::list<std::string> m_list;
};
