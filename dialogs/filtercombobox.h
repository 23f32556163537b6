#pragma once

#include "filtertext.h"

#include <QComboBox>

namespace quarrow {

/**
 * A combo box over a file dialog filter text: it lists the entries' descriptions and yields
 * the mask list of the selected entry.
 */
class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    /** Replaces the entries by those of @p filterText ("description|masks|..."); none selected. */
    void SetFilter(const QString &filterText);

    /**
     * The mask list of the selected entry. With none selected it selects the last entry and
     * yields its masks; an empty box yields "*.*".
     */
    QString Mask();

private:
    QList<FilterTextEntry> m_entries;
};

} // namespace quarrow
