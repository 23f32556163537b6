#pragma once

#include <QList>
#include <QString>

namespace quarrow {

/** One row of the filter list: the kind keyword and its parameter string. */
struct FilterEntry
{
    QString kind;   ///< "WidthHeight", "Width", ... compared case-sensitively
    QString params; ///< e.g. "Width1Cond=0;WidthCond=800;"

    friend bool operator==(const FilterEntry &, const FilterEntry &) = default;
};

using FilterList = QList<FilterEntry>;

} // namespace quarrow
