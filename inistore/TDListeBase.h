#pragma once
// The entry list: a doubly linked list that owns its items, with a current
// node and its 1-based position. Sorted insertion goes through the one
// virtual comparison so that the item type decides the order.

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "inistore/Fehler.h"

namespace xerbini {

template <typename T>
class TDListeBase {
public:
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        T* item = nullptr;
    };

    TDListeBase() = default;
    TDListeBase(const TDListeBase&) = delete;
    TDListeBase& operator=(const TDListeBase&) = delete;
    virtual ~TDListeBase() { RemoveAll(); }

    std::size_t Count() const { return m_count; }
    Node* First() const { return m_first; }
    Node* Last() const { return m_last; }
    Node* Current() const { return m_current; }
    std::size_t Position() const { return m_position; }

    // Exchanges the whole contents of two lists, items and current node included.
    void Swap(TDListeBase& other) noexcept
    {
        std::swap(m_first, other.m_first);
        std::swap(m_last, other.m_last);
        std::swap(m_current, other.m_current);
        std::swap(m_position, other.m_position);
        std::swap(m_count, other.m_count);
    }

    // Compares two items by one of "<", "<=", ">", ">=", "==", "!=".
    virtual bool Compare(const T& a, const T& b, std::string_view op) const = 0;

    // Takes ownership of the item, also when it throws.
    void Append(T* item)
    {
        Node* node = NewNode(item);
        node->previous = m_last;
        if (m_last)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
        ++m_count;
        m_current = node;
        m_position = m_count;
    }

    // Before the first item that is not less than the new one (so in front of
    // equal items), or at the end.
    void InsertSorted(T* item)
    {
        Node* before = m_first;
        std::size_t position = 1;
        while (before && Compare(*before->item, *item, "<")) {
            before = before->next;
            ++position;
        }
        if (!before) {
            Append(item);
            return;
        }
        Node* node = NewNode(item);
        node->next = before;
        node->previous = before->previous;
        if (before->previous)
            before->previous->next = node;
        else
            m_first = node;
        before->previous = node;
        ++m_count;
        m_current = node;
        m_position = position;
    }

    // Makes the first item that satisfies the predicate current.
    template <typename Predicate>
    T* Find(Predicate matches)
    {
        std::size_t position = 1;
        for (Node* node = m_first; node; node = node->next, ++position) {
            if (matches(*node->item)) {
                m_current = node;
                m_position = position;
                return node->item;
            }
        }
        return nullptr;
    }

    // Unlinks and destroys the current item; the next node becomes current.
    void RemoveCurrent()
    {
        if (m_count == 0)
            throw Fehler(__LINE__, "TDListeBase.h", "Remove from an empty list");
        if (!m_current)
            throw Fehler(__LINE__, "TDListeBase.h", "No current node");
        Node* node = m_current;
        if (node->previous)
            node->previous->next = node->next;
        else
            m_first = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            m_last = node->previous;
        m_current = node->next;
        if (!m_current)
            m_position = 0;
        --m_count;
        delete node->item;
        delete node;
    }

    void RemoveAll()
    {
        Node* node = m_first;
        while (node) {
            Node* next = node->next;
            delete node->item;
            delete node;
            node = next;
        }
        m_first = m_last = m_current = nullptr;
        m_count = 0;
        m_position = 0;
    }

private:
    Node* NewNode(T* item)
    {
        Node* node = new (std::nothrow) Node;
        if (!node) {
            delete item;
            throw Fehler(__LINE__, "TDListeBase.h", "No memory for a list node");
        }
        node->item = item;
        return node;
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    Node* m_current = nullptr;
    std::size_t m_position = 0;
    std::size_t m_count = 0;
};

// The comparison operations, built on the item's less and equal.
template <typename T>
class TDPListe : public TDListeBase<T> {
public:
    bool Compare(const T& a, const T& b, std::string_view op) const override
    {
        if (op == "<")
            return a.Less(b);
        if (op == "<=")
            return a.Less(b) || a.Equal(b);
        if (op == ">")
            return b.Less(a);
        if (op == ">=")
            return b.Less(a) || a.Equal(b);
        if (op == "==")
            return a.Equal(b);
        if (op == "!=")
            return !a.Equal(b);
        throw Fehler(__LINE__, "TDListeBase.h", "Unknown comparison operator");
    }
};

}  // namespace xerbini
