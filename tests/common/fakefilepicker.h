#pragma once

#include "filepicker.h"

#include <QList>

/**
 * Answers every file and folder request of the program while it lives, without a dialog:
 * the answers given to answer() in turn, then "cancelled". Keeps each request it was given.
 */
class FakeFilePicker
{
public:
    FakeFilePicker()
        : m_previous(
              quarrow::SetFilePicker([this](QWidget *, const quarrow::FilePickRequest &request) {
                  requests.append(request);
                  return m_answers.isEmpty() ? quarrow::FilePickAnswer{} : m_answers.takeFirst();
              }))
    {
    }
    ~FakeFilePicker() { quarrow::SetFilePicker(std::move(m_previous)); }
    FakeFilePicker(const FakeFilePicker &) = delete;
    FakeFilePicker &operator=(const FakeFilePicker &) = delete;

    /** The next request is answered with @p files and @p nameFilter. */
    void answer(const QStringList &files, const QString &nameFilter = {})
    {
        m_answers.append({files, nameFilter});
    }
    /** The last request, or an empty one when none was made. */
    quarrow::FilePickRequest last() const { return requests.value(requests.size() - 1); }

    QList<quarrow::FilePickRequest> requests;

private:
    QList<quarrow::FilePickAnswer> m_answers;
    quarrow::FilePicker m_previous;
};
