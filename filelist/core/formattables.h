#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <span>

namespace quarrow {

/** One entry of a format table: the caption shown and its ';'-separated mask list. */
struct FormatEntry
{
    QLatin1String caption;
    QLatin1String masks;
};

/**
 * The 26 format groups of the custom filter dialog, in list order; each group's mask text
 * ends with ";" and no single mask belongs to two groups.
 */
std::span<const FormatEntry> FormatGroups();

/** Index of the format group that holds @p mask exactly (case and blanks count), or -1. */
int FormatGroupOfMask(QStringView mask);

/**
 * The custom filter mask list of the groups ticked in @p ticked (by group index): their mask
 * texts in index order, joined, without the final ";"; empty when none is ticked.
 */
QString FormatGroupsMaskList(const QList<bool> &ticked);

/** The 28 entries of the folder dialogs' format combo (the index is AddFolderIndex). */
std::span<const FormatEntry> FolderFormats();

/** The 58 entries of the Add Files dialog; element i is entry i + 1 (OpenFilterIndex). */
std::span<const FormatEntry> AddFilesFormats();

/** The Add Files entries as one "caption|masks|caption|masks..." text. */
QString AddFilesFilterText();

/**
 * The Add Files entries as file dialog name filters: each caption followed by its masks in
 * parentheses, blank-separated, for a dialog that hides these details from the user.
 */
QStringList AddFilesNameFilters();

/**
 * The mask list of drops and command-line arguments: @p dragDropFilter when it is not empty,
 * otherwise the masks of the first Add Files entry (the text between the first and second
 * "|" of AddFilesFilterText()).
 */
QString DropMask(const QString &dragDropFilter);

} // namespace quarrow
