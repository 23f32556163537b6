/*
 * Keeps the parsed entries in the same order as the combo box items, so that the current index
 * serves for both.
 */
#include "filtercombobox.h"

namespace quarrow {

FilterComboBox::FilterComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void FilterComboBox::SetFilter(const QString &filterText)
{
    m_entries = ParseFilterText(filterText);
    clear();
    for (const FilterTextEntry &entry : m_entries)
        addItem(entry.description);
    // QComboBox selects the first item added to an empty box, so the selection is removed after
    // filling.
    setCurrentIndex(-1);
}

QString FilterComboBox::Mask()
{
    if (currentIndex() < 0 && count() > 0)
        setCurrentIndex(count() - 1);
    return FilterMaskList(m_entries, currentIndex());
}

} // namespace quarrow
