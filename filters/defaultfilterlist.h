#pragma once

#include <QObject>
#include <QString>

namespace quarrow {

class FilterListModel;

/**
 * The filter list the program loads at start-up and writes back when it closes. A list that
 * could not be read is never replaced by the empty list it left behind, unless the user has
 * changed the rows since.
 */
class DefaultFilterList : public QObject
{
    Q_OBJECT

public:
    /** Keeps @p rows in the list file @p path; @p rows must outlive this object. */
    DefaultFilterList(FilterListModel &rows, QString path, QObject *parent = nullptr);

    QString path() const { return m_path; }

    /** Appends the rows of the file when it exists; an unreadable file leaves the rows as they are.
     */
    void load();

    /**
     * Writes the rows to the file. True when written or when writing would replace an
     * unread list with nothing new; false with @p error set when the file cannot be written.
     */
    bool save(QString *error);

private:
    FilterListModel &m_rows;
    QString m_path;
    bool m_unread = false;
    bool m_changed = false;
};

} // namespace quarrow
