/*
 * Finds a window's widgets by object name while the struct is being built and keeps the plain
 * pointers, so that a test reaches a control without repeating its name or type. The constructor
 * stores the root, then the member initializers run in order of declaration and search below it
 * through named(). Nothing is looked up again later, so the struct has to be built once the
 * controls exist, and it does not notice one that is made, renamed or deleted afterwards. It owns
 * none of the widgets.
 */
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QTableView>
#include <QTabWidget>

/**
 * The controls of the main window or of one of its pages, found by their object names
 * wherever they lie below @p root; a control @p root does not hold is null.
 */
struct NamedControls
{
    // Binds root and leaves the rest to the member initializers, which call named() as soon as
    // root is set.
    explicit NamedControls(const QWidget &root) : root(root) {}

    // Both the type and the name must match: a widget called "AddBtn" that is no QAbstractButton
    // gives null for AddBtn, as a missing one does.
    template <class T> T *named(const char *name) const
    {
        return root.findChild<T *>(QString::fromLatin1(name));
    }

    // Has to stay the first member: the pointers below are initialized after it, in order of
    // declaration, and their calls of named() read it. As a reference it does not keep the widget
    // alive, so the root must outlive any later call of named().
    const QWidget &root;
    QTabWidget *PageControl1 = named<QTabWidget>("PageControl1");
    QWidget *TabList = named<QWidget>("TabList");
    QWidget *TabFilters = named<QWidget>("TabFilters");
    QWidget *TabResult = named<QWidget>("TabResult");
    QWidget *TabHelp = named<QWidget>("TabHelp");
    QProgressBar *ProgressBar1 = named<QProgressBar>("ProgressBar1");
    QComboBox *ComboBoxLang = named<QComboBox>("ComboBoxLang");
    QAbstractButton *BtnHelp = named<QAbstractButton>("BtnHelp");
    QAbstractButton *ExitBtn = named<QAbstractButton>("ExitBtn");
    QAbstractButton *Button1 = named<QAbstractButton>("Button1");
    QAbstractButton *BitBtnSettings = named<QAbstractButton>("BitBtnSettings");
    // "1 - FILES"
    QTableView *ListView1 = named<QTableView>("ListView1");
    QLabel *LabelFiles = named<QLabel>("LabelFiles");
    QLabel *LabelWait = named<QLabel>("LabelWait");
    QLabel *LabelPath = named<QLabel>("LabelPath");
    QAbstractButton *AddBtn = named<QAbstractButton>("AddBtn");
    QAbstractButton *AddFolderBtn = named<QAbstractButton>("AddFolderBtn");
    QAbstractButton *AddFolderBtnOld = named<QAbstractButton>("AddFolderBtnOld");
    QAbstractButton *RemoveBtn = named<QAbstractButton>("RemoveBtn");
    QAbstractButton *ClearBtn = named<QAbstractButton>("ClearBtn");
    // "2 - FILTERS"
    QTableView *ListViewFilters = named<QTableView>("ListViewFilters");
    QAbstractButton *StartBtn = named<QAbstractButton>("StartBtn");
    QCheckBox *JvCheckBoxDefault = named<QCheckBox>("JvCheckBoxDefault");
    QAbstractButton *AddFilterBtn = named<QAbstractButton>("AddFilterBtn");
    QAbstractButton *ButtonEdit = named<QAbstractButton>("ButtonEdit");
    QAbstractButton *RemoveFilters = named<QAbstractButton>("RemoveFilters");
    QAbstractButton *ClearFilters = named<QAbstractButton>("ClearFilters");
    QAbstractButton *ButtonUp = named<QAbstractButton>("ButtonUp");
    QAbstractButton *ButtonDown = named<QAbstractButton>("ButtonDown");
    QAbstractButton *ImportFiltersBtn = named<QAbstractButton>("ImportFiltersBtn");
    QAbstractButton *ExportFiltersBtn = named<QAbstractButton>("ExportFiltersBtn");
    // "3 - RESULT"
    QListView *ImageEnMView1 = named<QListView>("ImageEnMView1");
    QLabel *LabelFilesResult = named<QLabel>("LabelFilesResult");
    QLabel *LabelParsRes = named<QLabel>("LabelParsRes");
    QAbstractButton *StopBtn = named<QAbstractButton>("StopBtn");
    QAbstractButton *StartBtnResult = named<QAbstractButton>("StartBtnResult");
    QListView *ListFunnel = named<QListView>("ListFunnel");
    QAbstractButton *btnZoomIn = named<QAbstractButton>("btnZoomIn");
    QAbstractButton *btnZoomOut = named<QAbstractButton>("btnZoomOut");
    QAbstractButton *ViewButton1 = named<QAbstractButton>("ViewButton1");
    QAbstractButton *ExportButton1 = named<QAbstractButton>("ExportButton1");
    QAbstractButton *ExportStopBtn = named<QAbstractButton>("ExportStopBtn");
    // Help
    QAbstractButton *ButtonWeb = named<QAbstractButton>("ButtonWeb");
    QAbstractButton *ButtonEMail = named<QAbstractButton>("ButtonEMail");
    QAbstractButton *ButtonAbout = named<QAbstractButton>("ButtonAbout");
    QLabel *LabelHowTo = named<QLabel>("LabelHowTo");
};
