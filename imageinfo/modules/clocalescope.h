#pragma once

#include <clocale>

namespace {

// The libraries behind the modules compare and map names (camera makers, coders, options)
// with the C library, which follows the program's locale: under a Turkish one the capital of
// "i" is no ASCII letter, and "sgi" finds no coder, "Nikon" no maker. Each call into them runs
// in the C locale, on the calling thread only, while one of these lives.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(::uselocale(cLocale())) {}
    ~CLocaleScope() { ::uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c ? c : LC_GLOBAL_LOCALE;
    }
    locale_t m_previous;
};

} // namespace
