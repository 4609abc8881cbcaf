/*
 * Formats, slices, searches and compares the one std::string that the class holds. Only Format
 * changes it; the slicing methods return new strings. Negative positions and counts are dealt with
 * before the cast to size_t, which would turn them into huge values.
 */
#include "CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf uses up the list it is given, so the measuring pass runs on a copy and args stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
    } else {
        // The extra byte takes the terminating null that vsnprintf writes, and the resize drops
        // it: "%d" with 42 gives n = 2, a three-byte buffer and a final length of 2.
        m_str.assign(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(m_str.data(), m_str.size(), format, args);
        m_str.resize(static_cast<size_t>(n));
    }
    va_end(args);
}

CString CString::Left(int count) const {
    if (count <= 0)
        return {};
    return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0)
        return {};
    const size_t n = static_cast<size_t>(count);
    return CString(n >= m_str.size() ? m_str : m_str.substr(m_str.size() - n));
}

CString CString::Mid(int first) const {
    if (first < 0)
        first = 0;
    if (static_cast<size_t>(first) >= m_str.size())
        return {};
    return CString(m_str.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const {
    if (first < 0)
        first = 0;
    // substr throws when it starts past the end, hence this check; a count that is too long is
    // merely cut, so Mid(3, 10) of "abcde" gives "de".
    if (count <= 0 || static_cast<size_t>(first) >= m_str.size())
        return {};
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char c, int start) const {
    if (start < 0)
        start = 0;
    const size_t pos = m_str.find(c, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
    if (start < 0)
        start = 0;
    const size_t pos = m_str.find(sub ? sub : "", static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Compare(const char* other) const {
    const int r = std::strcmp(m_str.c_str(), other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

int CString::CompareNoCase(const char* other) const {
    const char* a = m_str.c_str();
    const char* b = other ? other : "";
    for (;; ++a, ++b) {
        // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}
