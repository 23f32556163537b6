#pragma once

#include "appsettings.h"

#include <memory>
#include <QWidget>

namespace Ui {
class TQuarrow_Form1;
}

namespace quarrow {

class FileListModel;
class FileListPanel;
class FilterListModel;
class FilterListPanel;
class ResultExport;
class ResultGrid;
class ResultListModel;
class ResultPanel;
class TLangChanger;

/**
 * The main window: three numbered pages (files, filters, result), a hidden help page, the
 * progress bar, the language box and "Close". It owns the settings record and the models of
 * FileList, the filter list and ResultList. Construction runs the start-up steps up to the create
 * event (placement, lists, command line); the first show applies the remaining ones; closing
 * records the placement, writes the default filter list when wanted and saves the settings.
 */
class TQuarrow_Form1 : public QWidget
{
    Q_OBJECT
public:
    /**
     * Builds the window, loads the settings (and the default filter list when wanted) and
     * takes @p arguments (the command line without the program name) into FileList.
     */
    explicit TQuarrow_Form1(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TQuarrow_Form1() override;

    /** The generated controls, named as their components (for the window's own tests). */
    Ui::TQuarrow_Form1 &controls() { return *ui; }

    /** The settings record, loaded at start-up and saved when the window closes. */
    AppSettings &settings() { return m_settings; }

    /** FileList: the candidate files of page "1 - FILES", in list order. */
    FileListModel &fileListModel() { return *m_fileList; }
    /** The rows of the filter list on page "2 - FILTERS", in list order. */
    FilterListModel &filterListModel() { return *m_filterList; }
    /** ResultList: the survivors of the last search, in grid order. */
    ResultListModel &resultListModel() { return *m_resultList; }

    /** START and STOP (results/). */
    ResultPanel &resultPanel() { return *m_resultPanel; }
    /** The result grid: styles, zoom, thumbnails (results/). */
    ResultGrid &resultGrid() { return *m_resultGrid; }
    /** The "Export" menu's commands (results/). */
    ResultExport &resultExport() { return *m_resultExport; }

    /** The program's version text, e.g. "3.24.8.23". */
    QString versionText() const { return m_versionText; }

    /** Path of the default filter list in the user's documents folder. */
    QString defaultFilterListPath() const { return m_defaultFilterListPath; }

public Q_SLOTS:
    /** "Close": closes the window, which ends the program. */
    void ExitBtnClick();
    /** Puts the window at the top-left corner of the screen, keeping its size. */
    void Resetposition1Click();
    /** "Help": makes the help page (whose tab is hidden) the current page. */
    void BtnHelpClick();
    /** The hidden "LNG" button: writes the language template of every form. */
    void Button1Click();
    /** "Use this list by default": stores the box's state in FiltersListDefault. */
    void JvCheckBoxDefaultClick();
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
    void ProcessCommandLine();
    void setUpControls();
    void attachFileListPanel();
    void attachFilterListPanel();
    void attachResultPanel();
    void setUpIcons();
    void connectHandlers();
    void loadDefaultFilterList();
    void saveDefaultFilterList();
    void watchFilterListChanges();
    void SetUpLanguages();
    void attachHelpPanel();

    std::unique_ptr<Ui::TQuarrow_Form1> ui;
    TLangChanger *LangChanger1 = nullptr; ///< the translator of every form (lang/)
    AppSettings m_settings;
    QStringList m_arguments;
    FileListModel *m_fileList;
    FilterListModel *m_filterList;
    ResultListModel *m_resultList;
    FileListPanel *m_fileListPanel = nullptr;     ///< page "1 - FILES" (filelist/)
    FilterListPanel *m_filterListPanel = nullptr; ///< page "2 - FILTERS" (filters/)
    ResultPanel *m_resultPanel = nullptr;         ///< START and STOP (results/)
    ResultGrid *m_resultGrid = nullptr;           ///< page "3 - RESULT" (results/)
    ResultExport *m_resultExport = nullptr;       ///< the "Export" menu (results/)
    QString m_versionText;
    QString m_defaultFilterListPath;
    bool m_shown = false;
    bool m_closed = false;
    bool m_defaultListUnread = false;
    bool m_filterListChanged = false;
};

} // namespace quarrow
