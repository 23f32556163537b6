#pragma once

#include <memory>
#include <QWidget>

namespace Ui {
class FiltersPage;
}

namespace quarrow {

struct AppSettings;
class FilterListModel;
class FilterListPanel;

/**
 * Page "2 - FILTERS" (`TabFilters`): the filter list with its commands, "Use this list by
 * default" and START, which asks whoever runs searches to start one.
 */
class FiltersPage : public QWidget
{
    Q_OBJECT

public:
    /** Works on @p rows and @p settings, which must outlive the page. */
    FiltersPage(FilterListModel &rows, AppSettings &settings, QWidget *parent = nullptr);
    ~FiltersPage() override;

    /** The commands that work on the filter list. */
    FilterListPanel &panel() { return *m_panel; }

    /** Enables or disables START (disabled while a search or an export runs). */
    void setStartEnabled(bool enabled);

    /** Shows the stored FiltersListDefault in "Use this list by default". */
    void showStoredDefault();

Q_SIGNALS:
    /** START was pressed. */
    void startRequested();

private:
    std::unique_ptr<Ui::FiltersPage> ui;
    AppSettings &m_settings;
    FilterListPanel *m_panel = nullptr;
};

} // namespace quarrow
