/*
 * Assembles the main window and carries it from start-up to the final save. The constructor sets
 * up the controls, languages and settings before it creates the pages, then connects them and
 * starts the walk over the command line. The first show applies the language, the stored style and
 * the starting tab. Pages and search report to one shared progress bar through a busy counter.
 * Closing stops running work first, then records the placement and saves, so the saved state is
 * final.
 */
#include "tquarrow_form1.h"

#include "appfolders.h"
#include "appicons.h"
#include "defaultfilterlist.h"
#include "filelistmodel.h"
#include "filespage.h"
#include "filterlistmodel.h"
#include "filterspage.h"
#include "helppage.h"
#include "hiddentabstyle.h"
#include "langchanger.h"
#include "languagelist.h"
#include "plainmessage.h"
#include "regfile.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "searchcontrol.h"
#include "settings.h"
#include "settingslocations.h"
#include "showonce.h"
#include "templateforms.h"
#include "translatemessage.h"
#include "ui_tquarrow_form1.h"
#include "viewsetup.h"
#include "visibletabsaccessible.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>

namespace quarrow {

namespace {

// Too long for one line of source, so the language test lists it among its own messages.
const QString kSettingsFileTooLarge =
    QStringLiteral("Error saving settings! The settings file %1 holds more than %2 keys and "
                   "values, or a value of more than %3 bytes, so it was not read and is left "
                   "unchanged.");

} // namespace

TQuarrow_Form1::TQuarrow_Form1(const QStringList &arguments, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TQuarrow_Form1>()), m_arguments(arguments),
      m_fileList(new FileListModel(this)), m_filterList(new FilterListModel(this)),
      m_resultList(new ResultListModel(this))
{
    // Child widgets inherit this font. The point size stays the default one, and without Arial the
    // default family stays too.
    if (QFontDatabase::hasFamily(QStringLiteral("Arial")))
        setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    ExposeOnlyVisibleTabs();
    ui->setupUi(this);
    m_versionText = QStringLiteral(QUARROW_VERSION);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quarrow ") + m_versionText);
    EnsureAppDataFolder();
    // Needs the controls from setupUi(), because it fills the language box.
    SetUpLanguages();
    m_defaultFilters = new DefaultFilterList(*m_filterList, PrepareDefaultFilterListPath(), this);
    // Must come before the next test, which reads a loaded setting.
    LoadSettings(m_settings);
    if (m_settings.FiltersListDefault)
        m_defaultFilters->load();
    // The pages and the search control must exist before the two calls below, which use their
    // pointers to set up tabs and connect buttons.
    addPages();
    setUpTabs();
    connectHandlers();
    setWindowTitle(QGuiApplication::applicationDisplayName());
    FormCreate();
}

// Defaulted here, where the generated Ui class is complete, because the unique_ptr needs the full
// type to delete it.
TQuarrow_Form1::~TQuarrow_Form1() = default;

QString TQuarrow_Form1::defaultFilterListPath() const
{
    return m_defaultFilters->path();
}

void TQuarrow_Form1::addPages()
{
    m_filesPage = new FilesPage(*m_fileList, m_settings);
    m_filesPage->acceptDropsOn(this);
    m_filtersPage = new FiltersPage(*m_filterList, m_settings);
    m_resultPage = new ResultPage(*m_resultList, m_settings);
    m_helpPage = new HelpPage(m_settings, m_versionText);
    addPage(m_filesPage, AppIconFor(AppIcon::FilesTab));
    addPage(m_filtersPage, AppIconFor(AppIcon::FiltersTab));
    addPage(m_resultPage, AppIconFor(AppIcon::ResultTab));
    addPage(m_helpPage, {});

    // Created after the pages because it connects to their signals in its constructor.
    m_search =
        new SearchControl(*m_fileList, *m_filterList, m_settings,
                          {ui->PageControl1, m_filesPage, m_filtersPage, m_resultPage}, this);
    // The file list follows the files the result page moved or put in the trash.
    connect(m_resultPage, &ResultPage::filesMoved, m_fileList, &FileListModel::renameFiles);
    connect(m_resultPage, &ResultPage::filesTrashed, m_fileList, &FileListModel::removeFiles);
    reportProgressOf(m_filesPage);
    reportProgressOf(m_resultPage);
    reportProgressOf(m_search);
    // Direct connections run in the order they are made: the files page stops first, then the
    // search, then the result page. The signal returns only when all three have finished.
    connect(this, &TQuarrow_Form1::shuttingDown, m_filesPage, &FilesPage::shutdown);
    connect(this, &TQuarrow_Form1::shuttingDown, m_search, &SearchControl::shutdown);
    connect(this, &TQuarrow_Form1::shuttingDown, m_resultPage, &ResultPage::shutdown);
}

void TQuarrow_Form1::addPage(QWidget *page, const QIcon &icon)
{
    ui->PageControl1->addTab(page, icon, page->windowTitle());
}

// Accepts any class with the signals busyChanged(bool) and progressChanged(int); the pages and the
// search control need no common base for it.
template <class Source> void TQuarrow_Form1::reportProgressOf(Source *source)
{
    connect(source, &Source::busyChanged, this, &TQuarrow_Form1::setBusy);
    connect(source, &Source::progressChanged, ui->ProgressBar1, &QProgressBar::setValue);
}

void TQuarrow_Form1::setBusy(bool busy)
{
    // Counts overlapping work. If a second source starts while one is busy, the count goes from 1
    // to 2, and the bar stays until both have ended and it is 0 again. The lower bound keeps an
    // unmatched end from making the count negative, which would hide the bar during the next job.
    m_busy = std::max(0, m_busy + (busy ? 1 : -1));
    // Only the first job resets the bar; one that joins later leaves the value shown.
    if (busy && m_busy == 1)
        ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->setVisible(m_busy > 0);
}

void TQuarrow_Form1::setUpTabs()
{
    ui->PageControl1->setCornerWidget(ui->CornerButtons, Qt::TopRightCorner);
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(m_helpPage), false);
    // The bar shares the bottom row with the language box and "Close", so showing it never
    // makes the window taller than a small screen.
    KeepPlaceWhenHidden(ui->ProgressBar1);
    QTabBar *tabBar = ui->PageControl1->tabBar();
    // The numbered tabs are the way through the program: all of them stay in sight.
    tabBar->setUsesScrollButtons(false);
    auto *tabStyle = new HiddenTabStyle;
    // QWidget::setStyle does not take ownership, so the parent is what deletes the style together
    // with the bar.
    tabStyle->setParent(tabBar);
    tabBar->setStyle(tabStyle);
    ui->PageControl1->setCurrentWidget(m_filesPage);
    ui->BtnHelp->setIcon(AppIconFor(AppIcon::Help));
    setWindowIcon(AppIconFor(AppIcon::Application));
}

void TQuarrow_Form1::connectHandlers()
{
    connect(ui->ExitBtn, &QPushButton::clicked, this, &TQuarrow_Form1::ExitBtnClick);
    connect(ui->BtnHelp, &QPushButton::clicked, this, &TQuarrow_Form1::BtnHelpClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TQuarrow_Form1::writeLanguageTemplate);
    connect(ui->BitBtnSettings, &QPushButton::clicked, m_helpPage, &HelpPage::BitBtnSettingsClick);
    connect(ui->ComboBoxLang, &QComboBox::activated, this, &TQuarrow_Form1::ComboBoxLangChange);
    connect(new QShortcut(Qt::Key_F1, this), &QShortcut::activated, this,
            &TQuarrow_Form1::BtnHelpClick);
    // Qt tells the main Return key from the keypad's Enter, so each gets its shortcut. These
    // bypass the disabled state of the START buttons, but StartBtnClick() itself ignores a press
    // during a search or an export.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeyCombination(Qt::ControlModifier, key), this),
                &QShortcut::activated, m_search, &SearchControl::StartBtnClick);
}

void TQuarrow_Form1::FormCreate()
{
    RestorePlacement(*this, m_settings);
    m_fileList->clear();
    m_resultList->clear();
    // Comes last because the walk fills the file list, which the clearing above would otherwise
    // empty again.
    m_filesPage->ProcessCommandLine(m_arguments);
}

void TQuarrow_Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_firstShow.run([this] { FormShow(); });
}

void TQuarrow_Form1::FormShow()
{
    KeepFrameOnScreen(*this);
    SelectStartLanguage(ui->ComboBoxLang, m_settings.Language);
    // The box emits activated only when the user chooses an entry, so a language selected by code
    // has to be applied with this call.
    ComboBoxLangChange();
    m_filesPage->resetRequests();
    ui->PageControl1->setCurrentWidget(m_filesPage);
    ui->ProgressBar1->hide();
    m_filtersPage->showStoredDefault();
    m_resultPage->grid().applyStoredStyle();
    m_settings.Extension = m_settings.Extension.toLower();
    raise();
    activateWindow();
}

void TQuarrow_Form1::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        // Set before the work starts, so another close event, even one arriving while FormClose()
        // is still busy, is accepted without saving twice.
        m_closed = true;
        FormClose();
    }
    event->accept();
}

void TQuarrow_Form1::FormClose()
{
    // Work has to stop before anything is recorded, since the slots release the lists that it
    // uses.
    Q_EMIT shuttingDown();
    // Writes into m_settings, so it must precede SaveSettings().
    RecordPlacement(*this, m_settings);
    QString error;
    // The list is written only when the setting asks for it. A failure is reported and the
    // settings are still saved.
    if (m_settings.FiltersListDefault && !m_defaultFilters->save(&error))
        ShowErrorBox(this, error);
    bool tooLarge = false;
    if (SaveSettings(m_settings, &tooLarge))
        return;
    if (tooLarge)
        ShowPlainMessage(this, TranslateMessage(kSettingsFileTooLarge)
                                   .arg(QDir::toNativeSeparators(UserSettingsFilePath()),
                                        QString::number(kMaxRegFileEntries),
                                        QString::number(kMaxRegFileValueBytes)));
    else
        ShowPlainMessage(this, TranslateMessage(QStringLiteral("Error saving settings!")));
}

void TQuarrow_Form1::ExitBtnClick()
{
    close();
}

void TQuarrow_Form1::Resetposition1Click()
{
    ResetPosition(*this);
}

void TQuarrow_Form1::BtnHelpClick()
{
    ui->PageControl1->setCurrentWidget(m_helpPage);
}

void TQuarrow_Form1::writeLanguageTemplate()
{
    WriteLanguageTemplate(*LangChanger1, this, m_settings);
}

void TQuarrow_Form1::SetUpLanguages()
{
    LangChanger1 = new TLangChanger(this);
    LangChanger1->setObjectName(QStringLiteral("LangChanger1"));
    LangChanger1->SetSeparator(QStringLiteral(","));
    LangChanger1->SetLngPostfix(QStringLiteral("_lng"));
    LangChanger1->SetExcludeProperties({QStringLiteral("Category"), QStringLiteral("DefaultExt"),
                                        QStringLiteral("JvComputerInfoEx1"),
                                        QStringLiteral("ImageEnVersion")});
    LangChanger1->MakeActive();
    FillLanguageList(ui->ComboBoxLang);
}

void TQuarrow_Form1::ComboBoxLangChange()
{
    QList<QAbstractItemView *> columnViews;
    // The search goes through all levels of children, so tables inside the pages are found too.
    for (QTableView *view : findChildren<QTableView *>())
        columnViews << view;
    // When this returns false, the texts below are left as they are.
    if (!ApplySelectedLanguage({ui->ComboBoxLang, LangChanger1, this, columnViews},
                               m_settings.Language))
        return;
    // The counters are the program's own texts: rebuild them in the new language.
    m_filesPage->RefreshFileView(false);
    m_filterList->retranslateDescriptions();
    m_resultPage->retranslateCount();
}

} // namespace quarrow
