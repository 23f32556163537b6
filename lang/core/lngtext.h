#pragma once

#include <QString>

namespace quarrow {

/** The three-character-plus-brace marker that stands for one line break in a language file. */
inline constexpr char16_t kLngLineBreak[] = u"{\\n}";

/** Returns text with every CR LF replaced by "{\n}", left to right, without overlaps. */
QString RemoveEnter(const QString &text);

/** Returns text with every "{\n}" replaced by CR LF, left to right, without overlaps. */
QString RestoreEnter(const QString &text);

/** Returns text without the spaces and control characters (up to U+0020) at both ends. */
QString TrimText(const QString &text);

/**
 * A text cut around its trimmed core: lead + core + tail == the text. When the core is empty,
 * the whole text is the lead.
 */
struct TextAround
{
    QString lead;
    QString core;
    QString tail;
};

/** Splits text into the blanks before its trimmed core, the core, and everything after it. */
TextAround SplitAroundCore(const QString &text);

/** Returns the key used for case-insensitive comparison of names, keys and sections. */
QString FoldKey(const QString &text);

} // namespace quarrow
