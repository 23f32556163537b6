#pragma once

// Case mapping of the ASCII letters alone, whatever the locale: format signatures, coder
// names and header keywords are ASCII, and under a Turkish locale the C library maps 'i' to
// a letter outside it.
namespace quarrow::imageinfo {

constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace quarrow::imageinfo
