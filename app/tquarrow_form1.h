#pragma once

#include "appsettings.h"
#include "showonce.h"

#include <memory>
#include <QWidget>

namespace Ui {
class TQuarrow_Form1;
}

namespace quarrow {

class DefaultFilterList;
class FileListModel;
class FilesPage;
class FilterListModel;
class FiltersPage;
class HelpPage;
class ResultListModel;
class ResultPage;
class SearchControl;
class TLangChanger;

/**
 * The main window: the pages of files, filters and result as numbered tabs, "Settings" and
 * "Help" beside the tabs (the help page's tab is hidden), and below them the language box, the
 * progress bar every page reports to and "Close".
 * F1 shows the help page and Ctrl+Return presses START.
 * It owns the settings record and the models of FileList, the filter list and ResultList.
 * Construction runs the start-up steps up to the create event (placement, lists, command
 * line); the first show applies the remaining ones; closing records the placement, writes the
 * default filter list when wanted and saves the settings.
 */
class TQuarrow_Form1 : public QWidget
{
    Q_OBJECT
public:
    /**
     * Builds the window, loads the settings (and the default filter list when wanted) and
     * starts the walk that takes @p arguments (the file arguments of the command line) into
     * FileList.
     */
    explicit TQuarrow_Form1(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TQuarrow_Form1() override;

    /** The settings record, loaded at start-up and saved when the window closes. */
    AppSettings &settings() { return m_settings; }

    /** FileList: the candidate files of page "1 - FILES", in list order. */
    FileListModel &fileListModel() { return *m_fileList; }
    /** The rows of the filter list on page "2 - FILTERS", in list order. */
    FilterListModel &filterListModel() { return *m_filterList; }
    /** ResultList: the survivors of the last search, in grid order. */
    ResultListModel &resultListModel() { return *m_resultList; }

    FilesPage &filesPage() { return *m_filesPage; }
    FiltersPage &filtersPage() { return *m_filtersPage; }
    ResultPage &resultPage() { return *m_resultPage; }
    /** START and STOP between the pages. */
    SearchControl &searchControl() { return *m_search; }

    /** The program's version text, e.g. "3.24.8.23". */
    QString versionText() const { return m_versionText; }

    /** Path of the default filter list in the user's documents folder. */
    QString defaultFilterListPath() const;

public Q_SLOTS:
    /** "Close": closes the window, which ends the program. */
    void ExitBtnClick();
    /** Puts the window at the top-left corner of the screen, keeping its size. */
    void Resetposition1Click();
    /** "Help": makes the help page (whose tab is hidden) the current page. */
    void BtnHelpClick();
    /** The hidden "LNG" button: writes the language template of every form. */
    void writeLanguageTemplate();
    /** The language box's change: applies the chosen language to the window (lang/). */
    void ComboBoxLangChange();

Q_SIGNALS:
    /**
     * Emitted when the window starts closing, before anything is saved: running work must
     * stop and release FileList and ResultList before this returns.
     */
    void shuttingDown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void addPages();
    void addPage(QWidget *page, const QIcon &icon);
    template <class Source> void reportProgressOf(Source *source);
    void setBusy(bool busy);
    void setUpTabs();
    void connectHandlers();
    void SetUpLanguages();

    std::unique_ptr<Ui::TQuarrow_Form1> ui;
    TLangChanger *LangChanger1 = nullptr; ///< the translator of every form (lang/)
    AppSettings m_settings;
    QStringList m_arguments;
    FileListModel *m_fileList;
    FilterListModel *m_filterList;
    ResultListModel *m_resultList;
    DefaultFilterList *m_defaultFilters = nullptr;
    FilesPage *m_filesPage = nullptr;
    FiltersPage *m_filtersPage = nullptr;
    ResultPage *m_resultPage = nullptr;
    HelpPage *m_helpPage = nullptr;
    SearchControl *m_search = nullptr;
    QString m_versionText;
    int m_busy = 0; ///< pages showing progress
    ShowOnce m_firstShow;
    bool m_closed = false;
};

} // namespace quarrow
