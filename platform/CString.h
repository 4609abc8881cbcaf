/*
 * Lets text be built, passed and compared without null checks, as constructors and operators that
 * take a char pointer read null as empty text. Conversions from and to const char* are implicit,
 * so a CString fits where a C string is expected. Lengths and positions are int, in bytes.
 */
#pragma once
// The system's string: a thin value class over std::string with the operations its code uses.
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* s) : m_str(s ? s : "") {}
    // Copies exactly length bytes, embedded nulls included, without looking for a terminator, so s
    // must have that many readable.
    CString(const char* s, int length)
        : m_str(s ? std::string(s, static_cast<size_t>(length)) : std::string()) {}
    CString(std::string s) : m_str(std::move(s)) {}
    CString(std::string_view s) : m_str(s) {}
    CString(char c, int repeat = 1) : m_str(static_cast<size_t>(repeat > 0 ? repeat : 0), c) {}

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // at() throws std::out_of_range for an index equal to the length or beyond, and for a negative
    // one, which the cast makes huge.
    char GetAt(int index) const { return m_str.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const; // ASCII letters only, as the original

    // The pointer refers to this object's own buffer: it is good only until the string is changed
    // or destroyed.
    operator const char*() const { return m_str.c_str(); }
    const char* c_str() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* s) {
        m_str += (s ? s : "");
        return *this;
    }
    CString& operator+=(char c) {
        m_str += c;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_str); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // An exact match for a comparison with a literal; without it the call would be ambiguous
    // between converting the literal to CString and converting the CString to a pointer.
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

private:
    std::string m_str;
};
