#include "tquarrow_form1.h"

#include "appfolders.h"
#include "appicons.h"
#include "filelistmodel.h"
#include "filelistpanel.h"
#include "filterlistfile.h"
#include "filterlistmodel.h"
#include "filterlistpanel.h"
#include "helppanel.h"
#include "hiddentabstyle.h"
#include "langchanger.h"
#include "languagelist.h"
#include "plainmessage.h"
#include "resultexport.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpanel.h"
#include "settings.h"
#include "templateforms.h"
#include "translatemessage.h"
#include "ui_tquarrow_form1.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTabBar>

namespace quarrow {

namespace {

void KeepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void SetUpReportView(QTableView *view)
{
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

TQuarrow_Form1::TQuarrow_Form1(const QStringList &arguments, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TQuarrow_Form1>()), m_arguments(arguments),
      m_fileList(new FileListModel(this)), m_filterList(new FilterListModel(this)),
      m_resultList(new ResultListModel(this))
{
    if (QFontDatabase::hasFamily(QStringLiteral("Arial")))
        setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    ui->setupUi(this);
    setUpControls();
    setUpIcons();
    connectHandlers();

    m_versionText = QStringLiteral(QUARROW_VERSION);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quarrow ") + m_versionText);
    attachHelpPanel();
    EnsureAppDataFolder();
    SetUpLanguages();
    m_defaultFilterListPath = PrepareDefaultFilterListPath();
    LoadSettings(m_settings);
    loadDefaultFilterList();
    watchFilterListChanges();
    setWindowTitle(QGuiApplication::applicationDisplayName());
    attachFileListPanel();
    attachFilterListPanel();
    attachResultPanel();
    FormCreate();
}

TQuarrow_Form1::~TQuarrow_Form1() = default;

void TQuarrow_Form1::setUpControls()
{
    ui->PageControl1->setCornerWidget(ui->BtnHelp, Qt::TopRightCorner);
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabHelp), false);
    QTabBar *tabBar = ui->PageControl1->tabBar();
    auto *tabStyle = new HiddenTabStyle;
    tabStyle->setParent(tabBar);
    tabBar->setStyle(tabStyle);
    ui->PageControl1->setCurrentWidget(ui->TabList);

    KeepPlaceWhenHidden(ui->StopBtn);
    KeepPlaceWhenHidden(ui->LabelWait);
    ui->StopBtn->hide();
    ui->LabelWait->hide();
    QFont bold = ui->StartBtn->font();
    bold.setBold(true);
    ui->StartBtn->setFont(bold);
    ui->StopBtn->setFont(bold);

    SetUpReportView(ui->ListView1);
    SetUpReportView(ui->ListViewFilters);
}

void TQuarrow_Form1::attachFileListPanel()
{
    FileListControls c;
    c.ListView1 = ui->ListView1;
    c.LabelFiles = ui->LabelFiles;
    c.LabelWait = ui->LabelWait;
    c.LabelPath = ui->LabelPath;
    c.ProgressBar1 = ui->ProgressBar1;
    c.AddBtn = ui->AddBtn;
    c.AddFolderBtn = ui->AddFolderBtn;
    c.AddFolderBtnOld = ui->AddFolderBtnOld;
    c.RemoveBtn = ui->RemoveBtn;
    c.ClearBtn = ui->ClearBtn;
    m_fileListPanel = new FileListPanel(c, *m_fileList, m_settings, this);
    connect(this, &TQuarrow_Form1::shuttingDown, m_fileListPanel, &FileListPanel::shutdown);
}

void TQuarrow_Form1::attachFilterListPanel()
{
    FilterListControls c;
    c.ListViewFilters = ui->ListViewFilters;
    c.AddFilterBtn = ui->AddFilterBtn;
    c.ButtonEdit = ui->ButtonEdit;
    c.RemoveFilters = ui->RemoveFilters;
    c.ClearFilters = ui->ClearFilters;
    c.ButtonUp = ui->ButtonUp;
    c.ButtonDown = ui->ButtonDown;
    c.ImportFiltersBtn = ui->ImportFiltersBtn;
    c.ExportFiltersBtn = ui->ExportFiltersBtn;
    m_filterListPanel = new FilterListPanel(c, *m_filterList, m_settings, this);
    connect(m_filterListPanel, &FilterListPanel::noticeRequested, this,
            [this](const QString &text) { ShowPlainMessage(this, text); });
    connect(m_filterListPanel, &FilterListPanel::errorRequested, this,
            [this](const QString &text) { ShowErrorBox(this, text); });
}

void TQuarrow_Form1::attachResultPanel()
{
    SearchControls c{ui->StartBtn,     ui->StopBtn, ui->ProgressBar1, ui->LabelFilesResult,
                     ui->PageControl1, ui->TabList, ui->TabFilters,   ui->TabResult};
    const SearchMessages messages{[this](const QString &text) { ShowPlainMessage(this, text); },
                                  [this](const QString &text) { ShowErrorBox(this, text); }};
    m_resultPanel = new ResultPanel(c, *m_fileList, *m_filterList, *m_resultList, messages, this);
    connect(this, &TQuarrow_Form1::shuttingDown, m_resultPanel, &ResultPanel::shutdown);
    m_resultGrid = new ResultGrid(
        {ui->ImageEnMView1, ui->btnZoomIn, ui->btnZoomOut, ui->ViewButton1, ui->ProgressBar1},
        *m_resultList, m_settings, this);
    m_resultExport =
        new ResultExport({ui->ExportButton1, ui->StartBtn, ui->ProgressBar1, ui->LabelFilesResult},
                         *m_resultList, m_settings, *m_resultPanel, messages, this);
    connect(this, &TQuarrow_Form1::shuttingDown, m_resultExport, &ResultExport::shutdown);
}

void TQuarrow_Form1::setUpIcons()
{
    QTabWidget *pages = ui->PageControl1;
    pages->setTabIcon(pages->indexOf(ui->TabList), AppIconFor(AppIcon::FilesTab));
    pages->setTabIcon(pages->indexOf(ui->TabFilters), AppIconFor(AppIcon::FiltersTab));
    pages->setTabIcon(pages->indexOf(ui->TabResult), AppIconFor(AppIcon::ResultTab));
    ui->btnZoomIn->setIcon(AppIconFor(AppIcon::ZoomIn));
    ui->btnZoomOut->setIcon(AppIconFor(AppIcon::ZoomOut));
    ui->ViewButton1->setIcon(AppIconFor(AppIcon::Display));
    ui->ExportButton1->setIcon(AppIconFor(AppIcon::Export));
    ui->BtnHelp->setIcon(AppIconFor(AppIcon::Help));
    ui->ButtonWeb->setIcon(AppIconFor(AppIcon::WebPage));
    ui->ButtonEMail->setIcon(AppIconFor(AppIcon::Email));
    ui->ButtonAbout->setIcon(AppIconFor(AppIcon::About));
    setWindowIcon(AppIconFor(AppIcon::Application));
}

void TQuarrow_Form1::connectHandlers()
{
    connect(ui->ExitBtn, &QPushButton::clicked, this, &TQuarrow_Form1::ExitBtnClick);
    connect(ui->BtnHelp, &QPushButton::clicked, this, &TQuarrow_Form1::BtnHelpClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TQuarrow_Form1::Button1Click);
    connect(ui->ComboBoxLang, &QComboBox::activated, this, &TQuarrow_Form1::ComboBoxLangChange);
    connect(ui->JvCheckBoxDefault, &QCheckBox::clicked, this,
            &TQuarrow_Form1::JvCheckBoxDefaultClick);
}

void TQuarrow_Form1::FormCreate()
{
    RestorePlacement(*this, m_settings);
    m_fileList->clear();
    m_resultList->clear();
    ProcessCommandLine();
}

void TQuarrow_Form1::ProcessCommandLine()
{
    m_fileListPanel->ProcessCommandLine(m_arguments);
}

void TQuarrow_Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TQuarrow_Form1::FormShow()
{
    if (IsBeyondDesktop(*this))
        Resetposition1Click();
    SelectStartLanguage(ui->ComboBoxLang, m_settings.Language);
    ComboBoxLangChange();
    ui->LabelPath->clear();
    m_fileListPanel->clearRequestFlags();
    ui->LabelWait->hide();
    ui->PageControl1->setCurrentWidget(ui->TabList);
    ui->LabelFiles->setText(FileCountPrefix() + QString::number(m_fileList->rowCount()));
    ui->ProgressBar1->hide();
    ui->JvCheckBoxDefault->setChecked(m_settings.FiltersListDefault);
    m_resultGrid->applyStoredStyle();
    m_settings.Extension = m_settings.Extension.toLower();
    raise();
    activateWindow();
}

void TQuarrow_Form1::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    event->accept();
}

void TQuarrow_Form1::FormClose()
{
    Q_EMIT shuttingDown();
    RecordPlacement(*this, m_settings);
    saveDefaultFilterList();
    if (!SaveSettings(m_settings))
        ShowPlainMessage(this, TranslateMessage(QStringLiteral("Error saving settings!")));
}

void TQuarrow_Form1::loadDefaultFilterList()
{
    if (!m_settings.FiltersListDefault || !QFileInfo::exists(m_defaultFilterListPath))
        return;
    FilterList rows;
    // A list that cannot be read leaves the filter list empty; start-up goes on.
    if (ReadFilterListFile(m_defaultFilterListPath, rows))
        m_filterList->append(rows);
    else
        m_defaultListUnread = true;
}

void TQuarrow_Form1::watchFilterListChanges()
{
    const QAbstractItemModel *model = m_filterList;
    const auto changed = [this] { m_filterListChanged = true; };
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
}

void TQuarrow_Form1::saveDefaultFilterList()
{
    if (!m_settings.FiltersListDefault)
        return;
    // Never replace a default list we could not read with the empty list it left behind.
    if (m_defaultListUnread && !m_filterListChanged)
        return;
    QString error;
    if (!WriteFilterListFile(m_defaultFilterListPath, m_filterList->rows(), &error))
        ShowErrorBox(this, error);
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
    ui->PageControl1->setCurrentWidget(ui->TabHelp);
}

void TQuarrow_Form1::attachHelpPanel()
{
    HelpControls c;
    c.ButtonWeb = ui->ButtonWeb;
    c.ButtonEMail = ui->ButtonEMail;
    c.ButtonAbout = ui->ButtonAbout;
    c.BitBtnSettings = ui->BitBtnSettings;
    new HelpPanel(c, m_settings, m_versionText, this);
}

void TQuarrow_Form1::Button1Click()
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
    if (!ApplySelectedLanguage(
            {ui->ComboBoxLang, LangChanger1, this, {ui->ListView1, ui->ListViewFilters}},
            m_settings.Language))
        return;
    // The counters are the program's own texts: rebuild them in the new language.
    const QString files = FileCountPrefix();
    ui->LabelFiles->setText(files + QString::number(m_fileList->rowCount()));
    ui->LabelFilesResult->setText(files + QString::number(m_resultList->rowCount()));
}

void TQuarrow_Form1::JvCheckBoxDefaultClick()
{
    m_settings.FiltersListDefault = ui->JvCheckBoxDefault->isChecked();
}

} // namespace quarrow
